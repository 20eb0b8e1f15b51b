#pragma once
// The craft's maths with no engine objects attached: the drag curve, the physics step, the touch table, the shield
// rows, the upgrade tables and the shot force. PlayerScript feeds these from its body and the touches.
#include <string_view>
#include <vector>

#include "core/Deadly.hpp"
#include "engine/input.hpp"
#include "engine/math.hpp"

namespace kestrel::craft {

// Drag response: an odd-ish root curve with a small positive bias (upward drags weigh slightly more).
float func(float x);

// --- physics step --------------------------------------------------------------------------------------------------
struct StepParams {
  ke::Vec2 moveVect{1, 0};
  float currentTouchPos = 0;
  float currentPos = 0;
  float xRunSpeed = 0;
  float speedModifierX = 0;
  float maxVelocityX = 0;
  float yDispSpeed = 0;
  bool brake = false;
  int lvnum = 0;
  ke::Vec2 gravityForce;
  float dt = 0.02f;
};

// What the step reads and writes back on the controller.
struct StepState {
  ke::Vec2 currentVelocity;
  int timeWaiting = 0;
  float brakeCount = 0;
};

// What the step does to the body: a velocity to set (when setVelocity), then a force to add.
struct BodyCommand {
  bool setVelocity = false;
  ke::Vec2 velocity;
  ke::Vec2 force;
};

// One physics step: move, braking, gravity. `bodyVelocity` is the body's velocity before the step.
BodyCommand physicsStep(const StepParams& p, StepState& s, ke::Vec2 bodyVelocity);

// Facing target in degrees about z.
float facingDegrees(ke::Vec2 moveVect, ke::Vec2 currentVelocity);

// --- touches -------------------------------------------------------------------------------------------------------
// The brake corner lies at (W, 0) - (bz.x W, bz.y H); a touch is inside when right of it and below it.
bool inBrakeZone(ke::Vec2 touch, int width, int height, ke::Vec2 brakeZone);

struct TouchDecision {
  bool setBrake = false;  // false: the brake keeps its value
  bool brake = false;
  int steer = -1;         // touch index that steers, or -1
  bool setTarget = false; // currentTouchPos := P
};

TouchDecision decideTouches(const std::vector<ke::Touch>& touches, int width, int height, ke::Vec2 brakeZone, bool shoot);

// --- shield --------------------------------------------------------------------------------------------------------
enum class DeadlyOutcome {
  Ignore,             // inside the invulnerable window
  Die,
  DeactivateOther,    // the hazard's collider object is switched off and remembered
  DestroyOther        // the hazard is destroyed; the craft remembers itself
};

// A deadly contact with a hazard of this rule (deadlyRuleOf).
DeadlyOutcome deadlyContact(bool cantbedead, bool shieldSpent, int shield, const DeadlyRule& rule);
// The same for a hazard known only by its name.
DeadlyOutcome deadlyContact(bool cantbedead, bool shieldSpent, int shield, std::string_view otherName,
                            bool parentNameHasMine);

// --- upgrades and shots --------------------------------------------------------------------------------------------
float shootcoolFor(int upgrade1);                          // 0.38, 0.29, 0.20, else 0.4
float bulletSpeedFor(int upgrade2, float templateValue);   // 900, 1150, 1400, else the template's
// Index into the bullet templates; a value outside them (a damaged store) falls back to the last one. -1 when none.
int bulletIndexFor(int upgrade0, int bulletCount);

// First touch inside the shoot zone (lower-left corner in screen fractions), or -1.
int firstShootTouch(const std::vector<ke::Touch>& touches, int width, int height, ke::Vec2 shootZone);

// The push given to a shot: toward the target in three dimensions, scaled by 100 then normalised.
ke::Vec2 shotForce(ke::Vec3 target, ke::Vec3 craftPos, float bulletSpeed);

// A bumper's throw: toward its target from the craft's collider, per unit of distance.
ke::Vec2 bumpForce(ke::Vec3 target, ke::Vec3 colliderPos, float force);

}  // namespace kestrel::craft

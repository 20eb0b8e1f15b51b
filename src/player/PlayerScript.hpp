#pragma once
// The craft's controller: touches become forces on its body; it also picks the skin, applies the bought upgrades,
// counts collisions, braking and shots for the objectives, and reacts to contacts and the shoot zone.
// Code lives in three files: PlayerScript.cpp (set-up, touches, physics step, facing),
// PlayerScript_contacts.cpp (contacts, shield, death, end) and PlayerScript_shooting.cpp (shooting).
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/game_object.hpp"
#include "engine/input.hpp"
#include "engine/schema.hpp"
#include "engine/sequence.hpp"

namespace ke {
class Rigidbody2D;
}

namespace kestrel {

class PlayerScript : public ke::Component {
  KE_COMPONENT(PlayerScript, ke::Component)
 public:
  // --- fields, in declaration order (scene/template values, then run state other components may read) ------------
  float xRunSpeed = 0;       // drive force per unit length of moveVect (from lvMaster.playeracceleration)
  float yDispSpeed = 0;      // steering gain (from lvMaster.playermaxdispspeed)
  float maxVelocityX = 0;    // run-speed limit per unit length of moveVect (from lvMaster.playermaxspeed)
  ke::Vec2 currentVelocity;  // the body's velocity as last sampled
  ke::Vec2 speedModifier;    // x adds to the drive; nothing writes it
  float currentTouchPos = 0; // steering target, a world y
  float currentPos = 0;      // the craft's world y as last sampled
  ke::ObjRef playerGraphics; // the visuals, turned to face the motion
  ke::Prefab deathps;
  ke::Prefab shieldps;
  ke::Prefab endps;
  ke::ObjRef master;         // the scene object "master" (found on first enable)
  ke::Touch reftouch;        // the last touch sample steering measured from
  ke::Ref<ke::AudioSource> collide;    // played on solid collisions
  ke::Ref<ke::AudioSource> shieldWin;  // played when the shield absorbs a hit
  ke::Vec2 brakeZone;        // brake corner, in fractions of the screen size
  bool brake = false;
  bool dead = false;
  int lvnum = 0;
  ke::Vec2 moveVect{1, 0};
  ke::Vec2 lastmoveVect;
  int collisionCount = 0;
  float brakeCount = 0;
  int shootCount = 0;
  bool shoot = false;
  ke::Vec2 shootZone;        // lower-left corner of the shoot zone, in fractions of the screen size
  float shootcool = 0.4f;
  float bulletSpeed = 700;
  bool canshoot = true;
  std::vector<ke::Prefab> bullet;  // one per "upgrade0" level
  int shield = 0;
  int bulletnum = 0;
  ke::Vec2 gravityForce;
  int timeWaiting = 0;
  bool start_ = false;             // input handling has started (the field is named "start" in data)
  ke::ObjRef triompheddeath;       // what the shield last defeated
  bool cantbedead = false;

  static void schema(ke::Schema& s);

  // --- hooks ----------------------------------------------------------------------------------------------------
  void awake() override;
  void onEnable() override;
  void update() override;
  void fixedUpdate() override;
  void onCollisionEnter(const ke::Collision2D& c) override;
  void onTriggerEnter(ke::Collider2D& other) override;

  // --- operations (PlayerScript.cpp) ----------------------------------------------------------------------------
  void startPlayer();
  void stopPlayer();
  void revert();
  float touchposDifference(float sp);
  float func(float x);  // the drag curve
  void printskin();

  // --- contacts (PlayerScript_contacts.cpp) ---------------------------------------------------------------------
  void die();
  void triggerDeath();
  void end();

  // --- shooting (PlayerScript_shooting.cpp) ---------------------------------------------------------------------
  void shooting();
  void goshoot(float targetX, float targetY, float targetZ);

  // Sequences, public so tests and the driver can name them.
  ke::Sequence StartInput();
  ke::Sequence destroySprite();
  ke::Sequence Setcantbedead();
  ke::Sequence shootcooldown(bool val, float t);

  ke::Rigidbody2D* body() const;

 private:
  void firstEnable();
  void facing();
  void steerWith(const ke::Touch& t, float& P);
  void deadlyContact(ke::Collider2D& other);
  void wind(ke::GameObject& zone);
  void spawnEffect(const ke::Prefab& p);

  bool setUp_ = false;
};

}  // namespace kestrel

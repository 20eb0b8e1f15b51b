#pragma once
// A 2D physics body on a scene object. Colliders on the object and on its children (down to the next body) are its
// shapes. The module keeps the body and the object's transform in step: moving the transform teleports the body
// before the next physics step, and every step writes dynamic and kinematic bodies back (x, y and the z angle).
// Scene data: {"type":"Rigidbody2D", "bodyType":"dynamic", "mass":1, "gravityScale":1, "linearDrag":0,
//              "angularDrag":0.05, "freezeRotation":false, "continuous":false}
#include "engine/named_enum.hpp"
#include "engine/schema.hpp"

class b2Body;

namespace ke {

class Physics2D;

enum class BodyType { Dynamic, Kinematic, Static };

template <>
struct EnumWords<BodyType> {
  static constexpr EnumWord<BodyType> words[] = {
      {"dynamic", BodyType::Dynamic}, {"kinematic", BodyType::Kinematic}, {"static", BodyType::Static}};
};

class Rigidbody2D : public Component {
  KE_COMPONENT(Rigidbody2D, Component)
 public:
  BodyType bodyType = BodyType::Dynamic;
  float mass = 1;            // the whole body's mass, whatever its shapes
  float gravityScale = 1;
  float linearDrag = 0;      // velocity damping per second
  float angularDrag = 0.05f;
  bool freezeRotation = false;
  bool continuous = false;   // swept collision against other moving bodies too (fast small shots)

  static void schema(Schema& s);
  ~Rigidbody2D() override;

  Vec2 velocity() const;
  void setVelocity(Vec2 v);
  float angularVelocity() const;  // degrees per second, anticlockwise
  void setAngularVelocity(float degPerSec);
  // A force acts over the next physics step: a force F on mass m changes the velocity by F / m x step length.
  void addForce(Vec2 f);
  void addTorque(float t);
  // An impulse changes the velocity at once by J / m.
  void addImpulse(Vec2 j);
  Vec2 position() const;  // the body's position (its object's x, y while it is out of the simulation)
  float rotation() const; // degrees
  // Move-to for the next physics step: a kinematic body gets the velocity that carries it there in that step (so it
  // pushes what it meets on the way) and lands exactly on the target. Out of the simulation, or on another body
  // type, the object is placed at once. The last call before the step wins.
  void movePosition(Vec2 target);
  void moveRotation(float degrees);
  bool movePending() const { return hasMovePos_ || hasMoveRot_; }
  // In the simulation: active, enabled and a physics module present.
  bool simulated() const { return body_ != nullptr; }

  void onEnable() override;
  void onDisable() override;

  // Internal: the settings the simulation was last given.
  struct Applied {
    BodyType type = BodyType::Dynamic;
    float mass = -1, gravityScale = 0, linearDrag = -1, angularDrag = -1;
    bool freezeRotation = false, continuous = false;
    bool operator==(const Applied&) const = default;
  };

 private:
  friend class Physics2D;
  Physics2D* phys_ = nullptr;
  b2Body* body_ = nullptr;
  Vec2 vel_;           // kept while out of the simulation
  float angVel_ = 0;   // radians per second
  Vec2 prevVel_;       // before the current step, for contact reports
  Vec2 prePos_;        // and where it was
  float preAngle_ = 0;
  Applied applied_;
  Vec2 movePos_;       // pending move-to targets
  float moveRot_ = 0;  // degrees
  bool hasMovePos_ = false, hasMoveRot_ = false;
  Vec2 moveSavedVel_;
  float moveSavedAngVel_ = 0;
  Vec2 seenPos_;       // the transform as last written or read: a difference is a teleport
  Quat seenRot_;
  bool massDirty_ = true;
  std::string lastError_;
};

}  // namespace ke

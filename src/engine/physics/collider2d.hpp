#pragma once
// The shapes of 2D physics. A collider belongs to the nearest Rigidbody2D at or above its object; with none it is a
// static shape that follows its own transform. Triggers report overlaps (enter / stay / leave) instead of colliding.
// Disabling the collider, deactivating or destroying its object ends its contacts with a leave at once.
// Shapes are checked before they reach the simulation: in scene data a bad one fails the load (validate); one that
// only goes bad at run time (a collapsing scale, values set in code) is logged, naming the object, and left out.
// Common scene fields: "isTrigger", "offset":[x,y] (local, scaled with the object), "friction", "bounciness",
// "group" (colliders sharing a negative group never touch one another: the shots of a volley).
// The simulation looks at the fields again only when told: code that writes them calls shapeChanged() (the driver's
// `set` does so itself); transform changes and re-parenting are noticed without help.
#include <string>
#include <vector>

#include "engine/physics/collision2d.hpp"
#include "engine/schema.hpp"

class b2Body;
class b2Fixture;

namespace ke {

class Physics2D;
class Rigidbody2D;
struct ShapePose;
struct ShapeSet;

class Collider2D : public Component {
  KE_COMPONENT(Collider2D, Component)
 public:
  bool isTrigger = false;
  Vec2 offset;
  float friction = 0.4f;
  float bounciness = 0;
  int group = 0;

  static void schema(Schema& s);
  ~Collider2D() override;

  // The nearest body at or above this collider's object (whether or not it is simulated).
  Rigidbody2D* attachedRigidbody() const;
  // Its shapes are in the simulation (enabled, active, valid).
  bool simulated() const;

  void onEnable() override;
  void onDisable() override;
  // The fields above, or the shape's own, were written: the next physics step rebuilds the shape if they differ.
  void shapeChanged();
  void fieldsChanged() override { shapeChanged(); }

  // --- for the physics module -----------------------------------------------------------------------------------
  // The shape fields as numbers, so a change is noticed and the shape rebuilt.
  virtual void appendShapeParams(std::vector<float>& out) const = 0;
  // The shapes, placed by `pose` (the collider's frame in its body). Empty on success, else why it is rejected.
  virtual std::string buildShapes(const ShapePose& pose, ShapeSet& out) const = 0;
  // A bad shape in scene data fails the load, before anything reaches Box2D.
  std::string validate() const override;

 private:
  friend class Physics2D;
  Physics2D* phys_ = nullptr;
  uint32_t serial_ = 0;        // set while in the simulation; a new one each time it is enabled
  b2Body* body_ = nullptr;     // the Box2D body its fixtures are on
  Rigidbody2D* rb_ = nullptr;  // the body it is bound to; null with a static body of its own
  bool ownBody_ = false;
  bool hasBuilt_ = false;
  std::vector<b2Fixture*> fixtures_;
  uint64_t buildId_ = 0;            // a new one each time its fixtures are made
  std::vector<uint64_t> pairKeys_;  // the reported pairs it is in, in no order
  std::vector<float> built_;   // shape fields and pose at the last build (the pose is its last five)
  mutable Rigidbody2D* rawRb_ = nullptr;  // attachedRigidbody() as of hierarchy change rawEpoch_
  mutable uint64_t rawEpoch_ = ~0ull;
  Rigidbody2D* foundRb_ = nullptr;  // the simulated body it belongs to, as last looked up
  uint64_t foundEpoch_ = ~0ull;     // hierarchy and body changes when it was looked up
  uint64_t poseSig_ = 0;            // transform writes along its chain when the pose was last worked out
  bool poseReusable_ = false;       // the last build's numbers hold no NaN (a NaN never compares equal)
  bool fieldsDirty_ = true;
  uint32_t syncRun_ = ~0u;          // its place among the module's runs of colliders
  uint64_t worldSig_ = 0;           // transform writes from its object up to the root at the last sync
  Vec2 seenPos_;               // own static body: the transform it was placed at
  Quat seenRot_;
  std::string lastError_;
};

}  // namespace ke

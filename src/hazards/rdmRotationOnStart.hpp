#pragma once
// A loose object: a random orientation on its first frame (a whole number of degrees, 0 to 359, about the screen
// axis), and knocked away at speed 5 from where a player bullet hits it, unless its body weighs 50 or more.
#include "engine/schema.hpp"

namespace kestrel {

class rdmRotationOnStart : public ke::Component {
  KE_COMPONENT(rdmRotationOnStart, ke::Component)
 public:
  void start() override;
  void onCollisionEnter(const ke::Collision2D& c) override;
  // Player shots are triggers: their entry is a hit at the shot's position.
  void onTriggerEnter(ke::Collider2D& other) override;

  // The velocity a hit at `point` gives an object at `at` (none when the point is its centre).
  static ke::Vec2 knock(ke::Vec2 at, ke::Vec2 point);

 private:
  void hit(const ke::GameObject& by, ke::Vec2 point);
};

}  // namespace kestrel

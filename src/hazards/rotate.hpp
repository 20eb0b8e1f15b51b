#pragma once
// Spins the object 2 degrees a frame about the screen axis (120 degrees a second at 60 frames a second).
#include "engine/schema.hpp"

namespace kestrel {

class rotate : public ke::Component {
  KE_COMPONENT(rotate, ke::Component)
 public:
  void start() override;
  void update() override;

 private:
  ke::Vec3 euler_;  // local angles, kept here so a move-to still on its way is not read back
};

}  // namespace kestrel

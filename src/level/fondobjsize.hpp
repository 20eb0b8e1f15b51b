#pragma once
// The background of a level button's objective rows in the level selector, fitted to 3, 2 or 1 objectives.
#include <vector>

#include "engine/math.hpp"
#include "engine/schema.hpp"

namespace kestrel {

class fondobjsize : public ke::Component {
  KE_COMPONENT(fondobjsize, ke::Component)
 public:
  std::vector<ke::Vec2> position;  // local positions for 3, 2 and 1 objectives
  std::vector<float> ysize;        // heights for 3, 2 and 1 objectives

  static void schema(ke::Schema& s) { KE_FIELDS(s, position, ysize); }
  void start() override;
};

}  // namespace kestrel

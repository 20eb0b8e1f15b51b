#pragma once
// A layout aid: when `exe` is found set (it is cleared first), places the box's two rows and sizes their
// rectangles: child 0 at (0, 28) with its two children at (0, -15), 211.3 x 69.3; child 1 at (0, 143) with its two
// children at (0, -43), 211.3 x 92.
#include "engine/schema.hpp"

namespace kestrel {

class editBestScore : public ke::Component {
  KE_COMPONENT(editBestScore, ke::Component)
 public:
  bool exe = false;
  static void schema(ke::Schema& s) { KE_FIELDS(s, exe); }
  void update() override;
};

}  // namespace kestrel

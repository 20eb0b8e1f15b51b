#pragma once
// The end screen's title: names the level just finished.
#include "engine/schema.hpp"

namespace kestrel {

class endText : public ke::Component {
  KE_COMPONENT(endText, ke::Component)
 public:
  static void schema(ke::Schema&) {}
  void start() override;
};

}  // namespace kestrel

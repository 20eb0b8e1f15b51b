#pragma once
// A layout aid of the best-time boxes that does nothing; scenes may carry it.
#include "engine/schema.hpp"

namespace kestrel {

class fillBes : public ke::Component {
  KE_COMPONENT(fillBes, ke::Component)
};

}  // namespace kestrel

#pragma once
// A scene marker on city backdrops; it does nothing at run time.
#include "engine/schema.hpp"

namespace kestrel {

class CityMaker : public ke::Component {
  KE_COMPONENT(CityMaker, ke::Component)
};

}  // namespace kestrel

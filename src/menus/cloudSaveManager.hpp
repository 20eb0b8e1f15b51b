#pragma once
// An empty component: scenes may carry it; it does nothing.
#include "engine/schema.hpp"

namespace kestrel {

class cloudSaveManager : public ke::Component {
  KE_COMPONENT(cloudSaveManager, ke::Component)
};

}  // namespace kestrel

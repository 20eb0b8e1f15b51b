/*
 * After one wait the engine destroys the whole object, not just this component.
 */
#include "hazards/destroyAfterTime.hpp"

#include "engine/engine.hpp"

namespace kestrel {

ke::Sequence destroyAfterTime::destr() {
  co_await ke::seconds(t);
  engine().destroy(&gameObject());
}

}  // namespace kestrel

/*
 * Sends on each enable, not just the first, looking the target up anew; a missing target is logged
 * as an error.
 */
#include "camera/messageWhenShown.hpp"

#include "engine/engine.hpp"

namespace kestrel {

void messageWhenShown::onEnable() {
  if (ke::GameObject* o = obj.get()) engine().sendMessage(*o, func, true);
  else engine().log().error("messageWhenShown on \"" + gameObject().path() + "\": no target for \"" + func + "\"");
}

}  // namespace kestrel

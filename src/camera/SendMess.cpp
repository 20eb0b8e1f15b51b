/*
 * Looks the target up at each call; when there is none, it logs an error naming this object's path
 * and the message instead of sending.
 */
#include "camera/SendMess.hpp"

#include "engine/engine.hpp"

namespace kestrel {

void SendMess::send() {
  if (ke::GameObject* o = obj.get()) engine().sendMessage(*o, func, true);
  else engine().log().error("SendMess on \"" + gameObject().path() + "\": no target for \"" + func + "\"");
}

}  // namespace kestrel

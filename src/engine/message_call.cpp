#include "engine/message_call.hpp"

#include "engine/engine.hpp"

namespace ke {

void MessageCall::invoke(Engine& e, GameObject& owner) const {
  GameObject* t = target.get();
  if (!t) t = &owner;
  e.sendMessage(*t, intern(method), true, args);
}

}  // namespace ke

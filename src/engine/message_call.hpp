#pragma once
// An operation bound in scene data (a button press, an animation event): a target object and a message name.
#include <string>

#include "engine/schema.hpp"

namespace ke {

struct MessageCall {
  ObjRef target;        // null: the object that owns the binding
  std::string method;   // the operation's name
  json args = json::array();

  using Self = MessageCall;
  static void fields(RecordSchema<MessageCall>& s) {
    KE_FIELDS(s, target, method, args);
  }
  // Sends the message (a receiver is required; a missing one is logged).
  void invoke(Engine& e, GameObject& owner) const;
};

}  // namespace ke

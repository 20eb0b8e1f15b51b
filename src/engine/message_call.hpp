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

// Why sending `method` with `args` to `target` would reach no operation (none of that name on any of its
// components, or none taking that many arguments); empty when one would receive it.
std::string bindingProblem(const GameObject& target, const std::string& method, const json& args);

// The same for every event of every clip; events without a target go to `self`.
struct AnimClip;
std::string clipEventProblems(const std::vector<AnimClip>& clips, const GameObject& self);

}  // namespace ke

/*
 * Delivers operations named in scene data and checks beforehand that they would arrive. Sending
 * and the clip check resolve the target alike, a null one meaning the owning object.
 */
#include "engine/message_call.hpp"

#include "engine/anim/anim_clip.hpp"
#include "engine/engine.hpp"

namespace ke {

void MessageCall::invoke(Engine& e, GameObject& owner) const {
  GameObject* t = target.get();
  if (!t) t = &owner;
  e.sendMessage(*t, intern(method), true, args);
}

// The first method matching in name and count settles it. Otherwise the counts seen are joined, so
// operations taking 0 and 2 but given 1 report "0 or 2". Arguments that are not an array count as
// none.
std::string bindingProblem(const GameObject& target, const std::string& method, const json& args) {
  const size_t argc = args.is_array() ? args.size() : 0;
  std::string arities;
  for (const auto& c : target.components())
    for (const MethodInfo& m : c->type().methods) {
      if (m.name != method) continue;
      if (m.arity == argc) return {};
      arities += (arities.empty() ? "" : " or ") + std::to_string(m.arity);
    }
  if (!arities.empty())
    return "\"" + method + "\" on \"" + target.path() + "\" takes " + arities + " argument(s), the binding gives " +
           std::to_string(argc);
  return "no component of \"" + target.path() + "\" has an operation \"" + method + "\" (a dead binding)";
}

// Stops at the first problem and names its clip and event by indices counted from 0.
std::string clipEventProblems(const std::vector<AnimClip>& clips, const GameObject& self) {
  for (size_t c = 0; c < clips.size(); ++c)
    for (size_t k = 0; k < clips[c].events.size(); ++k) {
      const AnimEvent& e = clips[c].events[k];
      const GameObject* target = e.target.get();
      if (!target) target = &self;
      if (std::string why = bindingProblem(*target, e.method, e.args); !why.empty())
        return "clips/" + std::to_string(c) + "/events/" + std::to_string(k) + " (clip \"" + clips[c].name + "\"): " + why;
    }
  return {};
}

}  // namespace ke

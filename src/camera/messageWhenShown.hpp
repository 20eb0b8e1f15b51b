#pragma once
// Each time its object is shown, sends the named message `func` to `obj` (a receiver is required).
#include <string>

#include "engine/schema.hpp"

namespace kestrel {

class messageWhenShown : public ke::Component {
  KE_COMPONENT(messageWhenShown, ke::Component)
 public:
  ke::ObjRef obj;
  std::string func;
  static void schema(ke::Schema& s) { KE_FIELDS(s, obj, func); }
  void onEnable() override;
};

}  // namespace kestrel

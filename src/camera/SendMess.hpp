#pragma once
// A button or animation event calls send() to pass the named message `func` to `obj` (a receiver is required).
#include <string>

#include "engine/schema.hpp"

namespace kestrel {

class SendMess : public ke::Component {
  KE_COMPONENT(SendMess, ke::Component)
 public:
  std::string func;
  ke::ObjRef obj;
  static void schema(ke::Schema& s) {
    KE_FIELDS(s, func, obj).method("send", &SendMess::send);
  }
  void send();
};

}  // namespace kestrel

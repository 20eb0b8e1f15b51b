#pragma once
// A layout aid for the best-time boxes, acting in the frame its flag is found set (the flag is cleared first):
// `start` puts a copy of `obj` first under every transform of `pars`, at `obj`'s local position; `sort` orders the
// object's children by the level number after the five-character prefix of their names ("Level12" goes to 12th).
#include <vector>

#include "engine/schema.hpp"

namespace kestrel {

class placebest : public ke::Component {
  KE_COMPONENT(placebest, ke::Component)
 public:
  std::vector<ke::ObjRef> pars;
  ke::ObjRef obj;
  bool start_ = false;
  bool sort = false;

  static void schema(ke::Schema& s) { KE_FIELDS(s, pars, obj, sort).field("start", &Self::start_); }
  void update() override;
};

}  // namespace kestrel

#pragma once
// One objective row of a level button in the level selector: shows objective `objnum` of that level and its
// achieved mark; a row for an objective the level does not have removes itself.
#include "engine/schema.hpp"

namespace kestrel {

class objectiveSync : public ke::Component {
  KE_COMPONENT(objectiveSync, ke::Component)
 public:
  ke::ObjRef objname;  // the text display of the objective
  int objnum = 0;      // 0, 1 or 2
  ke::ObjRef achieved;

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, objname, objnum, achieved);
  }
  void start() override;
};

}  // namespace kestrel

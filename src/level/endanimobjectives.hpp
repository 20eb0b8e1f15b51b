#pragma once
// The objective panel of the end screen: shows the level's objectives with their marks and, once, on its first
// frame, stores and pays every objective fulfilled in this run that was not stored yet. Its copy in the pause menu
// (a parent whose name contains "pause") only shows.
#include <vector>

#include "engine/math.hpp"
#include "engine/schema.hpp"

namespace kestrel {

class endanimobjectives : public ke::Component {
  KE_COMPONENT(endanimobjectives, ke::Component)
 public:
  std::vector<ke::ObjRef> fonds;     // the panel's background pieces
  std::vector<ke::Vec3> fondsize;    // local scale of the background for 3, 2 and 1 objectives
  std::vector<ke::Vec3> fondpos;     // local position of the background for 3, 2 and 1 objectives
  std::vector<ke::ObjRef> objs;      // the three slots: child 1 the achieved mark, last child the text

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, fonds, fondsize, fondpos, objs);
  }
  void start() override;
};

}  // namespace kestrel

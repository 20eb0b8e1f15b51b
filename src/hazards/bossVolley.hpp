#pragma once
// A boss gun for its aimed salvos: `fire` sends `count` bullets from here toward where the craft is at that moment,
// fanned `spread` degrees apart. Attack clips call it by name; with no craft it holds fire. Its shots still in flight
// go with it, so a boss that bursts leaves no salvo behind to catch the craft on its way out.
#include <vector>

#include "engine/schema.hpp"

namespace kestrel {

class bossVolley : public ke::Component {
  KE_COMPONENT(bossVolley, ke::Component)
 public:
  ke::Prefab bullet;
  float speed = 0;    // force of a shot
  int count = 1;
  float spread = 0;   // degrees between neighbouring shots

  static void schema(ke::Schema& s) { KE_FIELDS(s, bullet, speed, count, spread).method("fire", &Self::fire); }
  std::string validate() const override;

  void fire();
  void onDestroy() override;

 private:
  std::vector<ke::ObjRef> shots_;
};

}  // namespace kestrel

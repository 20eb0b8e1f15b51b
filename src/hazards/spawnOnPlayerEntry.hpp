#pragma once
// A delayed spawner: the first time the craft enters its trigger, `t` seconds of game time later a copy of `obj`
// appears where the craft is then. It works once per loaded scene, deaths included.
#include "engine/prefab.hpp"
#include "engine/schema.hpp"
#include "engine/sequence.hpp"

namespace kestrel {

class spawnOnPlayerEntry : public ke::Component {
  KE_COMPONENT(spawnOnPlayerEntry, ke::Component)
 public:
  static constexpr const char* kTriggerTag = "Player";  // its enter acts on nothing else
  bool already = false;  // spent (private in play)
  ke::Prefab obj;        // what is dropped
  float t = 0;           // delay, seconds of game time

  static void schema(ke::Schema& s) { KE_FIELDS(s, already, obj, t).method("Spawn", &Self::Spawn); }
  std::string validate() const override;

  void onTriggerEnter(ke::Collider2D& other) override;
  // The delayed drop, following `pos` (the craft's collider object) until the wait ends.
  void Spawn(ke::ObjRef pos);

  ke::Sequence spawnLater(ke::ObjRef pos, ke::Vec3 entered);
};

}  // namespace kestrel

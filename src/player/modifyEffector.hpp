#pragma once
// Makes the area effector on the same object wander: every 2 s its force becomes bas +- ampleur.
#include "engine/schema.hpp"
#include "engine/sequence.hpp"

namespace kestrel {

class modifyEffector : public ke::Component {
  KE_COMPONENT(modifyEffector, ke::Component)
 public:
  float bas = 0;      // base force
  float ampleur = 0;  // amplitude of the random change

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, bas, ampleur).method("change", &modifyEffector::change);
  }
  void start() override;
  void change();

 private:
  ke::Sequence repeat();
};

}  // namespace kestrel

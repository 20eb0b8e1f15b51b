#pragma once
// The level selector's introduction: its lines are typed out once per installation, then "1st" keeps it away.
#include <vector>

#include "engine/schema.hpp"
#include "engine/sequence.hpp"
#include "level/stringbool.hpp"

namespace kestrel {

class dialogueLvSelector : public ke::Component {
  KE_COMPONENT(dialogueLvSelector, ke::Component)
 public:
  static constexpr float kSecondsPerCharacter = 0.03f;  // typing, never faster
  static constexpr float kReadingPerCharacter = 0.033f; // the line stays this long per character before a tap counts

  ke::ObjRef dialogueParent;
  ke::ObjRef textZone;
  ke::ObjRef talkerTextZone;
  std::vector<stringbool> texts;  // `t` and `timeWaitToSpamText` are not used here
  ke::ObjRef typing;

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, dialogueParent, textZone, talkerTextZone, texts, typing);
  }

  void start() override;
  ke::Sequence run();
  ke::Sequence printText(int k);
};

}  // namespace kestrel

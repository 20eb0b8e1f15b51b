#pragma once
// A level button of the level selector: works out its level from its place among its siblings, and shows itself
// locked, unlocked or done (with a gold marker when every objective of the level is achieved).
#include <string>
#include <vector>

#include "core/LevelButton.hpp"
#include "engine/schema.hpp"
#include "engine/sequence.hpp"

namespace ke {
class UIText;
}

namespace kestrel {

class lvManager : public LevelButton {
  KE_COMPONENT(lvManager, LevelButton)
 public:
  std::string lv;                          // the level number as text, computed at start
  ke::ObjRef locked;                       // first child: requirement panel; its first child: the requirement text
  ke::ObjRef unlocked;
  ke::ObjRef done;
  std::vector<ke::ObjRef> objectivesGold;  // element 0: the all-achieved marker
  std::vector<ke::ObjRef> numLv;           // objects whose text shows the level number; empty entries skipped
  int condition = 0;                       // achieved objectives needed over the whole game; <= 0: none

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, lv, locked, unlocked, done, objectivesGold, numLv, condition)
        .method("load", &lvManager::load)
        .method("deselectlevel", &lvManager::deselectlevel);
  }

  const std::string& levelText() const override { return lv; }
  void start() override;
  void load();
  void deselectlevel();

 private:
  ke::Sequence checkpos();
};

}  // namespace kestrel

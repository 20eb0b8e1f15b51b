#pragma once
// One upgrade's shop button: shows the current level's title and picture, greys itself when the balance is short
// and locks at the maximum level (the number of pictures minus one). Pay buys the next level; buying upgrade 4
// also turns the adverts off ("Admob").
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/game_object.hpp"
#include "engine/schema.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_text.hpp"

namespace kestrel {

class payManager;

// One graphic of a button and its two colours; either part may be absent.
struct buttonmanager {
  ke::Ref<ke::UIImage> img;
  ke::Ref<ke::UIText> txt;
  ke::Color able{1, 1, 1, 1};
  ke::Color disable{0.5f, 0.5f, 0.5f, 1};
  using Self = buttonmanager;
  static void fields(ke::RecordSchema<buttonmanager>& s) {
    KE_FIELDS(s, img, txt, able, disable);
  }
};

class upgradeShopScript : public ke::Component {
  KE_COMPONENT(upgradeShopScript, ke::Component)
 public:
  int objId = 0;                        // the upgrade number, 0 to 4
  std::vector<buttonmanager> img;       // the last pair's text is the price label
  int cost = 0;                         // the price of every level
  ke::Ref<payManager> master;
  std::vector<ke::ObjRef> illustration; // one picture per level
  std::vector<std::string> itemNames;   // one title per level
  ke::Ref<ke::UIText> title;

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, objId, img, cost, master, illustration, itemNames, title)
        .method("refresh", &upgradeShopScript::refresh)
        .method("Pay", &upgradeShopScript::Pay)
        .method("level", &upgradeShopScript::level);
  }

  std::string validate() const override;
  void onEnable() override { refresh(); }
  void refresh();
  // Buys the next level when the balance covers it and the maximum is not reached: the money, "Admob" (upgrade 4)
  // and the level are written in one store transaction.
  void Pay();
  // The current level, as stored.
  int level() const;
  int maxLevel() const { return int(illustration.size()) - 1; }
};

}  // namespace kestrel

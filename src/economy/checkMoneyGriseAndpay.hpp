#pragma once
// The lottery button: pressable and in its colours while the balance covers the price, greyed (its own
// disabled colours, texts at half opacity, the price in red) when it does not, and closed with "All skins
// unlocked !" once every skin is owned. Pay buys one draw.
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/game_object.hpp"
#include "engine/schema.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_text.hpp"

namespace kestrel {

class payManager;

class checkMoneyGriseAndpay : public ke::Component {
  KE_COMPONENT(checkMoneyGriseAndpay, ke::Component)
 public:
  int objId = 0;                          // the command passed to the shop controller; 0 is the lottery
  std::vector<ke::Ref<ke::UIImage>> img;
  std::vector<ke::Color> clable;          // colour of each image when the price is affordable
  std::vector<ke::Color> cldisable;       // ... when it is not
  std::vector<ke::Ref<ke::UIText>> txt;   // element 0 the caption, the last the price label
  int cost = 0;
  ke::Ref<payManager> master;

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, objId, img, clable, cldisable, txt, cost, master)
        .method("refresh", &checkMoneyGriseAndpay::refresh)
        .method("Pay", &checkMoneyGriseAndpay::Pay);
  }

  std::string validate() const override { return cost < 0 ? "cost must not be negative" : std::string(); }
  void onEnable() override { refresh(); }
  void refresh();
  // One purchase: the price is taken only when the balance covers it and something was won, and the money and
  // the skin are written in one store transaction.
  void Pay();
};

}  // namespace kestrel

#pragma once
// The shop controller: the skins still to win, the lottery, and the refresh of every shop button (the lottery
// button and the upgrade buttons). A skin's ownership is the flag "skin" + n.
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/game_object.hpp"
#include "engine/schema.hpp"
#include "engine/sequence.hpp"

namespace kestrel {

class checkMoneyGriseAndpay;
class upgradeShopScript;

// A skin not owned yet: its number and its preview.
struct availableSkin {
  int num = 0;
  ke::ObjRef go;
  using Self = availableSkin;
  static void fields(ke::RecordSchema<availableSkin>& s) {
    KE_FIELDS(s, num, go);
  }
};

// How many of the first remaining skins a draw picks from, for `left` skins left and a uniform r in [0, 1): while
// more than 8 remain the draw favours the low numbers (half the draws from the first third, three in ten from the
// first half).
int lotteryBand(int left, float r);

class payManager : public ke::Component {
  KE_COMPONENT(payManager, ke::Component)
 public:
  ke::Ref<ke::Animator> anim;             // receives the trigger "0" of a draw
  std::vector<ke::ObjRef> skins;          // previews, index = skin number
  std::vector<ke::ObjRef> skinsOnGrid;    // grid cells, index = skin number; children 1 and 2 are the owned marks
  std::vector<availableSkin> available;   // skins not owned, ascending
  ke::Ref<checkMoneyGriseAndpay> skinbut;
  std::vector<ke::Ref<upgradeShopScript>> ups;

  static void schema(ke::Schema& s);

  void onEnable() override { refresh(); }

  void refresh();
  // A shop button's purchase: 0 draws a skin; any other id does nothing. The caller pays (in the same store
  // transaction, see checkMoneyGriseAndpay::Pay).
  void Command(int id);
  void closeSub();

  // Every skin owned (the list is worked out from the store if no refresh has run yet).
  bool allSkinsOwned();
  // The skin the last draw won, -1 before any; the number of draws made.
  int lastWon() const { return lastWon_; }
  int draws() const { return draws_; }

 private:
  void listAvailable();
  ke::Sequence activateskingrid(int n);
  bool listed_ = false;
  int lastWon_ = -1;
  int draws_ = 0;
};

}  // namespace kestrel

// The internet guard on a button: pressable exactly when online, polled every second of game time; on the
// ad-removal offer, "Admob" = 1 reads "Thank You." and keeps the button closed.
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_text.hpp"
#include "support/game_fixture.hpp"

namespace {

using kestrel::test::GameFixture;

struct Offer {
  GameFixture g{false};
  ke::UIButton* button = nullptr;
  ke::UIText* text = nullptr;
  Offer(bool online, int admob) {
    g.addSceneFile(kestrel::test::testFile("services/fixtures/guarded_offer.json"), "Offer");
    ke::Engine& e = g.boot();
    e.platform().internetReachable = online;
    e.store().setInt("Admob", admob);
    EXPECT_TRUE(g.load("Offer")) << g.logText();
    g.frames(1);
    ke::GameObject* o = e.world().findPath("Canvas/Offer");
    button = o->get<ke::UIButton>();
    text = o->get<ke::UIText>();
  }
};

TEST(CheckInternet, PressableExactlyWhenOnlineAndFollowsWithinASecond) {
  Offer off(false, 0);
  EXPECT_FALSE(off.button->interactable);
  off.g.engine().platform().internetReachable = true;
  off.g.seconds(1.05f);
  EXPECT_TRUE(off.button->interactable);
  off.g.engine().platform().internetReachable = false;
  off.g.seconds(1.05f);
  EXPECT_FALSE(off.button->interactable);
  EXPECT_EQ(off.text->text, "Remove adverts");
}

// Mended: the polling used to open the bought offer again a moment after it read "Thank You.".
TEST(CheckInternet, TheBoughtOfferReadsThankYouAndStaysClosedOnline) {
  Offer bought(true, 1);
  EXPECT_EQ(bought.text->text, "Thank You.");
  EXPECT_FALSE(bought.button->interactable);
  bought.g.seconds(3);
  EXPECT_FALSE(bought.button->interactable) << "polled three times, still closed";
}

}  // namespace

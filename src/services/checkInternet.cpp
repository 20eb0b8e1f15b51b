/*
 * Works out the button's state afresh from reachability and the stored purchase, so enabling and
 * polling share one rule.
 */
#include "services/checkInternet.hpp"

#include "core/prefs_store.hpp"
#include "engine/engine.hpp"

namespace kestrel {

bool checkInternet::bought() const { return ads && PrefsStore(engine()).getInt(keys::Admob) == 1; }

void checkInternet::guard() {
  if (ke::UIButton* b = but.get()) b->interactable = engine().platform().internetReachable && !bought();
}

void checkInternet::onEnable() {
  guard();
  if (bought()) {
    if (ke::UIText* t = txt.get()) t->text = "Thank You.";
  }
  if (rec) {
    // A poll from an earlier enable may still be waiting out its second; stopping it keeps two
    // from running at once.
    stopSequence("poll");
    startSequence(poll(), "poll");
  }
}

ke::Sequence checkInternet::poll() {
  while (enabled() && gameObject().activeInHierarchy()) {
    guard();
    co_await ke::seconds(1.0f);
  }
}

}  // namespace kestrel

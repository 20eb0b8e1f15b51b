/*
 * Brings the top banner into line with the wanted state k, once per real second. Callers only
 * change k, so a wish made offline or before the banner exists is met by a later pass. State is
 * read straight from the ad controller, while actions go out as messages; apart from showing an
 * interstitial and destroying the banner, they are sent only when the phone is reachable.
 */
#include "services/pubmanager.hpp"

#include "engine/engine.hpp"
#include "services/adController.hpp"

namespace kestrel {

void pubmanager::start() {
  k = 1;
  cycle();
  loadIntersticial();
}

bool pubmanager::reachable() const { return engine().platform().internetReachable; }

void pubmanager::send(const char* message) {
  if (ke::GameObject* c = controller.get()) engine().sendMessage(*c, ke::intern(message), true);
}

namespace {
const adController* controllerOn(const ke::ObjRef& o) {
  const ke::GameObject* g = o.get();
  // A missing object and a missing component both give null, so callers see no banner and nothing
  // ready.
  return g ? g->get<adController>() : nullptr;
}
}  // namespace

bool pubmanager::hasTopBanner() const {
  const adController* c = controllerOn(controller);
  return c && c->hasFirstBanner();
}

bool pubmanager::interstitialReady() const {
  const adController* c = controllerOn(controller);
  return c && c->ready();
}

void pubmanager::cycle() { startSequence(boucle(), "boucle"); }

ke::Sequence pubmanager::boucle() {
  for (;;) {
    if (k == 0 && reachable()) {
      if (hasTopBanner()) {
        send("B1Show");
      } else if (!started) {
        // Stays set, so later passes that still find no banner do not ask for a second one.
        started = true;
        startTopbanner();
      }
    }
    if (k == 1 && reachable() && hasTopBanner()) send("B1Hide");
    co_await ke::realSeconds(1.0f);  // runs while the game is paused
  }
}

void pubmanager::inter() { startSequence(internumerator(), "internumerator"); }

ke::Sequence pubmanager::internumerator() {
  if (!interstitialReady()) {
    loadIntersticial();
    ++waiting_;
    co_await ke::waitUntil([this] { return interstitialReady(); }, true);
    --waiting_;
  }
  send("ShowInterstitialAd");
  co_await ke::realSeconds(1.0f);
  // Loads the next advert ahead, so the next inter() can find it ready and skip the wait.
  loadIntersticial();
}

void pubmanager::startbottom() {
  if (reachable()) send("SmartBottom");
}

void pubmanager::destroyads() { send("B1Destroy"); }

void pubmanager::loadIntersticial() {
  if (reachable()) send("LoadInterstitialAd");
}

void pubmanager::startTopbanner() {
  if (reachable()) send("CreateBannerUpperLeft");
}

}  // namespace kestrel

/*
 * Simulates an advert service with countdowns that update() advances. A banner is recorded at once
 * under its id and its view is drawn when the countdown ends; showing and hiding change the wanted
 * flag, which place() applies to the view if there is one. Loading, loaded and showing are
 * separate flags for interstitials, so the next can load while one is on screen. Events fire after
 * the state they report is set, so a handler sees it already in place.
 */
#include "services/stand_in_ads.hpp"

#include "engine/engine.hpp"
#include "engine/ui/ui_rect.hpp"
#include "services/houseAdvert.hpp"

namespace kestrel {

// The views survive scene loads and the interstitial's close handler captures this object, so they
// must go with the service.
StandInAds::~StandInAds() {
  for (auto& [id, b] : banners_)
    if (ke::GameObject* v = b.view.get()) e_.destroy(v);
  if (ke::GameObject* v = interView_.get()) e_.destroy(v);
}

bool StandInAds::online() const { return e_.platform().internetReachable; }

void StandInAds::initialise(const std::string& bannerUnit) {
  bannerUnit_ = bannerUnit;
  initialised_ = true;
  e_.log().info("adverts: initialised with unit \"" + bannerUnit + "\"");
}

// Returns null when the template cannot be loaded; callers then give up on that advert.
ke::GameObject* StandInAds::overlay(const char* templateName) {
  try {
    ke::GameObject* o = e_.instantiate(e_.templateNamed(templateName));
    o->dontDestroyOnLoad = true;
    if (!o->get<houseAdvert>()) o->addComponent<houseAdvert>();
    return o;
  } catch (const ke::LoadError& err) {
    e_.log().warn(std::string("adverts: cannot draw an advert: ") + err.what());
    return nullptr;
  }
}

int StandInAds::createBanner(BannerSize size, BannerAnchor anchor) {
  // Ids start at 1, which leaves 0 for "no banner" in adController, and are not reused after a
  // destroy.
  const int id = nextId_++;
  Banner& b = banners_[id];
  b.size = size;
  b.anchor = anchor;
  b.loadIn = kBannerLoadSeconds;
  return id;
}

void StandInAds::place(Banner& b) {
  // No view exists before loading ends, so an early hide is only remembered; update() calls
  // place() once the view is there.
  ke::GameObject* v = b.view.get();
  if (v) v->setActive(b.loaded && b.wanted);
}

void StandInAds::showBanner(int id) {
  if (auto it = banners_.find(id); it != banners_.end()) {
    it->second.wanted = true;
    place(it->second);
  }
}

void StandInAds::hideBanner(int id) {
  if (auto it = banners_.find(id); it != banners_.end()) {
    it->second.wanted = false;
    place(it->second);
  }
}

void StandInAds::destroyBanner(int id) {
  auto it = banners_.find(id);
  if (it == banners_.end()) return;
  if (ke::GameObject* v = it->second.view.get()) e_.destroy(v);
  banners_.erase(it);
}

bool StandInAds::bannerOnScreen(int id) const {
  auto it = banners_.find(id);
  if (it == banners_.end()) return false;
  const ke::GameObject* v = it->second.view.get();
  return v && v->activeSelf() && !v->pendingDestroy();
}

void StandInAds::loadInterstitial() {
  // One ready advert at a time, as the real service keeps.
  if (!initialised_ || interLoading_ || interLoaded_) return;
  interLoading_ = true;
  interLoadIn_ = kInterstitialLoadSeconds;
}

void StandInAds::showInterstitial() {
  if (!interLoaded_ || interShowing_) return;
  ke::GameObject* v = overlay("AdInterstitial");
  // Spent even if the drawing failed: another load is needed before the next try.
  interLoaded_ = false;
  if (!v) return;
  if (auto* h = v->get<houseAdvert>()) h->onClose = [this] { closeInterstitial(); };
  interView_ = v;
  interShowing_ = true;
  interShowFor_ = kShowSeconds;
  if (events_.interstitialOpened) events_.interstitialOpened();
}

bool StandInAds::interstitialOnScreen() const {
  const ke::GameObject* v = interView_.get();
  return interShowing_ && v && !v->pendingDestroy();
}

void StandInAds::closeInterstitial() {
  if (!interShowing_) return;
  if (ke::GameObject* v = interView_.get()) e_.destroy(v);
  interView_.reset();
  // Cleared before the event, so its handler can show the next loaded advert at once.
  interShowing_ = false;
  if (events_.interstitialClosed) events_.interstitialClosed();
}

void StandInAds::update(float dt) {
  for (auto& [id, b] : banners_) {
    if (b.loaded || b.loadIn < 0) continue;
    // Offline, a banner waits; with no fill its request fails for good.
    if (!online() || !initialised_) continue;
    // Only reachable time counts: a banner 0.2 s into its 0.6 s when the phone goes offline still
    // needs 0.4 s afterwards.
    b.loadIn -= dt * pace();
    if (b.loadIn > 0) continue;
    if (faults_.noFill) {
      b.loadIn = -1;
      e_.log().info("adverts: banner " + std::to_string(id) + " found no fill");
      continue;
    }
    ke::GameObject* v = overlay(b.anchor == BannerAnchor::UpperLeft ? "AdBannerTop" : "AdBannerBottom");
    if (!v) {
      b.loadIn = -1;
      continue;
    }
    b.view = v;
    b.loaded = true;
    place(b);
  }
  // Nothing loads offline; the request stays open until the phone is back.
  if (interLoading_ && online()) {
    interLoadIn_ -= dt * pace();
    if (interLoadIn_ <= 0) {
      interLoading_ = false;
      if (faults_.noFill) {
        e_.log().info("adverts: interstitial found no fill");  // a failed load: the game may ask again
      } else {
        interLoaded_ = true;
        if (events_.interstitialLoaded) events_.interstitialLoaded();
      }
    }
  }
  if (interShowing_) {
    // Not scaled by pace(): slowLoad lengthens the loading, not the 5 seconds on screen.
    interShowFor_ -= dt;
    if (interShowFor_ <= 0) closeInterstitial();
  }
}

}  // namespace kestrel

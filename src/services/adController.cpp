/*
 * Passes the game's ad calls on to a service made in awake(), which must exist before start(),
 * update() or a banner call uses it. start() initialises the service and hooks up its events,
 * unless the stored preference says ads are removed; update() drives it each frame. The
 * interstitial events keep ready_ and shown_ current.
 */
#include "services/adController.hpp"

#include "core/prefs_store.hpp"
#include "engine/engine.hpp"

namespace kestrel {

void adController::schema(ke::Schema& s) {
  KE_FIELDS(s, bannerUnit, interstitialUnit, noFill, slowLoad)
      .method("CreateBannerUpperLeft", &adController::CreateBannerUpperLeft)
      .method("B1Show", &adController::B1Show)
      .method("B1Hide", &adController::B1Hide)
      .method("B1Destroy", &adController::B1Destroy)
      .method("SmartBottom", &adController::SmartBottom)
      .method("LoadInterstitialAd", &adController::LoadInterstitialAd)
      .method("ShowInterstitialAd", &adController::ShowInterstitialAd)
      .method("hasFirstBanner", &adController::hasFirstBanner)
      .method("ready", &adController::ready)
      .method("topBannerOnScreen", &adController::topBannerOnScreen)
      .method("bottomBannerOnScreen", &adController::bottomBannerOnScreen)
      .method("interstitialOnScreen", &adController::interstitialOnScreen)
      .method("interstitialsShown", &adController::interstitialsShown);
}

// Reads the stored value on every call, so a change made during play counts from the next request.
bool adController::adsRemoved() const { return PrefsStore(engine()).getInt(keys::Admob) != 0; }

void adController::awake() { service_ = std::make_unique<StandInAds>(engine(), faults_); }

void adController::initialise() {
  service_->initialise(bannerUnit);
}

void adController::start() {
  if (adsRemoved()) return;
  initialise();
  service_->setInterstitialUnit(interstitialUnit);
  AdEvents ev;
  // ready_ turns true when an ad has loaded and false once it opens, so the next one needs a load
  // of its own. The callbacks capture this, so the service must not call them after the component
  // is gone.
  ev.interstitialLoaded = [this] { ready_ = true; };
  ev.interstitialOpened = [this] {
    ready_ = false;
    ++shown_;
  };
  ev.inAppRequest = [this](const std::string& id) {
    engine().log().info("In App Request for product Id: " + id + " received");
  };
  service_->setEvents(std::move(ev));
}

void adController::update() {
  // Copied every frame, so edits to the two fields take effect while running.
  faults_.noFill = noFill;
  faults_.slowLoad = slowLoad;
  // Unscaled time keeps ad loading going while the game's time scale is zero.
  service_->update(engine().time().unscaledDeltaTime());
}

void adController::CreateBannerUpperLeft() {
  if (!service_->initialised()) {
    initialise();  // this request only initialises the package; no banner this time
    return;
  }
  firstBanner_ = service_->createBanner(BannerSize::Standard, BannerAnchor::UpperLeft);
}

void adController::B1Show() {
  if (hasFirstBanner()) service_->showBanner(firstBanner_);
}

void adController::B1Hide() {
  if (hasFirstBanner()) service_->hideBanner(firstBanner_);
}

void adController::B1Destroy() {
  if (!hasFirstBanner()) return;
  service_->destroyBanner(firstBanner_);
  // The handle is dropped with the banner, as it no longer refers to one.
  firstBanner_ = 0;
}

void adController::SmartBottom() {
  if (adsRemoved()) return;
  secondBanner_ = service_->createBanner(BannerSize::Smart, BannerAnchor::BottomCenter);
}

void adController::LoadInterstitialAd() {
  if (!adsRemoved()) service_->loadInterstitial();
}

void adController::ShowInterstitialAd() {
  if (!adsRemoved()) service_->showInterstitial();
}

}  // namespace kestrel

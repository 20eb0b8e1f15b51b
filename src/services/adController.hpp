#pragma once
// The ad controller: owns the banners and talks to the advertising service; the advert manager drives it by named
// messages and reads its state (the first banner, the second banner, the interstitial-ready flag). It refuses most
// requests while "Admob" is non-zero. The service is our stand-in (StandInAds) behind the AdService interface.
#include <memory>
#include <string>

#include "engine/schema.hpp"
#include "services/ad_service.hpp"
#include "services/stand_in_ads.hpp"

namespace kestrel {

class adController : public ke::Component {
  KE_COMPONENT(adController, ke::Component)
 public:
  std::string bannerUnit = "house-banner";
  std::string interstitialUnit = "house-interstitial";
  // Fault injection for tests and the driver.
  bool noFill = false;
  bool slowLoad = false;

  static void schema(ke::Schema& s);

  void awake() override;
  void start() override;
  void update() override;

  // The named messages.
  void CreateBannerUpperLeft();
  void B1Show();
  void B1Hide();
  void B1Destroy();
  void SmartBottom();
  void LoadInterstitialAd();
  void ShowInterstitialAd();

  bool hasFirstBanner() const { return firstBanner_ > 0; }
  bool hasSecondBanner() const { return secondBanner_ > 0; }
  bool ready() const { return ready_; }
  // What the player sees.
  bool topBannerOnScreen() const { return service_ && service_->bannerOnScreen(firstBanner_); }
  bool bottomBannerOnScreen() const { return service_ && service_->bannerOnScreen(secondBanner_); }
  bool interstitialOnScreen() const { return service_ && service_->interstitialOnScreen(); }
  int interstitialsShown() const { return shown_; }
  AdService* service() const { return service_.get(); }

 private:
  bool adsRemoved() const;
  void initialise();

  AdFaults faults_;
  std::unique_ptr<AdService> service_;
  int firstBanner_ = 0, secondBanner_ = 0;
  bool ready_ = false;
  int shown_ = 0;
};

}  // namespace kestrel

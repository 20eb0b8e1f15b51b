#pragma once
// Our advertising stand-in: behaves as a real advert service does, offline included, and draws its adverts (a house
// advert of our own) over the game: the banners from the templates "AdBannerTop" and "AdBannerBottom", the
// interstitial from "AdInterstitial", each on a canvas above the game's that survives scene loads.
//
// Initialisation takes a moment; a banner's advert loads bannerLoadSeconds after its creation when the phone is
// reachable and there is fill, else never; an interstitial loads after interstitialLoadSeconds, opens when shown
// and closes after showSeconds or a tap. Fault injection: noFill, slowLoad (ten times the delays), offline (the
// platform's internet reachability).
#include <map>

#include "engine/handle.hpp"
#include "services/ad_service.hpp"

namespace ke {
class Engine;
}

namespace kestrel {

struct AdFaults {
  bool noFill = false;
  bool slowLoad = false;
};

class StandInAds : public AdService {
 public:
  static constexpr float kBannerLoadSeconds = 0.6f;
  static constexpr float kInterstitialLoadSeconds = 1.5f;
  static constexpr float kShowSeconds = 5.0f;

  StandInAds(ke::Engine& e, const AdFaults& faults) : e_(e), faults_(faults) {}
  ~StandInAds() override;

  bool initialised() const override { return initialised_; }
  void initialise(const std::string& bannerUnit) override;
  void setInterstitialUnit(const std::string& unit) override { interstitialUnit_ = unit; }
  void setEvents(AdEvents events) override { events_ = std::move(events); }

  int createBanner(BannerSize size, BannerAnchor anchor) override;
  void showBanner(int id) override;
  void hideBanner(int id) override;
  void destroyBanner(int id) override;
  bool bannerOnScreen(int id) const override;

  void loadInterstitial() override;
  void showInterstitial() override;
  bool interstitialOnScreen() const override;

  void update(float realSeconds) override;

  // The tap or close button of the interstitial on screen.
  void closeInterstitial();

 private:
  struct Banner {
    BannerSize size;
    BannerAnchor anchor;
    float loadIn = 0;    // seconds until its advert arrives; < 0 once loaded or failed
    bool loaded = false;
    bool wanted = true;  // banners show as soon as they load unless hidden
    ke::ObjRef view;
  };
  bool online() const;
  // Load progress per real second: a slow service takes ten times as long, from the moment it turns slow.
  float pace() const { return faults_.slowLoad ? 0.1f : 1.0f; }
  void place(Banner& b);
  ke::GameObject* overlay(const char* templateName);

  ke::Engine& e_;
  const AdFaults& faults_;
  bool initialised_ = false;
  std::string bannerUnit_, interstitialUnit_;
  AdEvents events_;
  std::map<int, Banner> banners_;
  int nextId_ = 1;
  // The next interstitial loads while one shows, as with the real service.
  bool interLoading_ = false, interLoaded_ = false, interShowing_ = false;
  float interLoadIn_ = 0, interShowFor_ = 0;
  ke::ObjRef interView_;
};

}  // namespace kestrel

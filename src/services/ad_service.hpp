#pragma once
// The advertising package as the game sees it: banners created at an anchor that load (or fail) some time later,
// interstitials that load, report loaded and opened, and show full screen until closed. Answers arrive as events
// on the main thread, from update().
#include <functional>
#include <string>

namespace kestrel {

enum class BannerSize { Standard, Smart };
enum class BannerAnchor { UpperLeft, BottomCenter };

struct AdEvents {
  std::function<void()> interstitialLoaded;
  std::function<void()> interstitialOpened;
  std::function<void()> interstitialClosed;
  std::function<void(const std::string& productId)> inAppRequest;
};

class AdService {
 public:
  virtual ~AdService() = default;

  virtual bool initialised() const = 0;
  virtual void initialise(const std::string& bannerUnit) = 0;
  virtual void setInterstitialUnit(const std::string& unit) = 0;
  virtual void setEvents(AdEvents events) = 0;

  // A banner object at once (its id); its advert loads later, or never (offline, no fill).
  virtual int createBanner(BannerSize size, BannerAnchor anchor) = 0;
  virtual void showBanner(int id) = 0;
  virtual void hideBanner(int id) = 0;
  virtual void destroyBanner(int id) = 0;
  // Whether the player sees banner `id` now (created, loaded, shown).
  virtual bool bannerOnScreen(int id) const = 0;

  virtual void loadInterstitial() = 0;
  // Shows the loaded interstitial full screen; nothing when none is loaded.
  virtual void showInterstitial() = 0;
  virtual bool interstitialOnScreen() const = 0;

  // Advances the service by `realSeconds` (adverts run on real time, paused game or not).
  virtual void update(float realSeconds) = 0;
};

}  // namespace kestrel

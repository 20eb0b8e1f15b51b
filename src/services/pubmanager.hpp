#pragma once
// The advert manager on the loader: the wanted state of the top banner, its one-second cycle, and interstitial
// requests. It drives the ad controller only by named messages.
#include "engine/schema.hpp"
#include "engine/sequence.hpp"

namespace kestrel {

class pubmanager : public ke::Component {
  KE_COMPONENT(pubmanager, ke::Component)
 public:
  ke::ObjRef controller;  // the ad controller's object
  int k = 1;              // wanted top banner: 0 shown, 1 hidden
  bool started = false;   // the top banner's creation has been requested (once per run)

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, controller, k, started)
        .method("showtop", &pubmanager::showtop)
        .method("hidetop", &pubmanager::hidetop)
        .method("inter", &pubmanager::inter)
        .method("startbottom", &pubmanager::startbottom)
        .method("destroyads", &pubmanager::destroyads)
        .method("loadIntersticial", &pubmanager::loadIntersticial)
        .method("startTopbanner", &pubmanager::startTopbanner);
  }

  void start() override;

  void showtop() { k = 0; }
  void hidetop() { k = 1; }
  void inter();
  void startbottom();
  void destroyads();
  void loadIntersticial();
  void startTopbanner();

  // Interstitial requests still waiting for an advert to be ready.
  int pendingInterstitials() const { return waiting_; }

 private:
  bool reachable() const;
  void send(const char* message);
  // State of the ad controller, read directly.
  bool hasTopBanner() const;
  bool interstitialReady() const;
  void cycle();
  ke::Sequence boucle();
  ke::Sequence internumerator();

  int waiting_ = 0;
};

}  // namespace kestrel

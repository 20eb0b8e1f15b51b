#pragma once
// The root of an advert the stand-in services draw (a banner, an interstitial, the purchase dialog): it survives
// scene loads and tells its service when the player closes it (a tap on the interstitial, a dialog's buttons).
#include <functional>
#include <string>

#include "engine/schema.hpp"

namespace kestrel {

class houseAdvert : public ke::Component {
  KE_COMPONENT(houseAdvert, ke::Component)
 public:
  static void schema(ke::Schema& s) {
    s.method("close", &houseAdvert::close).method("confirm", &houseAdvert::confirm);
  }
  // Set by the service that made it.
  std::function<void()> onClose;
  std::function<void()> onConfirm;

  void close() {
    if (auto f = onClose) f();
  }
  void confirm() {
    if (auto f = onConfirm) f();
  }
};

}  // namespace kestrel

#pragma once
// Opens and closes the shop over a menu: `open` shows the shop's screen and hides the menu objects under it (so a
// drag in the shop does not also scroll the menu), `close` or the back key puts them back.
#include <vector>

#include "engine/schema.hpp"

namespace kestrel {

class shopScreen : public ke::Component {
  KE_COMPONENT(shopScreen, ke::Component)
 public:
  ke::ObjRef screen;                     // the shop itself, inactive while closed
  std::vector<ke::ObjRef> hideWhileOpen; // the menu's own objects

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, screen, hideWhileOpen)
        .method("open", &shopScreen::open)
        .method("close", &shopScreen::close)
        .method("isOpen", &shopScreen::isOpen);
  }

  void open();
  void close();
  bool isOpen() const;
  void update() override;
};

}  // namespace kestrel

#pragma once
// The level selector's panel scroller: the panel follows a horizontal drag, flings on, and springs back inside its limits.
#include "engine/schema.hpp"

namespace kestrel {

class ScrollLevels : public ke::Component {
  KE_COMPONENT(ScrollLevels, ke::Component)
 public:
  static constexpr float kRestY = -44.0f;

  ke::ObjRef levelStruct;  // the panel; its children are the level buttons in level order
  float lasttouch = 0;
  ke::Vec2 beginFinger;
  float deltaFingerX = 0;
  ke::Vec2 beginPanel;
  ke::Vec2 latestPanel;
  float lon = 0;           // fling speed left after the finger lifts
  ke::Vec2 lim;            // x: largest panel x; y: smallest, computed at start
  ke::Vec2 touchposmultY;  // band of the screen height where drags count: x lower, y upper

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, levelStruct, lasttouch, beginFinger, deltaFingerX, beginPanel, latestPanel, lon, lim, touchposmultY);
  }

  void start() override;
  void update() override;

 private:
  void place(float x, float y);
};

}  // namespace kestrel

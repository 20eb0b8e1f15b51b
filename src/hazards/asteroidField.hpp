#pragma once
// A generator: in the frame where `refresh` is found set it throws away its children and scatters `num` copies of
// `asteroid` over a rectangle of size `scale` centred on itself, each with a sprite drawn from `sprites`, a random
// turn and a random growth. Draws come from the engine's seeded random source: one seed, one field.
#include <string>
#include <vector>

#include "engine/prefab.hpp"
#include "engine/schema.hpp"

namespace kestrel {

class asteroidField : public ke::Component {
  KE_COMPONENT(asteroidField, ke::Component)
 public:
  static constexpr int kMaxAsteroids = 20000;

  ke::Prefab asteroid;               // the rock; its child 1 carries the sprite that is varied
  bool refresh = false;              // rebuild request
  bool rdmRot = true;                // random turn for each copy
  ke::Vec2 scale;                    // full width and height of the field
  int num = 0;                       // number of copies
  std::vector<std::string> sprites;  // sprites to choose from
  float rdmScale = 0;                // largest growth added to a copy's scale
  float alpha = 0;                   // opacity taken off the varied sprite

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, asteroid, refresh, rdmRot, scale, num, sprites, rdmScale, alpha).method("rebuild", &Self::rebuild);
  }
  std::string validate() const override;

  void update() override {
    if (refresh) rebuild();
  }
  // The rebuild itself (what a set `refresh` asks for).
  void rebuild();
};

}  // namespace kestrel

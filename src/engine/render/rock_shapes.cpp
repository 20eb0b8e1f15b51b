// Deadly rocks for asteroid fields: "shape/rock1" to "shape/rock3", dark bodies with hot red jagged rims and molten
// cracks, so a field reads as deadly at a glance. About one unit across, like the other built-in pictures.
#include <cmath>

#include "engine/render/canvas.hpp"
#include "engine/render/sprite_library.hpp"

namespace ke {

namespace {

constexpr float kTau = 6.28318531f;

// A jagged outline: `teeth` sharp points over a lumpy body; `lumps` gives each valley its own depth.
std::vector<Vec2> jagged(int teeth, const float* lumps, float rOut, float rIn, float phase) {
  std::vector<Vec2> v;
  for (int i = 0; i < teeth * 2; ++i) {
    const float a = phase + kTau * float(i) / float(teeth * 2);
    const float r = (i % 2 == 0) ? rOut * (0.9f + 0.1f * lumps[(i / 2) % 5]) : rIn * (0.85f + 0.15f * lumps[(i / 2 + 2) % 5]);
    v.push_back({std::cos(a) * r, std::sin(a) * r});
  }
  return v;
}

}  // namespace

void addRockShapes(SpriteLibrary& lib) {
  const Color red = hexColor(0xff3355), hot = hexColor(0xff8a1f), white{1, 1, 1, 1};
  struct Recipe {
    int teeth;
    float lumps[5];
    float phase;
    Vec2 crack[3];
  } recipes[3] = {
      {7, {1, 0.6f, 0.9f, 0.4f, 0.8f}, 0.2f, {{-0.18f, 0.12f}, {0.02f, -0.02f}, {0.16f, 0.15f}}},
      {9, {0.5f, 1, 0.7f, 0.9f, 0.3f}, 0.0f, {{-0.2f, -0.1f}, {0.0f, 0.06f}, {0.1f, -0.16f}}},
      {6, {0.8f, 0.4f, 1, 0.6f, 0.9f}, 0.5f, {{-0.12f, 0.18f}, {-0.02f, -0.04f}, {0.18f, -0.08f}}},
  };
  for (int k = 0; k < 3; ++k) {
    const Recipe& r = recipes[k];
    SpriteShape s;
    s.glow({0, 0}, 0.75f, withAlpha(red, 0.3f));
    s.polygon(jagged(r.teeth, r.lumps, 0.5f, 0.36f, r.phase), withAlpha(scaled(red, 0.22f), 0.97f),
              Color::lerp(red, white, 0.25f), 0.05f);
    s.line({r.crack[0], r.crack[1], r.crack[2]}, withAlpha(hot, 0.9f), 0.045f);
    s.circle(r.crack[1], 0.06f, Color::lerp(hot, white, 0.4f));
    lib.add("shape/rock" + std::to_string(k + 1), std::move(s));
  }
}

}  // namespace ke

// Built-in pictures for hazards, pickups and effects. Sizes are about one unit across.
#include <cmath>

#include "engine/render/canvas.hpp"
#include "engine/render/sprite_library.hpp"

namespace ke {

namespace {

constexpr float kTau = 6.28318531f;

// Walks the outline once, alternating outer tips (even i) and inner notches (odd i), and leaves it
// open: the first point is not repeated. With 5 points that is 10 corners 36 degrees apart, and
// phase is the angle of the first tip.
std::vector<Vec2> star(int points, float rOut, float rIn, float phase = 0) {
  std::vector<Vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    float a = phase + kTau * float(i) / float(points * 2);
    float r = (i % 2 == 0) ? rOut : rIn;
    v.push_back({std::cos(a) * r, std::sin(a) * r});
  }
  return v;
}

// Corners evenly spaced on a circle of radius r, the first at angle phase and not repeated at the
// end.
std::vector<Vec2> regular(int n, float r, float phase = 0) {
  std::vector<Vec2> v;
  for (int i = 0; i < n; ++i) {
    float a = phase + kTau * float(i) / float(n);
    v.push_back({std::cos(a) * r, std::sin(a) * r});
  }
  return v;
}

}  // namespace

void addPrimitiveShapes(SpriteLibrary& lib) {
  const Color white{1, 1, 1, 1};
  // Each call fills a fresh shape and moves it into the library, so nothing carries over from one
  // picture to the next.
  auto one = [&](const char* name, auto&& build) {
    SpriteShape s;
    build(s);
    lib.add(name, std::move(s));
  };
  one("circle", [&](SpriteShape& s) { s.circle({0, 0}, 0.5f, white); });
  one("square", [&](SpriteShape& s) { s.polygon({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}, white); });
  // The tip lies on +x, whereas "spike" below has its tip on +y.
  one("triangle", [&](SpriteShape& s) { s.polygon({{0.5f, 0}, {-0.5f, 0.5f}, {-0.5f, -0.5f}}, white); });
  one("roundedSquare", [&](SpriteShape& s) {
    std::vector<Vec2> v;
    const float r = 0.15f, e = 0.5f - r;
    // Listed in the order the angle sweeps: arc k covers the quarter turn starting at -90 + 90k
    // degrees, so reordering the centres would cross the outline.
    const Vec2 centres[4] = {{e, -e}, {e, e}, {-e, e}, {-e, -e}};
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i <= 6; ++i) {
        // For k = 0 the angle runs from -90 to 0 degrees about (0.35, -0.35), from (0.35, -0.5) to
        // (0.5, -0.35). The straight sides are simply the gaps between one arc's last point and
        // the next arc's first.
        float a = -kTau / 4 + float(k) * kTau / 4 + kTau / 4 * float(i) / 6.0f;
        v.push_back({centres[k].x + std::cos(a) * r, centres[k].y + std::sin(a) * r});
      }
    s.polygon(v, white);
  });
  one("ring", [&](SpriteShape& s) { s.circle({0, 0}, 0.44f, {0, 0, 0, 0}, white, 0.12f); });
  one("glow", [&](SpriteShape& s) { s.glow({0, 0}, 0.5f, white); });
  // The quarter-turn phase puts the first tip at (0, 0.5) instead of on +x.
  one("star", [&](SpriteShape& s) { s.polygon(star(5, 0.5f, 0.21f, kTau / 4), white); });
  one("saw", [&](SpriteShape& s) { s.polygon(star(10, 0.5f, 0.38f), white); });
  one("spike", [&](SpriteShape& s) { s.polygon({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}}, white); });
  one("diamond", [&](SpriteShape& s) { s.polygon({{0, 0.5f}, {0.5f, 0}, {0, -0.5f}, {-0.5f, 0}}, white); });
}

// Registers the plain primitives and the rocks first, then the coloured pictures under names
// starting with "shape/". Each block owns its shape and gives it up with the move, so any further
// part has to be added before lib.add.
void addBuiltinShapes(SpriteLibrary& lib) {
  addPrimitiveShapes(lib);
  addRockShapes(lib);
  const Color cyan = hexColor(0x00e5ff), red = hexColor(0xff3355), orange = hexColor(0xff8a1f);
  const Color yellow = hexColor(0xffe53b), lime = hexColor(0x7cff3a), violet = hexColor(0x9b5cff);
  const Color white{1, 1, 1, 1};
  // Shared outline width that the blocks scale: 0.8 of it is 0.04, 1.2 of it is 0.06.
  const float line = 0.05f;

  {  // the player's bullet: a bright capsule
    SpriteShape s;
    s.glow({0, 0}, 0.9f, withAlpha(cyan, 0.7f));
    s.circle({0, 0}, 0.32f, Color::lerp(cyan, white, 0.6f));
    lib.add("shape/bullet", std::move(s));
  }
  {  // enemy bullet: a hot red core
    SpriteShape s;
    s.glow({0, 0}, 0.95f, withAlpha(red, 0.75f));
    s.circle({0, 0}, 0.34f, Color::lerp(red, white, 0.35f), red, 0.06f);
    lib.add("shape/enemyBullet", std::move(s));
  }
  {  // saw: a toothed disc
    SpriteShape s;
    s.glow({0, 0}, 0.8f, withAlpha(orange, 0.35f));
    s.polygon(star(12, 0.5f, 0.40f), withAlpha(scaled(orange, 0.25f), 0.95f), orange, line);
    // A fully transparent fill leaves only the outline of this circle.
    s.circle({0, 0}, 0.22f, {0, 0, 0, 0}, Color::lerp(orange, white, 0.4f), line);
    s.circle({0, 0}, 0.07f, Color::lerp(orange, white, 0.5f));
    lib.add("shape/saw", std::move(s));
  }
  {  // mine: a spiked ball with a blinking core
    SpriteShape s;
    s.glow({0, 0}, 0.75f, withAlpha(red, 0.35f));
    // Tips are 45 degrees apart and the phase is half of that, 22.5 degrees, so the spikes
    // straddle the axes rather than lie on them.
    s.polygon(star(8, 0.5f, 0.30f, kTau / 16), withAlpha(scaled(red, 0.22f), 0.95f), red, line);
    s.circle({0, 0}, 0.2f, withAlpha(scaled(red, 0.5f), 1), Color::lerp(red, white, 0.4f), line * 0.8f);
    s.glow({0, 0}, 0.25f, withAlpha(red, 0.9f));
    lib.add("shape/mine", std::move(s));
  }
  {  // missile: points along +x
    SpriteShape s;
    // Centred near the tail with radius 0.35, the glow reaches x = -0.8, well behind the body's
    // end at -0.5.
    s.glow({-0.45f, 0}, 0.35f, withAlpha(orange, 0.9f));
    // Goes from the nose along the +y side, round the tail fins and back along the -y side. The
    // outline is concave where the fins meet the body at x = -0.38, so a fan from one corner is no
    // general substitute for triangulating it.
    s.polygon({{0.5f, 0}, {0.28f, 0.1f}, {-0.38f, 0.1f}, {-0.5f, 0.22f}, {-0.5f, -0.22f}, {-0.38f, -0.1f}, {0.28f, -0.1f}},
              withAlpha(scaled(red, 0.25f), 0.95f), red, line * 0.8f);
    s.circle({-0.52f, 0}, 0.05f, Color::lerp(yellow, white, 0.5f));
    lib.add("shape/missile", std::move(s));
  }
  {  // turret: a base and a barrel pointing +x
    SpriteShape s;
    s.glow({0, 0}, 0.8f, withAlpha(violet, 0.3f));
    s.polygon({{0.5f, 0.08f}, {0.1f, 0.08f}, {0.1f, -0.08f}, {0.5f, -0.08f}}, withAlpha(scaled(violet, 0.3f), 1), violet,
              line * 0.8f);
    // The half-step phase turns a flat side towards +x, at 0.34 * cos(22.5 degrees), about 0.31.
    // The barrel starts inside the base at x = 0.1 and shows from there to 0.5.
    s.polygon(regular(8, 0.34f, kTau / 16), withAlpha(scaled(violet, 0.22f), 0.96f), violet, line);
    s.circle({0, 0}, 0.12f, Color::lerp(violet, white, 0.4f));
    lib.add("shape/turret", std::move(s));
  }
  {  // collectable item: a diamond
    SpriteShape s;
    s.glow({0, 0}, 0.9f, withAlpha(yellow, 0.45f));
    s.polygon({{0, 0.5f}, {0.34f, 0}, {0, -0.5f}, {-0.34f, 0}}, withAlpha(scaled(yellow, 0.3f), 0.95f), yellow, line);
    s.polygon({{0, 0.26f}, {0.17f, 0}, {0, -0.26f}, {-0.17f, 0}}, Color::lerp(yellow, white, 0.5f));
    lib.add("shape/item", std::move(s));
  }
  {  // asteroid: an irregular rock
    SpriteShape s;
    // One radius per corner, fixed so that the rock has the same outline each time; the array
    // size, the loop bound and the angle's divisor must change together.
    const float rr[11] = {0.5f, 0.42f, 0.47f, 0.36f, 0.45f, 0.5f, 0.4f, 0.46f, 0.34f, 0.44f, 0.48f};
    std::vector<Vec2> v;
    for (int i = 0; i < 11; ++i) {
      float a = kTau * float(i) / 11.0f;
      v.push_back({std::cos(a) * rr[i], std::sin(a) * rr[i]});
    }
    const Color rock = hexColor(0x8aa0c8);
    s.polygon(v, withAlpha(scaled(rock, 0.25f), 0.97f), rock, line * 0.8f);
    s.circle({0.12f, 0.1f}, 0.08f, {0, 0, 0, 0}, withAlpha(rock, 0.6f), line * 0.6f);
    s.circle({-0.15f, -0.08f}, 0.11f, {0, 0, 0, 0}, withAlpha(rock, 0.6f), line * 0.6f);
    lib.add("shape/asteroid", std::move(s));
  }
  {  // end gate marker
    SpriteShape s;
    s.glow({0, 0}, 0.9f, withAlpha(lime, 0.4f));
    s.circle({0, 0}, 0.42f, {0, 0, 0, 0}, lime, line * 1.2f);
    // The corners' x values sum to zero (0.2 - 0.1 - 0.1), so the arrowhead balances on the centre
    // of the ring.
    s.polygon({{0.2f, 0}, {-0.1f, 0.18f}, {-0.1f, -0.18f}}, Color::lerp(lime, white, 0.3f));
    lib.add("shape/goal", std::move(s));
  }
}

}  // namespace ke

// The 36 craft skins: six hull families crossed with six variants (span, colours, fins, markings).
// Every skin is an arrow-like craft pointing along +x, about one unit long, symmetric about the x axis.
#include <array>
#include <cmath>

#include "engine/render/canvas.hpp"
#include "engine/render/sprite_library.hpp"

namespace ke {

namespace {

// Neon hues, chosen to stay apart from each other on a dark background.
constexpr std::array<uint32_t, 12> kHues = {
    0x00e5ff,  // cyan
    0xff2bd6,  // magenta
    0x7cff3a,  // lime
    0xff8a1f,  // orange
    0xffe53b,  // yellow
    0x9b5cff,  // violet
    0xff3355,  // red
    0x1dffc4,  // teal
    0xff6fa8,  // pink
    0x3d7bff,  // blue
    0xffc23a,  // gold
    0xbff4ff,  // ice
};

constexpr std::array<float, 6> kSpan = {1.0f, 0.9f, 1.1f, 0.95f, 1.05f, 0.85f};

Color mixc(Color a, Color b, float t) { return Color::lerp(a, b, t); }

std::vector<Vec2> mirrorY(const std::vector<Vec2>& pts) {
  std::vector<Vec2> out;
  out.reserve(pts.size());
  for (auto it = pts.rbegin(); it != pts.rend(); ++it) out.push_back({it->x, -it->y});
  return out;
}

std::vector<Vec2> shrink(const std::vector<Vec2>& pts, Vec2 about, float k) {
  std::vector<Vec2> out;
  out.reserve(pts.size());
  for (Vec2 p : pts) out.push_back(about + (p - about) * k);
  return out;
}

std::vector<Vec2> ellipse(Vec2 c, float rx, float ry, int n = 14) {
  std::vector<Vec2> out;
  for (int i = 0; i < n; ++i) {
    float a = 6.28318531f * float(i) / float(n);
    out.push_back({c.x + std::cos(a) * rx, c.y + std::sin(a) * ry});
  }
  return out;
}

struct Hull {
  std::vector<Vec2> upper;                  // upper half of the main outline, nose first
  std::vector<std::vector<Vec2>> extras;    // upper-side extra parts (wings, pods), mirrored automatically
  Vec2 cockpit{0.16f, 0};
  float cockpitLen = 0.09f;
  std::vector<float> engines;               // y of each engine on the upper side (0 = centre)
  float tailX = -0.42f;
  Vec2 wingTip;                             // for wing-tip markings
};

Hull hullFor(int family, float w) {
  Hull h;
  switch (family) {
    case 0:  // dart: arrowhead with a notched tail
      h.upper = {{0.52f, 0}, {0.05f, 0.12f * w}, {-0.42f, 0.32f * w}, {-0.29f, 0.09f * w}, {-0.36f, 0}};
      h.engines = {0};
      h.tailX = -0.36f;
      h.wingTip = {-0.40f, 0.29f * w};
      break;
    case 1:  // delta: a broad triangle with a flat engine block
      h.upper = {{0.50f, 0}, {-0.36f, 0.34f * w}, {-0.44f, 0.31f * w}, {-0.40f, 0.13f}, {-0.47f, 0.11f}, {-0.47f, 0}};
      h.engines = {0.055f};
      h.tailX = -0.47f;
      h.cockpit = {0.10f, 0};
      h.wingTip = {-0.38f, 0.30f * w};
      break;
    case 2:  // needle: a slim fuselage with swept wings
      h.upper = {{0.56f, 0}, {0.30f, 0.05f}, {-0.30f, 0.075f}, {-0.45f, 0.06f}, {-0.45f, 0}};
      h.extras.push_back({{0.06f, 0.05f}, {-0.24f, 0.34f * w}, {-0.36f, 0.34f * w}, {-0.24f, 0.06f}});
      h.engines = {0};
      h.tailX = -0.45f;
      h.cockpit = {0.24f, 0};
      h.cockpitLen = 0.11f;
      h.wingTip = {-0.30f, 0.32f * w};
      break;
    case 3:  // chevron: a boomerang with a deep notch
      h.upper = {{0.48f, 0}, {0.30f, 0.06f}, {-0.18f, 0.36f * w}, {-0.40f, 0.38f * w}, {-0.10f, 0.08f}, {-0.22f, 0}};
      h.engines = {0.2f * w};
      h.tailX = -0.22f;
      h.cockpit = {0.20f, 0};
      h.wingTip = {-0.34f, 0.36f * w};
      break;
    case 4:  // manta: a rounded wide wing
      h.upper = {{0.50f, 0},          {0.38f, 0.07f},       {0.22f, 0.16f * w}, {0.02f, 0.26f * w},
                 {-0.18f, 0.34f * w}, {-0.34f, 0.36f * w}, {-0.44f, 0.30f * w}, {-0.40f, 0.18f * w},
                 {-0.30f, 0.10f},     {-0.37f, 0}};
      h.engines = {0.12f};
      h.tailX = -0.32f;
      h.cockpit = {0.18f, 0};
      h.wingTip = {-0.38f, 0.31f * w};
      break;
    default: {  // twin pods: a narrow body flanked by two pods on struts
      h.upper = {{0.46f, 0}, {0.20f, 0.07f}, {-0.38f, 0.08f}, {-0.42f, 0}};
      float y = 0.26f * w;
      h.extras.push_back({{0.02f, 0.06f}, {-0.10f, y}, {-0.30f, y}, {-0.28f, 0.06f}});
      h.extras.push_back({{0.24f, y}, {0.14f, y + 0.055f}, {-0.44f, y + 0.05f}, {-0.46f, y - 0.05f}, {0.14f, y - 0.055f}});
      h.engines = {y};
      h.tailX = -0.46f;
      h.cockpit = {0.16f, 0};
      h.wingTip = {0.20f, y};
      break;
    }
  }
  return h;
}

}  // namespace

SpriteShape makeCraftSkin(int index) {
  index = ((index % kCraftSkinCount) + kCraftSkinCount) % kCraftSkinCount;
  const int family = index % 6, variant = index / 6;
  const float w = kSpan[size_t(variant)];
  const Color primary = hexColor(kHues[size_t((family * 7 + variant * 5) % 12)]);
  const Color accent = hexColor(kHues[size_t((family * 7 + variant * 5 + 4 + variant % 3) % 12)]);
  const Color white{1, 1, 1, 1};
  const Color hullFill = withAlpha(scaled(primary, 0.20f), 0.96f);
  const Color panelFill = withAlpha(scaled(primary, 0.42f), 0.9f);
  const float line = 0.036f;

  Hull h = hullFor(family, w);
  SpriteShape s;

  // Light under the craft first, so the hull reads as lit from below.
  s.glow({-0.02f, 0}, 0.78f, withAlpha(primary, 0.30f));
  for (float ey : h.engines) {
    s.glow({h.tailX - 0.06f, ey}, 0.26f, withAlpha(accent, 0.85f));
    if (ey != 0) s.glow({h.tailX - 0.06f, -ey}, 0.26f, withAlpha(accent, 0.85f));
  }

  // Fins and canards sit under the hull; only their tips show.
  const int fins = variant % 3;
  if (fins >= 1) {
    std::vector<Vec2> fin = {{h.tailX + 0.14f, 0.07f}, {h.tailX - 0.10f, 0.22f * w}, {h.tailX - 0.02f, 0.05f}};
    s.polygon(fin, hullFill, accent, line * 0.8f);
    s.polygon(mirrorY(fin), hullFill, accent, line * 0.8f);
  }
  if (fins == 2) {
    float cx = h.cockpit.x + 0.02f;
    std::vector<Vec2> canard = {{cx + 0.02f, 0.04f}, {cx - 0.10f, 0.17f * w}, {cx - 0.15f, 0.16f * w}, {cx - 0.10f, 0.04f}};
    s.polygon(canard, hullFill, accent, line * 0.8f);
    s.polygon(mirrorY(canard), hullFill, accent, line * 0.8f);
  }

  for (const auto& e : h.extras) {
    s.polygon(e, hullFill, primary, line);
    s.polygon(mirrorY(e), hullFill, primary, line);
  }
  std::vector<Vec2> outline = mirroredOutline(h.upper);
  s.polygon(outline, hullFill, primary, line);
  // A lighter inner panel gives the hull some depth.
  s.polygon(shrink(outline, {-0.05f, 0}, 0.62f), panelFill);

  // Markings.
  switch ((variant + family) % 4) {
    case 0:  // centre stripe
      s.polygon({{h.cockpit.x - h.cockpitLen - 0.02f, 0.022f}, {h.tailX + 0.06f, 0.03f}, {h.tailX + 0.06f, -0.03f},
                 {h.cockpit.x - h.cockpitLen - 0.02f, -0.022f}},
                withAlpha(accent, 0.95f));
      break;
    case 1:  // chevrons
      for (int k = 0; k < 2; ++k) {
        float x = -0.02f - 0.11f * float(k);
        s.line({{x - 0.09f, 0.12f * w}, {x, 0}, {x - 0.09f, -0.12f * w}}, accent, line * 0.9f);
      }
      break;
    case 2:  // wing dots
      s.circle({h.wingTip.x * 0.55f, h.wingTip.y * 0.55f}, 0.035f, accent);
      s.circle({h.wingTip.x * 0.55f, -h.wingTip.y * 0.55f}, 0.035f, accent);
      break;
    default:  // wing-tip lights
      s.glow(h.wingTip, 0.12f, withAlpha(accent, 0.9f));
      s.glow({h.wingTip.x, -h.wingTip.y}, 0.12f, withAlpha(accent, 0.9f));
      s.circle(h.wingTip, 0.028f, mixc(accent, white, 0.5f));
      s.circle({h.wingTip.x, -h.wingTip.y}, 0.028f, mixc(accent, white, 0.5f));
      break;
  }

  // Canopy with a highlight.
  s.polygon(ellipse(h.cockpit, h.cockpitLen, 0.042f), withAlpha(mixc(accent, white, 0.35f), 0.95f));
  s.polygon(ellipse({h.cockpit.x + h.cockpitLen * 0.25f, 0.012f}, h.cockpitLen * 0.45f, 0.014f, 10),
            withAlpha(white, 0.8f));

  // Engine cores: hot white centres over the exhaust glow.
  for (float ey : h.engines) {
    s.circle({h.tailX - 0.01f, ey}, 0.03f, mixc(accent, white, 0.6f));
    if (ey != 0) s.circle({h.tailX - 0.01f, -ey}, 0.03f, mixc(accent, white, 0.6f));
  }
  return s;
}

}  // namespace ke

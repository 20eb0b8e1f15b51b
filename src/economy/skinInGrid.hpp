#pragma once
// Builds the skin grid: when `refresh` is set it makes, for skins 1 to 35, a cell in a grid of seven columns of
// five under its own object and a copy of the same cell in `par` (the previews, all at one spot, marks shown).
// Child 1 of a cell shows the skin's picture ("skin/skin" + n); child 2 takes the skin's colour tier.
#include <vector>

#include "engine/math.hpp"
#include "engine/prefab.hpp"
#include "engine/schema.hpp"

namespace kestrel {

class skinInGrid : public ke::Component {
  KE_COMPONENT(skinInGrid, ke::Component)
 public:
  bool refresh = false;             // build request
  ke::Prefab skin;                  // one grid cell
  std::vector<ke::Color> colors;    // tiers: 16-24, 25-32, 33-35
  ke::ObjRef par;                   // receives a copy of every cell

  static constexpr int kColumns = 7, kRows = 5;
  static constexpr float kSpacing = 130;

  static void schema(ke::Schema& s) { KE_FIELDS(s, refresh, skin, colors, par); }

  void update() override;
  // The colour tier of skin b: -1 keeps the template's colour.
  static int tierOf(int b) { return b >= 33 ? 2 : b >= 25 ? 1 : b >= 16 ? 0 : -1; }

 private:
  void build();
};

}  // namespace kestrel

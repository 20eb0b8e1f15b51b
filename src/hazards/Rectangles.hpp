#pragma once
// A wall generator: in its first frame (it then switches its own object off) and only when `refresh` is set, it
// fills the container `par` with `number` pieces spaced along `largeur`, each as tall as the curve says at its place,
// the pieces whose index lies inside a `killing` range made of the deadly piece. The wall is then centred on its
// pieces and given the builder's rotation.
#include <vector>

#include "engine/prefab.hpp"
#include "engine/schema.hpp"
#include "hazards/FloatCurve.hpp"

namespace kestrel {

// An open range of piece indices: start < i < finish.
struct intarray {
  int start = 0;
  int finish = 0;
  using Self = intarray;
  static void fields(ke::RecordSchema<intarray>& s) { KE_FIELDS(s, start, finish); }
};

class Rectangles : public ke::Component {
  KE_COMPONENT(Rectangles, ke::Component)
 public:
  static constexpr float kMaxPieces = 20000;

  float largeur = 1;           // the wall's length along x
  float heightMultiplier = 1;  // height scale of the curve
  float number = 5;            // pieces for indices 0, 1, ... below it
  float widthmult = 1;         // x scale of every piece
  ke::Prefab square;           // the ordinary piece
  ke::Prefab killSquare;       // the deadly piece
  FloatCurve curve;            // piece height over the position along the wall, 0 at the first piece toward 1
  bool refresh = false;        // rebuild request
  ke::ObjRef par;              // the container of the pieces
  bool invert = false;         // the complement of the curve (pieces hang from the top)
  std::vector<intarray> killing;  // index ranges made of killSquare
  bool emerge = false;         // lift every piece by part of its height

  static void schema(ke::Schema& s) {
    KE_FIELDS(s, largeur, heightMultiplier, number, widthmult, square, killSquare, curve, refresh, par, invert, killing,
              emerge)
        .method("rebuild", &Self::rebuild);
  }
  std::string validate() const override;

  void update() override;
  // The rebuild itself (what a set `refresh` asks for).
  void rebuild();
  // The template of piece i (killSquare inside a killing range).
  const ke::Prefab& pieceFor(int i) const;
};

}  // namespace kestrel

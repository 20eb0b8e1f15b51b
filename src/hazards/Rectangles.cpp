#include "hazards/Rectangles.hpp"

#include "camera/GO_Extensions.hpp"
#include "engine/engine.hpp"

namespace kestrel {

std::string Rectangles::validate() const {
  if (number > kMaxPieces) return "number must be at most " + std::to_string(int(kMaxPieces));
  if (refresh) {
    if (curve.empty()) return "curve: no points (the pieces would have no height)";
    if (!square) return "square: no template for the ordinary piece";
    if (!killSquare && !killing.empty()) return "killSquare: no template for the deadly pieces";
  }
  return {};
}

void Rectangles::update() {
  // It builds at most once, in its first frame; the wall lives on in `par`.
  gameObject().setActive(false);
  if (refresh) rebuild();
}

const ke::Prefab& Rectangles::pieceFor(int i) const {
  for (const intarray& r : killing)
    if (r.start < i && i < r.finish) return killSquare;
  return square;
}

void Rectangles::rebuild() {
  ke::Engine& e = engine();
  ke::GameObject* box = par.get();
  if (!box) {
    refresh = false;
    e.log().error("Rectangles on \"" + gameObject().path() + "\": no container (par)");
    return;
  }
  if (box == &gameObject() || box->isDescendantOf(&gameObject()))
    e.log().error("Rectangles on \"" + gameObject().path() +
                  "\": the container sits on the builder, which switches itself off; the wall will not show");
  box->setRotation(ke::Quat::identity());
  const std::vector<ke::GameObject*> old = box->children();  // a copy: destroying edits the list
  for (ke::GameObject* c : old) e.destroyImmediate(c);
  refresh = false;
  if (curve.empty()) {
    e.log().error("Rectangles on \"" + gameObject().path() + "\": the curve has no points");
    return;
  }
  const ke::Vec3 left = gameObject().position() - ke::Vec3{largeur * 0.5f, 0, 0};
  const float spacing = number > 0 ? largeur / number : 0;
  for (int i = 0; float(i) < number && float(i) < kMaxPieces; ++i) {
    const ke::Prefab& tpl = pieceFor(i);
    if (!tpl) continue;  // logged by the load check; a piece without a template is left out
    ke::GameObject* piece = e.instantiate(tpl, box);
    if (!piece) return;  // a broken template: the copy logged why, and every other copy would fail the same way
    piece->setPosition(left + ke::Vec3{spacing * float(i), 0, 0});
    const float h = curve.evaluate(float(i) / number) * heightMultiplier;
    piece->setLocalScale({widthmult, h, 1});
    if (emerge) piece->setPosition(piece->position() + ke::Vec3{0, h / 6.26f, 0});
    if (invert) piece->setLocalScale({widthmult, heightMultiplier - h, 1});
  }
  GO_Extensions::CenterOnChildred(*box);  // with no pieces the container stays where it is
  box->setRotation(gameObject().rotation());
}

}  // namespace kestrel

#include "hazards/asteroidField.hpp"

#include <cmath>

#include "engine/engine.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace kestrel {

std::string asteroidField::validate() const {
  if (num < 0 || num > kMaxAsteroids)
    return "num must be 0 to " + std::to_string(kMaxAsteroids) + ", not " + std::to_string(num);
  if (sprites.empty()) return "sprites: the list of sprites to choose from is empty";
  for (const std::string& s : sprites)
    if (s.empty()) return "sprites: an empty sprite name";
  if (refresh && !asteroid) return "asteroid: no template to scatter";
  return {};
}

void asteroidField::rebuild() {
  refresh = false;
  ke::Engine& e = engine();
  ke::GameObject& self = gameObject();
  const std::vector<ke::GameObject*> old = self.children();  // a copy: destroying edits the list
  for (ke::GameObject* c : old) e.destroyImmediate(c);
  if (!asteroid || sprites.empty()) {
    e.log().error("asteroidField on \"" + self.path() + "\": " + (asteroid ? "no sprites" : "no asteroid template"));
    return;
  }
  ke::Random& rng = e.random();
  const ke::Vec3 centre = self.position();
  bool warned = false;
  for (int i = 0; i < num; ++i) {
    ke::GameObject* a = e.instantiate(asteroid, &self);
    if (!a) return;  // the template is broken: logged by the copy, and every other copy would fail the same way
    // Draws in a fixed order (sprite, x, y, turn, growth), so a seed always gives the same field.
    const std::string& sprite = sprites[size_t(rng.range(0, int(sprites.size())))];
    ke::GameObject* look = a->child(1);
    ke::SpriteRenderer* sr = look ? look->get<ke::SpriteRenderer>() : nullptr;
    if (sr) {
      sr->sprite = sprite;
      if (a->childCount() > 1) sr->color.a -= alpha;
    } else if (!warned) {
      warned = true;
      e.log().error("asteroidField on \"" + self.path() + "\": template \"" + asteroid->name +
                    "\" has no SpriteRenderer on its child 1; its look is not varied");
    }
    const float r1 = rng.range(-scale.x, scale.x), r2 = rng.range(-scale.y, scale.y);
    a->setPosition({centre.x + r1 * 0.5f, centre.y + r2 * 0.5f, 0});
    if (rdmRot) a->setLocalRotation(a->localRotation() * ke::Quat::fromZ(float(rng.range(0, 360))));
    const float g = rng.range(0.0f, rdmScale);
    a->setLocalScale(a->localScale() + ke::Vec3{1, 1, 0} * g);
  }
}

}  // namespace kestrel

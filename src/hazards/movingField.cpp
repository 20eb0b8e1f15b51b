#include "hazards/movingField.hpp"

#include "engine/engine.hpp"
#include "engine/physics/collider2d.hpp"

namespace kestrel {

void movingField::onTriggerEnter(ke::Collider2D& other) {
  ke::GameObject& rock = other.gameObject();
  if (rock.tag != "Asteroid") return;
  const ke::GameObject* line = height.get();
  if (!line) {
    if (!warned_) engine().log().error("movingField on \"" + gameObject().path() + "\": no height object");
    warned_ = true;
    return;
  }
  // The object holding the asteroid moves; a tagged object at the top of the scene holds itself.
  ke::GameObject& holder = rock.parent() ? *rock.parent() : rock;
  const ke::Vec3 p = rock.position(), h = line->position();
  holder.setPosition(x ? ke::Vec3{h.x, p.y, 0} : ke::Vec3{p.x, h.y, 0});
}

}  // namespace kestrel

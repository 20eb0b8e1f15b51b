/*
 * Launches a missile from this object when a Player-tagged object enters, and has validate()
 * refuse a template whose root is known to lack missileScript.
 */
#include "hazards/shootMissile.hpp"

#include "engine/engine.hpp"
#include "engine/physics/collider2d.hpp"
#include "hazards/missileScript.hpp"

namespace kestrel {

namespace {
// The template's root lists missileScript among its components (a template that only names another is taken on trust).
bool carriesMissileScript(const ke::TemplateData& t) {
  const auto& o = t.object;
  // True here means "cannot tell": the components may come from the template named, so validate()
  // raises no error.
  if (!o.is_object() || o.contains("template")) return true;
  auto cs = o.find("components");
  if (cs == o.end() || !cs->is_array()) return false;
  for (const auto& c : *cs)
    if (c.is_object() && c.value("type", std::string()) == missileScript::kTypeName) return true;
  return false;
}
}  // namespace

std::string shootMissile::validate() const {
  if (!missile) return "a missile launcher needs a missile template";
  // The empty case has returned above, so the template can be dereferenced here.
  if (!carriesMissileScript(*missile.get()))
    return "the missile template \"" + missile->name + "\" has no missileScript on its root";
  return {};
}

void shootMissile::onTriggerEnter(ke::Collider2D& other) {
  if (other.gameObject().tag == "Player") shoot(&other.gameObject());
}

void shootMissile::shoot(ke::ObjRef player) {
  ke::GameObject* m = engine().instantiate(missile, gameObject().position(), ke::Quat::identity());
  if (!m) return;
  // The target is handed over before setActive(true), so code run by that activation already finds
  // it.
  if (missileScript* ms = m->get<missileScript>()) ms->target = player;
  m->setActive(true);
}

}  // namespace kestrel

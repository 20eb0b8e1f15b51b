/*
 * Finds components by registered type name and moves field values in and out as JSON through the
 * type's schema. Reading a reference goes through the same JSON form, then looks the id up in the
 * world.
 */
#include "core/schema_access.hpp"

#include "engine/engine.hpp"

namespace kestrel {

ke::Component* componentNamed(const ke::GameObject& o, std::string_view typeName) {
  // Component order decides: an earlier component that inherits from the named type wins over a
  // later one of exactly that type.
  for (const auto& c : o.components())
    for (const ke::ComponentType* t = &c->type(); t; t = t->base)
      if (t->name == typeName) return c.get();
  return nullptr;
}

nlohmann::json readField(const ke::Component& c, std::string_view field) {
  const ke::FieldInfo* f = c.type().field(field);
  if (!f) return nullptr;
  ke::WriteContext w;
  return f->write(c, w);
}

bool writeField(ke::Engine& e, ke::Component& c, std::string_view field, const nlohmann::json& value) {
  const ke::FieldInfo* f = c.type().field(field);
  if (!f) {
    e.log().error(c.type().name + " has no field \"" + std::string(field) + "\"");
    return false;
  }
  ke::LoadContext ctx;
  ctx.engine = &e;
  // The context normally names a file; here it names the component type and object path, so a
  // logged error tells which object refused the value.
  ctx.file = c.type().name + " on \"" + c.gameObject().path() + "\"";
  ctx.path = "/" + std::string(field);
  try {
    f->read(c, value, ctx);
  } catch (const ke::LoadError& err) {
    e.log().error(err.what());
    return false;
  }
  return true;
}

ke::GameObject* readRefField(ke::Engine& e, const ke::Component& c, std::string_view field) {
  nlohmann::json j = readField(c, field);
  if (!j.is_string()) return nullptr;
  const std::string s = j.get<std::string>();
  // "#12" skips the mark and looks up id 12; a lone "#" has no id and gives null.
  if (s.size() < 2 || s[0] != '#') return nullptr;
  return e.world().byId(std::strtoull(s.c_str() + 1, nullptr, 10));
}

}  // namespace kestrel

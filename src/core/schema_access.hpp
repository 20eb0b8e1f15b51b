#pragma once
// Reaching a component of another subsystem by its registered type name and its schema, for the few calls made
// at events (spawn, restart) where a direct typed call would tie this code to a header it does not need.
#include <string_view>

#include <nlohmann/json.hpp>

namespace ke {
class Component;
class Engine;
class GameObject;
}  // namespace ke

namespace kestrel {

// The first component on `o` whose type (or a parent type) is registered under `typeName`; null when none.
ke::Component* componentNamed(const ke::GameObject& o, std::string_view typeName);
// A field's value as JSON (null when there is no such field). References come back as "#id".
nlohmann::json readField(const ke::Component& c, std::string_view field);
// Writes a field from JSON; false (with a logged error naming the field) when it is missing or the value is wrong.
bool writeField(ke::Engine& e, ke::Component& c, std::string_view field, const nlohmann::json& value);
// The object a reference field points to (null when unset or gone).
ke::GameObject* readRefField(ke::Engine& e, const ke::Component& c, std::string_view field);

}  // namespace kestrel

#pragma once
// `kestrel --check-assets`: every scene of the build list and every template loads with no warning and no error.
// `kestrel --dump-schema`: every component type, its fields (kind and default) and operations, as JSON; the level
// tools check what they write against it.
#include <filesystem>
#include <iosfwd>

#include <nlohmann/json.hpp>

#include "engine/registry.hpp"

namespace kestrel {

// Prints one line per problem and a summary; 0 when there is none. Scenes the build list names that have no file
// are listed, and count as problems only when `strictMissing` (once every level of the game exists).
int checkAssets(const std::filesystem::path& assets, bool strictMissing = false);

// {"format":1, "objectKeys":[...], "componentKeys":[...], "types":{TYPE:{"base", "abstract",
//  "fields":{NAME:{"kind","default"}}, "methods":{NAME:ARITY}}}}
nlohmann::ordered_json schemaJson(const ke::ComponentRegistry& registry);
int dumpSchema(std::ostream& out);

}  // namespace kestrel

#pragma once
// The level catalogue as the screens of a level and of the selector reach it: through the loader object.
#include <string>
#include <string_view>
#include <vector>

#include "core/level_catalogue.hpp"

namespace ke {
class Engine;
class GameObject;
}  // namespace ke

namespace kestrel {

class loadlevel;

// The catalogue on the scene object "loader"; null when there is no loader.
loadlevel* findCatalogue(ke::Engine& e);
// The objective texts of level n; null when the level has no list (or there is no loader).
const std::vector<std::string>* objectiveTexts(ke::Engine& e, int n);
// The level number of the level button above `o` (the first LevelButton among its parents, lvManager); 0 if none.
int levelAbove(const ke::GameObject& o);

}  // namespace kestrel

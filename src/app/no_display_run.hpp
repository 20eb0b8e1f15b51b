#pragma once
// What `kestrel` shows when there is no display: a short headless run whose last frame becomes a screenshot.
#include <string>

namespace kestrel {

class Driver;

// Runs the show on a fresh headless engine; the caller writes the screenshot afterwards and prints its path.
// Returns a one-line description of what ran. For now: the start scene for 180 frames (3 s at 60 fps).
// Hook: replace this body to replay a level's recorded proof instead.
std::string runNoDisplayShow(Driver& driver, const std::string& startScene);

}  // namespace kestrel

/*
 * Loads the start scene at once and steps the driver through 180 frames; when loading fails it
 * returns a description without stepping any frame.
 */
#include "app/no_display_run.hpp"

#include "app/driver.hpp"

namespace kestrel {

std::string runNoDisplayShow(Driver& driver, const std::string& startScene) {
  ke::Engine& e = driver.engine();
  if (!e.loadSceneNow(startScene)) return "an empty scene (scene \"" + startScene + "\" could not be loaded)";
  constexpr int kFrames = 180;
  for (int i = 0; i < kFrames; ++i) driver.step();
  return "scene \"" + startScene + "\" for " + std::to_string(kFrames) + " frames";
}

}  // namespace kestrel

// Any bytes as a scene file: a load error is fine, anything else (a crash, an escaping exception, a sanitizer
// report) is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/scene_builder.hpp"
#include "fuzz_engine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ke::Engine& e = fuzz::engine();
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const nlohmann::json doc = ke::SceneBuilder::parseText(text, "fuzz.json");
    ke::SceneBuilder b(e);
    std::vector<ke::Built> built = b.buildScene(doc, "fuzz.json");
    for (ke::Built& one : built) e.world().discard(one);
  } catch (const ke::LoadError&) {
  }
  return 0;
}

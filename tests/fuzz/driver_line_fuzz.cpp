// Any bytes as one driver line: every line must get exactly one JSON answer, and nothing may crash. Commands that
// only take time (frames, seconds) or write files (screenshot) are left out so a run stays quick.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/driver.hpp"
#include "fuzz_engine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kestrel::Driver driver = [] {
    fuzz::engine().loadSceneNow("TitleScreen");
    return kestrel::Driver(fuzz::engine());
  }();
  const std::string line(reinterpret_cast<const char*>(data), size);
  for (const char* slow : {"frames", "seconds", "screenshot", "quit"})
    if (line.find(slow) != std::string::npos) return 0;
  const std::string answer = driver.handle(line);
  const nlohmann::json a = nlohmann::json::parse(answer, nullptr, false);
  if (a.is_discarded() || !a.is_object() || !a.contains("ok") || answer.find('\n') != std::string::npos) std::abort();
  return 0;
}

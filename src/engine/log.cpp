#include "engine/log.hpp"

#include <cstdio>

namespace ke {

void Log::write(Level level, std::string line) {
  const char* prefix = level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "";
  std::string full = std::string(prefix) + line;
  if (echo && level != Level::Info) std::fprintf(stderr, "%s\n", full.c_str());  // info lines stay for the driver
  if (all_.size() > 5000) all_.erase(all_.begin(), all_.begin() + 1000);  // keep memory bounded on long runs
  all_.push_back(full);
  if (pending_.size() < 10000) pending_.push_back(std::move(full));
}

std::vector<std::string> Log::drain() {
  std::vector<std::string> out;
  out.swap(pending_);
  return out;
}

}  // namespace ke

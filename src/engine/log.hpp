#pragma once
// The debug log: lines kept for the driver's `log` command and echoed to stderr when asked.
#include <string>
#include <vector>

namespace ke {

class Log {
 public:
  enum class Level { Info, Warning, Error };
  void info(std::string line) { write(Level::Info, std::move(line)); }
  void warn(std::string line) { write(Level::Warning, std::move(line)); }
  void error(std::string line) { write(Level::Error, std::move(line)); }
  void write(Level level, std::string line);
  // Lines written since the last call.
  std::vector<std::string> drain();
  const std::vector<std::string>& all() const { return all_; }
  bool echo = true;

 private:
  std::vector<std::string> pending_;
  std::vector<std::string> all_;
};

}  // namespace ke

/*
 * Builds leaderboard ids and names from level numbers and parses names back to levels.
 */
#include "services/leaderboard_ids.hpp"

#include <charconv>

namespace kestrel {

namespace {
constexpr std::string_view kNamePrefix = "BEST TIME LV";
}

std::string leaderboardId(int n) {
  if (n < 1 || n > kLeaderboardCount) return {};
  return "kestrel.besttime." + std::to_string(n);
}

std::string leaderboardName(int n) { return std::string(kNamePrefix) + std::to_string(n); }

int levelOfLeaderboardName(std::string_view name) {
  if (name.substr(0, kNamePrefix.size()) != kNamePrefix) return 0;
  std::string_view digits = name.substr(kNamePrefix.size());
  int n = 0;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // The number must fill the rest of the name: "BEST TIME LV7" gives 7, while "BEST TIME LV7x"
  // stops short and 36 is out of range.
  if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || n < 1 || n > kLeaderboardCount) return 0;
  return n;
}

}  // namespace kestrel

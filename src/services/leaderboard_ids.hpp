#pragma once
// The 35 levels' leaderboards: their ids on the service and their names, one per level in level order.
#include <string>
#include <string_view>

namespace kestrel {

inline constexpr int kLeaderboardCount = 35;

// The id of level n's board (1..35); empty outside.
std::string leaderboardId(int n);
// "BEST TIME LV" + n.
std::string leaderboardName(int n);
// The level a board name stands for; 0 for a name that is not one of ours.
int levelOfLeaderboardName(std::string_view name);

}  // namespace kestrel

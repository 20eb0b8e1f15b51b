#pragma once
// The rules behind objectives, the timer text and the next-level button, kept apart from the components so that
// the level controller, the end screen and the level selector agree on them.
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::objective {

// An objective is recognised by how its text begins (ordinal, case-sensitive), never by its kind number.
enum class Kind { Unknown, Finish, Collect, Collide, Brake, Shoot, Follow };
Kind kindOf(std::string_view text);

// The end-of-level judgement of one objective with the catalogue value V. Limits are inclusive.
// "Collect" is never judged here (only touching the item fulfils it); unknown texts never pass.
bool metAtEnd(Kind k, int value, float timeCount, int collisions, float brakeSeconds, int shots);

// The objective that the c-th "Collect" text (counting from 0, in objective order) stands for; -1 if none.
int collectObjectiveIndex(const std::vector<std::string>& texts, int c);

// The timer display: hundredths truncated toward zero, then written as the game writes reals, plus "s".
std::string timerText(float timeCount);

// A finish time is stored when no best time is stored yet (not above 0) or it is strictly lower.
inline bool isNewBest(float stored, float time) { return !(stored > 0) || time < stored; }

}  // namespace kestrel::objective

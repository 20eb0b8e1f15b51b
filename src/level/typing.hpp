#pragma once
// Typing a line out one character at a time. Lengths and positions count 16-bit text units, as the lines were
// authored: a character outside the basic plane is two units, so two steps of typing.
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::typing {

// One step of typing: the bytes to append (a whole UTF-8 character, or nothing for the second half of a pair).
struct Step {
  std::string_view bytes;
};

// The typing steps of a UTF-8 text, one per 16-bit unit. Malformed bytes count as one unit each.
std::vector<Step> steps(std::string_view text);

// The wait after the character at unit index i: 0.028 s, or 0.002 s once a finger is down from the seventh
// character on; once fast, the rest of the line stays fast.
inline constexpr float kSlowDelay = 0.028f;
inline constexpr float kFastDelay = 0.002f;
inline float nextDelay(float current, int i, bool touching) { return i >= 6 && touching ? kFastDelay : current; }

}  // namespace kestrel::typing

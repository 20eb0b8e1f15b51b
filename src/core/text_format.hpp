#pragma once
// Numbers as the game writes them in texts: whole numbers in plain decimal; reals as a decimal with a point,
// at most 7 significant digits and no trailing zeros (1.5, 3, 0.1, 12.34), never in exponent form.
#include <cstdint>
#include <string>

namespace kestrel {

std::string formatInt(int64_t v);
std::string formatFloat(float v);

}  // namespace kestrel

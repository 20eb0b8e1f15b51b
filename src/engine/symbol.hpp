#pragma once
// Interned names: operations and messages are looked up by a small id, never by string compares per frame.
#include <cstdint>
#include <string>
#include <string_view>

namespace ke {

using Symbol = uint32_t;
// Process-wide, append-only table (like a string pool); 0 is the empty name.
Symbol intern(std::string_view name);
const std::string& symbolName(Symbol s);

}  // namespace ke

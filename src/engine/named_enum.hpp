#pragma once
// Enumerations written as words in scene data ("unscaled", "cone"): the word is checked when the file loads and a
// wrong one names the words allowed.
//   template <> struct ke::EnumWords<Shape> { static constexpr EnumWord<Shape> words[] = {{"point", Shape::Point}}; };
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/schema.hpp"

namespace ke {

template <class E>
struct EnumWord {
  std::string_view word;
  E value;
};

// Specialise with `static constexpr EnumWord<E> words[]`.
template <class E>
struct EnumWords;

template <class E>
std::string_view enumWord(E v) {
  for (const auto& w : EnumWords<E>::words)
    if (w.value == v) return w.word;
  return {};
}

template <class E>
bool enumFromWord(std::string_view s, E& out) {
  for (const auto& w : EnumWords<E>::words)
    if (w.word == s) {
      out = w.value;
      return true;
    }
  return false;
}

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E> && sizeof(EnumWords<E>::words) != 0>> {
  static void read(const json& j, E& v, LoadContext& c) {
    if (j.is_string() && enumFromWord(j.get<std::string>(), v)) return;
    std::string allowed;
    for (const auto& w : EnumWords<E>::words) {
      if (!allowed.empty()) allowed += ", ";
      allowed += "\"" + std::string(w.word) + "\"";
    }
    c.fail("expected one of " + allowed);
  }
  static json write(const E& v, WriteContext&) { return std::string(enumWord(v)); }
  static json kind() {
    json words = json::array();
    for (const auto& w : EnumWords<E>::words) words.push_back(std::string(w.word));
    return json{{"oneOf", words}};
  }
};

}  // namespace ke

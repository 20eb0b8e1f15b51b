/*
 * Splits a line into views of the caller's text, so that text must outlive the steps.
 */
#include "level/typing.hpp"

namespace kestrel::typing {

std::vector<Step> steps(std::string_view text) {
  std::vector<Step> out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t len = 1;
    if (c >= 0xF0 && c < 0xF8) len = 4;
    else if (c >= 0xE0) len = 3;
    else if (c >= 0xC0) len = 2;
    // Bytes from 0xF8 up were given length 3 above; they and a character cut off by the text's end
    // become single bytes.
    if (c >= 0xF8 || i + len > text.size()) len = 1;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        len = 1;
        break;
      }
    out.push_back({text.substr(i, len)});
    if (len == 4) out.push_back({});  // the second half of a surrogate pair
    i += len;
  }
  return out;
}

}  // namespace kestrel::typing

/*
 * Writes numbers as plain decimal text. A real is rounded once by snprintf, then its digits are
 * split at the place the exponent gives.
 */
#include "core/text_format.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kestrel {

std::string formatInt(int64_t v) { return std::to_string(v); }

std::string formatFloat(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  // Negative zero compares equal to 0 too, so "-0" does not appear.
  if (v == 0) return "0";
  // Round to 7 significant digits once, in exponent form, then lay the digits out as a plain decimal.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6e", double(std::fabs(v)));
  std::string digits;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  int exp = *p == 'e' ? std::atoi(p + 1) : 0;

  std::string intPart, frac;
  if (exp >= 0) {
    size_t n = size_t(exp) + 1;
    // 1e10 has exponent 10 and needs 11 whole digits, so four zeros join the seven at hand.
    if (digits.size() < n) digits.append(n - digits.size(), '0');
    intPart = digits.substr(0, n);
    frac = digits.substr(n);
  } else {
    intPart = "0";
    // 0.05 has exponent -2: one zero goes before "5000000", and trimming leaves "0.05".
    frac = std::string(size_t(-exp - 1), '0') + digits;
  }
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  std::string out = v < 0 ? "-" : "";
  out += intPart;
  if (!frac.empty()) out += "." + frac;
  return out;
}

}  // namespace kestrel

/*
 * Checks the number-to-text helpers against tables of exact strings.
 */
#include <gtest/gtest.h>

#include "core/text_format.hpp"

namespace {

struct FloatCase {
  float v;
  const char* want;
};

// Digits are counted from the first non-zero one: 12345678 has eight and rounds to 12345680, and
// 1234.5678 becomes 1234.568. Small values are written out, so 1e-7 gives 0.0000001 with no
// exponent.
TEST(TextFormat, RealsHaveAtMostSevenSignificantDigitsAndNoTrailingZeros) {
  const FloatCase cases[] = {
      {1 / 10.0f, "0.1"},     {15 / 10.0f, "1.5"},     {30 / 10.0f, "3"},          {70 / 10.0f, "7"},
      {12.34f, "12.34"},      {7.5f, "7.5"},           {0.0f, "0"},                {-2.5f, "-2.5"},
      {1 / 3.0f, "0.3333333"}, {2 / 3.0f, "0.6666667"}, {1234567.0f, "1234567"},   {12345678.0f, "12345680"},
      {0.0001f, "0.0001"},    {1e-7f, "0.0000001"},    {99999.0f, "99999"},        {31.2f, "31.2"},
      {1234.5678f, "1234.568"}, {100.0f, "100"},
  };
  for (const FloatCase& c : cases) EXPECT_EQ(kestrel::formatFloat(c.v), c.want) << "value " << c.v;
}

TEST(TextFormat, WholeNumbersArePlainDecimal) {
  EXPECT_EQ(kestrel::formatInt(0), "0");
  EXPECT_EQ(kestrel::formatInt(99999), "99999");
  EXPECT_EQ(kestrel::formatInt(-3), "-3");
}

}  // namespace

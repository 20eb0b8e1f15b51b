// Reference texts are written and read in one place: "#N" by id, "$k" inside a copy; anything else is not one.
#include <gtest/gtest.h>

#include "engine/schema.hpp"

TEST(RefText, WrittenAndReadBack) {
  EXPECT_EQ(ke::idRefText(12), "#12");
  EXPECT_EQ(ke::parseIdRef(ke::idRefText(12)), 12u);
  EXPECT_EQ(ke::copyRefText(3), "$3");
  EXPECT_EQ(ke::parseCopyRef(ke::copyRefText(3)), 3u);
  for (const char* bad : {"", "#", "12", "#12x", "# 12", "#+12", "#-1", "$3", "#99999999999999999999999"})
    EXPECT_FALSE(ke::parseIdRef(bad).has_value()) << bad;
  for (const char* bad : {"", "$", "$3x", "$-1", "#3"}) EXPECT_FALSE(ke::parseCopyRef(bad).has_value()) << bad;
}

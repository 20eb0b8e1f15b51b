// Random draws: whole numbers a..b exclude b, reals include both ends, value() is in [0, 1); seeds replay.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "engine/random.hpp"

TEST(RandomDraws, WholeNumbersStayInHalfOpenRangesAndCoverThem) {
  struct Case {
    int a, b;
  };
  const Case cases[] = {{0, 3}, {-3, 2}, {0, 1}, {10, 12}, {-100, -98}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 2, INT_MAX}};
  ke::Random r(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + ".." + std::to_string(c.b));
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      int v = r.range(c.a, c.b);
      ASSERT_GE(v, c.a);
      ASSERT_LT(v, c.b);
      seen.insert(v);
    }
    EXPECT_EQ(seen.size(), size_t(int64_t(c.b) - int64_t(c.a)));  // every value comes out
  }
  // Empty and reversed ranges give a.
  EXPECT_EQ(r.range(5, 5), 5);
  EXPECT_EQ(r.range(5, 4), 5);
  // The widest range never gives its upper end.
  for (int i = 0; i < 10000; ++i) ASSERT_NE(r.range(INT_MIN, INT_MAX), INT_MAX);
}

TEST(RandomDraws, RealsStayInClosedRanges) {
  struct Case {
    float a, b;
  };
  const Case cases[] = {{0, 1}, {-2.5f, 3}, {3, -2.5f}, {1e6f, 1e6f + 1}, {4, 4}};
  ke::Random r(11);
  for (const Case& c : cases) {
    float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
    float minSeen = hi, maxSeen = lo;
    for (int i = 0; i < 5000; ++i) {
      float v = r.range(c.a, c.b);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
      minSeen = std::min(minSeen, v);
      maxSeen = std::max(maxSeen, v);
    }
    // The draws spread over the range (within 1% of each end after 5000 draws).
    EXPECT_LE(minSeen, lo + (hi - lo) * 0.01f);
    EXPECT_GE(maxSeen, hi - (hi - lo) * 0.01f);
  }
  for (int i = 0; i < 100000; ++i) {
    float v = r.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
  }
}

TEST(RandomDraws, TheSameSeedReplaysTheSameDraws) {
  ke::Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    uint32_t x = a.next();
    ASSERT_EQ(x, b.next());
    differs = differs || x != c.next();
  }
  EXPECT_TRUE(differs);
  a.reseed(42);
  ke::Random fresh(42);
  EXPECT_EQ(a.range(0, 1000000), fresh.range(0, 1000000));
  ke::Random zero(0);  // a zero seed still makes numbers
  EXPECT_NE(zero.next() | zero.next() | zero.next(), 0u);
}

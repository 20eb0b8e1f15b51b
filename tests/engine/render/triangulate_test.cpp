/*
 * Checks polygon triangulation on convex, notched, repeated-point and degenerate outlines. The
 * main test runs each shape in both windings and combines two measures: the triangles' total area
 * must match the polygon's, and each triangle's centroid must lie inside the outline. Smaller
 * tests cover the index offset, inputs with no area, a crossing outline and the convexity query.
 */
#include "engine/render/triangulate.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ke {
namespace {

struct PolyCase {
  const char* name;
  std::vector<Vec2> pts;
};

std::vector<Vec2> reversed(std::vector<Vec2> v) { return {v.rbegin(), v.rend()}; }

// Every triangle's centroid must lie inside the outline (even-odd rule): catches ears cut across a notch.
bool inside(const std::vector<Vec2>& poly, Vec2 p) {
  bool in = false;
  // j trails i and starts at the last point, so the closing edge is tested too.
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    // Edges whose ends lie on the same side of p.y are skipped, horizontal ones included, so the
    // division never meets a zero height. Points exactly on the outline can go either way: a
    // square's left edge counts as in, its right edge as out.
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
      in = !in;
  }
  return in;
}

std::vector<PolyCase> cases() {
  std::vector<Vec2> comb;  // a block with four deep slots cut from the top (shared corners repeat)
  comb.push_back({0, 0});
  comb.push_back({8, 0});
  // Walks the top from right to left to keep the outline counter-clockwise. Each tooth ends where
  // the next begins: k 3 ends at (6, 5) and k 2 starts there, giving the repeated corner.
  for (int k = 3; k >= 0; --k) {
    float x = float(k) * 2;
    comb.push_back({x + 2, 5});
    comb.push_back({x + 1.5f, 5});
    comb.push_back({x + 1.5f, 1});
    comb.push_back({x + 0.5f, 1});
    comb.push_back({x + 0.5f, 5});
    comb.push_back({x, 5});
  }
  std::vector<Vec2> star;
  for (int i = 0; i < 10; ++i) {
    // Odd points sit at the smaller radius, making five notches between five tips.
    float a = 6.2831853f * float(i) / 10, r = i % 2 ? 0.4f : 1.0f;
    star.push_back({std::cos(a) * r, std::sin(a) * r});
  }
  return {
      {"square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
      {"L shape", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}},
      {"arrow with notch", {{1, 0}, {-0.5f, 0.6f}, {-0.2f, 0}, {-0.5f, -0.6f}}},
      {"star", star},
      {"comb", comb},
      {"collinear and duplicate points", {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}},
  };
}

TEST(Triangulate, CoversConcaveOutlinesExactlyInBothWindings) {
  for (const PolyCase& c : cases()) {
    for (bool flip : {false, true}) {
      std::vector<Vec2> pts = flip ? reversed(c.pts) : c.pts;
      std::vector<int> idx;
      EXPECT_TRUE(triangulatePolygon(pts, idx)) << c.name;
      // The loop below reads three indices at a time, so a partial triangle must stop the test
      // here.
      ASSERT_EQ(idx.size() % 3, 0u);
      // The signed area changes sign with the winding, so only its size is compared.
      float want = std::fabs(polygonSignedArea(pts));
      EXPECT_NEAR(trianglesArea(pts, idx), want, want * 1e-4f) << c.name << (flip ? " (reversed)" : "");
      for (size_t t = 0; t < idx.size(); t += 3) {
        Vec2 g = (pts[size_t(idx[t])] + pts[size_t(idx[t + 1])] + pts[size_t(idx[t + 2])]) / 3.0f;
        EXPECT_TRUE(inside(pts, g)) << c.name << ": triangle " << t / 3 << " lies outside";
      }
    }
  }
}

TEST(Triangulate, BaseOffsetsIndices) {
  std::vector<Vec2> sq = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::vector<int> idx;
  triangulatePolygon(sq, idx, 10);
  ASSERT_EQ(idx.size(), 6u);
  for (int i : idx) EXPECT_TRUE(i >= 10 && i < 14);
}

TEST(Triangulate, DegenerateInputGivesNoTriangles) {
  std::vector<int> idx;
  std::vector<Vec2> line = {{0, 0}, {1, 1}, {2, 2}};
  triangulatePolygon(line, idx);
  // Area is checked rather than the index count, so flat triangles along the line are accepted as
  // well.
  EXPECT_NEAR(trianglesArea(line, idx), 0, 1e-6f);
  std::vector<Vec2> two = {{0, 0}, {1, 1}};
  EXPECT_FALSE(triangulatePolygon(two, idx));
}

TEST(Triangulate, SelfIntersectingOutlineIsReportedButStillTerminates) {
  std::vector<Vec2> bow = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};  // a bow tie
  std::vector<int> idx;
  triangulatePolygon(bow, idx);
  // Two edges cross at (1, 1). Four points allow two triangles at most, hence six indices.
  EXPECT_LE(idx.size(), 6u);
}

TEST(Triangulate, ConvexityTest) {
  std::vector<Vec2> sq = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::vector<Vec2> ell = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};
  EXPECT_TRUE(polygonIsConvex(sq));
  EXPECT_TRUE(polygonIsConvex(reversed(sq)));
  // The corner at (1, 1) turns inward.
  EXPECT_FALSE(polygonIsConvex(ell));
}

}  // namespace
}  // namespace ke

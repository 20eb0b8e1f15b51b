#pragma once
// Polygon triangulation by ear clipping, for filled concave shapes.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math.hpp"

namespace ke {

// Signed area: positive for counter-clockwise winding in a y-up frame (clockwise on a y-down screen).
float polygonSignedArea(std::span<const Vec2> pts);
bool polygonIsConvex(std::span<const Vec2> pts);

// Appends triangle indices (relative to pts, offset by `base`) covering a simple polygon of either winding.
// Duplicate and collinear points are tolerated. Returns false when the outline is not simple
// (self-intersecting); the triangles written then still cover the outline as well as ear clipping could.
// `scratch` (optional) lets a caller reuse a work buffer so repeated calls do not allocate.
bool triangulatePolygon(std::span<const Vec2> pts, std::vector<int>& outIndices, int base = 0,
                        std::vector<int>* scratch = nullptr);

// Sum of the absolute areas of the triangles given by indices into pts.
float trianglesArea(std::span<const Vec2> pts, std::span<const int> indices, int base = 0);

}  // namespace ke

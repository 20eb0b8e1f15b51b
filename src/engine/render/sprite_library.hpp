#pragma once
// Sprite resources by path ("skin/skin7"): each path names a vector recipe the canvas draws.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/sprite_shape.hpp"

namespace ke {

class SpriteLibrary {
 public:
  // A library holding every built-in picture (the craft skins "skin/skin0" to "skin/skin35", and the rest).
  static SpriteLibrary withBuiltins();

  // Adds or replaces; the shape is finalised here.
  void add(std::string path, SpriteShape shape);
  // Null when the path is unknown. Resolve paths at load time and keep the pointer (it stays valid).
  const SpriteShape* find(std::string_view path) const;
  size_t size() const { return shapes_.size(); }
  std::vector<std::string> paths() const;

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, SpriteShape, Hash, std::equal_to<>> shapes_;
};

// Number of craft skins and the shape of one of them, pointing along +x, about one unit long.
constexpr int kCraftSkinCount = 36;
SpriteShape makeCraftSkin(int index);

// The other built-in pictures, registered by withBuiltins: "shape/..." pictures and the one-part white primitives
// "circle", "square", "triangle", "roundedSquare", "ring", "glow", "star", "saw", "spike", "diamond" (1 unit across).
void addBuiltinShapes(SpriteLibrary& lib);
// The deadly rocks of asteroid fields, "shape/rock1" to "shape/rock3" (rock_shapes.cpp; called by addBuiltinShapes).
void addRockShapes(SpriteLibrary& lib);

}  // namespace ke

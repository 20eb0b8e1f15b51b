/*
 * Keeps finalised shapes in a hash map keyed by path, filled by withBuiltins or one at a time
 * through add.
 */
#include "engine/render/sprite_library.hpp"

#include <algorithm>

namespace ke {

// Replacing assigns into the existing entry, so a pointer find gave out earlier then shows the new
// shape.
void SpriteLibrary::add(std::string path, SpriteShape shape) {
  shape.finalize();
  shapes_.insert_or_assign(std::move(path), std::move(shape));
}

const SpriteShape* SpriteLibrary::find(std::string_view path) const {
  auto it = shapes_.find(path);
  return it == shapes_.end() ? nullptr : &it->second;
}

std::vector<std::string> SpriteLibrary::paths() const {
  std::vector<std::string> out;
  out.reserve(shapes_.size());
  for (const auto& [k, v] : shapes_) out.push_back(k);
  // The map's own order is unspecified.
  std::sort(out.begin(), out.end());
  return out;
}

SpriteLibrary SpriteLibrary::withBuiltins() {
  SpriteLibrary lib;
  for (int i = 0; i < kCraftSkinCount; ++i) lib.add("skin/skin" + std::to_string(i), makeCraftSkin(i));
  addBuiltinShapes(lib);
  return lib;
}

}  // namespace ke

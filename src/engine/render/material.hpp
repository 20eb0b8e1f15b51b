#pragma once
// Named shader-like properties of a renderer or an effect ("_Glitch", "_TimeX", "_ScreenResolution", "_MainTex"
// offset). Keys are interned symbols: intern the name once and pass the Symbol on per-frame paths.
#include <vector>

#include "engine/math.hpp"
#include "engine/symbol.hpp"

namespace ke {

struct Float4 {
  float x = 0, y = 0, z = 0, w = 0;
  bool operator==(const Float4&) const = default;
};

class Material {
 public:
  void setFloat(Symbol name, float v) { slot(name).v = {v, 0, 0, 0}; }
  void setVector(Symbol name, Float4 v) { slot(name).v = v; }
  void setColor(Symbol name, Color c) { slot(name).v = {c.r, c.g, c.b, c.a}; }
  // Texture placement of a texture property: offset and scale in texture units.
  void setTextureOffset(Symbol tex, Vec2 o);
  void setTextureScale(Symbol tex, Vec2 s);

  float getFloat(Symbol name, float fallback = 0) const;
  Float4 getVector(Symbol name, Float4 fallback = {}) const;
  Color getColor(Symbol name, Color fallback = {1, 1, 1, 1}) const;
  Vec2 textureOffset(Symbol tex) const;
  Vec2 textureScale(Symbol tex) const;
  bool has(Symbol name) const { return find(name) != nullptr; }

  // Convenience for set-up code and tests (interns the name on each call).
  void setFloat(std::string_view name, float v) { setFloat(intern(name), v); }
  void setVector(std::string_view name, Float4 v) { setVector(intern(name), v); }
  void setColor(std::string_view name, Color c) { setColor(intern(name), c); }
  void setTextureOffset(std::string_view tex, Vec2 o) { setTextureOffset(intern(tex), o); }
  float getFloat(std::string_view name, float fallback = 0) const { return getFloat(intern(name), fallback); }
  Float4 getVector(std::string_view name, Float4 fallback = {}) const { return getVector(intern(name), fallback); }
  Vec2 textureOffset(std::string_view tex) const { return textureOffset(intern(tex)); }

 private:
  struct Prop {
    Symbol id;
    Float4 v;
  };
  Prop& slot(Symbol id) { return slotIn(props_, id); }
  const Prop* find(Symbol id) const { return findIn(props_, id); }
  static Prop& slotIn(std::vector<Prop>& v, Symbol id);
  static const Prop* findIn(const std::vector<Prop>& v, Symbol id);
  // A handful per material: a linear search beats a map.
  std::vector<Prop> props_;
  std::vector<Prop> placement_;  // per texture: (scale x, scale y, offset x, offset y)
};

}  // namespace ke

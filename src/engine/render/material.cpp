/*
 * Keeps properties and texture placements in two separate lists, so one symbol can name an entry
 * in both. Values are stored as four floats without a type tag, so reading a colour as a float
 * yields its red.
 */
#include "engine/render/material.hpp"


namespace ke {

// Appends a zeroed entry when the id is absent. The reference holds only until the next append,
// which may move the entries.
Material::Prop& Material::slotIn(std::vector<Prop>& v, Symbol id) {
  for (Prop& p : v)
    if (p.id == id) return p;
  v.push_back({id, {}});
  return v.back();
}

const Material::Prop* Material::findIn(const std::vector<Prop>& v, Symbol id) {
  for (const Prop& p : v)
    if (p.id == id) return &p;
  return nullptr;
}

float Material::getFloat(Symbol name, float fallback) const {
  const Prop* p = find(name);
  return p ? p->v.x : fallback;
}

Float4 Material::getVector(Symbol name, Float4 fallback) const {
  const Prop* p = find(name);
  return p ? p->v : fallback;
}

Color Material::getColor(Symbol name, Color fallback) const {
  const Prop* p = find(name);
  return p ? Color{p->v.x, p->v.y, p->v.z, p->v.w} : fallback;
}

void Material::setTextureOffset(Symbol tex, Vec2 o) {
  const Prop* old = findIn(placement_, tex);
  // A fresh slot is all zeros, so scale 1 is supplied here: a first offset of (0.5, 0) stores (1,
  // 1, 0.5, 0).
  Float4 v = old ? old->v : Float4{1, 1, 0, 0};
  v.z = o.x;
  v.w = o.y;
  slotIn(placement_, tex).v = v;
}

void Material::setTextureScale(Symbol tex, Vec2 s) {
  const Prop* old = findIn(placement_, tex);
  Float4 v = old ? old->v : Float4{1, 1, 0, 0};
  v.x = s.x;
  v.y = s.y;
  slotIn(placement_, tex).v = v;
}

Vec2 Material::textureOffset(Symbol tex) const {
  const Prop* p = findIn(placement_, tex);
  return p ? Vec2{p->v.z, p->v.w} : Vec2{0, 0};
}

Vec2 Material::textureScale(Symbol tex) const {
  const Prop* p = findIn(placement_, tex);
  return p ? Vec2{p->v.x, p->v.y} : Vec2{1, 1};
}

}  // namespace ke

#pragma once
// Value types of particle systems as scene data writes them.
#include <cstdint>

#include "engine/named_enum.hpp"
#include "engine/schema.hpp"

namespace ke {

// A value drawn uniformly from [min, max] for each particle. Scene data: a number, or [min, max].
struct FloatRange {
  float min = 0, max = 0;
  constexpr FloatRange() = default;
  constexpr FloatRange(float v) : min(v), max(v) {}
  constexpr FloatRange(float a, float b) : min(a), max(b) {}
  bool operator==(const FloatRange&) const = default;
};

template <>
struct Codec<FloatRange> {
  static void read(const json& j, FloatRange& r, LoadContext& c);
  static json write(const FloatRange& r, WriteContext&) {
    return r.min == r.max ? json(r.min) : json::array({r.min, r.max});
  }
  static json kind() { return "floatOrRange"; }  // a number, or [min, max]
};

// `count` particles at once, `time` seconds into each cycle of the system.
struct ParticleBurst {
  float time = 0;
  int count = 10;
  using Self = ParticleBurst;
  static void fields(RecordSchema<ParticleBurst>& s) { KE_FIELDS(s, time, count); }
};

// Where particles are born and which way they go: from a point in every direction, from a disc outward, or along the
// object's x axis within a cone (born across a base of the given radius).
enum class EmitShape : uint8_t { Point, Circle, Cone };
template <>
struct EnumWords<EmitShape> {
  static constexpr EnumWord<EmitShape> words[] = {
      {"point", EmitShape::Point}, {"circle", EmitShape::Circle}, {"cone", EmitShape::Cone}};
};

// World: born particles stay where they are when the emitter moves. Local: they move and turn with it.
enum class SimulationSpace : uint8_t { World, Local };
template <>
struct EnumWords<SimulationSpace> {
  static constexpr EnumWord<SimulationSpace> words[] = {{"world", SimulationSpace::World}, {"local", SimulationSpace::Local}};
};

// How a particle is drawn: a soft glowing dot, a hard dot, or a streak along its velocity.
enum class ParticleLook : uint8_t { Glow, Dot, Streak };
template <>
struct EnumWords<ParticleLook> {
  static constexpr EnumWord<ParticleLook> words[] = {
      {"glow", ParticleLook::Glow}, {"dot", ParticleLook::Dot}, {"streak", ParticleLook::Streak}};
};

}  // namespace ke

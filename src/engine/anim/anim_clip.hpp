#pragma once
// Animation clips: keyframed properties of an object and its children over time, and events at times.
// Scene data:
//   {"name":"fadeout", "length":0.5, "loop":false, "speed":1,
//    "curves":[{"path":"Mask", "property":"alpha", "keys":[[0,0],[0.5,1]]},
//              {"path":"Panel", "property":"active", "keys":[[0,1]]}],
//    "events":[{"time":0.5, "method":"load"}, {"time":0.2, "method":"PlayPs0", "target":"fx", "args":[]}]}
// Properties: "position.x|y|z" and "scale.x|y" (local), "scale" (x and y together), "rotation" (degrees about z),
// "alpha" and "color.r|g|b" (of the SpriteRenderer, Image or Text on the target), "active" (held, not blended).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/named_enum.hpp"
#include "engine/schema.hpp"
#include "engine/symbol.hpp"

namespace ke {

enum class AnimProperty : uint8_t { PositionX, PositionY, PositionZ, ScaleX, ScaleY, Scale, Rotation, Alpha, ColorR, ColorG, ColorB, Active };

template <>
struct EnumWords<AnimProperty> {
  static constexpr EnumWord<AnimProperty> words[] = {
      {"position.x", AnimProperty::PositionX}, {"position.y", AnimProperty::PositionY},
      {"position.z", AnimProperty::PositionZ}, {"scale.x", AnimProperty::ScaleX},
      {"scale.y", AnimProperty::ScaleY},       {"scale", AnimProperty::Scale},
      {"rotation", AnimProperty::Rotation},    {"alpha", AnimProperty::Alpha},
      {"color.r", AnimProperty::ColorR},       {"color.g", AnimProperty::ColorG},
      {"color.b", AnimProperty::ColorB},       {"active", AnimProperty::Active}};
};

// How a clip's animators are driven: by game time (stands still at time scale 0) or by real time.
enum class AnimUpdateMode : uint8_t { Normal, Unscaled };

template <>
struct EnumWords<AnimUpdateMode> {
  static constexpr EnumWord<AnimUpdateMode> words[] = {{"normal", AnimUpdateMode::Normal},
                                                        {"unscaled", AnimUpdateMode::Unscaled}};
};

// One key: [time in seconds, value].
struct AnimKey {
  float time = 0;
  float value = 0;
};

template <>
struct Codec<AnimKey> {
  static void read(const json& j, AnimKey& k, LoadContext& c);
  static json write(const AnimKey& k, WriteContext&) { return json::array({k.time, k.value}); }
  static json kind() { return "key"; }  // [time, value]
};

struct AnimCurve {
  std::string path;  // child path below the animated object; empty: the object itself
  AnimProperty property = AnimProperty::PositionX;
  bool step = false;  // hold each key's value until the next key
  std::vector<AnimKey> keys;

  using Self = AnimCurve;
  static void fields(RecordSchema<AnimCurve>& s) {
    KE_FIELDS(s, path, property, step, keys);
  }
  // Linear between keys, the end values outside them; keys must be in time order (clips sort them when prepared).
  float evaluate(float t) const;
};

// An operation called when the clip's time passes `time`: the message `method` sent to `target` (the animated object
// when empty). A receiver is required; a missing one is logged.
struct AnimEvent {
  float time = 0;
  std::string method;
  ObjRef target;
  json args = json::array();
  Symbol id = 0;  // `method` interned when the clip is prepared

  using Self = AnimEvent;
  static void fields(RecordSchema<AnimEvent>& s) {
    KE_FIELDS(s, time, method, target, args);
  }
};

struct AnimClip {
  std::string name;
  float length = 0;  // seconds; 0: up to the last key or event
  bool loop = false;
  float speed = 1;
  std::vector<AnimCurve> curves;
  std::vector<AnimEvent> events;

  using Self = AnimClip;
  static void fields(RecordSchema<AnimClip>& s) {
    KE_FIELDS(s, name, length, loop, speed, curves, events);
  }

  // Sorts keys and events by time, interns event names and measures the duration. Idempotent.
  void prepare();
  float duration() const { return duration_; }

 private:
  float duration_ = 0;
};

// Index of the clip named `name` in `clips`, or -1.
int findClip(const std::vector<AnimClip>& clips, std::string_view name);

}  // namespace ke

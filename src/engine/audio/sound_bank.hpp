#pragma once
// The game's sounds, synthesised once at start-up in the device's format and kept as mixer chunks.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Mix_Chunk;

namespace ke {

class AudioDevice;

using SoundId = int;
constexpr SoundId kNoSound = -1;

class SoundBank {
 public:
  // Renders every effect and the music loop; with a silent device it only records the names.
  explicit SoundBank(AudioDevice& device);
  ~SoundBank();
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  // By effect name ("shoot"), "music", or a resource alias ("audioMine"); kNoSound when unknown.
  // Resolve names when a scene loads, not per frame.
  SoundId find(std::string_view name) const;
  // Null on a silent device.
  Mix_Chunk* chunk(SoundId id) const;
  float seconds(SoundId id) const;
  size_t size() const { return sounds_.size(); }

 private:
  struct Sound {
    std::string name;
    std::vector<int16_t> pcm;  // owned here; the chunk points into it
    Mix_Chunk* chunk = nullptr;
    float seconds = 0;
  };
  std::vector<Sound> sounds_;
};

}  // namespace ke

#pragma once
// Every sound of the game is synthesised at start-up: short effects and one music loop.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace ke {

// Float samples in -1..1, interleaved when stereo.
struct Pcm {
  int rate = 44100;
  int channels = 1;
  std::vector<float> samples;
  int frames() const { return channels > 0 ? int(samples.size()) / channels : 0; }
  float seconds() const { return rate > 0 ? float(frames()) / float(rate) : 0; }
};

namespace synth {

// The names of the effects renderEffect knows.
std::span<const std::string_view> effectNames();
// A named effect (mono); empty when the name is unknown.
Pcm renderEffect(std::string_view name, int rate);
// Its length, without rendering it (the same as renderEffect(name, rate).seconds()); 0 when unknown.
float effectSeconds(std::string_view name, int rate);
// The music loop (stereo), seamless when repeated; about 10 s.
Pcm renderMusic(int rate);
// Its length, without rendering it (the same as renderMusic(rate).seconds()).
float musicSeconds(int rate);
// 16-bit samples for a device with `channels` outputs (mono is duplicated, stereo folded down).
std::vector<int16_t> toPcm16(const Pcm& pcm, int channels);

}  // namespace synth
}  // namespace ke

#pragma once
// The game's sounds, synthesised in the device's format on a worker thread of their own (so the first frame does
// not wait for them) and kept as mixer chunks. The worker touches nothing but the bank's own samples; names and
// lengths answer at once, the same on every run, and a chunk is there once the worker has made it.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct Mix_Chunk;

namespace ke {

class AudioDevice;

using SoundId = int;
constexpr SoundId kNoSound = -1;

class SoundBank {
 public:
  // Starts rendering every effect and the music loop; with a silent device it only records the names.
  explicit SoundBank(AudioDevice& device);
  ~SoundBank();
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  // By effect name ("shoot"), "music", or a resource alias ("audioMine"); kNoSound when unknown.
  // Resolve names when a scene loads, not per frame.
  SoundId find(std::string_view name) const;
  // Null on a silent device, and until the worker has made it.
  Mix_Chunk* chunk(SoundId id) const;
  // The sound's length in seconds, known before the worker has made it.
  float seconds(SoundId id) const;
  size_t size() const { return sounds_.size(); }
  // Waits until that sound is made (at once on a silent device or for an unknown id).
  void wait(SoundId id) const;
  // Waits until every sound is made.
  void waitAll() const;

 private:
  struct Sound {
    std::string name;
    std::vector<int16_t> pcm;  // owned here; the chunk points into it
    Mix_Chunk* chunk = nullptr;
    float seconds = 0;  // set before the worker starts, never by it
    std::atomic<bool> ready{false};
  };
  void render(int rate, int channels);

  std::vector<std::unique_ptr<Sound>> sounds_;
  mutable std::mutex mutex_;
  mutable std::condition_variable made_;
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

}  // namespace ke

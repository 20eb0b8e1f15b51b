#pragma once
// Saved progress: the game's view of the engine's key-value store, and the builders of its numbered keys.
// Flags hold 1 for "set" and are tested by comparison with 1 (isSet); counters are read, changed and written back.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/kv_store.hpp"

namespace ke {
class Engine;
}  // namespace ke

namespace kestrel {

namespace keys {
inline constexpr std::string_view objachievednum = "objachievednum";
inline constexpr std::string_view money = "money";
inline constexpr std::string_view Admob = "Admob";          // non-zero: adverts off
inline constexpr std::string_view firstUse2 = "firstUse2";  // tested against 0
inline constexpr std::string_view quality = "quality";
inline constexpr std::string_view music = "music";
inline constexpr std::string_view sfx = "sfx";
inline constexpr std::string_view english = "english";
inline constexpr std::string_view ff = "ff";                // first-run notice shown; tested against 0
inline constexpr std::string_view first = "1st";            // level selector introduction played

// "level" + N: level N finished once.
std::string level(int n);
// "level" + scene name, for keys built from the active scene's name.
std::string level(std::string_view sceneName);
// "level" + N + "obj" + I: objective I (0..2) of level N achieved.
std::string levelObj(int n, int i);
std::string levelObj(std::string_view sceneName, int i);
// "scorelv" + N: best time of level N in seconds (float; 0 = none).
std::string scorelv(int n);
std::string scorelv(std::string_view sceneName);
// "skin" + S: skin S owned.
std::string skin(int s);
// "upgrade" + U: tier of upgrade U.
std::string upgrade(int u);
// "level" + scene name + "text": the introduction line shown last.
std::string levelText(std::string_view sceneName);
}  // namespace keys

class PrefsStore {
 public:
  explicit PrefsStore(ke::KvStore& s) : s_(&s) {}
  explicit PrefsStore(ke::Engine& e);

  int32_t getInt(std::string_view key) const;
  void setInt(std::string_view key, int32_t v);
  float getFloat(std::string_view key) const;
  void setFloat(std::string_view key, float v);
  void clearAll();

  // Keys that change together (the price paid and the thing bought; an objective, its count and its pay) are
  // written in one store transaction: a crash at any moment leaves all of them old or all of them new.
  void setAll(std::initializer_list<ke::KvStore::IntWrite> writes) { s_->setInts(writes); }

  // A flag is set when it holds exactly 1.
  bool isSet(std::string_view key) const { return getInt(key) == 1; }
  // Counter step: read, add, write back. Returns the new value.
  int32_t add(std::string_view key, int32_t delta);
  // The value add() would write, for writing it together with other keys (setAll).
  int32_t added(std::string_view key, int32_t delta) const;
  // Option toggle: 1 when the value is not 1, else 0. Returns the new value.
  int32_t toggle(std::string_view key);

  ke::KvStore& raw() const { return *s_; }

 private:
  ke::KvStore* s_;
};

}  // namespace kestrel

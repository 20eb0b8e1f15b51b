/*
 * Builds the text keys of saved progress and passes reads and writes on to the engine's key-value
 * store. The store object keeps just a pointer, so it is cheap to make on the spot, but the
 * engine's store must outlive it. Counters and toggles are a read followed by a write.
 */
#include "core/prefs_store.hpp"

#include "engine/engine.hpp"
#include "engine/kv_store.hpp"

namespace kestrel {

namespace keys {
namespace {
std::string cat(std::string_view a, std::string_view b) {
  std::string s;
  // The eight spare bytes leave room for a suffix such as "obj2" or "text", which callers append
  // to the returned string.
  s.reserve(a.size() + b.size() + 8);
  s.append(a).append(b);
  return s;
}
}  // namespace

std::string level(int n) { return cat("level", std::to_string(n)); }
std::string level(std::string_view sceneName) { return cat("level", sceneName); }
// levelObj(3, 1) gives "level3obj1", the same key as the overload below gives for the scene "3".
std::string levelObj(int n, int i) { return level(n) + "obj" + std::to_string(i); }
std::string levelObj(std::string_view sceneName, int i) { return level(sceneName) + "obj" + std::to_string(i); }
std::string scorelv(int n) { return cat("scorelv", std::to_string(n)); }
std::string scorelv(std::string_view sceneName) { return cat("scorelv", sceneName); }
std::string skin(int s) { return cat("skin", std::to_string(s)); }
std::string upgrade(int u) { return cat("upgrade", std::to_string(u)); }
std::string levelText(std::string_view sceneName) { return level(sceneName) + "text"; }
}  // namespace keys

PrefsStore::PrefsStore(ke::Engine& e) : s_(&e.store()) {}

int32_t PrefsStore::getInt(std::string_view key) const { return s_->getInt(key); }
void PrefsStore::setInt(std::string_view key, int32_t v) { s_->setInt(key, v); }
float PrefsStore::getFloat(std::string_view key) const { return s_->getFloat(key); }
void PrefsStore::setFloat(std::string_view key, float v) { s_->setFloat(key, v); }
void PrefsStore::clearAll() { s_->clearAll(); }

int32_t PrefsStore::added(std::string_view key, int32_t delta) const {
  // Unsigned arithmetic avoids signed overflow, which is undefined: 2147483647 plus 1 gives
  // -2147483648.
  return int32_t(uint32_t(getInt(key)) + uint32_t(delta));  // wraps like the 32-bit store value would
}

int32_t PrefsStore::add(std::string_view key, int32_t delta) {
  const int32_t v = added(key, delta);
  setInt(key, v);
  return v;
}

int32_t PrefsStore::toggle(std::string_view key) {
  // A stored 0, 2 or -1 turns into 1; exactly 1 turns into 0.
  int32_t v = getInt(key) == 1 ? 0 : 1;
  setInt(key, v);
  return v;
}

}  // namespace kestrel

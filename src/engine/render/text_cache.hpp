#pragma once
// Text drawing with SDL2_ttf: fonts opened per pixel size on demand, rendered strings cached (LRU) by
// (text, size, bold) as white textures that any colour can tint.
#include <SDL.h>

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/math.hpp"
#include "engine/render/soft_image.hpp"

typedef struct _TTF_Font TTF_Font;

namespace ke {

class Canvas;
class Log;

enum class HAlign : uint8_t { Left, Centre, Right };
enum class VAlign : uint8_t { Top, Middle, Bottom };

struct TextStyle {
  int size = 24;  // pixels
  bool bold = false;
  Color color{1, 1, 1, 1};
  HAlign h = HAlign::Left;
  VAlign v = VAlign::Top;
  float shadow = 0;  // offset in pixels of a dark drop shadow; 0 = none
  int wrapWidth = 0;  // pixels: longer lines break between words; 0 = only at '\n'
};

class TextCache {
 public:
  struct Options {
    std::string regularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    size_t maxEntries = 256;
  };
  struct Stats {
    uint64_t hits = 0, misses = 0, evictions = 0;
  };
  struct Entry {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    // The same white glyphs on the CPU: the headless canvas tints and blends them itself, several times cheaper
    // than SDL's modulated copy (a timer redrawn every frame, a panel of lines).
    SoftImage soft;
  };
  // Longer texts are cut (at a character boundary) before they reach the font engine: it keeps a copy of the text
  // on the stack and its cost grows faster than the length, so a runaway text would stall or crash a frame.
  static constexpr size_t kMaxTextBytes = 2000;
  // The text as drawn: at most kMaxTextBytes, never ending inside a UTF-8 sequence.
  static std::string_view bounded(std::string_view text);

  // `log` may be null (then errors go to SDL's log).
  TextCache(SDL_Renderer* renderer, Log* log);
  TextCache(SDL_Renderer* renderer, Log* log, Options opts);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // False once a font file failed to open: text then draws nothing.
  bool available() const { return !broken_; }
  // Size in pixels of the text as drawn (several lines split at '\n').
  Vec2 measure(std::string_view text, int size, bool bold = false);
  // The cached texture of a string, rendered on a miss. Null for empty text or without a font.
  // Lines of multi-line text are aligned by `h`.
  // wrapWidth > 0 breaks lines between words to fit that many pixels.
  const Entry* get(std::string_view text, int size, bool bold = false, HAlign h = HAlign::Left, int wrapWidth = 0);
  // Opens the font at this size and has it render every glyph a text is likely to hold, once: a text first set
  // after a scene's load (an objective, a score) then costs its frame only its own string.
  void warmGlyphs(int size, bool bold = false);
  // Draws text anchored at pos (canvas units; the text itself is drawn at its pixel size).
  void draw(Canvas& canvas, std::string_view text, Vec2 pos, const TextStyle& style);

  size_t entries() const { return lru_.size(); }
  size_t fontsOpen() const { return fonts_.size(); }  // one per size and weight
  size_t capacity() const { return opts_.maxEntries; }
  const Stats& stats() const { return stats_; }
  void clear();

 private:
  struct Node {
    std::string text;
    int size;
    bool bold;
    HAlign h;
    int wrap;
    Entry entry;
  };
  struct Key {
    std::string_view text;
    int size;
    bool bold;
    HAlign h;
    int wrap;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<std::string_view>{}(k.text) ^ (size_t(k.size) * 0x9e3779b97f4a7c15ull) ^ (k.bold ? 0x55 : 0) ^
             (size_t(k.h) << 8) ^ (size_t(k.wrap) << 20);
    }
  };

  TTF_Font* font(int size, bool bold);
  void fail(const std::string& message);

  SDL_Renderer* renderer_;
  Log* log_;
  Options opts_;
  bool ttfReady_ = false;
  bool broken_ = false;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::set<std::pair<int, bool>> warmed_;
  std::list<Node> lru_;  // front = most recently used; nodes never move in memory, so keys can view their text
  std::unordered_map<Key, std::list<Node>::iterator, KeyHash> index_;
  Stats stats_;
};

}  // namespace ke

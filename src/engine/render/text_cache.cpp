/*
 * Renders strings to white textures with SDL_ttf and keeps the recently used ones, so a repeated
 * string costs a lookup and a tinted copy. draw asks get for an entry; on a miss get takes a font
 * from font, renders the text, puts a node at the front of lru_ and evicts from its back. The keys
 * of index_ view the text stored in those nodes, so the two containers must change together. The
 * first failure to start the engine or open a font sets broken_, after which no text is drawn.
 */
#include "engine/render/text_cache.hpp"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/log.hpp"
#include "engine/render/canvas.hpp"

namespace ke {

TextCache::TextCache(SDL_Renderer* renderer, Log* log) : TextCache(renderer, log, Options{}) {}

TextCache::TextCache(SDL_Renderer* renderer, Log* log, Options opts)
    : renderer_(renderer), log_(log), opts_(std::move(opts)) {
  // At least one entry must fit: get evicts down to this limit and then returns the front node,
  // which with a limit of 0 would already be gone.
  opts_.maxEntries = std::max<size_t>(opts_.maxEntries, 1);
  if (TTF_Init() == 0) ttfReady_ = true;
  else fail(std::string("text: cannot start the font engine: ") + TTF_GetError());
}

// The order matters: textures go while the renderer still exists, and fonts are closed before
// TTF_Quit, which only balances a TTF_Init that succeeded.
TextCache::~TextCache() {
  clear();
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (ttfReady_) TTF_Quit();
}

void TextCache::fail(const std::string& message) {
  if (broken_) return;  // one clear message, not one per frame
  broken_ = true;
  if (log_) log_->error(message + "; text will not be drawn");
  else SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s; text will not be drawn", message.c_str());
}

void TextCache::clear() {
  for (Node& n : lru_)
    if (n.entry.texture) SDL_DestroyTexture(n.entry.texture);
  // The index is emptied first because its keys view text owned by the nodes.
  index_.clear();
  lru_.clear();
}

TTF_Font* TextCache::font(int size, bool bold) {
  if (broken_ || !ttfReady_) return nullptr;
  // Clamped before the key is made, so sizes 2 and 4 share one open font.
  size = std::clamp(size, 4, 512);
  auto key = std::make_pair(size, bold);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  const std::string& path = bold ? opts_.boldFont : opts_.regularFont;
  TTF_Font* f = TTF_OpenFont(path.c_str(), size);
  if (!f && bold) {
    // A missing bold face falls back to the regular one drawn emboldened.
    f = TTF_OpenFont(opts_.regularFont.c_str(), size);
    if (f) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  }
  if (!f) {
    fail("text: cannot open font " + path + ": " + TTF_GetError());
    return nullptr;
  }
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts_[key] = f;
  return f;
}

void TextCache::warmGlyphs(int size, bool bold) {
  const int sized = std::clamp(size, 4, 512);
  // The size is recorded before the font is tried, so a repeated call returns at once even if
  // opening failed.
  if (!warmed_.insert({sized, bold}).second) return;
  TTF_Font* f = font(sized, bold);
  if (!f) return;
  // Printable ASCII and the accented letters of the game's languages.
  static const char* const kSample =
      " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"
      "\u00e0\u00e2\u00e7\u00e8\u00e9\u00ea\u00eb\u00ee\u00ef\u00f4\u00f9\u00fb\u00fc\u00c0\u00c7\u00c9\u00c8\u00ca";
  // The surface itself is not wanted: rendering it leaves the glyphs in the font's own cache,
  // where later strings find them.
  if (SDL_Surface* surf = TTF_RenderUTF8_Blended(f, kSample, SDL_Color{255, 255, 255, 255})) SDL_FreeSurface(surf);
}

std::string_view TextCache::bounded(std::string_view text) {
  if (text.size() <= kMaxTextBytes) return text;
  // If a two-byte character fills bytes 1999 and 2000, byte 2000 is a continuation byte, so n
  // steps back to 1999 and the whole character is dropped.
  size_t n = kMaxTextBytes;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;  // back to the start of a character
  return text.substr(0, n);
}

Vec2 TextCache::measure(std::string_view text, int size, bool bold) {
  text = bounded(text);
  TTF_Font* f = font(size, bold);
  if (!f || text.empty()) return {0, 0};
  int lines = 0, widest = 0;
  std::string line;
  size_t start = 0;
  // The `<=` lets a trailing newline count as an empty last line: "a\n" measures as two lines.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    line.assign(text.substr(start, end - start));
    int w = 0, h = 0;
    if (!line.empty()) TTF_SizeUTF8(f, line.c_str(), &w, &h);
    widest = std::max(widest, w);
    ++lines;
    start = end + 1;
  }
  // Only the gaps between lines use the line skip: three lines with skip 28 and height 27 are 2 *
  // 28 + 27 = 83 pixels high.
  return {float(widest), float(lines > 1 ? TTF_FontLineSkip(f) * (lines - 1) + TTF_FontHeight(f) : TTF_FontHeight(f))};
}

const TextCache::Entry* TextCache::get(std::string_view text, int size, bool bold, HAlign h, int wrapWidth) {
  text = bounded(text);
  if (text.empty() || broken_) return nullptr;
  // Line alignment only matters for text of several lines; single lines share one entry.
  const bool multi = wrapWidth > 0 || text.find('\n') != std::string_view::npos;
  if (!multi) h = HAlign::Left;
  wrapWidth = std::max(wrapWidth, 0);
  auto it = index_.find(Key{text, size, bold, h, wrapWidth});
  if (it != index_.end()) {
    stats_.hits++;
    // splice relinks the node without copying it, so the iterator and the text view held by index_
    // stay valid.
    lru_.splice(lru_.begin(), lru_, it->second);
    return &it->second->entry;
  }
  TTF_Font* f = font(size, bold);
  if (!f) return nullptr;
  stats_.misses++;

  std::string s(text);
  SDL_Surface* surf = nullptr;
  const SDL_Color white{255, 255, 255, 255};
  if (multi) {
    TTF_SetFontWrappedAlign(f, h == HAlign::Centre  ? TTF_WRAPPED_ALIGN_CENTER
                               : h == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                    : TTF_WRAPPED_ALIGN_LEFT);
    surf = TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), white, Uint32(wrapWidth));
  } else {
    surf = TTF_RenderUTF8_Blended(f, s.c_str(), white);
  }
  Entry e;
  if (surf) {
    e.texture = SDL_CreateTextureFromSurface(renderer_, surf);
    e.w = surf->w;
    e.h = surf->h;
    // Other pixel formats leave `soft` empty, and draw then takes the texture path.
    if (surf->format->format == SDL_PIXELFORMAT_ARGB8888 && SDL_LockSurface(surf) == 0) {
      e.soft.assignRows(surf->pixels, surf->pitch, surf->w, surf->h);
      SDL_UnlockSurface(surf);
    }
    SDL_FreeSurface(surf);
    if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
  }
  // A failed rendering is not stored, so the next call for the same text tries again.
  if (!e.texture) return nullptr;

  lru_.push_front(Node{std::move(s), size, bold, h, wrapWidth, e});
  Node& n = lru_.front();
  // The key views the node's own string, not the caller's, which may be gone after this call.
  index_.emplace(Key{n.text, n.size, n.bold, n.h, n.wrap}, lru_.begin());
  while (lru_.size() > opts_.maxEntries) {
    Node& old = lru_.back();
    // Erased from the index while the node's text is still alive, since the lookup hashes and
    // compares it.
    index_.erase(Key{old.text, old.size, old.bold, old.h, old.wrap});
    if (old.entry.texture) SDL_DestroyTexture(old.entry.texture);
    lru_.pop_back();
    stats_.evictions++;
  }
  return &lru_.front().entry;
}

void TextCache::draw(Canvas& canvas, std::string_view text, Vec2 pos, const TextStyle& st) {
  const Entry* e = get(text, st.size, st.bold, st.h, st.wrapWidth);
  if (!e) return;
  // Anchor in canvas units, size in pixels: place the box in output space so glyphs stay crisp.
  const Affine2 saved = canvas.transform();
  Vec2 p = saved.apply(pos);
  float x = p.x, y = p.y;
  if (st.h == HAlign::Centre) x -= float(e->w) * 0.5f;
  else if (st.h == HAlign::Right) x -= float(e->w);
  if (st.v == VAlign::Middle) y -= float(e->h) * 0.5f;
  else if (st.v == VAlign::Bottom) y -= float(e->h);
  // Whole pixels keep the glyphs sharp: a text 51 wide centred on 100 starts at 74.5 and is moved
  // to 75.
  x = std::round(x);
  y = std::round(y);
  canvas.setTransform(Affine2::identity());
  if (canvas.compositesSoft() && !e->soft.empty() && canvas.blend() != BlendMode::Multiply) {
    if (st.shadow > 0)
      canvas.copySoft(e->texture, e->soft, {x + st.shadow, y + st.shadow, float(e->w), float(e->h)},
                      {0, 0, 0, st.color.a * 0.7f});
    canvas.copySoft(e->texture, e->soft, {x, y, float(e->w), float(e->h)}, st.color);
    canvas.setTransform(saved);
    return;
  }
  if (st.shadow > 0) {
    canvas.drawTextureRect(e->texture, {x + st.shadow, y + st.shadow, float(e->w), float(e->h)},
                           {0, 0, 0, st.color.a * 0.7f});
  }
  canvas.drawTextureRect(e->texture, {x, y, float(e->w), float(e->h)}, st.color);
  // Submit now: the entry may be evicted (and its texture destroyed) by a later call this frame.
  canvas.flush();
  canvas.setTransform(saved);
}

}  // namespace ke

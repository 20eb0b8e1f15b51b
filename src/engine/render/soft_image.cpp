#include "engine/render/soft_image.hpp"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/canvas.hpp"

namespace ke {

namespace {

uint32_t spanOf(const uint32_t* row, int w, bool light) {
  auto shows = [light](uint32_t p) { return (p >> 24) != 0 && (!light || (p & 0xffffffu) != 0); };
  int x0 = 0, x1 = w;
  while (x0 < w && !shows(row[x0])) ++x0;
  while (x1 > x0 && !shows(row[x1 - 1])) --x1;
  return x0 >= x1 ? 0u : uint32_t(x0) | (uint32_t(x1) << 16);
}

// t / 255 for each 16-bit lane (exact for t <= 65534).
inline __m128i div255(__m128i t) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_set1_epi16(1)), _mm_srli_epi16(t, 8)), 8);
}
inline __m128i alphaEach(__m128i v) {
  v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3));
  return _mm_shufflehi_epi16(v, _MM_SHUFFLE(3, 3, 3, 3));
}

// Two pixels widened to 16-bit lanes (b, g, r, a each). As SDL's blitters: the source colour times its alpha, then
// blended (alpha: a + d * (255 - a) / 255) or added (saturating; the destination keeps its alpha).
struct Lanes {
  __m128i rgbMask = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  __m128i alpha255 = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  __m128i full = _mm_set1_epi16(255);
  __m128i mod;
  bool modulated;
  // Added light whose tint keeps or drops each colour whole (a full-screen pass splitting the channels): an opaque
  // source then adds its kept channels unchanged, a masked saturating add with no arithmetic.
  bool channelMask = false;
  __m128i keep = _mm_setzero_si128();  // the kept channels' bytes

  void setMod(SDL_Color m) {
    modulated = !(m.r == 255 && m.g == 255 && m.b == 255 && m.a == 255);
    mod = _mm_set_epi16(m.a, m.r, m.g, m.b, m.a, m.r, m.g, m.b);
    auto whole = [](Uint8 c) { return c == 0 || c == 255; };
    channelMask = m.a == 255 && whole(m.r) && whole(m.g) && whole(m.b);
    keep = _mm_set1_epi32(int((m.r ? 0xff0000u : 0u) | (m.g ? 0xff00u : 0u) | (m.b ? 0xffu : 0u)));
  }

  __m128i modulate(__m128i s) const { return modulated ? div255(_mm_mullo_epi16(s, mod)) : s; }
  __m128i blend(__m128i s, __m128i d) const {
    s = modulate(s);
    const __m128i a = alphaEach(s);
    const __m128i sp = div255(_mm_mullo_epi16(s, _mm_or_si128(_mm_and_si128(a, rgbMask), alpha255)));
    const __m128i dp = div255(_mm_mullo_epi16(d, _mm_sub_epi16(full, a)));
    return _mm_add_epi16(sp, dp);
  }
  __m128i add(__m128i s, __m128i d) const {
    s = modulate(s);
    const __m128i sp = div255(_mm_mullo_epi16(s, _mm_and_si128(alphaEach(s), rgbMask)));
    return _mm_add_epi16(sp, d);
  }
  __m128i copy(__m128i s) const { return modulate(s); }
};

// Where a row's source pixels come from: in place, or sampled through a column table (a stretched copy).
struct InPlace {
  const uint32_t* s;
  __m128i four(int x) const { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x)); }
  void part(int x, int k, uint32_t* out) const { std::memcpy(out, s + x, size_t(k) * 4); }
};
struct Sampled {
  const uint32_t* s;
  const int* cols;
  __m128i four(int x) const {
    return _mm_set_epi32(int(s[cols[x + 3]]), int(s[cols[x + 2]]), int(s[cols[x + 1]]), int(s[cols[x]]));
  }
  void part(int x, int k, uint32_t* out) const {
    for (int i = 0; i < k; ++i) out[i] = s[cols[x + i]];
  }
};

// n pixels from `src` onto d. `room` (at least n): pixels of d that may be written; blending, a last group of one
// to three is padded with clear pixels when there is room for four (clear pixels change nothing).
template <int kMode, class Src>  // 0 copy, 1 blend, 2 add
void rowFrom(uint32_t* d, int n, int room, const Lanes& L, const Src& src) {
  const __m128i z = _mm_setzero_si128();
  auto four = [&](__m128i sv, __m128i dv) {
    __m128i lo, hi;
    const __m128i s0 = _mm_unpacklo_epi8(sv, z), s1 = _mm_unpackhi_epi8(sv, z);
    if constexpr (kMode == 0) {
      lo = L.copy(s0), hi = L.copy(s1);
    } else {
      const __m128i d0 = _mm_unpacklo_epi8(dv, z), d1 = _mm_unpackhi_epi8(dv, z);
      if constexpr (kMode == 1) lo = L.blend(s0, d0), hi = L.blend(s1, d1);
      else lo = L.add(s0, d0), hi = L.add(s1, d1);
    }
    return _mm_packus_epi16(lo, hi);
  };
  int x = 0;
  const __m128i opaque = _mm_set1_epi32(-16777216);  // 0xff000000
  if constexpr (kMode == 0) {
    if (!L.modulated) {
      for (; x + 4 <= n; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), src.four(x));
      if (x < n) src.part(x, n - x, d + x);
      return;
    }
  }
  if constexpr (kMode == 2) {
    if (L.channelMask) {
      // Opaque sources: div255(c * 255) is c, so the light added is the kept channels as they are.
      for (; x + 4 <= n; x += 4) {
        const __m128i sv = src.four(x);
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        const bool allOpaque = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, opaque), opaque)) == 0xffff;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x),
                         allOpaque ? _mm_adds_epu8(dv, _mm_and_si128(sv, L.keep)) : four(sv, dv));
      }
    }
  }
  for (; x + 4 <= n; x += 4) {
    const __m128i sv = src.four(x);
    if constexpr (kMode != 0) {
      // Four clear pixels change nothing.
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(sv, 24), z)) == 0xffff) continue;
    }
    if constexpr (kMode == 1) {
      // Four opaque pixels blended unmodulated come out as they are (a wall, a skyline, the inside of a panel).
      if (!L.modulated && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, opaque), opaque)) == 0xffff) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), sv);
        continue;
      }
    }
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), four(sv, dv));
  }
  if (x < n) {
    // The last one to three pixels, padded with clear ones.
    uint32_t sb[4] = {0, 0, 0, 0}, db[4] = {0, 0, 0, 0};
    src.part(x, n - x, sb);
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sb));
    if (kMode != 0 && room - x >= 4) {
      __m128i* dp = reinterpret_cast<__m128i*>(d + x);
      _mm_storeu_si128(dp, four(sv, _mm_loadu_si128(dp)));
      return;
    }
    std::memcpy(db, d + x, size_t(n - x) * 4);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(db), four(sv, _mm_loadu_si128(reinterpret_cast<const __m128i*>(db))));
    std::memcpy(d + x, db, size_t(n - x) * 4);
  }
}

template <int kMode>
void row(uint32_t* d, const uint32_t* s, int n, const Lanes& L) {
  rowFrom<kMode>(d, n, n, L, InPlace{s});
}

// One straight-alpha colour blended over n pixels: row<1> of a line of that colour, with the source's share
// worked out once (a dimmed screen behind a dialogue, a large translucent triangle).
void flatBlendRow(uint32_t* d, uint32_t colour, int n) {
  const uint32_t a = colour >> 24;
  if (a == 0 || n <= 0) return;
  if (a == 255) {
    std::fill(d, d + n, colour);
    return;
  }
  const __m128i z = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  const __m128i s = _mm_unpacklo_epi8(_mm_set1_epi32(int(colour)), z);
  const __m128i k = _mm_set_epi16(255, short(a), short(a), short(a), 255, short(a), short(a), short(a));
  const __m128i sp = div255(_mm_mullo_epi16(s, k));
  const __m128i inv = _mm_sub_epi16(full, _mm_set1_epi16(short(a)));
  auto two = [&](__m128i dv) { return _mm_add_epi16(sp, div255(_mm_mullo_epi16(dv, inv))); };
  int x = 0;
  for (; x + 4 <= n; x += 4) {
    __m128i* p = reinterpret_cast<__m128i*>(d + x);
    const __m128i dv = _mm_loadu_si128(p);
    _mm_storeu_si128(p, _mm_packus_epi16(two(_mm_unpacklo_epi8(dv, z)), two(_mm_unpackhi_epi8(dv, z))));
  }
  for (; x < n; ++x) {
    const __m128i r = two(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(d[x])), z));
    d[x] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(r, r)));
  }
}

// Row `row`'s pieces (start << 16 | length): its runs, else its span, else (a plain copy) the whole row. `one`
// holds the single piece when there is no run list to point into. Returns how many pieces there are.
inline uint32_t rowPieces(const SoftImage& img, int row, BlendMode mode, bool light, uint32_t& one,
                          const uint32_t*& pieces) {
  one = uint32_t(img.w) << 16;
  pieces = &one;
  if (mode == BlendMode::None) return 1;
  if (!img.runAt.empty()) {
    pieces = img.runs.data() + img.runAt[size_t(row)];
    return img.runAt[size_t(row) + 1] - img.runAt[size_t(row)];
  }
  one = (light ? img.lit : img.spans)[size_t(row)];
  return one == 0 ? 0 : 1;
}

}  // namespace

void SoftImage::assign(const uint32_t* pixels, int width, int height) {
  std::vector<uint32_t> v(pixels, pixels + size_t(std::max(width, 0)) * size_t(std::max(height, 0)));
  assign(std::move(v), width, height);
}

void SoftImage::assign(std::vector<uint32_t>&& pixels, int width, int height) {
  w = std::max(width, 0);
  h = std::max(height, 0);
  px = std::move(pixels);
  px.resize(size_t(w) * size_t(h));
  spans.resize(size_t(h));
  lit.resize(size_t(h));
  for (int y = 0; y < h; ++y) {
    spans[size_t(y)] = spanOf(px.data() + size_t(y) * size_t(w), w, false);
    lit[size_t(y)] = spanOf(px.data() + size_t(y) * size_t(w), w, true);
  }
}

void SoftImage::assignRows(const void* pixels, int pitch, int width, int height) {
  w = std::max(width, 0);
  h = std::max(height, 0);
  px.resize(size_t(w) * size_t(h));
  spans.resize(size_t(h));
  lit.resize(size_t(h));
  for (int y = 0; y < h; ++y) {
    uint32_t* row = px.data() + size_t(y) * size_t(w);
    std::memcpy(row, static_cast<const uint8_t*>(pixels) + size_t(y) * size_t(pitch), size_t(w) * 4);
    spans[size_t(y)] = spanOf(row, w, false);
    lit[size_t(y)] = spanOf(row, w, true);
  }
}

void SoftImage::measureRows(int y0, int y1) {
  spans.resize(size_t(h));
  lit.resize(size_t(h));
  for (int y = std::max(y0, 0); y < std::min(y1, h); ++y) {
    spans[size_t(y)] = spanOf(px.data() + size_t(y) * size_t(w), w, false);
    lit[size_t(y)] = spanOf(px.data() + size_t(y) * size_t(w), w, true);
  }
}

void SoftImage::findRuns(int gap) {
  runs.clear();
  runAt.clear();
  std::vector<uint32_t> found, at;
  at.reserve(size_t(h) + 1);
  size_t held = 0;
  for (int y = 0; y < h; ++y) {
    at.push_back(uint32_t(found.size()));
    const uint32_t* row = px.data() + size_t(y) * size_t(w);
    int x = 0;
    while (x < w) {
      while (x < w && (row[x] >> 24) == 0) ++x;
      if (x >= w) break;
      int end = x;
      // A run ends where `gap` clear pixels follow.
      for (int clear = 0; end < w && clear < gap; ++end) clear = (row[end] >> 24) == 0 ? clear + 1 : 0;
      while (end > x && (row[end - 1] >> 24) == 0) --end;
      found.push_back(uint32_t(x) | (uint32_t(end) << 16));
      held += size_t(end - x);
      x = end;
    }
    // Past half the picture no runs are kept: a dense picture stops here.
    if (held * 2 > size_t(w) * size_t(h)) return;
    // Runs grown into the clear pixels after them to whole groups of four where there is room: blending then
    // takes no odd tail (clear pixels change nothing).
    for (size_t k = at.back(); k < found.size(); ++k) {
      const int x0 = int(found[k] & 0xffffu), x1 = int(found[k] >> 16);
      const int room = k + 1 < found.size() ? int(found[k + 1] & 0xffffu) : w;
      const int grown = std::min(room, x0 + (x1 - x0 + 3) / 4 * 4);
      found[k] = uint32_t(x0) | (uint32_t(grown) << 16);
    }
  }
  at.push_back(uint32_t(found.size()));
  if (held * 2 > size_t(w) * size_t(h)) return;
  runs = std::move(found);
  runAt = std::move(at);
}

void compositeSoft(SDL_Surface* surface, const SoftImage& img, SDL_Rect src, SDL_Rect dst, BlendMode mode,
                   SDL_Color mod) {
  if (!surface || img.empty() || surface->format->BytesPerPixel != 4) return;
  // Cut to the image, then to the surface (source and destination move together: the copy is unscaled).
  auto cut = [&](int& a, int& len, int& b, int lo, int hi) {
    if (a < lo) b += lo - a, len -= lo - a, a = lo;
    if (a + len > hi) len = hi - a;
  };
  src.w = std::min(src.w, dst.w);
  src.h = std::min(src.h, dst.h);
  cut(src.x, src.w, dst.x, 0, img.w);
  cut(src.y, src.h, dst.y, 0, img.h);
  cut(dst.x, src.w, src.x, 0, surface->w);
  cut(dst.y, src.h, src.y, 0, surface->h);
  if (src.w <= 0 || src.h <= 0) return;
  Lanes L;
  L.setMod(mod);
  const bool light = mode == BlendMode::Add;
  auto* base = static_cast<uint8_t*>(surface->pixels);
  for (int y = 0; y < src.h; ++y) {
    const int sy = src.y + y;
    const uint32_t* s = img.px.data() + size_t(sy) * size_t(img.w);
    auto* d = reinterpret_cast<uint32_t*>(base + size_t(dst.y + y) * size_t(surface->pitch)) + (dst.x - src.x);
    int x0 = src.x, x1 = src.x + src.w;
    if (mode != BlendMode::None && !img.runAt.empty()) {
      for (uint32_t k = img.runAt[size_t(sy)]; k < img.runAt[size_t(sy) + 1]; ++k) {
        const int a = std::max(x0, int(img.runs[k] & 0xffffu)), b = std::min(x1, int(img.runs[k] >> 16));
        if (b <= a) continue;
        if (light) row<2>(d + a, s + a, b - a, L);
        else row<1>(d + a, s + a, b - a, L);
      }
      continue;
    }
    if (mode != BlendMode::None) {
      const uint32_t span = (light ? img.lit : img.spans)[size_t(sy)];
      x0 = std::max(x0, int(span & 0xffffu));
      x1 = std::min(x1, int(span >> 16));
      if (x1 <= x0) continue;
    }
    switch (mode) {
      case BlendMode::None:
        if (!L.modulated) std::memcpy(d + x0, s + x0, size_t(x1 - x0) * 4);
        else row<0>(d + x0, s + x0, x1 - x0, L);
        break;
      case BlendMode::Add: row<2>(d + x0, s + x0, x1 - x0, L); break;
      default: row<1>(d + x0, s + x0, x1 - x0, L); break;
    }
  }
}

void compositeTiled(SDL_Surface* surface, const SoftImage& img, int originX, int originY, SDL_Rect clip, BlendMode mode,
                    SDL_Color mod) {
  if (!surface || img.empty() || surface->format->BytesPerPixel != 4) return;
  const int x0 = std::max(clip.x, 0), y0 = std::max(clip.y, 0);
  const int x1 = std::min(clip.x + clip.w, surface->w), y1 = std::min(clip.y + clip.h, surface->h);
  if (x1 <= x0 || y1 <= y0) return;
  Lanes L;
  L.setMod(mod);
  const bool light = mode == BlendMode::Add;
  const int w = img.w, h = img.h;
  // The repeat holding the clip's left edge starts here (at or left of x0).
  const int firstX = x0 - (((x0 - originX) % w) + w) % w;
  auto* base = static_cast<uint8_t*>(surface->pixels);
  for (int y = y0; y < y1; ++y) {
    const int sy = (((y - originY) % h) + h) % h;
    const uint32_t* s = img.px.data() + size_t(sy) * size_t(w);
    auto* d = reinterpret_cast<uint32_t*>(base + size_t(y) * size_t(surface->pitch));
    // The row's pieces, drawn in each repeat across the clip.
    uint32_t one = 0;
    const uint32_t* pieces = nullptr;
    const uint32_t count = rowPieces(img, sy, mode, light, one, pieces);
    for (int tx = firstX; tx < x1 && count > 0; tx += w)
      for (uint32_t k = 0; k < count; ++k) {
        const int a = std::max(x0, tx + int(pieces[k] & 0xffffu)), b = std::min(x1, tx + int(pieces[k] >> 16));
        if (b <= a) continue;
        uint32_t* dp = d + a;
        const uint32_t* sp = s + (a - tx);
        switch (mode) {
          case BlendMode::None:
            if (!L.modulated) std::memcpy(dp, sp, size_t(b - a) * 4);
            else row<0>(dp, sp, b - a, L);
            break;
          case BlendMode::Add: row<2>(dp, sp, b - a, L); break;
          default: row<1>(dp, sp, b - a, L); break;
        }
      }
  }
}

namespace {

// What each alpha of a white picture adds under `tint`, in SDL's arithmetic: the alpha modulated by the tint's,
// then the tint's colour times that alpha.
void lightTable(SDL_Color tint, uint32_t (&light)[256]) {
  auto d255 = [](uint32_t t) { return (t + 1 + (t >> 8)) >> 8; };
  for (uint32_t a = 0; a < 256; ++a) {
    const uint32_t k = d255(a * tint.a);
    light[a] = (d255(tint.r * k) << 16) | (d255(tint.g * k) << 8) | d255(tint.b * k);
  }
}

}  // namespace

namespace {

// Output columns [from, to) of a stretched row, sampled through `cols`, onto d (the row's first output pixel).
// `room`: pixels from `from` to the clip's end, which a padded last group may write.
void stretchRun(uint32_t* d, const uint32_t* s, const int* cols, int from, int to, int room, BlendMode mode,
                const Lanes& L) {
  const int n = to - from;
  if (n <= 0) return;
  const Sampled src{s, cols + from};
  switch (mode) {
    case BlendMode::None: rowFrom<0>(d + from, n, room, L, src); break;
    case BlendMode::Add: rowFrom<2>(d + from, n, room, L, src); break;
    default: rowFrom<1>(d + from, n, room, L, src); break;
  }
}

}  // namespace

void compositeSoftScaled(SDL_Surface* surface, const SoftImage& img, float sx, float sy, float sw, float sh,
                         SDL_Rect dst, BlendMode mode, SDL_Color mod) {
  if (!surface || img.empty() || surface->format->BytesPerPixel != 4 || dst.w <= 0 || dst.h <= 0) return;
  const float kx = sw / float(dst.w), ky = sh / float(dst.h);
  // Cut to the surface; the first drawn pixel keeps its place in the source.
  int cx0 = std::max(dst.x, 0), cy0 = std::max(dst.y, 0);
  int cx1 = std::min(dst.x + dst.w, surface->w), cy1 = std::min(dst.y + dst.h, surface->h);
  if (cx1 <= cx0 || cy1 <= cy0) return;
  Lanes L;
  L.setMod(mod);
  const int n = cx1 - cx0;
  thread_local std::vector<int> cols;
  cols.resize(size_t(n));
  for (int x = 0; x < n; ++x)
    cols[size_t(x)] = std::clamp(int(sx + (float(cx0 - dst.x + x) + 0.5f) * kx), 0, img.w - 1);
  // Sampled columns never fall back, so when the first and last are n - 1 apart every step is one: the rows are
  // read in place (a strip of the screen moved sideways or down, not stretched).
  const bool inPlace = cols.back() - cols.front() == n - 1;
  auto* base = static_cast<uint8_t*>(surface->pixels);
  for (int y = cy0; y < cy1; ++y) {
    const int r = std::clamp(int(sy + (float(y - dst.y) + 0.5f) * ky), 0, img.h - 1);
    const uint32_t span = (mode == BlendMode::Add ? img.lit : img.spans)[size_t(r)];
    if (mode != BlendMode::None && span == 0) continue;
    // Columns are sampled in order: the ones landing in the row's span are one run of the output.
    int a = 0, b = n;
    if (mode != BlendMode::None && kx > 0) {
      a = int(std::lower_bound(cols.begin(), cols.end(), int(span & 0xffffu)) - cols.begin());
      b = int(std::lower_bound(cols.begin() + a, cols.end(), int(span >> 16)) - cols.begin());
      if (b <= a) continue;
    }
    const uint32_t* s = img.px.data() + size_t(r) * size_t(img.w);
    auto* drow = reinterpret_cast<uint32_t*>(base + size_t(y) * size_t(surface->pitch)) + cx0;
    auto blendCols = [&](int from, int to) {
      if (inPlace) {
        const uint32_t* l = s + cols[size_t(from)];
        uint32_t* d = drow + from;
        switch (mode) {
          case BlendMode::None: row<0>(d, l, to - from, L); break;
          case BlendMode::Add: row<2>(d, l, to - from, L); break;
          default: row<1>(d, l, to - from, L); break;
        }
        return;
      }
      stretchRun(drow, s, cols.data(), from, to, n - from, mode, L);
    };
    if (mode != BlendMode::None && kx > 0 && !img.runAt.empty()) {
      // Only the output columns sampling a run of this row.
      auto from = cols.begin() + a;
      for (uint32_t k = img.runAt[size_t(r)]; k < img.runAt[size_t(r) + 1] && from != cols.begin() + b; ++k) {
        from = std::lower_bound(from, cols.begin() + b, int(img.runs[k] & 0xffffu));
        const auto to = std::lower_bound(from, cols.begin() + b, int(img.runs[k] >> 16));
        if (to > from) blendCols(int(from - cols.begin()), int(to - cols.begin()));
        from = to;
      }
      continue;
    }
    blendCols(a, b);
  }
}

void compositeTiledScaled(SDL_Surface* surface, const SoftImage& img, float originX, float originY, float scaleX,
                          float scaleY, SDL_Rect clip, BlendMode mode, SDL_Color mod) {
  if (!surface || img.empty() || surface->format->BytesPerPixel != 4 || !(scaleX > 0) || !(scaleY > 0)) return;
  const int x0 = std::max(clip.x, 0), y0 = std::max(clip.y, 0);
  const int x1 = std::min(clip.x + clip.w, surface->w), y1 = std::min(clip.y + clip.h, surface->h);
  if (x1 <= x0 || y1 <= y0) return;
  Lanes L;
  L.setMod(mod);
  const int w = img.w, h = img.h, n = x1 - x0;
  auto wrap = [](double t, int size) {
    const int64_t k = int64_t(std::floor(t)) % size;
    return int(k < 0 ? k + size : k);
  };
  // The column each output pixel samples, worked out once for every row; the repeats are where it wraps.
  thread_local std::vector<int> cols, firstAt, repeats;
  cols.resize(size_t(n));
  repeats.clear();
  for (int i = 0; i < n; ++i) {
    cols[size_t(i)] = wrap((double(x0 + i) + 0.5 - double(originX)) / double(scaleX), w);
    if (i == 0 || cols[size_t(i)] < cols[size_t(i) - 1]) repeats.push_back(i);
  }
  repeats.push_back(n);
  // Within a repeat the columns rise, so each source column's first output pixel is looked up, not searched for:
  // firstAt[k * (w + 1) + c] is the first pixel of repeat k sampling column c or later.
  const size_t stride = size_t(w) + 1;
  firstAt.resize((repeats.size() - 1) * stride);
  for (size_t k = 0; k + 1 < repeats.size(); ++k) {
    int at = repeats[k];
    const int end = repeats[k + 1];
    for (int c = 0; c <= w; ++c) {
      while (at < end && cols[size_t(at)] < c) ++at;
      firstAt[k * stride + size_t(c)] = at;
    }
  }
  const bool light = mode == BlendMode::Add;
  auto* base = static_cast<uint8_t*>(surface->pixels);
  for (int y = y0; y < y1; ++y) {
    const int r = wrap((double(y) + 0.5 - double(originY)) / double(scaleY), h);
    const uint32_t* s = img.px.data() + size_t(r) * size_t(w);
    uint32_t* d = reinterpret_cast<uint32_t*>(base + size_t(y) * size_t(surface->pitch)) + x0;
    // The row's pieces, drawn in each repeat across the clip.
    uint32_t one = 0;
    const uint32_t* pieces = nullptr;
    const uint32_t count = rowPieces(img, r, mode, light, one, pieces);
    for (size_t k = 0; k + 1 < repeats.size() && count > 0; ++k) {
      const int* fa = firstAt.data() + k * stride;
      for (uint32_t p = 0; p < count; ++p) {
        const int from = fa[pieces[p] & 0xffffu], to = fa[std::min(uint32_t(w), pieces[p] >> 16)];
        stretchRun(d, s, cols.data(), from, to, n - from, mode, L);
      }
    }
  }
}

void compositeLightScaled(SDL_Surface* surface, const SoftImage& img, SDL_Rect dst, SDL_Color tint) {
  if (!surface || img.empty() || surface->format->BytesPerPixel != 4 || dst.w <= 0 || dst.h <= 0 || tint.a == 0) return;
  // Sampled exactly as compositeSoftScaled samples the whole picture.
  const float kx = float(img.w) / float(dst.w), ky = float(img.h) / float(dst.h);
  const int cx0 = std::max(dst.x, 0), cy0 = std::max(dst.y, 0);
  const int cx1 = std::min(dst.x + dst.w, surface->w), cy1 = std::min(dst.y + dst.h, surface->h);
  if (cx1 <= cx0 || cy1 <= cy0) return;
  alignas(16) uint32_t light[256];
  lightTable(tint, light);
  if (light[255] == 0) return;
  const int n = cx1 - cx0;
  thread_local std::vector<int> cols;
  cols.resize(size_t(n));
  for (int x = 0; x < n; ++x) cols[size_t(x)] = std::clamp(int((float(cx0 - dst.x + x) + 0.5f) * kx), 0, img.w - 1);
  auto* base = static_cast<uint8_t*>(surface->pixels);
  for (int y = cy0; y < cy1; ++y) {
    const int r = std::clamp(int((float(y - dst.y) + 0.5f) * ky), 0, img.h - 1);
    const uint32_t span = img.lit[size_t(r)];
    if (span == 0) continue;
    const int a = int(std::lower_bound(cols.begin(), cols.end(), int(span & 0xffffu)) - cols.begin());
    const int b = int(std::lower_bound(cols.begin() + a, cols.end(), int(span >> 16)) - cols.begin());
    const uint32_t* s = img.px.data() + size_t(r) * size_t(img.w);
    auto* d = reinterpret_cast<uint32_t*>(base + size_t(y) * size_t(surface->pitch)) + cx0;
    const int* c = cols.data();
    int x = a;
    for (; x + 4 <= b; x += 4) {
      const __m128i add = _mm_set_epi32(int(light[s[c[x + 3]] >> 24]), int(light[s[c[x + 2]] >> 24]),
                                        int(light[s[c[x + 1]] >> 24]), int(light[s[c[x]] >> 24]));
      __m128i* dp = reinterpret_cast<__m128i*>(d + x);
      _mm_storeu_si128(dp, _mm_adds_epu8(_mm_loadu_si128(dp), add));
    }
    for (; x < b; ++x) {
      const __m128i r1 = _mm_adds_epu8(_mm_cvtsi32_si128(int(d[x])), _mm_cvtsi32_si128(int(light[s[c[x]] >> 24])));
      d[x] = uint32_t(_mm_cvtsi128_si32(r1));
    }
  }
}


void bakeLightRows(const SoftImage& img, SDL_Color tint, std::vector<uint32_t>& px, int y0, int y1) {
  uint32_t light[256];
  lightTable(tint, light);
  const size_t a = size_t(std::clamp(y0, 0, img.h)) * size_t(img.w), b = size_t(std::clamp(y1, 0, img.h)) * size_t(img.w);
  // Grown a slice at a time: a large light baked over several frames touches its memory as it goes.
  px.reserve(img.px.size());
  if (px.size() < b) px.resize(b);
  for (size_t i = a; i < b; ++i) {
    const uint32_t l = light[img.px[i] >> 24];
    px[i] = l ? 0xff000000u | l : 0u;
  }
}

void bakeLight(const SoftImage& img, SDL_Color tint, SoftImage& out) {
  std::vector<uint32_t> px;
  bakeLightRows(img, tint, px, 0, img.h);
  out.assign(std::move(px), img.w, img.h);
}

void compositeBakedLight(SDL_Surface* surface, const SoftImage& light, int dstX, int dstY) {
  if (!surface || light.empty() || surface->format->BytesPerPixel != 4) return;
  const int x0 = std::max(dstX, 0), y0 = std::max(dstY, 0);
  const int x1 = std::min(dstX + light.w, surface->w), y1 = std::min(dstY + light.h, surface->h);
  if (x1 <= x0 || y1 <= y0) return;
  const __m128i rgb = _mm_set1_epi32(0x00ffffff);
  auto* base = static_cast<uint8_t*>(surface->pixels);
  for (int y = y0; y < y1; ++y) {
    const int sy = y - dstY;
    const uint32_t span = light.lit[size_t(sy)];
    const int a0 = std::max(x0, dstX + int(span & 0xffffu)), a1 = std::min(x1, dstX + int(span >> 16));
    if (a1 <= a0) continue;
    const uint32_t* s = light.px.data() + size_t(sy) * size_t(light.w) + (a0 - dstX);
    auto* d = reinterpret_cast<uint32_t*>(base + size_t(y) * size_t(surface->pitch)) + a0;
    const int n = a1 - a0;
    int x = 0;
    for (; x + 4 <= n; x += 4) {
      __m128i* dp = reinterpret_cast<__m128i*>(d + x);
      const __m128i add = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x)), rgb);
      _mm_storeu_si128(dp, _mm_adds_epu8(_mm_loadu_si128(dp), add));
    }
    for (; x < n; ++x) {
      const __m128i r = _mm_adds_epu8(_mm_cvtsi32_si128(int(d[x])), _mm_cvtsi32_si128(int(s[x] & 0x00ffffffu)));
      d[x] = uint32_t(_mm_cvtsi128_si32(r));
    }
  }
}

void compositeLight(SDL_Surface* surface, const SoftImage& img, int dstX, int dstY, SDL_Color tint) {
  if (!surface || img.empty() || surface->format->BytesPerPixel != 4 || tint.a == 0) return;
  const int x0 = std::max(dstX, 0), y0 = std::max(dstY, 0);
  const int x1 = std::min(dstX + img.w, surface->w), y1 = std::min(dstY + img.h, surface->h);
  if (x1 <= x0 || y1 <= y0) return;
  alignas(16) uint32_t light[256];
  lightTable(tint, light);
  if (light[255] == 0) return;
  const __m128i z = _mm_setzero_si128();
  auto* base = static_cast<uint8_t*>(surface->pixels);
  for (int y = y0; y < y1; ++y) {
    const int sy = y - dstY;
    const uint32_t span = img.spans[size_t(sy)];
    const int a0 = std::max(x0, dstX + int(span & 0xffffu)), a1 = std::min(x1, dstX + int(span >> 16));
    if (a1 <= a0) continue;
    const uint32_t* s = img.px.data() + size_t(sy) * size_t(img.w) + (a0 - dstX);
    auto* d = reinterpret_cast<uint32_t*>(base + size_t(y) * size_t(surface->pitch)) + a0;
    const int n = a1 - a0;
    int x = 0;
    for (; x + 4 <= n; x += 4) {
      const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(sv, 24), z)) == 0xffff) continue;
      const __m128i add = _mm_set_epi32(int(light[s[x + 3] >> 24]), int(light[s[x + 2] >> 24]), int(light[s[x + 1] >> 24]),
                                        int(light[s[x] >> 24]));
      __m128i* dp = reinterpret_cast<__m128i*>(d + x);
      _mm_storeu_si128(dp, _mm_adds_epu8(_mm_loadu_si128(dp), add));
    }
    for (; x < n; ++x) {
      const __m128i r = _mm_adds_epu8(_mm_cvtsi32_si128(int(d[x])), _mm_cvtsi32_si128(int(light[s[x] >> 24])));
      d[x] = uint32_t(_mm_cvtsi128_si32(r));
    }
  }
}

void compositeTriangles(SDL_Surface* surface, const SDL_Vertex* verts, const int* indices, int count, BlendMode mode) {
  if (!surface || surface->format->BytesPerPixel != 4 || count < 3) return;
  Lanes L;
  L.modulated = false;
  L.mod = _mm_set1_epi16(255);
  const int sw = surface->w, sh = surface->h;
  thread_local std::vector<uint32_t> line;
  line.resize(size_t(sw));
  auto* base = static_cast<uint8_t*>(surface->pixels);
  auto pack = [](const SDL_Color& c) {
    return (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b);
  };
  for (int t = 0; t + 2 < count; t += 3) {
    // Corners on whole pixels, as SDL's renderer places them (it drops the fraction): the same look.
    SDL_Vertex snapped[3];
    for (int k = 0; k < 3; ++k) {
      snapped[k] = verts[indices[t + k]];
      snapped[k].position = {float(int(snapped[k].position.x)), float(int(snapped[k].position.y))};
    }
    const SDL_Vertex* v[3] = {&snapped[0], &snapped[1], &snapped[2]};
    float area = (v[1]->position.x - v[0]->position.x) * (v[2]->position.y - v[0]->position.y) -
                 (v[2]->position.x - v[0]->position.x) * (v[1]->position.y - v[0]->position.y);
    if (!(std::fabs(area) > 1e-9f)) continue;  // no area (or not a number)
    if (area < 0) std::swap(v[1], v[2]), area = -area;
    const uint32_t c0 = pack(v[0]->color), c1 = pack(v[1]->color), c2 = pack(v[2]->color);
    const bool flat = c0 == c1 && c1 == c2;
    if (mode != BlendMode::None && flat && (c0 >> 24) == 0) continue;
    const float x0 = v[0]->position.x, y0 = v[0]->position.y;
    float minY = y0, maxY = y0, minX = x0, maxX = x0;
    for (int k = 1; k < 3; ++k) {
      minY = std::min(minY, v[k]->position.y), maxY = std::max(maxY, v[k]->position.y);
      minX = std::min(minX, v[k]->position.x), maxX = std::max(maxX, v[k]->position.x);
    }
    const int ya = std::max(0, int(std::floor(minY - 0.5f))), yb = std::min(sh - 1, int(std::ceil(maxY - 0.5f)));
    const int xa = std::max(0, int(std::floor(minX - 0.5f))), xb = std::min(sw - 1, int(std::ceil(maxX - 0.5f)));
    if (ya > yb || xa > xb) continue;
    // Colour planes: the value at the first corner and its change per pixel along x and y.
    float grad[4][3] = {};
    if (!flat) {
      const float ex1 = v[1]->position.x - x0, ey1 = v[1]->position.y - y0;
      const float ex2 = v[2]->position.x - x0, ey2 = v[2]->position.y - y0;
      const Uint8* ch[3] = {&v[0]->color.r, &v[1]->color.r, &v[2]->color.r};
      for (int k = 0; k < 4; ++k) {  // r, g, b, a
        const float a0 = float(ch[0][k]), d1 = float(ch[1][k]) - a0, d2 = float(ch[2][k]) - a0;
        grad[k][0] = a0;
        grad[k][1] = (d1 * ey2 - d2 * ey1) / area;
        grad[k][2] = (d2 * ex1 - d1 * ex2) / area;
      }
    }
    for (int y = ya; y <= yb; ++y) {
      const float py = float(y) + 0.5f;
      // Each edge bounds the row's inside on one side. Lower bounds count a centre on the edge, upper bounds do
      // not, so a shared edge is drawn once, on the side SDL draws it.
      float lo = -1e30f, hi = 1e30f;
      bool empty = false;
      for (int e = 0; e < 3 && !empty; ++e) {
        const SDL_FPoint& a = v[e]->position;
        const SDL_FPoint& b = v[(e + 1) % 3]->position;
        const float dy = b.y - a.y;
        if (dy == 0) {
          const float k = (b.x - a.x) * (py - a.y);
          if (k < 0 || (k == 0 && b.x - a.x < 0)) empty = true;
          continue;
        }
        // Where the edge crosses the row, worked out from its upper end whichever way the edge runs, so the two
        // triangles on either side of it get the very same number.
        const SDL_FPoint& p = dy > 0 ? a : b;
        const SDL_FPoint& q = dy > 0 ? b : a;
        const float x = p.x + (py - p.y) * (q.x - p.x) / (q.y - p.y);
        if (dy > 0) hi = std::min(hi, x);
        else lo = std::max(lo, x);
      }
      if (empty) continue;
      const int from = std::max(xa, lo <= -1e29f ? xa : int(std::ceil(lo - 0.5f)));
      const int to = std::min(xb, hi >= 1e29f ? xb : int(std::ceil(hi - 0.5f)) - 1);
      if (to < from) continue;
      const int n = to - from + 1;
      uint32_t* l = line.data();
      if (flat) {
        if (mode == BlendMode::Alpha) {
          flatBlendRow(reinterpret_cast<uint32_t*>(base + size_t(y) * size_t(surface->pitch)) + from, c0, n);
          continue;
        }
        std::fill(l, l + n, c0);
      } else {
        const float px = float(from) + 0.5f;
        float c[4], d[4];
        for (int k = 0; k < 4; ++k) {
          c[k] = grad[k][0] + grad[k][1] * (px - x0) + grad[k][2] * (py - y0) + 0.5f;
          d[k] = grad[k][1];
        }
        auto byte = [](float f) { return uint32_t(f <= 0 ? 0 : (f >= 255 ? 255 : int(f))); };
        for (int i = 0; i < n; ++i) {
          l[i] = (byte(c[3]) << 24) | (byte(c[0]) << 16) | (byte(c[1]) << 8) | byte(c[2]);
          for (int k = 0; k < 4; ++k) c[k] += d[k];
        }
      }
      auto* dst = reinterpret_cast<uint32_t*>(base + size_t(y) * size_t(surface->pitch)) + from;
      switch (mode) {
        case BlendMode::None: std::memcpy(dst, l, size_t(n) * 4); break;
        case BlendMode::Add: row<2>(dst, l, n, L); break;
        default: row<1>(dst, l, n, L); break;
      }
    }
  }
}

void compositeFill(SDL_Surface* surface, SDL_Rect dst, SDL_Color color, BlendMode mode) {
  if (!surface || surface->format->BytesPerPixel != 4) return;
  const int x0 = std::max(dst.x, 0), y0 = std::max(dst.y, 0);
  const int x1 = std::min(dst.x + dst.w, surface->w), y1 = std::min(dst.y + dst.h, surface->h);
  if (x1 <= x0 || y1 <= y0) return;
  const uint32_t p = (uint32_t(color.a) << 24) | (uint32_t(color.r) << 16) | (uint32_t(color.g) << 8) | color.b;
  if (mode != BlendMode::None && color.a == 0) return;
  Lanes L;
  L.modulated = false;
  L.mod = _mm_set1_epi16(255);
  const int n = x1 - x0;
  thread_local std::vector<uint32_t> line;
  line.assign(size_t(n), p);
  auto* base = static_cast<uint8_t*>(surface->pixels);
  const bool plain = mode == BlendMode::None || (mode != BlendMode::Add && color.a == 255);  // light adds even when opaque
  for (int y = y0; y < y1; ++y) {
    auto* d = reinterpret_cast<uint32_t*>(base + size_t(y) * size_t(surface->pitch)) + x0;
    if (plain) std::memcpy(d, line.data(), size_t(n) * 4);
    else if (mode == BlendMode::Alpha) flatBlendRow(d, p, n);
    else if (mode == BlendMode::Add) row<2>(d, line.data(), n, L);
    else row<1>(d, line.data(), n, L);
  }
}

}  // namespace ke

#include "engine/render/texture_recipe.hpp"

#include <xmmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace ke {

namespace {

uint32_t alphaPixel(float a) {
  a = a < 0 ? 0 : (a > 1 ? 1 : a);
  return (uint32_t(a * 255.0f + 0.5f) << 24) | 0x00ffffffu;
}

uint32_t hash32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

float lattice(int x, int y, int period, uint32_t seed) {
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  return float(hash32(uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ seed) & 0xffffff) / float(0xffffff);
}

// The smoothed fraction of a lattice coordinate, and its cell.
inline float smoothFraction(float x, int& cell) {
  cell = int(std::floor(x));
  const float f = x - float(cell);
  return f * f * (3 - 2 * f);
}

// The noise's alpha level (0..255) for a sum s: pow and rounding, as alphaPixel(pow(s, 1 / contrast)) gives it.
inline uint32_t noiseLevel(float s, float contrast) { return alphaPixel(std::pow(s, 1.0f / contrast)) >> 24; }

}  // namespace

std::vector<uint32_t> generateTexturePixels(const TextureRecipe& r) {
  TextureMaker m(r);
  m.step(std::numeric_limits<int64_t>::max());
  return m.take();
}

TextureMaker::TextureMaker(const TextureRecipe& r) : recipe_(r), n_(std::clamp(r.size, 1, 2048)) {
  px_.assign(size_t(n_) * size_t(n_), 0x00ffffffu);
  if (r.kind != TextureRecipe::Kind::Noise) return;
  // Value noise of four octaves. What depends on the column alone is worked out once here; each row then reads
  // two lattice rows per octave, and the power curve becomes a table of thresholds. The arithmetic is the one of
  // a pixel-by-pixel evaluation, in the same order, so the picture is the same to the bit.
  const int cells = std::max(1, int(r.param));
  const float contrast = std::max(r.param2, 0.01f);
  int period = cells;
  for (int o = 0; o < 4; ++o, period *= 2) {
    Octave oc;
    oc.period = period;
    oc.seed = r.seed + uint32_t(o) * 977u;
    oc.ix.resize(size_t(n_));
    oc.sx.resize(size_t(n_) + 3);  // read four at a time
    for (int x = 0; x < n_; ++x) {
      float u = float(x) / float(n_) * float(cells);
      for (int k = 0; k < o; ++k) u *= 2;
      oc.sx[size_t(x)] = smoothFraction(u, oc.ix[size_t(x)]);
      oc.ix[size_t(x)] = ((oc.ix[size_t(x)] % period) + period) % period;
    }
    // The lattice, one extra column repeating the first (the cell right of the last wraps).
    oc.lattice.resize(size_t(period) * size_t(period + 1));
    for (int y = 0; y < period; ++y)
      for (int x = 0; x <= period; ++x) oc.lattice[size_t(y) * size_t(period + 1) + size_t(x)] = lattice(x, y, period, oc.seed);
    octaves_.push_back(std::move(oc));
  }
  // thresholds_[k - 1]: the smallest s in [0, 1] whose level is at least k (found among the floats, in order).
  thresholds_.assign(255, std::numeric_limits<float>::infinity());
  const uint32_t one = std::bit_cast<uint32_t>(1.0f);
  for (uint32_t k = 1; k <= 255; ++k) {
    if (noiseLevel(1.0f, contrast) < k) break;
    uint32_t lo = 0, hi = one;  // level(lo) may be below k, level(hi) is not
    if (noiseLevel(0.0f, contrast) >= k) hi = 0;
    while (lo < hi) {
      const uint32_t mid = lo + (hi - lo) / 2;
      if (noiseLevel(std::bit_cast<float>(mid), contrast) >= k) hi = mid;
      else lo = mid + 1;
    }
    thresholds_[k - 1] = std::bit_cast<float>(hi);
  }
  // Where to start counting thresholds for a value: those at or below each 1/kBuckets step.
  levelAt_.resize(kBuckets + 1);
  for (int b = 0; b <= kBuckets; ++b)
    levelAt_[size_t(b)] = uint8_t(std::upper_bound(thresholds_.begin(), thresholds_.end(), float(b) / float(kBuckets)) -
                                  thresholds_.begin());
}

bool TextureMaker::step(int64_t pixels) {
  if (done()) return true;
  if (recipe_.kind == TextureRecipe::Kind::StarField) {
    rows(0, n_);
    row_ = n_;
    return true;
  }
  const int64_t want = std::max<int64_t>(1, pixels / std::max(n_, 1));
  const int end = int(std::min<int64_t>(n_, int64_t(row_) + want));
  rows(row_, end);
  row_ = end;
  return done();
}

void TextureMaker::noiseRows(int y0, int y1) {
  const int n = n_;
  const float contrast = std::max(recipe_.param2, 0.01f);
  const int cells = std::max(1, int(recipe_.param));
  const float* th = thresholds_.data();
  sums_.resize(size_t(n) + 3);
  for (int y = y0; y < y1; ++y) {
    float sy[4];
    const float* top[4];
    const float* bottom[4];
    float v = float(y) / float(n) * float(cells);
    for (size_t o = 0; o < 4; ++o, v *= 2) {
      const Octave& oc = octaves_[o];
      int iy = 0;
      sy[o] = smoothFraction(v, iy);
      const int p = oc.period;
      iy = ((iy % p) + p) % p;
      top[o] = oc.lattice.data() + size_t(iy) * size_t(p + 1);
      bottom[o] = oc.lattice.data() + size_t((iy + 1) % p) * size_t(p + 1);
    }
    // Four pixels at a time: the same single-precision operations in the same order as one at a time.
    const float norm = 0.5f + 0.25f + 0.125f + 0.0625f;
    for (int x = 0; x < n; x += 4) {
      __m128 s = _mm_setzero_ps();
      float amp = 0.5f;
      for (size_t o = 0; o < 4; ++o, amp *= 0.5f) {
        const Octave& oc = octaves_[o];
        int ix[4];
        for (int k = 0; k < 4; ++k) ix[k] = oc.ix[size_t(std::min(x + k, n - 1))];
        const float* t = top[o];
        const float* bt = bottom[o];
        const __m128 a = _mm_setr_ps(t[ix[0]], t[ix[1]], t[ix[2]], t[ix[3]]);
        const __m128 b = _mm_setr_ps(t[ix[0] + 1], t[ix[1] + 1], t[ix[2] + 1], t[ix[3] + 1]);
        const __m128 c = _mm_setr_ps(bt[ix[0]], bt[ix[1]], bt[ix[2]], bt[ix[3]]);
        const __m128 d = _mm_setr_ps(bt[ix[0] + 1], bt[ix[1] + 1], bt[ix[2] + 1], bt[ix[3] + 1]);
        const __m128 sx = _mm_loadu_ps(oc.sx.data() + x);
        const __m128 upper = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), sx));
        const __m128 lower = _mm_add_ps(c, _mm_mul_ps(_mm_sub_ps(d, c), sx));
        const __m128 value = _mm_add_ps(upper, _mm_mul_ps(_mm_sub_ps(lower, upper), _mm_set1_ps(sy[o])));
        s = _mm_add_ps(s, _mm_mul_ps(value, _mm_set1_ps(amp)));
      }
      _mm_storeu_ps(sums_.data() + x, _mm_div_ps(s, _mm_set1_ps(norm)));
    }
    uint32_t* out = px_.data() + size_t(y) * size_t(n);
    for (int x = 0; x < n; ++x) {
      const float s = sums_[size_t(x)];
      uint32_t level;
      if (s >= 0.0f && s <= 1.0f) {
        // s * kBuckets is exact (a power of two): the bucket's count is of thresholds at or below s.
        level = levelAt_[size_t(s * float(kBuckets))];
        while (level < 255 && th[level] <= s) ++level;
      } else {
        level = noiseLevel(s, contrast);
      }
      out[x] = (level << 24) | 0x00ffffffu;
    }
  }
}

void TextureMaker::rows(int y0, int y1) {
  const TextureRecipe& r = recipe_;
  const int n = n_;
  const float half = float(n) * 0.5f;
  auto at = [&](int x, int y) -> uint32_t& { return px_[size_t(y) * size_t(n) + size_t(x)]; };

  switch (r.kind) {
    case TextureRecipe::Kind::GlowDisc: {
      const float k = std::max(r.param, 0.1f);
      for (int y = y0; y < y1; ++y)
        for (int x = 0; x < n; ++x) {
          float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
          float d = std::sqrt(dx * dx + dy * dy);
          float a = d < 1 ? std::exp(-d * d * k) * std::min(1.0f, (1 - d) * 4) : 0;
          at(x, y) = alphaPixel(a);
        }
      break;
    }
    case TextureRecipe::Kind::Ring: {
      const float t = std::clamp(r.param, 0.02f, 1.0f);
      const float mid = 1 - t * 0.5f - 2.0f / float(n);
      for (int y = y0; y < y1; ++y)
        for (int x = 0; x < n; ++x) {
          float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
          float d = std::sqrt(dx * dx + dy * dy);
          float e = std::fabs(d - mid) / (t * 0.5f);
          at(x, y) = alphaPixel(e < 1 ? (1 - e * e) * (1 - e * e) : 0);
        }
      break;
    }
    case TextureRecipe::Kind::Noise: noiseRows(y0, y1); break;
    case TextureRecipe::Kind::Stripes: {
      const float count = std::max(1.0f, std::round(r.param));
      const float duty = std::clamp(r.param2, 0.05f, 0.95f);
      for (int y = y0; y < y1; ++y)
        for (int x = 0; x < n; ++x) {
          // Diagonal phase that repeats across the tile's width and height alike.
          float ph = (float(x) + float(y)) / float(n) * count;
          ph -= std::floor(ph);
          float edge = 1.5f * count / float(n);  // about one pixel of soft edge
          float a = std::clamp((duty - ph) / edge + 0.5f, 0.0f, 1.0f) * std::clamp(ph / edge + 0.5f, 0.0f, 1.0f);
          at(x, y) = alphaPixel(a);
        }
      break;
    }
    case TextureRecipe::Kind::Grid: {
      const int cells = std::max(1, int(r.param));
      const float lw = std::max(r.param2, 0.5f);
      const float cell = float(n) / float(cells);
      for (int y = y0; y < y1; ++y)
        for (int x = 0; x < n; ++x) {
          float fx = std::fmod(float(x) + 0.5f, cell), fy = std::fmod(float(y) + 0.5f, cell);
          float dx = std::min(fx, cell - fx), dy = std::min(fy, cell - fy);
          float d = std::min(dx, dy);
          at(x, y) = alphaPixel(std::clamp(1 - (d - lw * 0.5f), 0.0f, 1.0f));
        }
      break;
    }
    case TextureRecipe::Kind::StarField: {
      // Stars spill across rows (and wrap): made in one go.
      const int stars = std::max(1, int(r.param * float(n) * float(n) / 10000.0f));
      for (int s = 0; s < stars; ++s) {
        uint32_t h = hash32(r.seed * 2654435761u + uint32_t(s) * 40503u);
        float cx = float(h & 0xffff) / 65536.0f * float(n);
        float cy = float((h >> 16) & 0xffff) / 65536.0f * float(n);
        uint32_t h2 = hash32(h);
        float bright = 0.35f + 0.65f * float(h2 & 0xff) / 255.0f;
        float rad = (h2 >> 8) % 11 == 0 ? 2.2f : ((h2 >> 8) % 3 == 0 ? 1.3f : 0.8f);
        int r0 = int(std::ceil(rad + 1));
        for (int oy = -r0; oy <= r0; ++oy)
          for (int ox = -r0; ox <= r0; ++ox) {
            int ix = int(std::floor(cx)) + ox, iy = int(std::floor(cy)) + oy;
            float dx = float(ix) + 0.5f - cx, dy = float(iy) + 0.5f - cy;
            float d = std::sqrt(dx * dx + dy * dy) / rad;
            if (d >= 1) continue;
            float a = bright * (1 - d) * (1 - d);
            // Wrap so stars near an edge continue on the opposite side of the tile.
            uint32_t& p = at(((ix % n) + n) % n, ((iy % n) + n) % n);
            float old = float(p >> 24) / 255.0f;
            p = alphaPixel(std::max(old, a));
          }
      }
      break;
    }
  }
}

}  // namespace ke

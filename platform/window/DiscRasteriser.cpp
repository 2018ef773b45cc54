#include "platform/window/DiscRasteriser.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/window/BandWorkers.h"

namespace window {
namespace {

// A straight colour (0..255 channels) at coverage `alpha` (0..1), worked out for src-over: its
// alpha and premultiplied channels as bytes (a == 0: nothing to draw).
struct Solid {
  uint32_t a = 0, sr = 0, sg = 0, sb = 0;
};

[[gnu::always_inline]] inline Solid solid(float r, float g, float b, float alpha) {
  if (alpha <= 0.0f) return {};
  if (alpha > 1.0f) alpha = 1.0f;
  const uint32_t a = static_cast<uint32_t>(alpha * 255.0f + 0.5f);
  if (a == 0) return {};
  return {a, static_cast<uint32_t>(r * alpha + 0.5f), static_cast<uint32_t>(g * alpha + 0.5f),
          static_cast<uint32_t>(b * alpha + 0.5f)};
}

// src-over of a worked-out colour.
[[gnu::always_inline]] inline void blend(uint32_t& dst, const Solid& s) {
  if (s.a == 0) return;
  if (s.a == 255u) {
    // Opaque: what was there is covered (the general formula below gives the same).
    dst = 0xFF000000u | s.sr << 16 | s.sg << 8 | s.sb;
    return;
  }
  const uint32_t inv = 255u - s.a;
  const uint32_t d = dst;
  const uint32_t da = d >> 24, dr = (d >> 16) & 255u, dg = (d >> 8) & 255u, db = d & 255u;
  const uint32_t oa = s.a + (da * inv + 127) / 255;
  const uint32_t orr = std::min(255u, s.sr + (dr * inv + 127) / 255);
  const uint32_t og = std::min(255u, s.sg + (dg * inv + 127) / 255);
  const uint32_t ob = std::min(255u, s.sb + (db * inv + 127) / 255);
  dst = (std::min(255u, oa) << 24) | (orr << 16) | (og << 8) | ob;
}

// src-over of a straight colour (0..255 channels) at coverage `alpha` (0..1).
[[gnu::always_inline]] inline void blend(uint32_t& dst, float r, float g, float b, float alpha) {
  blend(dst, solid(r, g, b, alpha));
}

// The light: from the upper left and toward the viewer (normalised).
constexpr float kLx = -0.42f, kLy = -0.52f, kLz = 0.74f;

// What drawing a disc starts from: its colour (0..255 channels), its opacity and the clip kept
// to the target.
struct DiscStart {
  float cr, cg, cb, opacity;
  int clipX0, clipY0, clipX1, clipY1;
};

DiscStart startDisc(const PixelBuffer& target, const Disc& disc, const PixelRect& clip) {
  return {std::clamp(disc.r, 0.0f, 1.0f) * 255.0f,
          std::clamp(disc.g, 0.0f, 1.0f) * 255.0f,
          std::clamp(disc.b, 0.0f, 1.0f) * 255.0f,
          std::min(disc.a, 1.0f),
          std::max(0, clip.x0),
          std::max(0, clip.y0),
          std::min(target.width, clip.x1),
          std::min(target.height, clip.y1)};
}

// The pixels a disc of more than one pixel may touch inside the clip, and what its rows need:
// whether it is shaded, and the squared distances from its centre where its edge begins and ends.
struct DiscRows {
  int x0, x1, y0, y1;
  bool shaded;
  float inverseRadius, outer, inner;
};

// False when the disc touches nothing inside the clip.
bool rowsOf(const DiscStart& start, const Disc& disc, DiscRows& rows) {
  const float radius = disc.radius;
  rows.x0 = std::max(start.clipX0, static_cast<int>(std::floor(disc.x - radius - 0.5f)));
  rows.x1 = std::min(start.clipX1 - 1, static_cast<int>(std::ceil(disc.x + radius + 0.5f)));
  rows.y0 = std::max(start.clipY0, static_cast<int>(std::floor(disc.y - radius - 0.5f)));
  rows.y1 = std::min(start.clipY1 - 1, static_cast<int>(std::ceil(disc.y + radius + 0.5f)));
  if (rows.x0 > rows.x1 || rows.y0 > rows.y1) return false;
  rows.shaded = radius >= 2.0f;
  rows.inverseRadius = 1.0f / radius;
  rows.outer = (radius + 0.5f) * (radius + 0.5f);
  rows.inner = radius > 0.5f ? (radius - 0.5f) * (radius - 0.5f) : 0.0f;
  return true;
}

}  // namespace

PixelRect discBounds(const Disc& disc) {
  if (!(disc.radius > 0.0f) || !(disc.a > 0.0f) || !std::isfinite(disc.x) ||
      !std::isfinite(disc.y) || !std::isfinite(disc.radius))
    return {};
  const float radius = disc.radius;
  // Far beyond any buffer, kept inside int.
  const auto pixel = [](float v) { return static_cast<int>(std::clamp(v, -1.0e8f, 1.0e8f)); };
  if (radius < 0.75f) {
    const int px = pixel(std::floor(disc.x));
    const int py = pixel(std::floor(disc.y));
    return {px, py, px + 1, py + 1};
  }
  return {pixel(std::floor(disc.x - radius - 0.5f)), pixel(std::floor(disc.y - radius - 0.5f)),
          pixel(std::ceil(disc.x + radius + 0.5f)) + 1,
          pixel(std::ceil(disc.y + radius + 0.5f)) + 1};
}

void drawDisc(PixelBuffer& target, const Disc& disc) {
  drawDisc(target, disc, PixelRect{0, 0, target.width, target.height});
}

void drawDisc(PixelBuffer& target, const Disc& disc, const PixelRect& clip) {
  if (!(disc.radius > 0.0f) || !(disc.a > 0.0f) || !std::isfinite(disc.x) || !std::isfinite(disc.y))
    return;
  const DiscStart start = startDisc(target, disc, clip);
  const auto [cr, cg, cb, opacity, clipX0, clipY0, clipX1, clipY1] = start;
  const float radius = disc.radius;

  if (radius < 0.75f) {
    // One pixel, its coverage the disc's area (a pixel is 1 x 1).
    const int px = static_cast<int>(std::floor(disc.x));
    const int py = static_cast<int>(std::floor(disc.y));
    if (px < clipX0 || py < clipY0 || px >= clipX1 || py >= clipY1) return;
    const float area = std::min(1.0f, 3.14159265f * radius * radius + 0.25f);
    blend(target.row(py)[px], cr, cg, cb, area * opacity);
    return;
  }

  DiscRows rows;
  if (!rowsOf(start, disc, rows)) return;
  const auto [x0, x1, y0, y1, shaded, inverseRadius, outer, inner] = rows;
  for (int y = y0; y <= y1; ++y) {
    const float dy = static_cast<float>(y) + 0.5f - disc.y;
    const float dy2 = dy * dy;
    if (dy2 >= outer) continue;
    uint32_t* row = target.row(y);
    for (int x = x0; x <= x1; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - disc.x;
      const float d2 = dx * dx + dy2;
      if (d2 >= outer) continue;
      float coverage = 1.0f;
      if (d2 > inner) coverage = std::clamp(radius + 0.5f - std::sqrt(d2), 0.0f, 1.0f);
      if (!shaded) {
        blend(row[x], cr, cg, cb, coverage * opacity);
        continue;
      }
      // The sphere's normal at this point of the disc, lit by kL: ambient plus diffuse (the
      // disc's centre, facing the viewer, shows the colour itself), and a small highlight.
      const float nx = dx * inverseRadius, ny = dy * inverseRadius;
      const float nz2 = 1.0f - nx * nx - ny * ny;
      const float nz = nz2 > 0.0f ? std::sqrt(nz2) : 0.0f;
      const float diffuse = std::max(0.0f, nx * kLx + ny * kLy + nz * kLz);
      const float light = 0.5f + (0.5f / kLz) * diffuse;
      const float highlight = diffuse > 0.93f ? (diffuse - 0.93f) * 6.0f : 0.0f;
      const float r = std::min(255.0f, cr * light + 255.0f * highlight);
      const float g = std::min(255.0f, cg * light + 255.0f * highlight);
      const float b = std::min(255.0f, cb * light + 255.0f * highlight);
      blend(row[x], r, g, b, coverage * opacity);
    }
  }
}

namespace {

// What drawing a flat disc of more than a pixel starts from: its colour (0..255 channels), the
// pixels it may touch within the clip, the squared distances from its centre where its edge
// begins and ends, and its colour where it covers a pixel whole.
struct Flat {
  float cr, cg, cb, opacity, reach, outer, inner;
  int x0, x1, y0, y1;
  Solid whole;
};

// Works out `flat`; false when there is nothing more to draw (a disc smaller than a pixel is
// drawn here, as its one pixel).
[[gnu::always_inline]] inline bool startFlat(const PixelSpan& target, const Disc& disc,
                                             Flat& flat) {
  if (!target.data || !(disc.radius > 0.0f) || !(disc.a > 0.0f) || !std::isfinite(disc.x) ||
      !std::isfinite(disc.y))
    return false;
  flat.cr = std::clamp(disc.r, 0.0f, 1.0f) * 255.0f;
  flat.cg = std::clamp(disc.g, 0.0f, 1.0f) * 255.0f;
  flat.cb = std::clamp(disc.b, 0.0f, 1.0f) * 255.0f;
  flat.opacity = std::min(disc.a, 1.0f);
  const float radius = disc.radius;
  if (radius < 0.75f) {
    const int px = static_cast<int>(std::floor(disc.x));
    const int py = static_cast<int>(std::floor(disc.y));
    if (px < target.x0 || py < target.y0 || px >= target.x1 || py >= target.y1) return false;
    const float area = std::min(1.0f, 3.14159265f * radius * radius + 0.25f);
    blend(target.data[static_cast<ptrdiff_t>(py) * target.strideWords + px], flat.cr, flat.cg,
          flat.cb, area * flat.opacity);
    return false;
  }
  flat.x0 = std::max(target.x0, static_cast<int>(std::floor(disc.x - radius - 0.5f)));
  flat.x1 = std::min(target.x1 - 1, static_cast<int>(std::ceil(disc.x + radius + 0.5f)));
  flat.y0 = std::max(target.y0, static_cast<int>(std::floor(disc.y - radius - 0.5f)));
  flat.y1 = std::min(target.y1 - 1, static_cast<int>(std::ceil(disc.y + radius + 0.5f)));
  if (flat.x0 > flat.x1 || flat.y0 > flat.y1) return false;
  flat.reach = radius + 0.5f;
  flat.outer = (radius + 0.5f) * (radius + 0.5f);
  flat.inner = radius > 0.5f ? (radius - 0.5f) * (radius - 0.5f) : 0.0f;
  flat.whole = solid(flat.cr, flat.cg, flat.cb, 1.0f * flat.opacity);
  return true;
}

// drawFlatDisc with each row y kept to the columns columns(y) gives ([first, last], within the
// clip): every pixel drawn gets what drawFlatDisc gives it, as a clip narrower in x would.
template <class Columns>
[[gnu::always_inline]] inline void flatDisc(const PixelSpan& target, const Disc& disc,
                                            Columns columns) {
  Flat f;
  if (!startFlat(target, disc, f)) return;
  const auto [cr, cg, cb, opacity, reach, outer, inner, x0, x1, y0, y1, whole] = f;
  // Inside the edge the coverage is whole: one colour, worked out once. A row's pixels inside
  // the edge are one run (the distance grows with |dx| through every rounding), found from both
  // ends; the edge pixels on either side are blended one by one.
  const uint32_t opaque = 0xFF000000u | whole.sr << 16 | whole.sg << 8 | whole.sb;
  for (int y = y0; y <= y1; ++y) {
    const float dy = static_cast<float>(y) + 0.5f - disc.y;
    const float dy2 = dy * dy;
    if (dy2 >= outer) continue;
    const auto [from, to] = columns(y);
    const int rowX0 = std::max(x0, from), rowX1 = std::min(x1, to);
    if (rowX0 > rowX1) continue;
    uint32_t* line = target.data + static_cast<ptrdiff_t>(y) * target.strideWords;
    // Blends pixel x when it lies on the edge; true when it lies inside it.
    const auto edge = [&](int x) __attribute__((always_inline)) {
      const float dx = static_cast<float>(x) + 0.5f - disc.x;
      const float d2 = dx * dx + dy2;
      if (d2 >= outer) return false;
      if (d2 <= inner) return true;
      blend(line[x], cr, cg, cb, std::clamp(reach - std::sqrt(d2), 0.0f, 1.0f) * opacity);
      return false;
    };
    int first = rowX0;
    while (first <= rowX1 && !edge(first)) ++first;
    int last = rowX1;
    while (last > first && !edge(last)) --last;
    if (first > last) continue;
    if (whole.a == 255u) {
      std::fill(line + first, line + last + 1, opaque);
    } else {
      for (int x = first; x <= last; ++x) blend(line[x], whole);
    }
  }
}

#if defined(__SSE2__)
// solid() lane by lane: a straight colour (0..255 channels) at coverage `alpha` (0..1, no more)
// as pixels of bytes (alpha and premultiplied channels), all 0 where alpha rounds to 0.
[[gnu::always_inline]] inline __m128i solidLanes(__m128 alpha, __m128 r, __m128 g, __m128 b) {
  const __m128 full = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
  const __m128i a = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(alpha, full), half));
  const __m128i live = _mm_cmpgt_epi32(a, _mm_setzero_si128());
  const auto channel = [&](__m128 c) {
    return _mm_and_si128(_mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(c, alpha), half)), live);
  };
  return _mm_or_si128(_mm_or_si128(_mm_slli_epi32(a, 24), _mm_slli_epi32(channel(r), 16)),
                      _mm_or_si128(_mm_slli_epi32(channel(g), 8), channel(b)));
}

// blend() lane by lane, in 16-bit integer lanes: each channel s + (d * (255 - a) + 127) / 255, at
// most 255, where (v * 0x8081) >> 23 is v / 255 for every v below 65536. A source of 0 leaves
// the pixel as it was.
[[gnu::always_inline]] inline __m128i blendLanes(__m128i dst, __m128i source) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i full16 = _mm_set1_epi16(255), round16 = _mm_set1_epi16(127);
  const __m128i by255 = _mm_set1_epi16(static_cast<short>(0x8081));
  const auto blendHalf = [&](__m128i d, __m128i s) {
    const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m128i product = _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full16, sa)), round16);
    return _mm_add_epi16(s, _mm_srli_epi16(_mm_mulhi_epu16(product, by255), 7));
  };
  const __m128i low = blendHalf(_mm_unpacklo_epi8(dst, zero), _mm_unpacklo_epi8(source, zero));
  const __m128i high = blendHalf(_mm_unpackhi_epi8(dst, zero), _mm_unpackhi_epi8(source, zero));
  return _mm_packus_epi16(low, high);
}

// Lanes chosen by the bits of the index, all ones each.
alignas(16) constexpr uint32_t kLaneMasks[16][4] = {
    {0, 0, 0, 0},     {~0u, 0, 0, 0},     {0, ~0u, 0, 0},     {~0u, ~0u, 0, 0},
    {0, 0, ~0u, 0},   {~0u, 0, ~0u, 0},   {0, ~0u, ~0u, 0},   {~0u, ~0u, ~0u, 0},
    {0, 0, 0, ~0u},   {~0u, 0, 0, ~0u},   {0, ~0u, 0, ~0u},   {~0u, ~0u, 0, ~0u},
    {0, 0, ~0u, ~0u}, {~0u, 0, ~0u, ~0u}, {0, ~0u, ~0u, ~0u}, {~0u, ~0u, ~0u, ~0u}};

// Blends `source` over the pixels x .. x + 3 of `line` that lie in [from, to) (the others are
// neither read nor written).
[[gnu::always_inline]] inline void blendFour(uint32_t* line, int x, int from, int to,
                                             __m128i source) {
  if (x >= from && x + 4 <= to) {
    __m128i* pixels = reinterpret_cast<__m128i*>(line + x);
    _mm_storeu_si128(pixels, blendLanes(_mm_loadu_si128(pixels), source));
    return;
  }
  const int a = std::max(x, from), b = std::min(x + 4, to);
  if (a >= b) return;
  uint32_t spare[4] = {0, 0, 0, 0};
  std::copy(line + a, line + b, spare + (a - x));
  const __m128i blended =
      blendLanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(spare)), source);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(spare), blended);
  std::copy(spare + (a - x), spare + (b - x), line + a);
}
#endif

// flatDisc, four pixels of a row at a time where the machine has SSE2: its edge pixels worked out
// lane by lane with the same float operations in the same order (no fused ones), the clamps as
// min/max, and blend() as 16-bit integer lanes, so every pixel gets exactly what flatDisc gives
// it. A row's edge pixels are found from both ends four at a time up to its inside run, which is
// filled (or blended four at a time) with the one worked-out colour.
template <class Columns>
[[gnu::always_inline]] inline void flatDiscWide(const PixelSpan& target, const Disc& disc,
                                                Columns columns) {
#if !defined(__SSE2__)
  flatDisc(target, disc, columns);
#else
  Flat f;
  if (!startFlat(target, disc, f)) return;
  const auto [cr, cg, cb, opacity, reach, outer, inner, x0, x1, y0, y1, whole] = f;
  if (whole.a == 0) return;  // every pixel's coverage is at most the whole one
  const uint32_t opaque = 0xFF000000u | whole.sr << 16 | whole.sg << 8 | whole.sb;
  const __m128i wholeLanes =
      _mm_set1_epi32(static_cast<int>(whole.a << 24 | whole.sr << 16 | whole.sg << 8 | whole.sb));
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f);
  const __m128 vOuter = _mm_set1_ps(outer), vInner = _mm_set1_ps(inner);
  const __m128 vReach = _mm_set1_ps(reach), vOpacity = _mm_set1_ps(opacity);
  const __m128 vCx = _mm_set1_ps(disc.x);
  const __m128 vR = _mm_set1_ps(cr), vG = _mm_set1_ps(cg), vB = _mm_set1_ps(cb);
  const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
  for (int y = y0; y <= y1; ++y) {
    const float dy = static_cast<float>(y) + 0.5f - disc.y;
    const float dy2 = dy * dy;
    if (dy2 >= outer) continue;
    const auto [from, to] = columns(y);
    const int rowX0 = std::max(x0, from), rowX1 = std::min(x1, to);
    if (rowX0 > rowX1) continue;
    uint32_t* line = target.data + static_cast<ptrdiff_t>(y) * target.strideWords;
    const __m128 vDy2 = _mm_set1_ps(dy2);
    // Pixels x .. x + 3 (those in `keep`): blends the ones on the edge, all of them (`side` 0),
    // or only those left (-1) or right (1) of the ones inside the edge; gives the ones inside (a
    // bit each, one run).
    const auto four = [&](int x, __m128 keep, int side) __attribute__((always_inline)) {
      const __m128i xs = _mm_add_epi32(_mm_set1_epi32(x), lanes);
      const __m128 dx = _mm_sub_ps(_mm_add_ps(_mm_cvtepi32_ps(xs), half), vCx);
      const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), vDy2);
      const __m128 onEdge = _mm_cmpgt_ps(d2, vInner);
      const __m128 within = _mm_and_ps(_mm_cmplt_ps(d2, vOuter), keep);
      const int inside = _mm_movemask_ps(_mm_andnot_ps(onEdge, within));
      int edge = _mm_movemask_ps(_mm_and_ps(onEdge, within));
      if (inside != 0 && side < 0) edge &= (1 << __builtin_ctz(inside)) - 1;
      if (inside != 0 && side > 0) edge &= -(2 << (31 - __builtin_clz(inside)));
      if (edge != 0) {
        const __m128 coverage =
            _mm_min_ps(_mm_max_ps(_mm_sub_ps(vReach, _mm_sqrt_ps(d2)), zero), one);
        const __m128 alpha =
            _mm_and_ps(_mm_mul_ps(coverage, vOpacity),
                       _mm_load_ps(reinterpret_cast<const float*>(kLaneMasks[edge])));
        blendFour(line, x, target.x0, target.x1, solidLanes(alpha, vR, vG, vB));
      }
      return inside;
    };
    // From the left up to the first pixel inside the edge (and on to the last, when the four
    // reach the row's end).
    int first = rowX1 + 1, last = INT_MIN;
    const __m128i endLanes = _mm_set1_epi32(rowX1 + 1);
    for (int x = rowX0; x <= rowX1; x += 4) {
      const bool end = x + 3 >= rowX1;
      const __m128 keep =
          _mm_castsi128_ps(_mm_cmplt_epi32(_mm_add_epi32(_mm_set1_epi32(x), lanes), endLanes));
      const int inside = four(x, keep, end ? 0 : -1);
      if (inside != 0) {
        first = x + __builtin_ctz(inside);
        if (end) last = x + 31 - __builtin_clz(inside);
        break;
      }
    }
    if (first > rowX1) continue;
    // From the right down to the last one.
    if (last < first) {
      last = first;
      const __m128i firstLanes = _mm_set1_epi32(first);
      for (int x = rowX1 - 3;; x -= 4) {
        const __m128 keep =
            _mm_castsi128_ps(_mm_cmpgt_epi32(_mm_add_epi32(_mm_set1_epi32(x), lanes), firstLanes));
        const int inside = four(x, keep, 1);
        if (inside != 0) {
          last = x + 31 - __builtin_clz(inside);
          break;
        }
        if (x <= first + 1) break;
      }
    }
    if (whole.a == 255u) {
      std::fill(line + first, line + last + 1, opaque);
      continue;
    }
    int x = first;
    for (; x + 4 <= last + 1; x += 4) {
      __m128i* pixels = reinterpret_cast<__m128i*>(line + x);
      _mm_storeu_si128(pixels, blendLanes(_mm_loadu_si128(pixels), wholeLanes));
    }
    for (; x <= last; ++x) blend(line[x], whole);
  }
#endif
}

}  // namespace

void drawFlatDisc(const PixelSpan& target, const Disc& disc) {
  flatDisc(target, disc, [](int) { return std::pair{INT_MIN, INT_MAX}; });
}

void drawFlatDiscWide(const PixelSpan& target, const Disc& disc) {
  flatDiscWide(target, disc, [](int) { return std::pair{INT_MIN, INT_MAX}; });
}

namespace {

// One bit a pixel of a span: the pixels an opaque disc drawn later fills whole, so that nothing
// drawn before can show there.
class Covered {
 public:
  void reset(const PixelSpan& span) {
    x0_ = span.x0;
    y0_ = span.y0;
    wordsPerRow_ = (span.x1 - span.x0 + 63) / 64;
    bits_.assign(static_cast<size_t>(wordsPerRow_) * static_cast<size_t>(span.y1 - span.y0), 0);
  }
  // Columns [xa, xb] (inside the span) as words of a row and the bits of the first and last.
  struct Columns {
    int w0, w1;
    uint64_t first, last;
    // The bits of word w (from w0 to w1).
    uint64_t bits(int w) const {
      return (w == w0 ? first : ~uint64_t{0}) & (w == w1 ? last : ~uint64_t{0});
    }
  };
  Columns columns(int xa, int xb) const {
    const int a = xa - x0_, b = xb - x0_;
    return {a >> 6, b >> 6, ~uint64_t{0} << (a & 63), ~uint64_t{0} >> (63 - (b & 63))};
  }
  // Whether every pixel of `columns` in row y is covered.
  bool all(int y, const Columns& columns) const {
    const uint64_t* row = rowOf(y);
    for (int w = columns.w0; w <= columns.w1; ++w)
      if (~row[w] & columns.bits(w)) return false;
    return true;
  }
  // Whether every pixel [xa, xb] of row y (inside the span) is covered.
  bool all(int y, int xa, int xb) const { return all(y, columns(xa, xb)); }
  // The first and last pixels of [xa, xb] in row y that are not covered; first > last when
  // every one is.
  std::pair<int, int> open(int y, int xa, int xb) const {
    const uint64_t* row = rowOf(y);
    const Columns c = columns(xa, xb);
    int first = INT_MAX, last = INT_MIN;
    for (int w = c.w0; w <= c.w1; ++w)
      if (const uint64_t bits = ~row[w] & c.bits(w)) {
        first = (w << 6) + __builtin_ctzll(bits);
        break;
      }
    if (first == INT_MAX) return {1, 0};
    for (int w = c.w1; w >= first >> 6; --w)
      if (const uint64_t bits = ~row[w] & c.bits(w)) {
        last = (w << 6) + 63 - __builtin_clzll(bits);
        break;
      }
    return {first + x0_, last + x0_};
  }
  void cover(int y, int xa, int xb) {
    uint64_t* row = rowOf(y);
    const Columns c = columns(xa, xb);
    for (int w = c.w0; w <= c.w1; ++w) row[w] |= c.bits(w);
  }

 private:
  uint64_t* rowOf(int y) {
    return bits_.data() + static_cast<size_t>(y - y0_) * static_cast<size_t>(wordsPerRow_);
  }
  const uint64_t* rowOf(int y) const {
    return bits_.data() + static_cast<size_t>(y - y0_) * static_cast<size_t>(wordsPerRow_);
  }
  int x0_ = 0, y0_ = 0, wordsPerRow_ = 0;
  std::vector<uint64_t> bits_;
};

// What of a run of discs can show in the picture: the pixels a disc drawn later fills whole in
// one opaque colour (setting them without reading them) are left to it. Each disc kept has, for
// each of its rows, the columns from its first to its last pixel not so filled.
struct Shown {
  struct Kept {
    uint32_t disc;
    int y0;       // its first row
    size_t rows;  // where its rows' columns start in `columns`
  };
  std::vector<Kept> kept;  // nearest first
  std::vector<std::pair<int, int>> columns;
  Covered covered;
};

// Looks at `candidates` (indices into `discs`, in drawing order) nearest first: a disc keeps the
// rows with a pixel it may touch not yet filled whole, from the first such pixel to the last;
// an opaque one then marks the pixels it surely fills whole (a little inside its edge, so that
// rounding never counts a pixel it only blends).
void findShown(const PixelSpan& target, const std::vector<Disc>& discs,
               const std::vector<uint32_t>& candidates, Shown& shown) {
  shown.kept.clear();
  shown.columns.clear();
  Covered& covered = shown.covered;
  covered.reset(target);
  for (size_t k = candidates.size(); k-- > 0;) {
    const Disc& disc = discs[candidates[k]];
    if (!(disc.radius > 0.0f) || !(disc.a > 0.0f) || !std::isfinite(disc.x) ||
        !std::isfinite(disc.y))
      continue;
    const float radius = disc.radius;
    if (radius < 0.75f) {
      const int px = static_cast<int>(std::floor(disc.x));
      const int py = static_cast<int>(std::floor(disc.y));
      if (px < target.x0 || py < target.y0 || px >= target.x1 || py >= target.y1) continue;
      if (!covered.all(py, px, px)) shown.kept.push_back({candidates[k], py, 0});
      continue;
    }
    // drawFlatDisc's rows and columns.
    const int x0 = std::max(target.x0, static_cast<int>(std::floor(disc.x - radius - 0.5f)));
    const int x1 = std::min(target.x1 - 1, static_cast<int>(std::ceil(disc.x + radius + 0.5f)));
    const int y0 = std::max(target.y0, static_cast<int>(std::floor(disc.y - radius - 0.5f)));
    const int y1 = std::min(target.y1 - 1, static_cast<int>(std::ceil(disc.y + radius + 0.5f)));
    if (x0 > x1 || y0 > y1) continue;
    const float outer = (radius + 0.5f) * (radius + 0.5f);
    const float inner = radius > 0.5f ? (radius - 0.5f) * (radius - 0.5f) : 0.0f;
    const bool opaque = solid(255.0f, 255.0f, 255.0f, 1.0f * std::min(disc.a, 1.0f)).a == 255u;
    // Squared distances are compared with a margin far above the rounding of drawFlatDisc's.
    const double slack = 1e-4 * (static_cast<double>(outer) + 1.0);
    const double cx = static_cast<double>(disc.x) - 0.5;  // x + 0.5 - disc.x == x - cx
    // Whole columns below and above x, kept near the clip first (a huge disc's would not fit in
    // an int), without the library's floor and ceil.
    const auto below = [&](double x) {
      x = std::clamp(x, x0 - 1.0, x1 + 1.0);
      const int t = static_cast<int>(x);
      return t - (t > x);
    };
    const auto above = [&](double x) {
      x = std::clamp(x, x0 - 1.0, x1 + 1.0);
      const int t = static_cast<int>(x);
      return t + (t < x);
    };
    const size_t rows = shown.columns.size();
    shown.columns.resize(rows + static_cast<size_t>(y1 - y0 + 1));
    std::pair<int, int>* columns = shown.columns.data() + rows;
    // A row covered from x0 to x1 is covered wherever the disc reaches: told at once.
    const Covered::Columns box = covered.columns(x0, x1);
    bool any = false;
    for (int y = y0; y <= y1; ++y) {
      const float dy = static_cast<float>(y) + 0.5f - disc.y;
      const float dy2 = dy * dy;
      std::pair<int, int> open{1, 0};
      if (dy2 < outer && !covered.all(y, box)) {
        // Every pixel of the row it may touch, and a little more.
        const double reach = std::sqrt(static_cast<double>(outer) - dy2 + slack);
        const int xa = std::max(x0, below(cx - reach));
        const int xb = std::min(x1, above(cx + reach));
        if (xa <= xb) open = covered.open(y, xa, xb);
      }
      columns[y - y0] = open;
      if (open.first > open.second) continue;
      any = true;
      const double left = static_cast<double>(inner) - static_cast<double>(dy2) - slack;
      if (!opaque || !(left > 0)) continue;
      const double within = std::sqrt(left);
      const int xa = std::max(x0, above(cx - within));
      const int xb = std::min(x1, below(cx + within));
      if (xa <= xb) covered.cover(y, xa, xb);
    }
    if (any)
      shown.kept.push_back({candidates[k], y0, rows});
    else
      shown.columns.resize(rows);
  }
}

// The discs `shown` kept, in drawing order, each row to its columns.
void drawShown(const PixelSpan& target, const std::vector<Disc>& discs, const Shown& shown) {
  for (size_t k = shown.kept.size(); k-- > 0;) {
    const Shown::Kept& kept = shown.kept[k];
    const Disc& disc = discs[kept.disc];
    if (disc.radius < 0.75f) {
      drawFlatDisc(target, disc);
      continue;
    }
    const std::pair<int, int>* columns = shown.columns.data() + kept.rows;
    const int y0 = kept.y0;
    flatDiscWide(target, disc, [columns, y0](int y) { return columns[y - y0]; });
  }
}

// A run this long is looked over for what is hidden before it is drawn.
constexpr size_t kLookedOverFrom = 64;

}  // namespace

void drawFlatDiscs(const PixelSpan& target, const std::vector<Disc>& discs, BandWorkers& workers) {
  constexpr size_t kBandedFrom = 2048;
  if (discs.size() < kBandedFrom || workers.helpers() == 0 || target.y1 - target.y0 < 64) {
    if (discs.size() < kLookedOverFrom || !target.data || target.x0 >= target.x1 ||
        target.y0 >= target.y1) {
      for (const Disc& disc : discs) drawFlatDiscWide(target, disc);
      return;
    }
    static thread_local std::vector<uint32_t> all;
    static thread_local Shown shown;
    all.resize(discs.size());
    for (size_t i = 0; i < discs.size(); ++i) all[i] = static_cast<uint32_t>(i);
    findShown(target, discs, all, shown);
    drawShown(target, discs, shown);
    return;
  }
  const int bands = (workers.helpers() + 1) * 2;
  workers.run(bands, [&](int band) {
    PixelSpan part = target;
    part.y0 = target.y0 + (target.y1 - target.y0) * band / bands;
    part.y1 = target.y0 + (target.y1 - target.y0) * (band + 1) / bands;
    if (!part.data || part.x0 >= part.x1 || part.y0 >= part.y1) return;
    // A margin beyond the radius (the clip keeps each disc to the band's rows); a disc whose
    // place is not finite draws nothing anyway.
    static thread_local std::vector<uint32_t> reaching;
    static thread_local Shown shown;
    reaching.clear();
    for (size_t i = 0; i < discs.size(); ++i) {
      const Disc& disc = discs[i];
      if (!(disc.y + disc.radius + 2.0f < static_cast<float>(part.y0)) &&
          !(disc.y - disc.radius - 2.0f > static_cast<float>(part.y1)))
        reaching.push_back(static_cast<uint32_t>(i));
    }
    findShown(part, discs, reaching, shown);
    drawShown(part, discs, shown);
  });
}

void drawDiscWide(PixelBuffer& target, const Disc& disc, const PixelRect& clip) {
#if !defined(__SSE2__)
  drawDisc(target, disc, clip);
#else
  if (!(disc.radius > 0.0f) || !(disc.a > 0.0f) || !std::isfinite(disc.x) || !std::isfinite(disc.y))
    return;
  const float radius = disc.radius;
  if (radius < 0.75f) {
    drawDisc(target, disc, clip);  // one pixel
    return;
  }
  const DiscStart start = startDisc(target, disc, clip);
  const auto [cr, cg, cb, opacity, clipX0, clipY0, clipX1, clipY1] = start;
  // Only a pixel whose centre lies nearer than radius + 0.5 to the disc's centre gets anything:
  // x + 0.5 within radius + 0.5 of the centre's x, so x in (x - radius - 1, x + radius), and the
  // same for y. drawDisc's box (rowsOf) is a pixel wider on each side; kept to this one (widened
  // by more than the rounding of the distances), a small disc's row is one run of four lanes more
  // often and its empty rows are not visited.
  const float slack = 1.0f / 32 + (std::abs(disc.x) + std::abs(disc.y) + radius) * 1.0e-5f;
  // The integers just above and just below a place (far beyond any buffer, kept inside int).
  const auto above = [](float v) {
    v = std::clamp(v, -1.0e8f, 1.0e8f);
    const int i = static_cast<int>(v);
    return i - (v < static_cast<float>(i) ? 1 : 0) + 1;
  };
  const auto below = [](float v) {
    v = std::clamp(v, -1.0e8f, 1.0e8f);
    const int i = static_cast<int>(v);
    return i + (v > static_cast<float>(i) ? 1 : 0) - 1;
  };
  const int x0 = std::max(clipX0, above(disc.x - radius - 1.0f - slack));
  const int x1 = std::min(clipX1 - 1, below(disc.x + radius + slack));
  const int y0 = std::max(clipY0, above(disc.y - radius - 1.0f - slack));
  const int y1 = std::min(clipY1 - 1, below(disc.y + radius + slack));
  if (x0 > x1 || y0 > y1) return;
  // As rowsOf works them out.
  const bool shaded = radius >= 2.0f;
  const float inverseRadius = 1.0f / radius;
  const float outer = (radius + 0.5f) * (radius + 0.5f);
  const float inner = radius > 0.5f ? (radius - 0.5f) * (radius - 0.5f) : 0.0f;

  // drawDisc's steps, lane by lane: the float operations in the same order (no fused ones), the
  // clamps as min/max (no NaN arises), and its blend as 16-bit integer lanes (blendLanes). A lane
  // that gets nothing blends with alpha 0 and source 0, which leaves the pixel as it was.
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f);
  const __m128 full = _mm_set1_ps(255.0f);
  const __m128 vOuter = _mm_set1_ps(outer), vInner = _mm_set1_ps(inner);
  const __m128 vReach = _mm_set1_ps(radius + 0.5f);
  const __m128 vOpacity = _mm_set1_ps(opacity), vInverseRadius = _mm_set1_ps(inverseRadius);
  const __m128 vCx = _mm_set1_ps(disc.x);
  const __m128 vR = _mm_set1_ps(cr), vG = _mm_set1_ps(cg), vB = _mm_set1_ps(cb);
  const __m128 vLx = _mm_set1_ps(kLx), vLz = _mm_set1_ps(kLz);
  const __m128 vLightGain = _mm_set1_ps(0.5f / kLz);
  const __m128 vShine = _mm_set1_ps(0.93f), vShineGain = _mm_set1_ps(6.0f);
  const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
  for (int y = y0; y <= y1; ++y) {
    const float dy = static_cast<float>(y) + 0.5f - disc.y;
    const float dy2 = dy * dy;
    if (dy2 >= outer) continue;
    uint32_t* row = target.row(y);
    const __m128 vDy2 = _mm_set1_ps(dy2);
    const float ny = dy * inverseRadius;
    const __m128 vNy2 = _mm_set1_ps(ny * ny);
    const __m128 vNyLy = _mm_set1_ps(ny * kLy);
    for (int x = x0; x <= x1; x += 4) {
      const int count = std::min(4, x1 - x + 1);
      const __m128i xs = _mm_add_epi32(_mm_set1_epi32(x), lanes);
      const __m128 dx = _mm_sub_ps(_mm_add_ps(_mm_cvtepi32_ps(xs), half), vCx);
      const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), vDy2);
      __m128 inside = _mm_cmplt_ps(d2, vOuter);
      if (count < 4)
        inside =
            _mm_and_ps(inside, _mm_castsi128_ps(_mm_cmplt_epi32(lanes, _mm_set1_epi32(count))));
      if (_mm_movemask_ps(inside) == 0) continue;
      const __m128 edge = _mm_cmpgt_ps(d2, vInner);
      const __m128 edgeCoverage =
          _mm_min_ps(_mm_max_ps(_mm_sub_ps(vReach, _mm_sqrt_ps(d2)), zero), one);
      const __m128 coverage = _mm_or_ps(_mm_and_ps(edge, edgeCoverage), _mm_andnot_ps(edge, one));
      const __m128 alpha = _mm_min_ps(_mm_and_ps(_mm_mul_ps(coverage, vOpacity), inside), one);
      __m128 r = vR, g = vG, b = vB;
      if (shaded) {
        const __m128 nx = _mm_mul_ps(dx, vInverseRadius);
        const __m128 nz2 = _mm_sub_ps(_mm_sub_ps(one, _mm_mul_ps(nx, nx)), vNy2);
        const __m128 nz = _mm_and_ps(_mm_sqrt_ps(_mm_max_ps(nz2, zero)), _mm_cmpgt_ps(nz2, zero));
        const __m128 diffuse = _mm_max_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, vLx), vNyLy), _mm_mul_ps(nz, vLz)), zero);
        const __m128 light = _mm_add_ps(half, _mm_mul_ps(vLightGain, diffuse));
        const __m128 highlight = _mm_and_ps(_mm_cmpgt_ps(diffuse, vShine),
                                            _mm_mul_ps(_mm_sub_ps(diffuse, vShine), vShineGain));
        const __m128 lift = _mm_mul_ps(full, highlight);
        r = _mm_min_ps(_mm_add_ps(_mm_mul_ps(vR, light), lift), full);
        g = _mm_min_ps(_mm_add_ps(_mm_mul_ps(vG, light), lift), full);
        b = _mm_min_ps(_mm_add_ps(_mm_mul_ps(vB, light), lift), full);
      }
      blendFour(row, x, x, x + count, solidLanes(alpha, r, g, b));
    }
  }
#endif
}

}  // namespace window

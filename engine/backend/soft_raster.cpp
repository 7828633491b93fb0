// The CPU triangle rasteriser: edge functions in 1/16 pixel, spans solved per row (no
// per-pixel inside test), attributes as planes over the triangle, one loop per kind of draw.
#include "engine/backend/soft_raster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// SSE2 where the target has it (every x86-64); plain code elsewhere (a browser build).
#if defined(__SSE2__)
#include <emmintrin.h>
#define FLUMO_RASTER_SSE2 1
#endif

namespace engine {
namespace {

constexpr int kSubBits = 4;
constexpr int kOne = 1 << kSubBits;

// v / 255 rounded down, exact for every product of two bytes.
inline std::uint32_t div255(std::uint32_t v) { return (v + 1 + ((v + 1) >> 8)) >> 8; }

// A linear function of the pixel position: value at (x, y) = at + dx * x + dy * y.
struct Plane {
  float at = 0, dx = 0, dy = 0;
};

Plane planeOf(float a0, float a1, float a2, float x0, float y0, float x1, float y1, float x2, float y2, float inv) {
  Plane p;
  p.dx = ((a1 - a0) * (y2 - y0) - (a2 - a0) * (y1 - y0)) * inv;
  p.dy = ((a2 - a0) * (x1 - x0) - (a1 - a0) * (x2 - x0)) * inv;
  p.at = a0 - p.dx * x0 - p.dy * y0;
  return p;
}

[[gnu::always_inline]] inline std::uint32_t fetch(const RasterImage& t, int x, int y) {
  x = std::min(std::max(x, 0), t.width - 1);
  y = std::min(std::max(y, 0), t.height - 1);
  return t.pixels[static_cast<std::size_t>(y) * t.pitch + x];
}

// Texture positions in 16.16 fixed point texel units.
constexpr int kFix = 16;

// Bilinear between the four texels around (u, v) (texel centres at .5). Inside the texture
// the four come as two pairs of neighbours and are mixed four channels at a time (SSE2).
[[gnu::always_inline]] inline std::uint32_t sampleLinear(const RasterImage& t, std::int32_t u, std::int32_t v) {
  u -= 1 << (kFix - 1);
  v -= 1 << (kFix - 1);
  const int x = u >> kFix, y = v >> kFix;
  const int wx = (u >> (kFix - 8)) & 0xff, wy = (v >> (kFix - 8)) & 0xff;
#ifdef FLUMO_RASTER_SSE2
  if (static_cast<unsigned>(x) < static_cast<unsigned>(t.width - 1) &&
      static_cast<unsigned>(y) < static_cast<unsigned>(t.height - 1)) {
    const std::uint32_t* top = t.pixels + static_cast<std::size_t>(y) * t.pitch + x;
    const __m128i zero = _mm_setzero_si128();
    const __m128i ab = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)), zero);
    const __m128i cd = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + t.pitch)), zero);
    // Down: top * (256 - wy) + bottom * wy, then across: left * (256 - wx) + right * wx.
    const __m128i down = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(ab, _mm_set1_epi16(static_cast<short>(256 - wy))),
                      _mm_mullo_epi16(cd, _mm_set1_epi16(static_cast<short>(wy)))),
        8);
    const __m128i weights = _mm_set_epi16(short(wx), short(wx), short(wx), short(wx), short(256 - wx), short(256 - wx),
                                          short(256 - wx), short(256 - wx));
    const __m128i both = _mm_mullo_epi16(down, weights);
    const __m128i across = _mm_srli_epi16(_mm_add_epi16(both, _mm_srli_si128(both, 8)), 8);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(across, zero)));
  }
#endif
  const std::uint32_t a = fetch(t, x, y), b = fetch(t, x + 1, y), c = fetch(t, x, y + 1), d = fetch(t, x + 1, y + 1);
  // Two channels at a time: 0x00RR00BB and (0xAA00GG00 >> 8).
  auto mix = [](std::uint32_t p, std::uint32_t q, std::uint32_t w) {
    const std::uint32_t rb = ((p & 0x00ff00ffu) * (256 - w) + (q & 0x00ff00ffu) * w) >> 8;
    const std::uint32_t ag = ((p >> 8 & 0x00ff00ffu) * (256 - w) + (q >> 8 & 0x00ff00ffu) * w) >> 8;
    return (rb & 0x00ff00ffu) | (ag & 0x00ff00ffu) << 8;
  };
  const std::uint32_t ux = static_cast<std::uint32_t>(wx), uy = static_cast<std::uint32_t>(wy);
  return mix(mix(a, b, ux), mix(c, d, ux), uy);
}

[[gnu::always_inline]] inline std::uint32_t sampleNearest(const RasterImage& t, std::int32_t u, std::int32_t v) {
  return fetch(t, u >> kFix, v >> kFix);
}

// SDL's blitter arithmetic: modulate, then blend (premultiplying by the source alpha).
template <BlendMode Mode>
[[gnu::always_inline]] inline std::uint32_t blendOnto(std::uint32_t dst, std::uint32_t sr, std::uint32_t sg, std::uint32_t sb,
                               std::uint32_t sa) {
  if constexpr (Mode == BlendMode::Opaque) {
    return sa << 24 | sr << 16 | sg << 8 | sb;
  } else {
    // An opaque texel covers what is under it (the arithmetic below gives the same).
    if (Mode == BlendMode::Normal && sa == 255) return 0xff000000u | sr << 16 | sg << 8 | sb;
#ifdef FLUMO_RASTER_SSE2
    if constexpr (Mode == BlendMode::Normal) {
      // The same arithmetic in 16-bit lanes (B, G, R, A): src * (a, a, a, 255) / 255 +
      // dst * (255 - a) / 255, every division exact.
      const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
      auto div255x = [&](__m128i x) {
        x = _mm_add_epi16(x, one);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
      };
      const __m128i src = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(sa << 24 | sr << 16 | sg << 8 | sb)), zero);
      const __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(dst)), zero);
      const short a = static_cast<short>(sa), k = static_cast<short>(255 - sa);
      const __m128i prem = div255x(_mm_mullo_epi16(src, _mm_set_epi16(0, 0, 0, 0, 255, a, a, a)));
      const __m128i kept = div255x(_mm_mullo_epi16(d, _mm_set1_epi16(k)));
      return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(prem, kept), zero)));
    }
#endif
    std::uint32_t dr = dst >> 16 & 0xff, dg = dst >> 8 & 0xff, db = dst & 0xff, da = dst >> 24;
    sr = div255(sr * sa);
    sg = div255(sg * sa);
    sb = div255(sb * sa);
    if constexpr (Mode == BlendMode::Additive) {
      dr = std::min(255u, sr + dr);
      dg = std::min(255u, sg + dg);
      db = std::min(255u, sb + db);
    } else {
      const std::uint32_t keep = 255 - sa;
      dr = sr + div255(keep * dr);
      dg = sg + div255(keep * dg);
      db = sb + div255(keep * db);
      da = sa + div255(keep * da);
    }
    return da << 24 | dr << 16 | dg << 8 | db;
  }
}

#ifdef FLUMO_RASTER_SSE2
// Two pixels at a time, the arithmetic of blendOnto to the bit (a texel of alpha 0 leaves the
// pixel as it was, one of 255 covers it): two source pixels (modulated by mod, 16-bit lanes
// B, G, R, A twice, when Modulate) onto the two at dst.
template <BlendMode Mode, bool Modulate>
[[gnu::always_inline]] inline void shadePair(std::uint32_t s0, std::uint32_t s1, std::uint32_t* dst, __m128i mod) {
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
  auto div255x = [&](__m128i x) {
    x = _mm_add_epi16(x, one);
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
  };
  __m128i src = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<int>(s1), static_cast<int>(s0)), zero);
  if constexpr (Modulate) src = div255x(_mm_mullo_epi16(src, mod));
  if constexpr (Mode == BlendMode::Opaque) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(src, zero));
    return;
  }
  // Each pixel's alpha in its four lanes.
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xff), 0xff);
  const __m128i d8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst));
  const __m128i rgb = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  if constexpr (Mode == BlendMode::Additive) {
    const __m128i prem = div255x(_mm_mullo_epi16(src, _mm_and_si128(alpha, rgb)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_adds_epu8(d8, _mm_packus_epi16(prem, zero)));
  } else {
    const __m128i d = _mm_unpacklo_epi8(d8, zero);
    const __m128i factor = _mm_or_si128(_mm_and_si128(alpha, rgb), _mm_andnot_si128(rgb, _mm_set1_epi16(255)));
    const __m128i prem = div255x(_mm_mullo_epi16(src, factor));
    const __m128i kept = div255x(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), alpha)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(_mm_add_epi16(prem, kept), zero));
  }
}
#endif

struct Setup {
  int x0, x1, y0, y1;  // pixel box, inclusive
  int clipX0, clipX1;  // columns written, inclusive (the rows are cut before the spans)
  // Edge functions at the centre of pixel (x0, y), their steps per pixel in x and per row.
  std::int64_t w[3], stepX[3], stepY[3];
  Plane u, v, r, g, b, a;
  bool uniformColour;
  Color4B colour;
};

// Shadow: a picture tinted black, blended normally (every piece and fixture has one): only
// its alpha counts, and the blend darkens what is under it.
template <BlendMode Mode, bool Textured, bool Linear, bool Modulate, bool Shadow = false>
void fillSpans(const RasterImage& target, const RasterImage* tex, const Setup& s) {
  std::int64_t row[3] = {s.w[0], s.w[1], s.w[2]};
  for (int y = s.y0; y <= s.y1; ++y, row[0] += s.stepY[0], row[1] += s.stepY[1], row[2] += s.stepY[2]) {
    // The x range where all three edge functions are >= 0 on this row.
    int from = s.x0, to = s.x1;
    for (int e = 0; e < 3 && from <= to; ++e) {
      const std::int64_t w = row[e], step = s.stepX[e];
      if (step > 0) {
        if (w < 0) from = std::max<std::int64_t>(from, s.x0 + (-w + step - 1) / step);
      } else if (step < 0) {
        if (w < 0) {
          to = s.x0 - 1;
        } else {
          to = std::min<std::int64_t>(to, s.x0 + w / -step);
        }
      } else if (w < 0) {
        to = s.x0 - 1;
      }
    }
    if (from > to) continue;
    // Under a clip the span is cut, but every pixel gets what the whole span would give it: the
    // attributes start where the uncut span starts and step to the first pixel written.
    const int first = std::max(from, s.clipX0), last = std::min(to, s.clipX1);
    if (first > last) continue;
    std::uint32_t* out = target.pixels + static_cast<std::size_t>(y) * target.pitch;
    const float cy = y + 0.5f, cx = from + 0.5f;
    float r = 0, g = 0, b = 0, a = 0;
    std::int32_t u = 0, v = 0, du = 0, dv = 0;
    if constexpr (Textured) {
      constexpr float kScale = 1 << kFix;
      u = static_cast<std::int32_t>(std::lround((s.u.at + s.u.dx * cx + s.u.dy * cy) * kScale));
      v = static_cast<std::int32_t>(std::lround((s.v.at + s.v.dx * cx + s.v.dy * cy) * kScale));
      du = static_cast<std::int32_t>(std::lround(s.u.dx * kScale));
      dv = static_cast<std::int32_t>(std::lround(s.v.dx * kScale));
      u += du * (first - from);
      v += dv * (first - from);
    }
    if (!s.uniformColour) {
      r = s.r.at + s.r.dx * cx + s.r.dy * cy;
      g = s.g.at + s.g.dx * cx + s.g.dy * cy;
      b = s.b.at + s.b.dx * cx + s.b.dy * cy;
      a = s.a.at + s.a.dx * cx + s.a.dy * cy;
      for (int x = from; x < first; ++x) {
        r += s.r.dx;
        g += s.g.dx;
        b += s.b.dx;
        a += s.a.dx;
      }
    }
    if constexpr (Shadow) {
      const std::uint32_t ma = s.colour.a;
      for (int x = first; x <= last; ++x, u += du, v += dv) {
        const std::uint32_t sa = div255((sampleNearest(*tex, u, v) >> 24) * ma);
        if (sa == 0) continue;
        const std::uint32_t d = out[x], keep = 255 - sa;
        out[x] = (sa + div255(keep * (d >> 24))) << 24 | div255(keep * (d >> 16 & 0xff)) << 16 |
                 div255(keep * (d >> 8 & 0xff)) << 8 | div255(keep * (d & 0xff));
      }
      continue;
    }
    int x = first;
#ifdef FLUMO_RASTER_SSE2
    if (s.uniformColour) {
      const Color4B c = s.colour;
      const __m128i mod = _mm_set_epi16(c.a, c.r, c.g, c.b, c.a, c.r, c.g, c.b);
      if constexpr (Textured) {
        for (; x < last; x += 2) {
          const std::uint32_t t0 = Linear ? sampleLinear(*tex, u, v) : sampleNearest(*tex, u, v);
          u += du;
          v += dv;
          const std::uint32_t t1 = Linear ? sampleLinear(*tex, u, v) : sampleNearest(*tex, u, v);
          u += du;
          v += dv;
          shadePair<Mode, Modulate>(t0, t1, out + x, mod);
        }
      } else {
        for (; x < last; x += 2) shadePair<Mode, true>(0xffffffffu, 0xffffffffu, out + x, mod);
      }
    }
#endif
    for (; x <= last; ++x) {
      std::uint32_t mr = s.colour.r, mg = s.colour.g, mb = s.colour.b, ma = s.colour.a;
      if (!s.uniformColour) {
        mr = static_cast<std::uint32_t>(std::clamp(r, 0.f, 255.f) + 0.5f);
        mg = static_cast<std::uint32_t>(std::clamp(g, 0.f, 255.f) + 0.5f);
        mb = static_cast<std::uint32_t>(std::clamp(b, 0.f, 255.f) + 0.5f);
        ma = static_cast<std::uint32_t>(std::clamp(a, 0.f, 255.f) + 0.5f);
        r += s.r.dx;
        g += s.g.dx;
        b += s.b.dx;
        a += s.a.dx;
      }
      std::uint32_t sr = mr, sg = mg, sb = mb, sa = ma;
      if constexpr (Textured) {
        const std::uint32_t t = Linear ? sampleLinear(*tex, u, v) : sampleNearest(*tex, u, v);
        u += du;
        v += dv;
        sr = t >> 16 & 0xff;
        sg = t >> 8 & 0xff;
        sb = t & 0xff;
        sa = t >> 24;
        if constexpr (Modulate) {
          sr = div255(sr * mr);
          sg = div255(sg * mg);
          sb = div255(sb * mb);
          sa = div255(sa * ma);
        }
      }
      if constexpr (Mode != BlendMode::Opaque) {
        if (sa == 0) continue;
      }
      out[x] = blendOnto<Mode>(out[x], sr, sg, sb, sa);
    }
  }
}

template <BlendMode Mode>
void dispatch(const RasterImage& target, const RasterImage* tex, const Setup& s, bool linear) {
  const bool modulate = !s.uniformColour || !(s.colour == Color4B::WHITE);
  if (!tex) return fillSpans<Mode, false, false, true>(target, tex, s);
  if constexpr (Mode == BlendMode::Normal) {
    if (!linear && s.uniformColour && s.colour.r == 0 && s.colour.g == 0 && s.colour.b == 0) {
      return fillSpans<Mode, true, false, true, true>(target, tex, s);
    }
  }
  if (linear) {
    return modulate ? fillSpans<Mode, true, true, true>(target, tex, s) : fillSpans<Mode, true, true, false>(target, tex, s);
  }
  return modulate ? fillSpans<Mode, true, false, true>(target, tex, s) : fillSpans<Mode, true, false, false>(target, tex, s);
}

void triangle(const RasterImage& target, const RasterImage* tex, BlendMode blend, const PixelRect& clip,
              const Vertex* p0, const Vertex* p1, const Vertex* p2) {
  auto fixed = [](float f) { return static_cast<std::int64_t>(std::lround(f * kOne)); };
  std::int64_t X[3] = {fixed(p0->x), fixed(p1->x), fixed(p2->x)}, Y[3] = {fixed(p0->y), fixed(p1->y), fixed(p2->y)};
  std::int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
  if (area == 0) return;
  const Vertex* v[3] = {p0, p1, p2};
  if (area < 0) {
    std::swap(X[1], X[2]);
    std::swap(Y[1], Y[2]);
    std::swap(v[1], v[2]);
    area = -area;
  }
  Setup s;
  s.x0 = static_cast<int>(std::max<std::int64_t>(0, std::min({X[0], X[1], X[2]}) >> kSubBits));
  s.y0 = static_cast<int>(std::max<std::int64_t>(0, std::min({Y[0], Y[1], Y[2]}) >> kSubBits));
  s.x1 = static_cast<int>(std::min<std::int64_t>(target.width - 1, (std::max({X[0], X[1], X[2]}) + kOne - 1) >> kSubBits));
  s.y1 = static_cast<int>(std::min<std::int64_t>(target.height - 1, (std::max({Y[0], Y[1], Y[2]}) + kOne - 1) >> kSubBits));
  if (s.x0 > s.x1 || s.y0 > s.y1) return;
  if (s.x0 >= clip.x1 || s.x1 < clip.x0 || s.y0 >= clip.y1 || s.y1 < clip.y0) return;
  s.clipX0 = clip.x0;
  s.clipX1 = clip.x1 - 1;
  const std::int64_t cx = (std::int64_t(s.x0) << kSubBits) + kOne / 2, cy = (std::int64_t(s.y0) << kSubBits) + kOne / 2;
  for (int e = 0; e < 3; ++e) {
    // Edge from a to b, the function that is positive inside (clockwise on screen).
    const int a = (e + 1) % 3, b = (e + 2) % 3;
    const std::int64_t ex = X[b] - X[a], ey = Y[b] - Y[a];
    // Top edges (horizontal, running right) and left edges (running up) own their pixels.
    const bool topLeft = (ey == 0 && ex > 0) || ey < 0;
    s.w[e] = ex * (cy - Y[a]) - ey * (cx - X[a]) - (topLeft ? 0 : 1);
    s.stepX[e] = -ey * kOne;
    s.stepY[e] = ex * kOne;
  }
  // Rows above the clip: the edge functions step down exactly (integers).
  if (s.y0 < clip.y0) {
    for (int e = 0; e < 3; ++e) s.w[e] += s.stepY[e] * (clip.y0 - s.y0);
    s.y0 = clip.y0;
  }
  s.y1 = std::min(s.y1, clip.y1 - 1);
  const float fx[3] = {X[0] / float(kOne), X[1] / float(kOne), X[2] / float(kOne)};
  const float fy[3] = {Y[0] / float(kOne), Y[1] / float(kOne), Y[2] / float(kOne)};
  const float inv = float(kOne) * kOne / static_cast<float>(area);
  auto plane = [&](float a0, float a1, float a2) { return planeOf(a0, a1, a2, fx[0], fy[0], fx[1], fy[1], fx[2], fy[2], inv); };
  if (tex) {
    s.u = plane(v[0]->u * tex->width, v[1]->u * tex->width, v[2]->u * tex->width);
    s.v = plane(v[0]->v * tex->height, v[1]->v * tex->height, v[2]->v * tex->height);
  }
  // Magnified when a step of one pixel moves less than a texel whichever way it goes.
  const bool linear = tex && std::abs(s.u.dx) + std::abs(s.v.dx) < 0.99f && std::abs(s.u.dy) + std::abs(s.v.dy) < 0.99f;
  s.uniformColour = v[0]->color == v[1]->color && v[1]->color == v[2]->color;
  s.colour = v[0]->color;
  if (!s.uniformColour) {
    s.r = plane(v[0]->color.r, v[1]->color.r, v[2]->color.r);
    s.g = plane(v[0]->color.g, v[1]->color.g, v[2]->color.g);
    s.b = plane(v[0]->color.b, v[1]->color.b, v[2]->color.b);
    s.a = plane(v[0]->color.a, v[1]->color.a, v[2]->color.a);
  }
  switch (blend) {
    case BlendMode::Opaque: dispatch<BlendMode::Opaque>(target, tex, s, linear); break;
    case BlendMode::Additive: dispatch<BlendMode::Additive>(target, tex, s, linear); break;
    case BlendMode::Normal: dispatch<BlendMode::Normal>(target, tex, s, linear); break;
  }
}

}  // namespace

void rasterTriangles(const RasterImage& target, const RasterImage* texture, BlendMode blend, const Vertex* vertices,
                     const int* indices, int indexCount, const PixelRect* clip) {
  PixelRect box{0, 0, target.width, target.height};
  if (clip) {
    box = PixelRect{std::max(0, clip->x0), std::max(0, clip->y0), std::min(target.width, clip->x1),
                    std::min(target.height, clip->y1)};
    if (box.area() == 0) return;
  }
  for (int i = 0; i + 2 < indexCount; i += 3) {
    triangle(target, texture, blend, box, &vertices[indices[i]], &vertices[indices[i + 1]], &vertices[indices[i + 2]]);
  }
}

}  // namespace engine

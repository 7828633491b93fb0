// The trace works on runs of opaque pixels. Rows whose runs continue one another form strips;
// each strip's left and right edges are simplified into polylines that stay outside the runs
// and within the tolerance of them, and the strip is cut into trapezoids at the polylines'
// vertices. Every pixel square of a run lies inside its strip, so coverage is exact.
#include "engine/render/poly_trace.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct Run {
  int left, right;  // pixels [left, right)
};

struct Strip {
  int top;  // first row
  std::vector<int> lefts, rights;
};

// Vertices (line index, x) of a polyline over lines 0..n with lo[k] <= x(k) <= hi[k] at every
// line. Each segment runs as far as some slope keeps it inside the band at every line it
// passes (the feasible slopes narrow line by line), then takes the middle of those slopes.
std::vector<std::pair<int, float>> simplify(float start, const std::vector<float>& lo, const std::vector<float>& hi) {
  std::vector<std::pair<int, float>> out;
  const int n = static_cast<int>(lo.size()) - 1;
  int k0 = 0;
  float x0 = start;
  out.push_back({0, x0});
  while (k0 < n) {
    float sLo = -1e30f, sHi = 1e30f;
    int k1 = k0;
    float bestLo = 0, bestHi = 0;
    for (int k = k0 + 1; k <= n; ++k) {
      const float d = static_cast<float>(k - k0);
      const float nLo = std::max(sLo, (lo[k] - x0) / d), nHi = std::min(sHi, (hi[k] - x0) / d);
      if (nLo > nHi) break;
      sLo = nLo;
      sHi = nHi;
      k1 = k;
      bestLo = sLo;
      bestHi = sHi;
    }
    const float slope = (bestLo + bestHi) / 2;
    float x1 = std::clamp(x0 + slope * static_cast<float>(k1 - k0), lo[k1], hi[k1]);
    out.push_back({k1, x1});
    k0 = k1;
    x0 = x1;
  }
  return out;
}

float at(const std::vector<std::pair<int, float>>& chain, int k) {
  auto it = std::lower_bound(chain.begin(), chain.end(), k, [](const auto& v, int key) { return v.first < key; });
  if (it->first == k) return it->second;
  auto prev = it - 1;
  float t = static_cast<float>(k - prev->first) / static_cast<float>(it->first - prev->first);
  return prev->second + (it->second - prev->second) * t;
}

void emitStrip(const Strip& s, float tolerance, TracedMesh& mesh) {
  const int n = static_cast<int>(s.lefts.size());
  std::vector<float> left(n + 1), leftLo(n + 1), right(n + 1), rightHi(n + 1);
  for (int k = 0; k <= n; ++k) {
    // Line k bounds rows k - 1 and k; it must clear the runs of both.
    int l = k == 0 ? s.lefts[0] : k == n ? s.lefts[n - 1] : std::min(s.lefts[k - 1], s.lefts[k]);
    int r = k == 0 ? s.rights[0] : k == n ? s.rights[n - 1] : std::max(s.rights[k - 1], s.rights[k]);
    left[k] = static_cast<float>(l);
    leftLo[k] = std::max(0.0f, left[k] - tolerance);
    right[k] = static_cast<float>(r);
    rightHi[k] = std::min(static_cast<float>(mesh.width), right[k] + tolerance);
  }
  auto leftChain = simplify(left[0], leftLo, left);
  auto rightChain = simplify(right[0], right, rightHi);

  std::vector<int> cuts;
  for (const auto& v : leftChain) cuts.push_back(v.first);
  for (const auto& v : rightChain) cuts.push_back(v.first);
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

  const auto base = static_cast<std::uint32_t>(mesh.positions.size() / 2);
  for (int k : cuts) {
    float y = static_cast<float>(s.top + k);
    mesh.positions.insert(mesh.positions.end(), {at(leftChain, k), y, at(rightChain, k), y});
  }
  for (std::uint32_t i = 0; i + 1 < cuts.size(); ++i) {
    std::uint32_t a = base + 2 * i, b = a + 1, c = a + 3, d = a + 2;  // top-left, top-right, ...
    mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
  }
}

}  // namespace

TracedMesh tracePolygon(const std::uint8_t* rgba, int width, int height, int stride, float alphaThreshold,
                        float tolerance) {
  TracedMesh mesh;
  mesh.width = width;
  mesh.height = height;
  if (!rgba || width <= 0 || height <= 0) return mesh;
  tolerance = std::max(0.0f, tolerance);
  const float limit = alphaThreshold * 255.0f;

  std::vector<Strip> open, done;
  std::vector<Run> previous, runs;
  for (int y = 0; y < height; ++y) {
    runs.clear();
    const std::uint8_t* row = rgba + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width;) {
      if (static_cast<float>(row[4 * x + 3]) > limit) {
        int start = x;
        while (x < width && static_cast<float>(row[4 * x + 3]) > limit) ++x;
        runs.push_back({start, x});
      } else {
        ++x;
      }
    }
    // A strip goes on while every run overlaps the one above it and neighbours do not cross.
    bool continues = !runs.empty() && runs.size() == previous.size();
    for (std::size_t i = 0; continues && i < runs.size(); ++i) {
      const Run &a = previous[i], &b = runs[i];
      continues = b.left < a.right && a.left < b.right;
      if (continues && i + 1 < runs.size())
        continues = b.right <= previous[i + 1].left && a.right <= runs[i + 1].left;
    }
    if (!continues) {
      for (auto& s : open) done.push_back(std::move(s));
      open.clear();
      for (const Run& r : runs) open.push_back(Strip{y, {r.left}, {r.right}});
    } else {
      for (std::size_t i = 0; i < runs.size(); ++i) {
        open[i].lefts.push_back(runs[i].left);
        open[i].rights.push_back(runs[i].right);
      }
    }
    std::swap(previous, runs);
  }
  for (auto& s : open) done.push_back(std::move(s));
  for (const Strip& s : done) emitStrip(s, tolerance, mesh);
  return mesh;
}

}  // namespace engine

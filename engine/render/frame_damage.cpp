// Frame-to-frame redraw by rectangles: recording, pairing the batches of two frames, merging
// what changed into a few rectangles, and drawing them under a clip.
#include "engine/render/frame_damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/render_device.h"

namespace engine {

namespace {

PixelRect unite(const PixelRect& a, const PixelRect& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool sameTriangle(const Vertex* a, const Vertex* b) { return std::memcmp(a, b, 3 * sizeof(Vertex)) == 0; }

FrameDamage::Box boxOf(const Vertex* t) {
  return {std::min({t[0].x, t[1].x, t[2].x}), std::min({t[0].y, t[1].y, t[2].y}), std::max({t[0].x, t[1].x, t[2].x}),
          std::max({t[0].y, t[1].y, t[2].y})};
}

// Whether what lies in the box can reach a pixel of r (the box a pixel wider each way meets r).
bool reaches(const FrameDamage::Box& b, const PixelRect& r) {
  return b.x1 + 1 >= r.x0 && b.x0 - 1 <= r.x1 && b.y1 + 1 >= r.y0 && b.y0 - 1 <= r.y1;
}

}  // namespace

void FrameDamage::begin(const RenderDevice& device) {
  frames_[current_].clear();
  const bool sameTarget = device.deviceId() == deviceId_ && device.pixelWidth() == width_ &&
                          device.pixelHeight() == height_ && device.drawCount() == drawCount_;
  if (!sameTarget || !device.keepsFrame()) kept_ = false;
  deviceId_ = device.deviceId();
  cheapCalls_ = device.cheapCalls();
  width_ = device.pixelWidth();
  height_ = device.pixelHeight();
  tilesWide_ = (width_ + kTile - 1) / kTile;
  tilesHigh_ = (height_ + kTile - 1) / kTile;
  tiles_.resize(static_cast<std::size_t>(tilesWide_) * tilesHigh_);
}

void FrameDamage::add(const Texture* texture, BlendMode blend, const Vertex* vertices, const int* indices,
                      int indexCount) {
  Frame& f = frames_[current_];
  const auto first = static_cast<std::uint32_t>(f.vertices.size());
  const int count = indexCount - indexCount % 3;
  for (int i = 0; i < count; ++i) f.vertices.push_back(vertices[indices[i]]);
  f.batches.push_back({texture ? texture->serial() : 0, texture ? texture->getNative() : nullptr, blend, first,
                       static_cast<std::uint32_t>(count)});
}

void FrameDamage::draw(RenderDevice& device, Color4B clearColour) {
  stats_ = {};
  const Frame& now = frames_[current_];
  // Buffers grow with the frame's own (geometrically), the next frame's included, so a steady
  // scene allocates nothing: no batch is longer than the frame.
  const std::size_t room = now.vertices.capacity();
  Frame& next = frames_[1 - current_];
  next.batches.reserve(now.batches.capacity());
  next.vertices.reserve(room);
  scratch_.reserve(room);
  triangleBoxes_.reserve(room / 3 + 1);
  batchBoxes_.reserve(now.batches.capacity());
  damage_.reserve(static_cast<std::size_t>(tilesWide_) * tilesHigh_);
  if (sequence_.size() < room) {
    const std::size_t from = sequence_.size();
    sequence_.resize(room);
    for (std::size_t i = from; i < room; ++i) sequence_[i] = static_cast<int>(i);
  }

  bool full = !kept_ || !(clearColour == lastClear_);
  if (!full) {
    std::fill(tiles_.begin(), tiles_.end(), 0);
    everything_ = false;
    findDamage();
    measureBoxes();
    collectRectangles();
    long long area = 0;
    for (const PixelRect& r : damage_) area += r.area();
    full = everything_ || area * 2 > static_cast<long long>(width_) * height_;
  }
  if (full) {
    drawAll(device, clearColour);
  } else {
    for (const PixelRect& r : damage_) {
      device.setClip(&r);
      device.clear(clearColour);
      const Box* box = triangleBoxes_.data();
      for (std::size_t i = 0; i < now.batches.size(); ++i) {
        const Batch& b = now.batches[i];
        const Box* boxes = box;
        box += b.count / 3;
        if (!reaches(batchBoxes_[i], r)) continue;
        scratch_.clear();
        const Vertex* v = now.vertices.data() + b.first;
        for (std::uint32_t t = 0; t < b.count; t += 3) {
          if (reaches(boxes[t / 3], r)) scratch_.insert(scratch_.end(), v + t, v + t + 3);
        }
        if (!scratch_.empty()) submit(device, b, scratch_.data(), static_cast<int>(scratch_.size()));
      }
      device.setClip(nullptr);
      stats_.pixels += r.area();
    }
    stats_.rectangles = static_cast<int>(damage_.size());
  }
  kept_ = device.keepsFrame();
  drawCount_ = device.drawCount();
  lastClear_ = clearColour;
  current_ = 1 - current_;
}

// Each triangle's box and each batch's, once: the rectangles are chosen with the batches' and
// every rectangle's pass tests the triangles'.
void FrameDamage::measureBoxes() {
  const Frame& now = frames_[current_];
  triangleBoxes_.clear();
  batchBoxes_.clear();
  for (const Batch& b : now.batches) {
    Box all{1e30f, 1e30f, -1e30f, -1e30f};
    for (std::uint32_t t = 0; t < b.count; t += 3) {
      const Box box = boxOf(now.vertices.data() + b.first + t);
      triangleBoxes_.push_back(box);
      all = Box{std::min(all.x0, box.x0), std::min(all.y0, box.y0), std::max(all.x1, box.x1), std::max(all.y1, box.y1)};
    }
    batchBoxes_.push_back(all);
  }
}

void FrameDamage::drawAll(RenderDevice& device, Color4B clearColour) {
  const Frame& now = frames_[current_];
  device.clear(clearColour);
  for (const Batch& b : now.batches) submit(device, b, now.vertices.data() + b.first, static_cast<int>(b.count));
  stats_.full = true;
  stats_.pixels = static_cast<long long>(width_) * height_;
}

void FrameDamage::submit(RenderDevice& device, const Batch& batch, const Vertex* vertices, int count) {
  device.drawTriangles(batch.native, batch.blend, vertices, count, sequence_.data(), count);
  ++stats_.submissions;
}

// Pairs the batches of the two frames: those that agree from the front and from the back by
// picture and blend are compared triangle by triangle; any left between them changed whole.
void FrameDamage::findDamage() {
  const Frame& was = frames_[1 - current_];
  const Frame& now = frames_[current_];
  auto sameKind = [](const Batch& a, const Batch& b) { return a.serial == b.serial && a.blend == b.blend; };
  const std::size_t nw = was.batches.size(), nn = now.batches.size();
  std::size_t head = 0;
  while (head < nw && head < nn && sameKind(was.batches[head], now.batches[head])) ++head;
  std::size_t tail = 0;
  while (tail < nw - head && tail < nn - head && sameKind(was.batches[nw - 1 - tail], now.batches[nn - 1 - tail])) {
    ++tail;
  }
  auto pair = [&](const Batch& a, const Batch& b) {
    const Vertex* va = was.vertices.data() + a.first;
    const Vertex* vb = now.vertices.data() + b.first;
    if (a.count == b.count) {
      if (std::memcmp(va, vb, a.count * sizeof(Vertex)) == 0) return;
      for (std::uint32_t t = 0; t < a.count; t += 3) {
        if (!sameTriangle(va + t, vb + t)) {
          addDamage(va + t);
          addDamage(vb + t);
        }
      }
      return;
    }
    // Triangles came or went: what agrees at both ends stays, the rest in between changed.
    std::uint32_t front = 0;
    while (front < a.count && front < b.count && sameTriangle(va + front, vb + front)) front += 3;
    std::uint32_t back = 0;
    while (back < a.count - front && back < b.count - front &&
           sameTriangle(va + a.count - 3 - back, vb + b.count - 3 - back)) {
      back += 3;
    }
    for (std::uint32_t t = front; t < a.count - back; t += 3) addDamage(va + t);
    for (std::uint32_t t = front; t < b.count - back; t += 3) addDamage(vb + t);
  };
  for (std::size_t i = 0; i < head; ++i) pair(was.batches[i], now.batches[i]);
  for (std::size_t i = 0; i < tail; ++i) pair(was.batches[nw - 1 - i], now.batches[nn - 1 - i]);
  for (std::size_t i = head; i < nw - tail; ++i) addDamage(was.batches[i], was);
  for (std::size_t i = head; i < nn - tail; ++i) addDamage(now.batches[i], now);
}

void FrameDamage::addDamage(const Batch& batch, const Frame& frame) {
  for (std::uint32_t t = 0; t < batch.count; t += 3) addDamage(frame.vertices.data() + batch.first + t);
}

void FrameDamage::addDamage(const Vertex* t) {
  if (everything_) return;
  const auto [x0, y0, x1, y1] = boxOf(t);
  if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1))) {
    everything_ = true;
    return;
  }
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  if (x1 < -1 || y1 < -1 || x0 > w + 1 || y0 > h + 1) return;
  // A pixel more each way than the triangle's box: whatever it touches lies inside.
  const int px0 = std::max(0, static_cast<int>(std::floor(std::max(x0, -1.f))) - 1);
  const int py0 = std::max(0, static_cast<int>(std::floor(std::max(y0, -1.f))) - 1);
  const int px1 = std::min(width_ - 1, static_cast<int>(std::ceil(std::min(x1, w + 1))) + 1);
  const int py1 = std::min(height_ - 1, static_cast<int>(std::ceil(std::min(y1, h + 1))) + 1);
  if (px0 > px1 || py0 > py1) return;
  for (int ty = py0 / kTile; ty <= py1 / kTile; ++ty) {
    std::uint8_t* row = tiles_.data() + static_cast<std::size_t>(ty) * tilesWide_;
    for (int tx = px0 / kTile; tx <= px1 / kTile; ++tx) row[tx] = 1;
  }
}

// Runs of marked tiles, row by row; a run that spans the same columns as one in the row above
// extends that rectangle down. Then, while there are too many, the two whose union grows least
// are drawn as one (rectangles may overlap: each is cleared and drawn whole, so a pixel drawn
// twice comes out the same).
void FrameDamage::collectRectangles() {
  damage_.clear();
  std::size_t open = 0;  // damage_[open..] are the rectangles that reach the row above
  for (int ty = 0; ty < tilesHigh_; ++ty) {
    const std::uint8_t* row = tiles_.data() + static_cast<std::size_t>(ty) * tilesWide_;
    const std::size_t openBefore = damage_.size();
    const int y0 = ty * kTile, y1 = std::min(height_, y0 + kTile);
    for (int tx = 0; tx < tilesWide_;) {
      if (!row[tx]) {
        ++tx;
        continue;
      }
      int end = tx;
      while (end < tilesWide_ && row[end]) ++end;
      const int x0 = tx * kTile, x1 = std::min(width_, end * kTile);
      bool extended = false;
      for (std::size_t i = open; i < openBefore; ++i) {
        PixelRect& r = damage_[i];
        if (r.x0 == x0 && r.x1 == x1 && r.y1 == y0) {
          r.y1 = y1;
          extended = true;
          break;
        }
      }
      if (!extended) damage_.push_back({x0, y0, x1, y1});
      tx = end;
    }
    // Rectangles that did not reach this row are closed: keep them before the open ones.
    std::size_t keep = open;
    for (std::size_t i = open; i < damage_.size(); ++i) {
      if (damage_[i].y1 != y1) std::swap(damage_[keep++], damage_[i]);
    }
    open = keep;
  }
  const std::size_t most = static_cast<std::size_t>(cheapCalls_ ? kMaxCheapRectangles : kMaxRectangles);
  // Pairs whose union draws few pixels more than the two (neighbours, or one beside the other)
  // become one first: that costs almost nothing and saves a pass over the batches.
  for (bool merged = true; merged && damage_.size() > most;) {
    merged = false;
    for (std::size_t a = 0; a < damage_.size(); ++a) {
      for (std::size_t b = a + 1; b < damage_.size();) {
        const PixelRect u = unite(damage_[a], damage_[b]);
        if (u.area() * 4 <= (damage_[a].area() + damage_[b].area()) * 5) {
          damage_[a] = u;
          damage_[b] = damage_.back();
          damage_.pop_back();
          merged = true;
        } else {
          ++b;
        }
      }
    }
  }
  // Far too many (changes scattered over a big frame): neighbours along a Z-order curve of their
  // centres are merged in pairs, halving the count cheaply, before the careful merging below.
  while (damage_.size() > 2 * most) {
    auto zOrder = [](const PixelRect& r) {
      std::uint32_t x = static_cast<std::uint32_t>(r.x0 + r.x1) / 2 / kTile;
      std::uint32_t y = static_cast<std::uint32_t>(r.y0 + r.y1) / 2 / kTile;
      std::uint32_t z = 0;
      for (int bit = 0; bit < 16; ++bit) z |= (x >> bit & 1u) << (2 * bit) | (y >> bit & 1u) << (2 * bit + 1);
      return z;
    };
    std::sort(damage_.begin(), damage_.end(), [&](const PixelRect& a, const PixelRect& b) { return zOrder(a) < zOrder(b); });
    std::size_t out = 0;
    for (std::size_t i = 0; i < damage_.size(); i += 2) {
      damage_[out++] = i + 1 < damage_.size() ? unite(damage_[i], damage_[i + 1]) : damage_[i];
    }
    damage_.resize(out);
  }
  // A pass costs a device call per batch it reaches: the rectangles are merged until both the
  // rectangles and the calls are within bounds.
  auto calls = [&] {
    int n = 0;
    for (const PixelRect& r : damage_)
      for (const Box& b : batchBoxes_) n += reaches(b, r);
    return n;
  };
  while (damage_.size() > most ||
         (!cheapCalls_ && damage_.size() > 1 && calls() > kMaxCalls)) {
    std::size_t bestA = 0, bestB = 1;
    long long bestGrowth = 0;
    for (std::size_t a = 0; a < damage_.size(); ++a) {
      for (std::size_t b = a + 1; b < damage_.size(); ++b) {
        const long long growth = unite(damage_[a], damage_[b]).area() - damage_[a].area() - damage_[b].area();
        if ((a == 0 && b == 1) || growth < bestGrowth) {
          bestGrowth = growth;
          bestA = a;
          bestB = b;
        }
      }
    }
    damage_[bestA] = unite(damage_[bestA], damage_[bestB]);
    damage_[bestB] = damage_.back();
    damage_.pop_back();
  }
}

}  // namespace engine

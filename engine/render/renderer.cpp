// Draw commands and batched submission. Commands from consecutive draws with the same texture,
// blend mode and global z merge as they are recorded; submission then orders them by global z
// (only when some node set one) and sends each run of equal texture and blend as one call.
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/frame_damage.h"
#include "engine/render/render_device.h"

namespace engine {

namespace {
inline Color4B modulateColor(Color4B c, Color4B m) {
  if (m == Color4B::WHITE) return c;
  return Color4B(static_cast<std::uint8_t>(c.r * m.r / 255), static_cast<std::uint8_t>(c.g * m.g / 255),
                 static_cast<std::uint8_t>(c.b * m.b / 255), static_cast<std::uint8_t>(c.a * m.a / 255));
}
}  // namespace

// SDL's software geometry overflows (garbage, even crashes) on textured triangles much larger
// than this many frame pixels across, so bigger ones are cut into pieces first.
constexpr float kMaxTexturedSpan = 384;

namespace {
Vertex midpoint(const Vertex& a, const Vertex& b) {
  auto mix = [](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>((x + y + 1) / 2); };
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, Color4B(mix(a.color.r, b.color.r), mix(a.color.g, b.color.g),
          mix(a.color.b, b.color.b), mix(a.color.a, b.color.a)), (a.u + b.u) / 2, (a.v + b.v) / 2};
}
float span(const Vertex& a, const Vertex& b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }
}  // namespace

// True when the quad (top-left, bottom-left, top-right, bottom-right) is an axis-aligned
// rectangle on screen whose texture runs crosswise: u along the screen's y or v along its x.
static bool swapsTextureAxes(const Vertex (&q)[4]) {
  constexpr float kEps = 1e-3f;
  const float ax = q[2].x - q[0].x, ay = q[2].y - q[0].y;  // top edge
  const float bx = q[1].x - q[0].x, by = q[1].y - q[0].y;  // left edge
  const bool topHorizontal = std::abs(ay) < kEps && std::abs(bx) < kEps;
  const bool topVertical = std::abs(ax) < kEps && std::abs(by) < kEps;
  if (!topHorizontal && !topVertical) return false;  // turned by another angle: SDL keeps triangles
  const bool uAlongTop = std::abs(q[2].u - q[0].u) > std::abs(q[2].v - q[0].v);
  return topHorizontal ? !uAlongTop : uAlongTop;
}

// Splits a textured triangle into four by its edge midpoints until it is small enough.
static void emitTriangle(RenderContext& ctx, const Vertex& a, const Vertex& b, const Vertex& c, int depth) {
  if (depth < 8 && std::max({span(a, b), span(b, c), span(c, a)}) > kMaxTexturedSpan) {
    Vertex ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
    emitTriangle(ctx, a, ab, ca, depth + 1);
    emitTriangle(ctx, ab, b, bc, depth + 1);
    emitTriangle(ctx, ca, bc, c, depth + 1);
    emitTriangle(ctx, ab, bc, ca, depth + 1);
    return;
  }
  int base = static_cast<int>(ctx.vertices.size());
  ctx.vertices.push_back(a);
  ctx.vertices.push_back(b);
  ctx.vertices.push_back(c);
  ctx.indices.push_back(base);
  ctx.indices.push_back(base + 1);
  ctx.indices.push_back(base + 2);
}

// A big textured quad as a grid of cells; corners given as top-left, bottom-left, top-right,
// bottom-right. Positions, colours and texture coordinates interpolate bilinearly (exact for
// the parallelograms that nodes produce).
static void emitQuadGrid(RenderContext& ctx, const Vertex (&q)[4], int nx, int ny, bool fan) {
  const int base = static_cast<int>(ctx.vertices.size());
  for (int j = 0; j <= ny; ++j) {
    float fv = static_cast<float>(j) / ny;
    for (int i = 0; i <= nx; ++i) {
      float fu = static_cast<float>(i) / nx;
      auto lerp = [&](float tl, float bl, float tr, float br) {
        float top = tl + (tr - tl) * fu, bottom = bl + (br - bl) * fu;
        return top + (bottom - top) * fv;
      };
      ctx.vertices.push_back({lerp(q[0].x, q[1].x, q[2].x, q[3].x), lerp(q[0].y, q[1].y, q[2].y, q[3].y), q[0].color,
                              lerp(q[0].u, q[1].u, q[2].u, q[3].u), lerp(q[0].v, q[1].v, q[2].v, q[3].v)});
    }
  }
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      int a = base + j * (nx + 1) + i, b = a + 1, c = a + nx + 1, d = c + 1;
      if (!fan) {
        for (int k : {a, c, b, b, c, d}) ctx.indices.push_back(k);
        continue;
      }
      // See swapsTextureAxes: four triangles around the cell's centre.
      Vertex m = midpoint(midpoint(ctx.vertices[a], ctx.vertices[d]), midpoint(ctx.vertices[b], ctx.vertices[c]));
      int e = static_cast<int>(ctx.vertices.size());
      ctx.vertices.push_back(m);
      for (int k : {e, a, c, e, c, d, e, d, b, e, b, a}) ctx.indices.push_back(k);
    }
  }
}

void RenderContext::begin(const AffineTransform& worldToPixels, unsigned short cameraFlag) {
  worldToPixels_ = worldToPixels;
  cameraFlag_ = cameraFlag;
  globalZ_ = 0;
  vertices.clear();
  indices.clear();
  commands.clear();
  needsSort = false;
}

// Appends the indices just written to the last command when it can take them.
static inline void recordCommand(RenderContext& ctx, Texture* texture, BlendMode blend, float z,
                                 std::uint32_t first, std::uint32_t count) {
  if (!ctx.commands.empty()) {
    RenderContext::Command& last = ctx.commands.back();
    if (last.texture == texture && last.blend == blend && last.globalZ == z &&
        last.firstIndex + last.indexCount == first) {
      last.indexCount += count;
      return;
    }
  }
  ctx.commands.push_back({z, static_cast<std::uint32_t>(ctx.commands.size()), texture, blend, first, count});
}

void RenderContext::addQuad(Texture* texture, BlendMode blend, const AffineTransform& toWorld, const Rect& rect,
                            float u0, float v0, float u1, float v1, Color4B color, bool rotatedUV) {
  if (blend == BlendMode::Normal && color.a == 255 && (!texture || texture->isOpaque())) blend = BlendMode::Opaque;
  // The device refuses a whole batch when one texture coordinate strays outside [0, 1].
  u0 = std::clamp(u0, 0.f, 1.f);
  u1 = std::clamp(u1, 0.f, 1.f);
  v0 = std::clamp(v0, 0.f, 1.f);
  v1 = std::clamp(v1, 0.f, 1.f);
  const AffineTransform m = worldToPixels_ * toWorld;
  const float x0 = rect.getMinX(), x1 = rect.getMaxX(), y0 = rect.getMinY(), y1 = rect.getMaxY();
  // Corners: top-left, bottom-left, top-right, bottom-right (content y up).
  Vec2 tl = m.apply({x0, y1}), bl = m.apply({x0, y0}), tr = m.apply({x1, y1}), br = m.apply({x1, y0});
  Vertex q[4];
  if (!rotatedUV) {
    q[0] = {tl.x, tl.y, color, u0, v0};
    q[1] = {bl.x, bl.y, color, u0, v1};
    q[2] = {tr.x, tr.y, color, u1, v0};
    q[3] = {br.x, br.y, color, u1, v1};
  } else {
    // Stored a quarter turn clockwise: the picture's top edge is the region's right edge.
    q[0] = {tl.x, tl.y, color, u1, v0};
    q[1] = {bl.x, bl.y, color, u0, v0};
    q[2] = {tr.x, tr.y, color, u1, v1};
    q[3] = {br.x, br.y, color, u0, v1};
  }
  const std::uint32_t first = static_cast<std::uint32_t>(indices.size());
  const float across = std::max(std::abs(tr.x - tl.x), std::abs(tr.y - tl.y));
  const float down = std::max(std::abs(bl.x - tl.x), std::abs(bl.y - tl.y));
  if (texture && (across > kMaxTexturedSpan || down > kMaxTexturedSpan)) {
    int nx = std::max(1, static_cast<int>(std::ceil(across / kMaxTexturedSpan)));
    int ny = std::max(1, static_cast<int>(std::ceil(down / kMaxTexturedSpan)));
    emitQuadGrid(*this, q, nx, ny, swapsTextureAxes(q));
  } else if (texture && swapsTextureAxes(q)) {
    // SDL's software renderer turns a pair of triangles forming an axis-aligned rectangle into
    // a blit that can only flip: a picture turned a quarter (by the node, or stored turned in a
    // sheet) would come out mirrored. Four triangles around the centre never pair up.
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), q, q + 4);
    Vertex c = midpoint(midpoint(q[0], q[3]), midpoint(q[1], q[2]));
    vertices.push_back(c);
    for (int k : {4, 0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0}) indices.push_back(base + k);
  } else {
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), q, q + 4);
    for (int k : {0, 1, 2, 2, 1, 3}) indices.push_back(base + k);
  }
  recordCommand(*this, texture, blend, globalZ_, first, static_cast<std::uint32_t>(indices.size() - first));
}

void RenderContext::addTriangles(Texture* texture, BlendMode blend, const AffineTransform& toWorld, const Vec2* pos,
                                 const Color4B* colors, const Vec2* uv, int vertexCount, const int* idx,
                                 int indexCount, Color4B modulate) {
  if (vertexCount <= 0 || indexCount <= 0) return;
  const AffineTransform m = worldToPixels_ * toWorld;
  const int base = static_cast<int>(vertices.size());
  bool allOpaque = modulate.a == 255;
  for (int i = 0; i < vertexCount; ++i) {
    Vec2 p = m.apply(pos[i]);
    Color4B c = modulateColor(colors ? colors[i] : Color4B::WHITE, modulate);
    allOpaque = allOpaque && c.a == 255;
    float u = uv ? uv[i].x : 0, v = uv ? uv[i].y : 0;
    vertices.push_back({p.x, p.y, c, u, v});
  }
  if (blend == BlendMode::Normal && allOpaque && (!texture || texture->isOpaque())) blend = BlendMode::Opaque;
  const std::uint32_t first = static_cast<std::uint32_t>(indices.size());
  for (int i = 0; i + 2 < indexCount; i += 3) {
    const int a = base + idx[i], b = base + idx[i + 1], c = base + idx[i + 2];
    if (texture && std::max({span(vertices[a], vertices[b]), span(vertices[b], vertices[c]),
                             span(vertices[c], vertices[a])}) > kMaxTexturedSpan) {
      Vertex va = vertices[a], vb = vertices[b], vc = vertices[c];
      emitTriangle(*this, va, vb, vc, 0);
      continue;
    }
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
  }
  recordCommand(*this, texture, blend, globalZ_, first, static_cast<std::uint32_t>(indices.size() - first));
}

void RenderContext::addPixelTriangles(Texture* texture, BlendMode blend, const Vertex* verts, int vertexCount,
                                      const int* idx, int indexCount) {
  if (vertexCount <= 0 || indexCount <= 0) return;
  const int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), verts, verts + vertexCount);
  const std::uint32_t first = static_cast<std::uint32_t>(indices.size());
  for (int i = 0; i < indexCount; ++i) indices.push_back(base + idx[i]);
  recordCommand(*this, texture, blend, globalZ_, first, static_cast<std::uint32_t>(indexCount));
}

void Renderer::submit(RenderDevice& device) {
  const auto& cmds = ctx_.commands;
  stats_.commands += static_cast<int>(cmds.size());
  stats_.triangles += static_cast<int>(ctx_.indices.size() / 3);
  if (cmds.empty()) return;
  if (device.wantsWholePixels()) {
    for (Vertex& v : ctx_.vertices) {
      v.x = std::floor(v.x + 0.5f);
      v.y = std::floor(v.y + 0.5f);
    }
  }
  if (!ctx_.needsSort) {
    // Already in draw order: runs of equal texture and blend are contiguous in the index buffer.
    std::size_t i = 0;
    while (i < cmds.size()) {
      std::size_t j = i + 1;
      std::uint32_t count = cmds[i].indexCount;
      while (j < cmds.size() && cmds[j].texture == cmds[i].texture && cmds[j].blend == cmds[i].blend) {
        count += cmds[j].indexCount;
        ++j;
      }
      emit(device, cmds[i].texture, cmds[i].blend, ctx_.indices.data() + cmds[i].firstIndex, static_cast<int>(count));
      ++stats_.submissions;
      i = j;
    }
    return;
  }

  order_.resize(cmds.size());
  for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
  std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
    if (cmds[a].globalZ != cmds[b].globalZ) return cmds[a].globalZ < cmds[b].globalZ;
    return cmds[a].seq < cmds[b].seq;
  });
  sortedIndices_.clear();
  std::size_t i = 0;
  while (i < order_.size()) {
    const auto& head = cmds[order_[i]];
    std::size_t start = sortedIndices_.size();
    std::size_t j = i;
    while (j < order_.size() && cmds[order_[j]].texture == head.texture && cmds[order_[j]].blend == head.blend) {
      const auto& c = cmds[order_[j]];
      sortedIndices_.insert(sortedIndices_.end(), ctx_.indices.begin() + c.firstIndex,
                            ctx_.indices.begin() + c.firstIndex + c.indexCount);
      ++j;
    }
    emit(device, head.texture, head.blend, sortedIndices_.data() + start,
         static_cast<int>(sortedIndices_.size() - start));
    ++stats_.submissions;
    i = j;
  }
}

void Renderer::emit(RenderDevice& device, const Texture* texture, BlendMode blend, const int* indices,
                    int indexCount) {
  if (recording_) {
    recording_->add(texture, blend, ctx_.vertices.data(), indices, indexCount);
    return;
  }
  device.drawTriangles(texture ? texture->getNative() : nullptr, blend, ctx_.vertices.data(),
                       static_cast<int>(ctx_.vertices.size()), indices, indexCount);
}

}  // namespace engine

// Turns a visit of the tree into draw commands and submits them in batches: commands are ordered
// by global z, then tree order, and consecutive commands with the same texture and blend mode go
// to the device as one submission. The buffers are kept between frames (no allocation once a
// scene is steady).
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/render_types.h"
#include "engine/render/texture.h"
#include "engine/base/types.h"

namespace engine {

class FrameDamage;
class RenderDevice;

// Where the visit writes; one per renderer, reset per camera pass.
class RenderContext {
 public:
  // Textured quad: rect in content points, uv as (u0, v0) top-left and (u1, v1) bottom-right of
  // the texture (0..1); rotatedUV turns the texture a quarter turn (packed sprite frames).
  void addQuad(Texture* texture, BlendMode blend, const AffineTransform& toWorld, const Rect& rect,
               float u0, float v0, float u1, float v1, Color4B color, bool rotatedUV = false);
  // Indexed triangles in content points; texture may be null (flat colour); uv may be null.
  // Each vertex colour is multiplied by modulate (the node's displayed colour and opacity).
  void addTriangles(Texture* texture, BlendMode blend, const AffineTransform& toWorld, const Vec2* pos,
                    const Color4B* colors, const Vec2* uv, int vertexCount, const int* indices,
                    int indexCount, Color4B modulate = Color4B::WHITE);
  // Raw vertices already in frame pixels (transitions, tools).
  void addPixelTriangles(Texture* texture, BlendMode blend, const Vertex* verts, int vertexCount,
                         const int* indices, int indexCount);

  // Whether pictures are cheaper drawn whole, as one quad, than as their traced meshes: a GL
  // driver pays for every triangle, our CPU rasteriser for every pixel. Set from the device.
  bool quadsOverMeshes = false;

  // The node being drawn decides its command's global z; the visit sets these.
  float currentGlobalZ() const { return globalZ_; }
  unsigned short cameraFlag() const { return cameraFlag_; }
  // World points to frame pixels for the current camera.
  const AffineTransform& worldToPixels() const { return worldToPixels_; }

  // --- used by the renderer and the visit ---
  void begin(const AffineTransform& worldToPixels, unsigned short cameraFlag);
  void setGlobalZ(float z) { globalZ_ = z; }
  struct Command {
    float globalZ;
    std::uint32_t seq;
    Texture* texture;
    BlendMode blend;
    std::uint32_t firstIndex, indexCount;
  };
  std::vector<Vertex> vertices;
  std::vector<int> indices;
  std::vector<Command> commands;
  bool needsSort = false;

 private:
  AffineTransform worldToPixels_;
  float globalZ_ = 0;
  unsigned short cameraFlag_ = 1;
};

struct RenderStats {
  int submissions = 0;  // device calls in the last frame
  int commands = 0;
  int triangles = 0;
};

// Draws what a visit of a node tree put into its context (scene/node.h: renderTree, collectTree).
class Renderer {
 public:
  // Orders and submits what the visit gathered.
  void submit(RenderDevice& device);
  // While set, submissions go to the frame's redraw tracking instead of the device.
  void recordInto(FrameDamage* frame) { recording_ = frame; }
  const RenderStats& lastStats() const { return stats_; }
  void resetStats() { stats_ = {}; }
  RenderContext& context() { return ctx_; }

 private:
  void emit(RenderDevice& device, const Texture* texture, BlendMode blend, const int* indices, int indexCount);

  RenderContext ctx_;
  FrameDamage* recording_ = nullptr;
  std::vector<std::uint32_t> order_;
  std::vector<int> sortedIndices_;
  RenderStats stats_;
};

}  // namespace engine

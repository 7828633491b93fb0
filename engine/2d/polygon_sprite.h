// Sprites that draw only the opaque part of their picture: the picture's pixels are traced
// once into a triangle mesh (see poly_trace.h) and kept per picture, threshold and tolerance;
// every sprite of that picture draws the shared mesh.
#pragma once
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/2d/sprite.h"

namespace engine {

// A traced picture: its texture and the mesh in content points (origin bottom-left).
class PolygonInfo : public RefCounted {
 public:
  // Traced on first use, then shared; null (and one "FLUMO" line) when the picture is missing.
  static Ref<PolygonInfo> forPicture(const std::string& file, float alphaThreshold = 0.05f, float tolerance = 2.0f);
  // Forgets every traced picture (textures go with the director's reset).
  static void clearCache();
  static std::size_t cacheSize();

  Texture* getTexture() const { return texture_.get(); }
  Size getSize() const { return size_; }
  // Where the picture lies in its texture, in points (an atlas frame's rectangle).
  const Rect& getTextureRect() const { return rect_; }
  const std::vector<Vec2>& positions() const { return positions_; }
  const std::vector<Vec2>& uvs() const { return uvs_; }
  const std::vector<int>& indices() const { return indices_; }
  int triangleCount() const { return static_cast<int>(indices_.size() / 3); }
  // The mesh's area over the picture's, 0..1: what the sprite saves against a full quad.
  float coverage() const;

 private:
  Ref<Texture> texture_;
  Size size_;
  Rect rect_;
  std::vector<Vec2> positions_, uvs_;
  std::vector<int> indices_;
};

class PolygonSprite : public Sprite {
 public:
  static Ref<PolygonSprite> create(PolygonInfo* polygon);
  // Traces (or reuses) the picture with the default threshold 0.05 and tolerance 2.
  static Ref<PolygonSprite> create(const std::string& file);
  explicit PolygonSprite(PolygonInfo* polygon) : polygon_(polygon) {}
  bool init() override;

  // Shows another traced picture (the sprite takes its size).
  void setPolygon(PolygonInfo* polygon);
  PolygonInfo* getPolygon() const { return polygon_.get(); }

  void draw(RenderContext& ctx, const AffineTransform& toWorld) override;

 private:
  Ref<PolygonInfo> polygon_;
  std::vector<Vec2> flipped_;  // mesh positions under a flip, rebuilt when the flip or mesh changes
  bool flipX_ = false, flipY_ = false;
  const PolygonInfo* flippedFor_ = nullptr;
};

}  // namespace engine

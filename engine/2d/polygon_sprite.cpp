// Tracing pictures for polygon sprites, the per-picture cache, and drawing the mesh.
#include "engine/2d/polygon_sprite.h"

#include <cstdio>
#include <map>

#include "engine/scene/director.h"
#include "engine/io/file_utils.h"
#include "engine/render/image.h"
#include "engine/base/log.h"
#include "engine/render/poly_trace.h"
#include "engine/render/renderer.h"
#include "engine/2d/sprite_frames_atlas.h"

namespace engine {
namespace {

std::map<std::string, Ref<PolygonInfo>>& cache() {
  static std::map<std::string, Ref<PolygonInfo>> c;
  // Traced pictures hold textures, which go with the director's device.
  static const bool hooked = (Director::getInstance()->addResetHook([] { c.clear(); }), true);
  (void)hooked;
  return c;
}

}  // namespace

Ref<PolygonInfo> PolygonInfo::forPicture(const std::string& file, float alphaThreshold, float tolerance) {
  // A picture in one of the build's atlases is traced from its own pixels and drawn from the
  // atlas: its mesh's texture coordinates point into the frame's rectangle there.
  SpriteFrame* frame = atlasFrameForPicture(file);
  Texture* texture = frame ? frame->getTexture() : Director::getInstance()->getTextureCache()->addImage(file);
  if (!texture) return nullptr;
  char params[64];
  std::snprintf(params, sizeof params, "|%g|%g|%g", alphaThreshold, tolerance, texture->getContentScale());
  const std::string key = texture->getPath() + (frame ? "#" + frame->getName() : std::string()) + params;
  auto& c = cache();
  if (auto it = c.find(key); it != c.end() && it->second->texture_.get() == texture) return it->second;

  Image img;
  const bool read = frame ? (loadImageFile(fullPathForFilename(file), img) || atlasFramePixels(*frame, img))
                          : loadImageFile(texture->getPath(), img);
  if (!read || img.empty()) {
    FLUMO_LOGW("FLUMO: cannot read %s to trace it", file.c_str());
    return nullptr;
  }
  TracedMesh mesh = tracePolygon(img.rgba.data(), img.width, img.height, img.width * 4, alphaThreshold, tolerance);
  Ref<PolygonInfo> info(new PolygonInfo());
  info->texture_ = texture;
  const float scale = texture->getContentScale();
  info->size_ = Size(static_cast<float>(img.width) / scale, static_cast<float>(img.height) / scale);
  // The picture's place in its texture, in pixels (all of it for a single picture).
  const float texW = static_cast<float>(texture->getPixelsWide()), texH = static_cast<float>(texture->getPixelsHigh());
  const float left = frame ? frame->getRect().origin.x * scale : 0, top = frame ? frame->getRect().origin.y * scale : 0;
  info->rect_ = Rect(left / scale, top / scale, info->size_.width, info->size_.height);
  const std::size_t n = mesh.positions.size() / 2;
  info->positions_.resize(n);
  info->uvs_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const float px = mesh.positions[2 * i], py = mesh.positions[2 * i + 1];
    info->positions_[i] = {px / scale, (static_cast<float>(img.height) - py) / scale};
    info->uvs_[i] = {(left + px) / texW, (top + py) / texH};
  }
  info->indices_.assign(mesh.indices.begin(), mesh.indices.end());
  c[key] = info;
  return info;
}

void PolygonInfo::clearCache() { cache().clear(); }

std::size_t PolygonInfo::cacheSize() { return cache().size(); }

float PolygonInfo::coverage() const {
  if (size_.width <= 0 || size_.height <= 0) return 0;
  double area = 0;
  for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
    const Vec2 a = positions_[static_cast<std::size_t>(indices_[t])], b = positions_[static_cast<std::size_t>(indices_[t + 1])],
               c = positions_[static_cast<std::size_t>(indices_[t + 2])];
    area += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
  }
  return static_cast<float>(area / (size_.width * size_.height));
}

Ref<PolygonSprite> PolygonSprite::create(PolygonInfo* polygon) { return engine::create<PolygonSprite>(polygon); }

Ref<PolygonSprite> PolygonSprite::create(const std::string& file) {
  Ref<PolygonInfo> info = PolygonInfo::forPicture(file);
  return create(info.get());
}

bool PolygonSprite::init() {
  setPolygon(polygon_.get());
  return true;
}

void PolygonSprite::setPolygon(PolygonInfo* polygon) {
  polygon_ = polygon;
  flippedFor_ = nullptr;
  if (polygon_) {
    initWithTexture(polygon_->getTexture(), polygon_->getTextureRect(), false);
  } else {
    setContentSize(Size());
  }
}

void PolygonSprite::draw(RenderContext& ctx, const AffineTransform& toWorld) {
  if (!polygon_ || polygon_->indices().empty()) return;
  if (ctx.quadsOverMeshes) {
    // The whole picture: the texels the mesh leaves out are (nearly) transparent.
    Sprite::draw(ctx, toWorld);
    return;
  }
  const std::vector<Vec2>* pos = &polygon_->positions();
  if (isFlippedX() || isFlippedY()) {
    // Mirrored copies are made when the flip or the mesh changes, not every frame.
    if (flippedFor_ != polygon_.get() || flipX_ != isFlippedX() || flipY_ != isFlippedY()) {
      const Size s = polygon_->getSize();
      flipped_ = polygon_->positions();
      for (Vec2& p : flipped_) {
        if (isFlippedX()) p.x = s.width - p.x;
        if (isFlippedY()) p.y = s.height - p.y;
      }
      flippedFor_ = polygon_.get();
      flipX_ = isFlippedX();
      flipY_ = isFlippedY();
    }
    pos = &flipped_;
  }
  ctx.addTriangles(polygon_->getTexture(), getBlendFunc(), toWorld, pos->data(), nullptr, polygon_->uvs().data(),
                   static_cast<int>(pos->size()), polygon_->indices().data(), static_cast<int>(polygon_->indices().size()),
                   Color4B(displayedColor_, displayedOpacity_));
}

}  // namespace engine

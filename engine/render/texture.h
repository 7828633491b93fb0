// Textures (pictures uploaded to the render device) and the cache that loads each picture
// once per resolved path. A texture's size in points is its pixel size over the content scale.
// A picture may be loaded when first drawn (atlas pages): it knows its size from the file's
// header at once and decodes at the first call that needs its pixels.
#pragma once
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/render/image.h"
#include "engine/base/ref.h"
#include "engine/base/types.h"

namespace engine {

class RenderDevice;

enum class BlendMode : std::uint8_t {
  Normal,    // alpha blending: src*a + dst*(1-a)
  Additive,  // src*a + dst
  // Chosen by the renderer, never by nodes: Normal for an opaque picture (or flat colour) drawn
  // at full opacity, which the device may copy without blending (much cheaper in software).
  Opaque,
};

class Texture : public RefCounted {
 public:
  // Uploads the image to the device; its point size is its pixel size over scale.
  static Ref<Texture> createFromImage(const Image& image, RenderDevice& device, float scale);
  ~Texture() override;

  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  // Pixel size over the content scale factor in force when it was loaded.
  Size getContentSize() const { return Size(width_ / scale_, height_ / scale_); }
  float getContentScale() const { return scale_; }
  // Every pixel has alpha 255 (decodes a picture still waiting).
  bool isOpaque() const {
    if (waiting_) decodeNow();
    return opaque_;
  }
  const std::string& getPath() const { return path_; }
  // The backend's handle (opaque outside the backend); decodes a picture still waiting.
  void* getNative() const {
    if (waiting_) decodeNow();
    return native_;
  }
  // False while a picture loaded when first drawn has not been drawn (nor asked for its pixels).
  bool isDecoded() const { return !waiting_; }
  // Unique for the process's lifetime: a handle freed and reused by a later texture never
  // passes for the earlier one (what the frame's redraw tracking compares).
  std::uint64_t serial() const { return serial_; }

 private:
  friend class TextureCache;
  friend class RenderDevice;
  Texture();
  // A picture that cannot be decoded after all draws as one transparent texel (and says so once).
  void decodeNow() const;
  mutable bool waiting_ = false;
  mutable void* native_ = nullptr;
  std::uint64_t serial_;
  RenderDevice* device_ = nullptr;
  std::uint64_t deviceId_ = 0;
  int width_ = 0, height_ = 0;
  float scale_ = 1;
  mutable bool opaque_ = false;
  std::string path_;
};

class TextureCache {
 public:
  // Where textures go and the content scale they are loaded at; whoever makes the cache (the
  // director) hands in both. The device is asked for at each upload, so the view may change.
  using DeviceSource = std::function<RenderDevice&()>;
  TextureCache(DeviceSource device, float contentScale);
  void setContentScale(float scale) { scale_ = scale; }
  // Uploads an image made in memory without keeping it (a label's text).
  Ref<Texture> createTexture(const Image& image) const;

  // Resolves the name through the search paths; loads it on first use. Null (and one "FLUMO"
  // log line) when the picture is missing or unreadable.
  Texture* addImage(const std::string& name);
  // The same, but its pixels are decoded when it is first drawn: only its header is read now
  // (null when that is missing or refused). Atlas pages, of which a scene may draw few.
  Texture* addImageWhenDrawn(const std::string& name);
  // The cached texture for a name already loaded, or null.
  Texture* getTextureForKey(const std::string& name) const;
  // Keeps an image made in memory under a key.
  Texture* addImage(const Image& image, const std::string& key);
  void removeTextureForKey(const std::string& name);
  // Drops every cached texture nobody else holds.
  void removeUnusedTextures();
  void removeAllTextures();
  std::size_t size() const { return byPath_.size(); }

 private:
  // One texture per picture and content scale: the same file means other point sizes at another scale.
  std::string scaledKey(const std::string& path) const;
  Texture* add(const std::string& name, bool whenDrawn);

  DeviceSource device_;
  float scale_;
  std::unordered_map<std::string, Ref<Texture>> byPath_;
};

}  // namespace engine

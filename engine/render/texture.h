// Textures (pictures uploaded to the render device) and the cache that loads each picture
// once per resolved path. A texture's size in points is its pixel size over the content scale.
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
  // Every pixel has alpha 255.
  bool isOpaque() const { return opaque_; }
  const std::string& getPath() const { return path_; }
  // The backend's handle (opaque outside the backend).
  void* getNative() const { return native_; }
  // Unique for the process's lifetime: a handle freed and reused by a later texture never
  // passes for the earlier one (what the frame's redraw tracking compares).
  std::uint64_t serial() const { return serial_; }

 private:
  friend class TextureCache;
  friend class RenderDevice;
  Texture();
  void* native_ = nullptr;
  std::uint64_t serial_;
  RenderDevice* device_ = nullptr;
  std::uint64_t deviceId_ = 0;
  int width_ = 0, height_ = 0;
  float scale_ = 1;
  bool opaque_ = false;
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

  DeviceSource device_;
  float scale_;
  std::unordered_map<std::string, Ref<Texture>> byPath_;
};

}  // namespace engine

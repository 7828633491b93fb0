// Textures on the render device, and the cache that loads each resolved picture once.
#include "engine/render/texture.h"

#include <mutex>
#include <unordered_set>

#include "engine/base/log.h"
#include "engine/render/render_device.h"
#include "engine/io/search_paths.h"

namespace engine {

namespace {
std::mutex& liveMutex() {
  static std::mutex m;
  return m;
}
std::unordered_set<std::uint64_t>& liveDevices() {
  static auto* live = new std::unordered_set<std::uint64_t>();
  return *live;
}
std::uint64_t nextDeviceId = 1;
}  // namespace

RenderDevice::RenderDevice() {
  std::lock_guard<std::mutex> lock(liveMutex());
  id_ = nextDeviceId++;
  liveDevices().insert(id_);
}

RenderDevice::~RenderDevice() {
  std::lock_guard<std::mutex> lock(liveMutex());
  liveDevices().erase(id_);
}

bool RenderDevice::isLive(std::uint64_t id) {
  std::lock_guard<std::mutex> lock(liveMutex());
  return liveDevices().count(id) > 0;
}

void* RenderDevice::createFilledTexture(int width, int height, const PixelFill& fill) {
  Image image;
  image.width = width;
  image.height = height;
  image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  if (!fill(PixelRows{image.rgba.data(), width, height, width * 4, PixelOrder::Rgba})) return nullptr;
  return createTexture(image);
}

bool rowsOpaque(const PixelRows& rows) {
  for (int y = 0; y < rows.height; ++y) {
    const std::uint8_t* p = rows.pixels + std::ptrdiff_t{y} * rows.pitch;
    for (int x = 0; x < rows.width; ++x)
      if (p[x * 4 + 3] != 255) return false;
  }
  return true;
}

Ref<Texture> RenderDevice::wrapTexture(void* native, int width, int height, float scale) {
  Ref<Texture> t(new Texture());
  t->native_ = native;
  t->device_ = this;
  t->deviceId_ = id_;
  t->width_ = width;
  t->height_ = height;
  t->scale_ = scale;
  return t;
}

Ref<Texture> Texture::createFromImage(const Image& image, RenderDevice& device, float scale) {
  if (image.empty()) return nullptr;
  void* native = device.createTexture(image);
  if (!native) return nullptr;
  Ref<Texture> t = device.wrapTexture(native, image.width, image.height, scale);
  bool opaque = true;
  for (std::size_t i = 3; i < image.rgba.size() && opaque; i += 4) opaque = image.rgba[i] == 255;
  t->opaque_ = opaque;
  return t;
}

Texture::Texture() {
  static std::uint64_t next = 0;
  serial_ = ++next;
}

Texture::~Texture() {
  if (native_ && device_ && RenderDevice::isLive(deviceId_)) device_->destroyTexture(native_);
}

TextureCache::TextureCache(DeviceSource device, float contentScale)
    : device_(std::move(device)), scale_(contentScale) {}

Ref<Texture> TextureCache::createTexture(const Image& image) const {
  return Texture::createFromImage(image, device_(), scale_);
}

std::string TextureCache::scaledKey(const std::string& path) const {
  return path + "@" + std::to_string(static_cast<int>(scale_ * 100));
}

namespace {

// Decodes the picture file into a new texture of its size; null when it cannot.
void* decodeIntoTexture(RenderDevice& device, const std::string& path, int width, int height, bool* opaque) {
  return device.createFilledTexture(width, height, [&](const PixelRows& rows) {
    if (!decodeImageFile(path, rows)) return false;
    *opaque = rowsOpaque(rows);
    return true;
  });
}

}  // namespace

void Texture::decodeNow() const {
  waiting_ = false;
  if (!device_ || !RenderDevice::isLive(deviceId_)) return;
  native_ = decodeIntoTexture(*device_, path_, width_, height_, &opaque_);
  if (native_) return;
  FLUMO_LOGW("FLUMO: picture unreadable: %s", path_.c_str());
  Image clear;
  clear.width = clear.height = 1;
  clear.rgba.assign(4, 0);
  native_ = device_->createTexture(clear);
  opaque_ = false;
}

Texture* TextureCache::addImage(const std::string& name) { return add(name, false); }

Texture* TextureCache::addImageWhenDrawn(const std::string& name) { return add(name, true); }

Texture* TextureCache::add(const std::string& name, bool whenDrawn) {
  const std::string nameKey = scaledKey(name);
  auto it = byPath_.find(nameKey);
  if (it != byPath_.end()) return it->second.get();
  std::string full = fullPathForFilename(name);
  if (full.empty()) {
    FLUMO_LOGW("FLUMO: picture not found: %s", name.c_str());
    return nullptr;
  }
  const std::string fullKey = scaledKey(full);
  auto byFull = byPath_.find(fullKey);
  if (byFull != byPath_.end()) {
    byPath_[nameKey] = byFull->second;
    return byFull->second.get();
  }
  int width = 0, height = 0;
  if (!imageFileSize(full, width, height)) {
    FLUMO_LOGW("FLUMO: picture unreadable: %s", full.c_str());
    return nullptr;
  }
  RenderDevice& device = device_();
  Ref<Texture> tex;
  if (whenDrawn) {
    tex = device.wrapTexture(nullptr, width, height, scale_);
    tex->waiting_ = true;
  } else {
    bool opaque = false;
    void* native = decodeIntoTexture(device, full, width, height, &opaque);
    if (!native) {
      FLUMO_LOGW("FLUMO: picture unreadable: %s", full.c_str());
      return nullptr;
    }
    tex = device.wrapTexture(native, width, height, scale_);
    tex->opaque_ = opaque;
  }
  tex->path_ = full;
  byPath_[nameKey] = tex;
  byPath_[fullKey] = tex;
  return tex.get();
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
  auto it = byPath_.find(scaledKey(name));
  if (it == byPath_.end()) it = byPath_.find(name);
  return it == byPath_.end() ? nullptr : it->second.get();
}

Texture* TextureCache::addImage(const Image& image, const std::string& key) {
  Ref<Texture> tex = createTexture(image);
  if (!tex) return nullptr;
  tex->path_ = key;
  byPath_[key] = tex;
  return tex.get();
}

void TextureCache::removeTextureForKey(const std::string& name) {
  auto it = byPath_.find(name);
  if (it == byPath_.end()) it = byPath_.find(scaledKey(name));
  if (it == byPath_.end()) return;
  Texture* t = it->second.get();
  for (auto i = byPath_.begin(); i != byPath_.end();) {
    i = i->second.get() == t ? byPath_.erase(i) : std::next(i);
  }
}

void TextureCache::removeUnusedTextures() {
  bool removed = true;
  while (removed) {
    removed = false;
    for (auto i = byPath_.begin(); i != byPath_.end(); ++i) {
      Texture* t = i->second.get();
      int cacheRefs = 0;
      for (auto& [k, v] : byPath_) cacheRefs += v.get() == t;
      if (t->getReferenceCount() == cacheRefs) {
        removeTextureForKey(i->first);
        removed = true;
        break;
      }
    }
  }
}

void TextureCache::removeAllTextures() { byPath_.clear(); }

}  // namespace engine

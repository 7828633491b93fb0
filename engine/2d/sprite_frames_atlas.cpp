// The build's picture atlases: per bucket folder, the sheets listed in "atlases.txt", loaded on
// the first lookup of a picture in that folder.
#include "engine/2d/sprite_frames_atlas.h"

#include <algorithm>
#include <unordered_map>

#include "engine/scene/director.h"
#include "engine/io/file_io.h"
#include "engine/io/file_utils.h"
#include "engine/base/log.h"
#include "engine/2d/sprite_frames.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

constexpr const char* kIndexName = "atlases.txt";

struct FolderAtlases {
  std::unordered_map<std::string, Ref<SpriteFrame>> frames;  // by picture name
};

struct Atlases {
  // By folder and content scale: the same folder gives other point sizes at another scale.
  std::unordered_map<std::string, FolderAtlases> folders;
  // Atlas page textures back to their files, for atlasFramePixels.
  std::unordered_map<const Texture*, std::string> pageFiles;
};

Atlases& atlases() {
  static Atlases a;
  static const bool hooked = (Director::getInstance()->addResetHook([] {
                                a.folders.clear();
                                a.pageFiles.clear();
                              }),
                              true);
  (void)hooked;
  return a;
}

void loadSheet(const std::string& folder, const std::string& plist, FolderAtlases& into, Atlases& all) {
  auto bytes = readWholeFile(folder + plist, kMaxTextBytes);
  std::string why = "missing";
  auto sheet = bytes ? parseSpriteSheet(std::string(bytes->begin(), bytes->end()), &why) : std::nullopt;
  if (!sheet) {
    FLUMO_LOGW("FLUMO: atlas %s%s refused (%s); its pictures load one by one", folder.c_str(), plist.c_str(), why.c_str());
    return;
  }
  const std::string page = folder + sheet->textureFileName;
  // A page is decoded when a scene first draws one of its pictures.
  Texture* texture = Director::getInstance()->getTextureCache()->addImageWhenDrawn(page);
  if (!texture) return;  // the cache has said why
  all.pageFiles[texture] = page;
  const float scale = texture->getContentScale();
  const float texW = static_cast<float>(texture->getPixelsWide()), texH = static_cast<float>(texture->getPixelsHigh());
  int outside = 0;
  for (const SheetFrame& f : sheet->frames) {
    if (f.rotated) continue;
    if (!(f.x >= 0 && f.y >= 0 && f.x + f.width <= texW && f.y + f.height <= texH)) {
      ++outside;
      continue;
    }
    into.frames[f.name] = SpriteFrame::create(texture, Rect(f.x / scale, f.y / scale, f.width / scale, f.height / scale),
                                              false, Vec2(), Size(f.sourceWidth / scale, f.sourceHeight / scale), f.name);
  }
  if (outside > 0)
    FLUMO_LOGW("FLUMO: %d frame(s) of atlas %s%s lie outside its page; they load one by one", outside, folder.c_str(),
               plist.c_str());
}

FolderAtlases& folderAtlases(const std::string& folder) {
  Atlases& all = atlases();
  const std::string key = folder + "@" + std::to_string(Director::getInstance()->getContentScaleFactor());
  auto it = all.folders.find(key);
  if (it != all.folders.end()) return it->second;
  FolderAtlases& made = all.folders[key];
  if (auto index = readWholeFile(folder + kIndexName, kMaxTextBytes)) {
    int refused = 0;
    for (const std::string& plist : parseAtlasIndex(std::string(index->begin(), index->end()), &refused))
      loadSheet(folder, plist, made, all);
    if (refused > 0)
      FLUMO_LOGW("FLUMO: %s%s: %d line(s) are not plain sheet names; skipped", folder.c_str(), kIndexName, refused);
  }
  return made;
}

}  // namespace

SpriteFrame* atlasFrameForPicture(const std::string& name) {
  const std::string full = fullPathForFilename(name);
  if (full.empty()) return nullptr;
  const std::size_t slash = full.find_last_of('/');
  const std::string folder = full.substr(0, slash + 1);
  FolderAtlases& in = folderAtlases(folder);
  if (in.frames.empty()) return nullptr;
  auto it = in.frames.find(full.substr(slash + 1));
  return it == in.frames.end() ? nullptr : it->second.get();
}

bool atlasFramePixels(const SpriteFrame& frame, Image& out) {
  const Atlases& all = atlases();
  auto page = all.pageFiles.find(frame.getTexture());
  Image whole;
  if (page == all.pageFiles.end() || !loadImageFile(page->second, whole)) return false;
  const float scale = frame.getTexture()->getContentScale();
  const Rect& r = frame.getRect();
  const int x0 = static_cast<int>(r.origin.x * scale + 0.5f), y0 = static_cast<int>(r.origin.y * scale + 0.5f);
  out.width = static_cast<int>(r.size.width * scale + 0.5f);
  out.height = static_cast<int>(r.size.height * scale + 0.5f);
  if (x0 < 0 || y0 < 0 || x0 + out.width > whole.width || y0 + out.height > whole.height) return false;
  out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y) {
    std::copy_n(&whole.rgba[(static_cast<std::size_t>(y0 + y) * whole.width + x0) * 4], static_cast<std::size_t>(out.width) * 4,
                &out.rgba[static_cast<std::size_t>(y) * out.width * 4]);
  }
  return true;
}

}  // namespace engine

// Loading bitmap fonts: a .fnt found through the search paths, its pages beside it, one copy
// per file and content scale.
#include "engine/text/bitmap_font.h"

#include <map>

#include "engine/scene/director.h"
#include "engine/io/file_io.h"
#include "engine/io/file_utils.h"
#include "engine/io/path_names.h"
#include "engine/base/log.h"

namespace engine {

namespace {
std::map<std::string, std::shared_ptr<const BitmapFont>>& fontCache() {
  static std::map<std::string, std::shared_ptr<const BitmapFont>> cache;
  // The pages are textures of the director's device: the fonts go when its textures go.
  static const bool hooked = (Director::getInstance()->addResetHook([] { cache.clear(); }), true);
  (void)hooked;
  return cache;
}
}  // namespace

std::shared_ptr<const BitmapFont> loadBitmapFont(const std::string& fntFile) {
  std::string full = fullPathForFilename(fntFile);
  if (full.empty()) {
    FLUMO_LOGW("FLUMO: bitmap font not found: %s", fntFile.c_str());
    return nullptr;
  }
  std::string key = full + "@" + std::to_string(Director::getInstance()->getContentScaleFactor());
  auto& cache = fontCache();
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto bytes = readWholeFile(full, kMaxTextBytes);
  std::string error;
  auto font = bytes ? parseBitmapFont(std::string(bytes->begin(), bytes->end()), &error) : nullptr;
  if (!font) {
    FLUMO_LOGW("FLUMO: bitmap font unreadable: %s %s", full.c_str(), error.c_str());
    return nullptr;
  }
  std::string dir = full.substr(0, full.rfind('/') + 1);
  for (const std::string& page : font->pageFiles) {
    // Page names are plain file names beside the .fnt: a path could reach any file.
    if (!isPlainFileName(page)) {
      FLUMO_LOGW("FLUMO: bitmap font %s refused: page name \"%s\" is not a plain file name", full.c_str(),
                 page.substr(0, 64).c_str());
      return nullptr;
    }
    Texture* t = Director::getInstance()->getTextureCache()->addImage(dir + page);
    if (!t) {
      FLUMO_LOGW("FLUMO: bitmap font page missing: %s%s", dir.c_str(), page.c_str());
      return nullptr;
    }
    font->pages.emplace_back(t);
  }
  cache[key] = font;
  return font;
}

void clearBitmapFonts() { fontCache().clear(); }

}  // namespace engine

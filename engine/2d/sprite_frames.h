// Sprite sheets: the property-list description of an atlas (frames with their rectangles,
// rotation, trimming and source size) and, over it, the cache of named sprite frames.
#pragma once
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/ref.h"
#include "engine/2d/sprite.h"
#include "engine/2d/sprite_frame.h"

namespace engine {

// One frame as the sheet describes it, in the atlas's pixels.
struct SheetFrame {
  std::string name;
  float x = 0, y = 0, width = 0, height = 0;  // in the atlas; width/height unrotated
  bool rotated = false;                       // stored turned 90 degrees clockwise
  float offsetX = 0, offsetY = 0;             // trimmed centre minus source centre, y up
  float sourceX = 0, sourceY = 0;             // trimmed picture's top-left inside the source
  float sourceWidth = 0, sourceHeight = 0;    // untrimmed size
};

struct SpriteSheet {
  std::string textureFileName;
  float width = 0, height = 0;
  std::vector<SheetFrame> frames;
};

// Nothing (and the reason in *error) when the text is not a format-2 frames property list, its
// page name is not a plain file name, a number is not finite, or a frame lies outside the page
// size the sheet gives.
std::optional<SpriteSheet> parseSpriteSheet(const std::string& xml, std::string* error = nullptr);

// Named frames from every sheet loaded so far. Frames hold their atlas texture.
class SpriteFrameCache {
 public:
  static SpriteFrameCache* getInstance();

  // Loads a sheet (a name resolved through the search paths; its atlas page is the file of that
  // name beside it). False, with one "FLUMO" line, when the sheet or its atlas is
  // missing or broken. Loading the same sheet again does nothing.
  bool addSpriteFramesWithFile(const std::string& plist);
  bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
  // Null when no loaded sheet has the name.
  SpriteFrame* getSpriteFrameByName(const std::string& name) const;
  void addSpriteFrame(SpriteFrame* frame, const std::string& name);
  void removeSpriteFrames();
  std::size_t size() const { return frames_.size(); }

 private:
  std::unordered_map<std::string, Ref<SpriteFrame>> frames_;
  std::vector<std::string> loaded_;
};

// A sprite showing a frame of the cache; an empty sprite (and one "FLUMO" line) when the
// name is unknown.
Ref<Sprite> createSpriteWithFrameName(const std::string& name);

}  // namespace engine

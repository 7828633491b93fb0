// Sprite sheets: the property-list description of an atlas (frames with their rectangles,
// rotation, trimming and source size) and, over it, the cache of named sprite frames.
#pragma once
#include <optional>
#include <string>
#include <vector>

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

// Nothing when the text is not a format-2 frames property list.
std::optional<SpriteSheet> parseSpriteSheet(const std::string& xml);

}  // namespace engine

// Rasterising TTF text into a picture (the backend does it with SDL2_ttf): line breaks at "\n",
// word wrapping in a given width, alignment, outline and a hard shadow.
#pragma once
#include <string>

#include "engine/render/image.h"
#include "engine/base/types.h"

namespace engine {

struct TextRenderRequest {
  std::string fontPath;  // resolved
  int pixelSize = 12;
  bool bold = false, italic = false;
  std::string text;
  Color4B color = Color4B::WHITE;
  int outline = 0;  // pixels
  Color4B outlineColor;
  bool shadow = false;
  Color4B shadowColor;
  int shadowDx = 0, shadowDy = 0;  // pixels, y down
  int boxWidth = 0, boxHeight = 0;  // 0: fit the text; a width also wraps at word boundaries
  int hAlign = 0;  // 0 left, 1 centre, 2 right
  int vAlign = 0;  // 0 top, 1 centre, 2 bottom
};

struct TextRenderResult {
  int lines = 0;
};

// False (and an empty picture) when the font cannot be opened.
bool renderText(const TextRenderRequest& request, Image& out, TextRenderResult* result = nullptr);

}  // namespace engine

// A picture in memory (RGBA, 8 bits a channel, rows top to bottom), and reading and writing
// picture files (PNG, JPEG). The codecs live in the backend.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/types.h"

namespace engine {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4
  bool empty() const { return width <= 0 || height <= 0; }
  Color4B pixel(int x, int y) const {
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

// Decodes a picture file; false when it is missing or not a picture.
bool loadImageFile(const std::string& path, Image& out);
// Writes a PNG; false on failure.
bool saveImagePng(const Image& image, const std::string& path);

}  // namespace engine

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

// Rows of 4-byte pixels a decoder writes straight into (a texture's own memory where the device
// has it), in the channel order the memory wants.
enum class PixelOrder : std::uint8_t {
  Rgba,  // bytes R, G, B, A: our Image's order
  Bgra,  // bytes B, G, R, A: 0xAARRGGBB words on a little-endian host
};
struct PixelRows {
  std::uint8_t* pixels = nullptr;  // the top row
  int width = 0, height = 0;
  int pitch = 0;  // bytes from one row to the next
  PixelOrder order = PixelOrder::Rgba;
};
// Every pixel of the rows has alpha 255.
bool rowsOpaque(const PixelRows& rows);

// Decodes a picture file; false when it is missing or not a picture.
bool loadImageFile(const std::string& path, Image& out);
// The pixel size a picture file declares, read from its first bytes, with the checks
// loadImageFile makes before decoding (a PNG or JPEG, at most kMaxPictureSide a side); false
// (and one "FLUMO" line when it is there but refused) otherwise.
bool imageFileSize(const std::string& path, int& width, int& height);
// Decodes a picture file into rows of exactly the size it declares; false when it is missing,
// not a picture, of another size, or damaged (the rows are then partly written).
bool decodeImageFile(const std::string& path, const PixelRows& into);
// Writes a PNG; false on failure.
bool saveImagePng(const Image& image, const std::string& path);

}  // namespace engine

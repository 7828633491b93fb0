// The dimensions a picture file declares in its header, read before anything is decoded, so
// that a file claiming 100000 x 100000 pixels is refused instead of asking for 40 GB.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

namespace engine {

// No picture the game loads is larger than this on either side.
constexpr int kMaxPictureSide = 8192;

struct PictureHeader {
  enum class Format { Png, Jpeg } format;
  std::int64_t width = 0, height = 0;
};

// The format and declared size of a PNG or JPEG held in data; nothing for any other bytes.
std::optional<PictureHeader> readPictureHeader(const std::uint8_t* data, std::size_t size);

}  // namespace engine

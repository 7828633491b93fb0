// PNG: the IHDR chunk right after the signature. JPEG: the first start-of-frame segment.
#include "engine/io/picture_header.h"

#include <cstring>

namespace engine {
namespace {

std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint32_t be16(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }

std::optional<PictureHeader> pngHeader(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 24 || std::memcmp(data, kSignature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0)
    return std::nullopt;
  return PictureHeader{PictureHeader::Format::Png, be32(data + 16), be32(data + 20)};
}

std::optional<PictureHeader> jpegHeader(const std::uint8_t* data, std::size_t size) {
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return std::nullopt;
  std::size_t i = 2;
  while (i + 4 <= size) {
    if (data[i] != 0xFF) return std::nullopt;
    const std::uint8_t marker = data[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    // Markers without a length: TEM, RSTn; SOS or EOI before a frame means no size was declared.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
    const std::size_t length = be16(data + i + 2);
    if (length < 2) return std::nullopt;
    const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) {
      if (length < 7 || i + 9 > size) return std::nullopt;
      return PictureHeader{PictureHeader::Format::Jpeg, be16(data + i + 7), be16(data + i + 5)};
    }
    i += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<PictureHeader> readPictureHeader(const std::uint8_t* data, std::size_t size) {
  if (!data) return std::nullopt;
  if (auto png = pngHeader(data, size)) return png;
  return jpegHeader(data, size);
}

}  // namespace engine

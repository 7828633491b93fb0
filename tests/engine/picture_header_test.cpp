// Pictures are judged by the size their header declares before anything is decoded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/io/file_io.h"
#include "engine/render/image.h"
#include "engine/base/log.h"
#include "engine/io/picture_header.h"
#include "engine/io/scratch_folder.h"

namespace engine {
namespace {

// Builds only the start of a PNG: 8 signature bytes, the chunk length 13 and its type fill bytes 0
// to 15, so the width lies at bytes 16 to 19 and the height at 20 to 23. No pixel data follows.
Bytes pngWithSize(std::uint32_t w, std::uint32_t h) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // Most significant byte first, as PNG stores integers: 720 is written as 00 00 02 D0.
  for (std::uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
  b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
  return b;
}

// The APP0 length of 6 counts its own two bytes plus the four letters. The buffer ends after the
// component count, so it can be measured but not decoded.
Bytes jpegWithSize(std::uint16_t w, std::uint16_t h, std::uint8_t frameMarker = 0xC0) {
  // SOI, an APP0 segment to skip, fill bytes, then the frame header.
  Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x06, 'J', 'F', 'I', 'F', 0xFF, 0xFF, frameMarker, 0x00, 0x11, 8};
  // A JPEG frame stores its height before its width.
  b.insert(b.end(), {static_cast<std::uint8_t>(h >> 8), static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(w >> 8),
                     static_cast<std::uint8_t>(w), 3});
  return b;
}

// Works on its own copy. An n above the current size would pad with zeros instead of cutting.
Bytes cut(Bytes bytes, std::size_t n) {
  bytes.resize(n);
  return bytes;
}

TEST(PictureHeader, ReadsTheDeclaredSizeOfPngAndJpeg) {
  struct Case {
    const char* what;
    Bytes bytes;
    bool known;
    // 64 bits wide, because a PNG side of 0xFFFFFFFF does not fit in a 32-bit int.
    std::int64_t w, h;
  } cases[] = {
      {"png", pngWithSize(720, 1280), true, 720, 1280},
      {"huge png", pngWithSize(100000, 100000), true, 100000, 100000},
      {"png wider than int", pngWithSize(0xFFFFFFFFu, 1), true, 0xFFFFFFFFll, 1},
      {"jpeg", jpegWithSize(640, 480), true, 640, 480},
      {"progressive jpeg", jpegWithSize(65535, 2, 0xC2), true, 65535, 2},
      {"png cut short", cut(pngWithSize(1, 1), 20), false, 0, 0},
      {"jpeg cut in its frame", cut(jpegWithSize(4, 4), 18), false, 0, 0},
      {"jpeg with a zero length", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00, 0xFF, 0xC0}, false, 0, 0},
      {"jpeg scan before a frame", {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x08, 0, 0, 0, 0, 0, 0}, false, 0, 0},
      {"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, false, 0, 0},
      {"empty", {}, false, 0, 0},
  };
  for (const Case& c : cases) {
    auto header = readPictureHeader(c.bytes.data(), c.bytes.size());
    ASSERT_EQ(header.has_value(), c.known) << c.what;
    // Rows without a known size stop here, so their zeros are never compared.
    if (!header) continue;
    EXPECT_EQ(header->width, c.w) << c.what;
    EXPECT_EQ(header->height, c.h) << c.what;
  }
}

TEST(PictureHeader, OversizedPicturesAreRefusedBeforeDecoding) {
  const ScratchFolder folder("flumo-pic");
  ASSERT_TRUE(folder.made());
  const std::string dir = folder.path();
  Image small;
  small.width = 3;
  small.height = 2;
  small.rgba.assign(3 * 2 * 4, 200);
  ASSERT_TRUE(saveImagePng(small, dir + "/small.png"));
  Image back;
  EXPECT_TRUE(loadImageFile(dir + "/small.png", back));
  EXPECT_EQ(back.width, 3);

  setLogCapture(true);
  setLogQuiet(true);
  // Both sides huge, one side long though the picture has only 8193 pixels, and a height of zero.
  for (auto [w, h] : {std::pair{100000u, 100000u}, std::pair{8193u, 1u}, std::pair{1u, 0u}}) {
    // A real picture whose header was rewritten: only the header is believed, and it is too big.
    Bytes bytes = *readWholeFile(dir + "/small.png");
    const Bytes header = pngWithSize(w, h);
    // Bytes 16 to 23 hold the width and height. The chunk's checksum stays that of the 3 x 2
    // picture, so the log text checked below matters: it shows that the declared size caused the
    // refusal.
    std::copy(header.begin() + 16, header.begin() + 24, bytes.begin() + 16);
    ASSERT_TRUE(writeFileAtomically(dir + "/big.png", bytes));
    clearCapturedLog();
    Image out;
    EXPECT_FALSE(loadImageFile(dir + "/big.png", out)) << w << "x" << h;
    EXPECT_TRUE(out.rgba.empty());
    EXPECT_NE(capturedLog().find("declares"), std::string::npos) << capturedLog();
  }
  // 13 is the length of the text without its terminating null.
  ASSERT_TRUE(writeFileAtomically(dir + "/text.png", "not a picture", 13));
  // Drops the messages of the loop above, so the search below sees only this load.
  clearCapturedLog();
  Image out;
  EXPECT_FALSE(loadImageFile(dir + "/text.png", out));
  EXPECT_NE(capturedLog().find("not a PNG or JPEG"), std::string::npos);
  setLogQuiet(false);
  setLogCapture(false);
}

}  // namespace
}  // namespace engine

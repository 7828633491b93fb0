// The built pictures decoded straight into a texture's rows (either channel order, rows wider
// than the picture) come out byte for byte as SDL_image decodes them, RGB files included; a
// file of another size than the rows, or cut short, is refused.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/scratch_folder.h"
#include "engine/render/image.h"

namespace {

using namespace engine;

// What SDL_image makes of the file, as R, G, B, A bytes.
std::vector<std::uint8_t> sdlDecoded(const std::string& path, int& w, int& h) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) return {};
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(s);
  w = c->w;
  h = c->h;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    std::memcpy(&out[std::size_t(y) * w * 4], static_cast<std::uint8_t*>(c->pixels) + std::size_t(y) * c->pitch,
                std::size_t(w) * 4);
  SDL_FreeSurface(c);
  return out;
}

TEST(ImageDecode, BuiltPicturesDecodeInPlaceAsSdlImageDecodesThem) {
  const std::string folder = FLUMO_BINARY_DIR "/assets/36";
  ASSERT_TRUE(std::filesystem::is_directory(folder));
  int files = 0, rgbFiles = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string path = entry.path().string();
    if (entry.path().extension() != ".png") continue;
    ++files;
    std::ifstream f(path, std::ios::binary);
    char head[26] = {};
    f.read(head, sizeof head);
    rgbFiles += head[25] == 2;
    int w = 0, h = 0;
    const std::vector<std::uint8_t> expected = sdlDecoded(path, w, h);
    ASSERT_FALSE(expected.empty()) << path;
    int sw = 0, sh = 0;
    ASSERT_TRUE(imageFileSize(path, sw, sh)) << path;
    EXPECT_EQ(sw, w);
    EXPECT_EQ(sh, h);
    for (PixelOrder order : {PixelOrder::Rgba, PixelOrder::Bgra}) {
      const int pitch = w * 4 + 12;
      std::vector<std::uint8_t> rows(std::size_t(pitch) * h, 0xAB);
      ASSERT_TRUE(decodeImageFile(path, PixelRows{rows.data(), w, h, pitch, order})) << path;
      bool same = true, marginKept = true;
      for (int y = 0; y < h && same; ++y) {
        for (int x = 0; x < w; ++x) {
          const std::uint8_t* got = &rows[std::size_t(y) * pitch + std::size_t(x) * 4];
          const std::uint8_t* want = &expected[(std::size_t(y) * w + x) * 4];
          const int r = order == PixelOrder::Rgba ? 0 : 2, b = 2 - r;
          same = same && got[r] == want[0] && got[1] == want[1] && got[b] == want[2] && got[3] == want[3];
        }
        for (int k = w * 4; k < pitch; ++k) marginKept = marginKept && rows[std::size_t(y) * pitch + k] == 0xAB;
      }
      EXPECT_TRUE(same) << path << (order == PixelOrder::Rgba ? " RGBA" : " BGRA");
      EXPECT_TRUE(marginKept) << path << ": written past its rows";
    }
  }
  EXPECT_GT(files, 50);
  EXPECT_GT(rgbFiles, 0) << "no RGB picture among them: that path went untested";
}

TEST(ImageDecode, RowsOfAnotherSizeAndCutFilesAreRefused) {
  ScratchFolder scratch("flumo-decode");
  Image img;
  img.width = 9;
  img.height = 7;
  img.rgba.assign(9 * 7 * 4, 200);
  const std::string whole = scratch.path() + "whole.png", cut = scratch.path() + "cut.png";
  ASSERT_TRUE(saveImagePng(img, whole));
  const auto size = std::filesystem::file_size(whole);
  std::filesystem::copy_file(whole, cut);
  std::filesystem::resize_file(cut, size / 2);

  std::vector<std::uint8_t> rows(16 * 16 * 4);
  EXPECT_TRUE(decodeImageFile(whole, PixelRows{rows.data(), 9, 7, 64, PixelOrder::Rgba}));
  EXPECT_FALSE(decodeImageFile(whole, PixelRows{rows.data(), 8, 7, 64, PixelOrder::Rgba}));
  EXPECT_FALSE(decodeImageFile(whole, PixelRows{rows.data(), 9, 6, 64, PixelOrder::Rgba}));
  int w = 0, h = 0;
  EXPECT_TRUE(imageFileSize(cut, w, h));  // the header is whole
  EXPECT_FALSE(decodeImageFile(cut, PixelRows{rows.data(), 9, 7, 64, PixelOrder::Bgra}));
  EXPECT_FALSE(imageFileSize(scratch.path() + "missing.png", w, h));
}

}  // namespace

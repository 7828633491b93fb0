// Writing PNG files quickly: libpng at compression level 2 with the "up" filter on every row
// writes a frame about four times faster than SDL_image's default (level 6, every filter
// tried per row), for files about a tenth larger. Without libpng, SDL_image writes them.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "engine/render/image.h"

#ifdef FLUMO_HAVE_LIBPNG
#include <png.h>
#endif

namespace engine {

void ensureSdlCore();

namespace {

#ifdef FLUMO_HAVE_LIBPNG
bool writeWithLibpng(const Image& image, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  if (png && info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_set_compression_level(png, 2);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
      png_write_row(png, &image.rgba[static_cast<std::size_t>(y) * image.width * 4]);
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::remove(path.c_str());
  return ok;
}
#endif

}  // namespace

bool saveImagePng(const Image& image, const std::string& path) {
  if (image.empty() || image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4) return false;
#ifdef FLUMO_HAVE_LIBPNG
  return writeWithLibpng(image, path);
#else
  ensureSdlCore();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                      image.height, 32, image.width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!s) return false;
  int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  return rc == 0;
#endif
}

}  // namespace engine

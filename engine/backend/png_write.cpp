// Writing PNG files quickly: libpng at compression level 2 with the "up" filter on every row
// writes a frame about four times faster than SDL_image's default (level 6, every filter
// tried per row), for files about a tenth larger. Without libpng, SDL_image writes them.
#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <cstdio>

#include "engine/io/output_file.h"
#include "engine/render/image.h"

#ifdef FLUMO_HAVE_LIBPNG
#include <png.h>
#endif

namespace engine {

void ensureSdlCore();

namespace {

#ifdef FLUMO_HAVE_LIBPNG
// Into a file made new (the caller renames it over the picture's name).
bool writeWithLibpng(const Image& image, int fd) {
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    ::close(fd);
    return false;
  }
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
  return ok;
}
#endif

}  // namespace

bool saveImagePng(const Image& image, const std::string& path) {
  if (image.empty() || image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4) return false;
  // Written beside the name and renamed over it: a reader never sees half a picture, and a link
  // at the name is replaced, never written through.
  std::string temp;
  const int fd = createOutputTemp(path, &temp, nullptr);
  if (fd < 0) return false;
#ifdef FLUMO_HAVE_LIBPNG
  const bool written = writeWithLibpng(image, fd);
#else
  ::close(fd);
  ensureSdlCore();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                      image.height, 32, image.width * 4, SDL_PIXELFORMAT_ABGR8888);
  const bool written = s && IMG_SavePNG(s, temp.c_str()) == 0;
  if (s) SDL_FreeSurface(s);
#endif
  if (!written) {
    std::remove(temp.c_str());
    return false;
  }
  return commitOutputTemp(-1, temp, path, nullptr);
}

}  // namespace engine

// Reading picture files. An 8-bit RGB or RGBA PNG (every picture the build makes) is decoded by
// libpng straight into the caller's rows in the order they want, so a texture's pixels are
// written once, in place, with nothing zero-filled or converted in between; JPEG, the other
// kinds of PNG, and every PNG where libpng is not linked go through SDL_image and one
// conversion, as before.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/base/log.h"
#include "engine/io/file_io.h"
#include "engine/io/picture_header.h"
#include "engine/render/image.h"

#ifdef FLUMO_HAVE_LIBPNG
#include <png.h>
#endif

namespace engine {

void ensureSdlCore();

namespace {

// Enough for any PNG's header and a JPEG's frame header after ordinary metadata.
constexpr std::size_t kHeaderBytes = 64 * 1024;

// The header is believed only this far: a picture larger than any the game has is refused
// before the decoder asks for its pixels.
std::optional<PictureHeader> checkedHeader(const std::string& path, const std::uint8_t* data, std::size_t size) {
  const auto header = readPictureHeader(data, size);
  if (!header) {
    FLUMO_LOGW("FLUMO: %s is not a PNG or JPEG picture", path.c_str());
    return std::nullopt;
  }
  if (header->width <= 0 || header->height <= 0 || header->width > kMaxPictureSide || header->height > kMaxPictureSide) {
    FLUMO_LOGW("FLUMO: %s declares %lld x %lld pixels, more than %d a side; not loaded", path.c_str(),
               static_cast<long long>(header->width), static_cast<long long>(header->height), kMaxPictureSide);
    return std::nullopt;
  }
  return header;
}

#ifdef FLUMO_HAVE_LIBPNG

// libpng's own path is taken for 8-bit RGB and RGBA without a transparent colour: there its
// result is exactly SDL_image's, byte for byte.
bool plainPng(const std::uint8_t* data, std::size_t size) {
  if (size < 33) return false;
  const std::uint8_t depth = data[24], type = data[25];
  if (depth != 8 || (type != PNG_COLOR_TYPE_RGB && type != PNG_COLOR_TYPE_RGB_ALPHA)) return false;
  // A tRNS chunk (a transparent colour for RGB) comes before the first IDAT.
  for (std::size_t i = 8; i + 8 <= size;) {
    const std::uint32_t length = std::uint32_t{data[i]} << 24 | std::uint32_t{data[i + 1]} << 16 |
                                 std::uint32_t{data[i + 2]} << 8 | data[i + 3];
    if (std::memcmp(data + i + 4, "tRNS", 4) == 0) return false;
    if (std::memcmp(data + i + 4, "IDAT", 4) == 0) return true;
    i += 12 + std::size_t{length};
  }
  return false;
}

struct MemoryReader {
  const std::uint8_t* data;
  std::size_t size, at;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (n > r->size - r->at) png_error(png, "truncated");
  std::memcpy(out, r->data + r->at, n);
  r->at += n;
}

void pngFailed(png_structp png, png_const_charp) { std::longjmp(png_jmpbuf(png), 1); }
void pngWarned(png_structp, png_const_charp) {}

// Only plain values live across setjmp here; the row pointers are made by the caller.
bool readPngRows(const std::uint8_t* data, std::size_t size, const PixelRows& into, png_bytep* rows) {
  MemoryReader reader{data, size, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarned);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, readFromMemory);
  png_read_info(png, info);
  bool ok = png_get_image_width(png, info) == static_cast<png_uint_32>(into.width) &&
            png_get_image_height(png, info) == static_cast<png_uint_32>(into.height);
  if (ok) {
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    if (into.order == PixelOrder::Bgra) png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    ok = png_get_rowbytes(png, info) == static_cast<png_size_t>(into.width) * 4;
  }
  if (ok) {
    png_read_image(png, rows);
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}

bool decodePlainPng(const std::uint8_t* data, std::size_t size, const PixelRows& into) {
  std::vector<png_bytep> rows(static_cast<std::size_t>(into.height));
  for (int y = 0; y < into.height; ++y) rows[static_cast<std::size_t>(y)] = into.pixels + std::ptrdiff_t{y} * into.pitch;
  return readPngRows(data, size, into, rows.data());
}

#endif

bool decodeWithSdl(const std::uint8_t* data, std::size_t size, PictureHeader::Format format, const PixelRows& into) {
  ensureSdlCore();
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  SDL_Surface* s = rw ? IMG_LoadTyped_RW(rw, 1, format == PictureHeader::Format::Png ? "PNG" : "JPG") : nullptr;
  if (!s) return false;
  // The decoder must have made what the header declared.
  if (s->w != into.width || s->h != into.height) {
    SDL_FreeSurface(s);
    return false;
  }
  // ABGR8888 is R, G, B, A in memory on a little-endian host, ARGB8888 B, G, R, A.
  SDL_Surface* converted =
      SDL_ConvertSurfaceFormat(s, into.order == PixelOrder::Rgba ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!converted) return false;
  SDL_LockSurface(converted);
  for (int y = 0; y < into.height; ++y) {
    std::memcpy(into.pixels + std::ptrdiff_t{y} * into.pitch,
                static_cast<const std::uint8_t*>(converted->pixels) + std::ptrdiff_t{y} * converted->pitch,
                static_cast<std::size_t>(into.width) * 4);
  }
  SDL_UnlockSurface(converted);
  SDL_FreeSurface(converted);
  return true;
}

bool decodeBytes(const std::uint8_t* data, std::size_t size, const PictureHeader& header, const PixelRows& into) {
  if (header.width != into.width || header.height != into.height) return false;
#ifdef FLUMO_HAVE_LIBPNG
  if (header.format == PictureHeader::Format::Png && plainPng(data, size)) return decodePlainPng(data, size, into);
#endif
  return decodeWithSdl(data, size, header.format, into);
}

}  // namespace

bool loadImageFile(const std::string& path, Image& out) {
  auto bytes = readWholeFile(path);
  if (!bytes) return false;
  const auto header = checkedHeader(path, bytes->data(), bytes->size());
  if (!header) return false;
  Image image;
  image.width = static_cast<int>(header->width);
  image.height = static_cast<int>(header->height);
  image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  const PixelRows rows{image.rgba.data(), image.width, image.height, image.width * 4, PixelOrder::Rgba};
  if (!decodeBytes(bytes->data(), bytes->size(), *header, rows)) return false;
  out = std::move(image);
  return true;
}

bool imageFileSize(const std::string& path, int& width, int& height) {
  std::string why;
  const int fd = openRegularFile(path, O_RDONLY, 0, &why);
  if (fd < 0) {
    if (errno != ENOENT) FLUMO_LOGW("FLUMO: cannot read %s: %s", path.c_str(), why.c_str());
    return false;
  }
  std::vector<std::uint8_t> head(kHeaderBytes);
  std::size_t got = 0;
  while (got < head.size()) {
    const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  std::optional<PictureHeader> header;
  if (got == head.size() && !readPictureHeader(head.data(), got)) {
    // A JPEG whose frame header lies behind long metadata: the whole file, as its decoding would.
    auto bytes = readWholeFile(path);
    if (!bytes) return false;
    header = checkedHeader(path, bytes->data(), bytes->size());
  } else {
    header = checkedHeader(path, head.data(), got);
  }
  if (!header) return false;
  width = static_cast<int>(header->width);
  height = static_cast<int>(header->height);
  return true;
}

bool decodeImageFile(const std::string& path, const PixelRows& into) {
  auto bytes = readWholeFile(path);
  if (!bytes) return false;
  const auto header = checkedHeader(path, bytes->data(), bytes->size());
  return header && decodeBytes(bytes->data(), bytes->size(), *header, into);
}

}  // namespace engine

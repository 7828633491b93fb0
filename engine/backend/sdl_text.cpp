// TTF text through SDL2_ttf: fonts are opened once per file, size and style; lines are drawn
// one by one (outline first, then the fill on top, the shadow underneath) and composited into
// one RGBA picture.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "engine/base/log.h"
#include "engine/io/file_io.h"
#include "engine/text/script_fonts.h"
#include "engine/text/text_render.h"

namespace engine {
namespace {

// Fonts stay open for the life of the process and are closed at its end.
struct FontCache {
  // The style is part of the key because it is set on the font handle itself: bold and plain text
  // of one size need separate handles.
  std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts;
  ~FontCache() {
    // Fonts must not be closed once SDL_ttf has shut down.
    if (!TTF_WasInit()) return;
    for (auto& [key, font] : fonts) TTF_CloseFont(font);
    fonts.clear();
    TTF_Quit();
  }
};

TTF_Font* openFont(const std::string& path, int size, bool bold, bool italic) {
  static FontCache cache;
  auto& fonts = cache.fonts;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    FLUMO_LOGE("font engine failed: %s", TTF_GetError());
    return nullptr;
  }
  int style = (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
  auto key = std::make_tuple(path, size, style);
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(path.c_str(), size);
  if (!f) {
    FLUMO_LOGW("FLUMO: font not opened: %s (%s)", path.c_str(), TTF_GetError());
    return nullptr;
  }
  noteFileOpened(path);
  TTF_SetFontStyle(f, style);
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts[key] = f;
  return f;
}

// SDL_ttf adds the font's outline to the measured width, so renderText sets the outline back to 0
// before it measures again.
int textWidth(TTF_Font* f, const std::string& s) {
  int w = 0, h = 0;
  if (s.empty()) return 0;
  TTF_SizeUTF8(f, s.c_str(), &w, &h);
  return w;
}

// The pieces a paragraph may break between: words, and single characters of text written without
// spaces; closing CJK punctuation stays with the character before it, an opening bracket with the
// one after it. `space`: the piece follows a space.
struct WrapPiece {
  std::string text;
  bool space = false;
};
std::vector<WrapPiece> wrapPieces(const std::string& para) {
  std::vector<WrapPiece> out;
  bool spaceBefore = false, prevBreaks = false, prevOpens = false;
  for (std::size_t i = 0; i < para.size();) {
    if (para[i] == ' ') {
      spaceBefore = true;
      prevBreaks = prevOpens = false;
      ++i;
      continue;
    }
    const std::size_t start = i;
    const char32_t c = nextCodePoint(para, i);
    const std::string ch = para.substr(start, i - start);
    const bool breakHere = !out.empty() && (spaceBefore || ((prevBreaks || breaksAfterWithoutSpace(c)) &&
                                                             !staysWithPrevious(c) && !prevOpens));
    if (out.empty() || breakHere) {
      out.push_back({ch, spaceBefore && !out.empty()});
    } else {
      out.back().text += ch;
    }
    spaceBefore = false;
    prevBreaks = breaksAfterWithoutSpace(c);
    prevOpens = c == 0xFF08 || c == 0x300C || c == 0x300E || c == 0x3010 || c == '(';
  }
  return out;
}

std::vector<std::string> splitLines(TTF_Font* f, const std::string& text, int wrapWidth) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (wrapWidth <= 0 || textWidth(f, para) <= wrapWidth) {
      out.push_back(para);
    } else {
      // Greedy wrap at spaces, and between the characters of Chinese and Japanese text; a single
      // word wider than the box stays on its own line.
      std::string line;
      for (const WrapPiece& piece : wrapPieces(para)) {
        const std::string candidate = line.empty() ? piece.text : line + (piece.space ? " " : "") + piece.text;
        if (!line.empty() && textWidth(f, candidate) > wrapWidth) {
          out.push_back(line);
          line = piece.text;
        } else {
          line = candidate;
        }
      }
      out.push_back(line);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}

// Source-over of an ARGB8888 surface onto the RGBA picture at (x, y).
void blit(const SDL_Surface* src, Image& dst, int x, int y) {
  for (int sy = 0; sy < src->h; ++sy) {
    int dy = y + sy;
    // Rows and columns outside the picture are skipped, so x and y may be negative.
    if (dy < 0 || dy >= dst.height) continue;
    // The pitch is in bytes and may exceed four times the width, so each row is found through a
    // byte pointer.
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) +
                                                             static_cast<std::size_t>(sy) * src->pitch);
    for (int sx = 0; sx < src->w; ++sx) {
      int dx = x + sx;
      if (dx < 0 || dx >= dst.width) continue;
      std::uint32_t p = row[sx];
      unsigned a = p >> 24;
      if (a == 0) continue;
      unsigned r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      std::uint8_t* d = &dst.rgba[(static_cast<std::size_t>(dy) * dst.width + dx) * 4];
      unsigned da = d[3];
      unsigned outA = a + da * (255 - a) / 255;
      if (outA == 0) continue;
      // Colours are weighted by alpha and divided by outA, since the picture stores them
      // unpremultiplied. White at alpha 128 over opaque black gives outA 255 and 32640 / 255 =
      // 128; over an empty pixel the source colour stays as it is.
      auto mix = [&](unsigned s, unsigned dc) { return (s * a + dc * da * (255 - a) / 255) / outA; };
      d[0] = static_cast<std::uint8_t>(mix(r, d[0]));
      d[1] = static_cast<std::uint8_t>(mix(g, d[1]));
      d[2] = static_cast<std::uint8_t>(mix(b, d[2]));
      d[3] = static_cast<std::uint8_t>(outA);
    }
  }
}

// Returns null for an empty line or a failure; otherwise the caller frees the surface. Glyphs are
// drawn opaque first, and the colour's alpha is applied afterwards.
SDL_Surface* renderLine(TTF_Font* f, const std::string& s, Color4B c) {
  if (s.empty()) return nullptr;
  SDL_Surface* raw = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{c.r, c.g, c.b, 255});
  if (!raw) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (argb && c.a != 255) {
    // The colour's alpha scales the glyph coverage.
    auto* px = static_cast<std::uint32_t*>(argb->pixels);
    for (int i = 0; i < argb->h * argb->pitch / 4; ++i) {
      // Coverage 200 with a colour alpha of 128 becomes 200 * 128 / 255 = 100.
      std::uint32_t a = (px[i] >> 24) * c.a / 255;
      px[i] = (px[i] & 0x00ffffff) | (a << 24);
    }
  }
  return argb;
}

}  // namespace

bool renderText(const TextRenderRequest& rq, Image& out, TextRenderResult* result) {
  out = Image();
  TTF_Font* font = openFont(rq.fontPath, std::max(1, rq.pixelSize), rq.bold, rq.italic);
  if (!font) return false;
  const int pad = std::max(0, rq.outline);
  // The outline takes pad pixels on both sides: a box of 200 with an outline of 3 wraps at 194.
  const int wrap = rq.boxWidth > 0 ? rq.boxWidth - 2 * pad : 0;
  std::vector<std::string> lines = splitLines(font, rq.text, wrap);
  const int skip = TTF_FontLineSkip(font);
  int textW = 0;
  for (const auto& l : lines) textW = std::max(textW, textWidth(font, l));
  const int sdx = rq.shadow ? rq.shadowDx : 0, sdy = rq.shadow ? rq.shadowDy : 0;
  // Text 100 wide with an outline of 2 and a shadow offset of -3 needs 100 + 4 + 3 = 107 pixels.
  int contentW = textW + 2 * pad + std::abs(sdx);
  int contentH = static_cast<int>(lines.size()) * skip + 2 * pad + std::abs(sdy);
  // A given box size wins over the content, and blit() cuts off what does not fit. Without one,
  // the picture is at least one pixel each way, even for empty text.
  out.width = rq.boxWidth > 0 ? rq.boxWidth : std::max(1, contentW);
  out.height = rq.boxHeight > 0 ? rq.boxHeight : std::max(1, contentH);
  out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
  if (result) result->lines = static_cast<int>(lines.size());

  int top = 0;
  // When the text is taller than the box, top turns negative and the first lines lose their upper
  // part.
  if (rq.vAlign == 1) top = (out.height - contentH) / 2;
  if (rq.vAlign == 2) top = out.height - contentH;
  // The text block sits inside the shadow's spread: shift it away from a negative offset.
  const int baseX = sdx < 0 ? -sdx : 0, baseY = top + (sdy < 0 ? -sdy : 0);

  TTF_SetFontOutline(font, 0);
  // Each pass covers all lines before the next begins, so the shadow or outline of one line cannot
  // cover the fill of its neighbour.
  for (int pass = 0; pass < 3; ++pass) {
    // pass 0: shadow, 1: outline, 2: fill
    if (pass == 0 && !rq.shadow) continue;
    if (pass == 1 && rq.outline <= 0) continue;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      int lw = textWidth(font, line);
      int avail = out.width - 2 * pad - std::abs(sdx);
      int x = baseX + pad;
      // With 100 pixels available and a line of 60, centring moves it by 20 and right alignment by
      // 40.
      if (rq.hAlign == 1) x += (avail - lw) / 2;
      if (rq.hAlign == 2) x += avail - lw;
      int y = baseY + pad + static_cast<int>(i) * skip;
      SDL_Surface* s = nullptr;
      int ox = x, oy = y;
      if (pass == 0) {
        // The shadow is drawn with the outline too, so it has the shape of the outlined text.
        if (rq.outline > 0) TTF_SetFontOutline(font, rq.outline);
        s = renderLine(font, line, rq.shadowColor);
        if (rq.outline > 0) {
          TTF_SetFontOutline(font, 0);
          ox -= rq.outline;
          oy -= rq.outline;
        }
        ox += sdx;
        oy += sdy;
      } else if (pass == 1) {
        TTF_SetFontOutline(font, rq.outline);
        s = renderLine(font, line, rq.outlineColor);
        TTF_SetFontOutline(font, 0);
        // An outlined surface is larger by the outline on every side; moving it back by that much
        // keeps its glyphs exactly under the fill.
        ox -= rq.outline;
        oy -= rq.outline;
      } else {
        s = renderLine(font, line, rq.color);
      }
      if (s) {
        SDL_LockSurface(s);
        blit(s, out, ox, oy);
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
      }
    }
  }
  // A line that could not be rendered is left out, and the call still succeeds.
  return true;
}

}  // namespace engine

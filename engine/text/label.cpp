// Labels. A TTF label is drawn as one picture of its whole text, made again whenever the text or
// its look changes (at once, so its content size is always current); a bitmap-font label is one
// quad per character from the font's page.
#include "engine/text/label.h"

#include <algorithm>
#include <cmath>

#include "engine/text/bitmap_font.h"
#include "engine/text/script_fonts.h"
#include "engine/scene/director.h"
#include "engine/io/file_utils.h"
#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/text/text_render.h"

namespace engine {

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }
Label::~Label() = default;

Ref<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions,
                                TextHAlignment h, TextVAlignment v) {
  Ref<Label> l(new Label());
  l->kind_ = Kind::TTF;
  l->ttf_.fontFilePath = fontFile;
  l->ttf_.fontSize = fontSize;
  l->dimensions_ = dimensions;
  l->hAlign_ = h;
  l->vAlign_ = v;
  l->text_ = text;
  l->updateContent();
  return l;
}

Ref<Label> Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment h, float maxLineWidth) {
  Ref<Label> l(new Label());
  l->kind_ = Kind::TTF;
  l->ttf_ = config;
  l->hAlign_ = h;
  l->maxLineWidth_ = maxLineWidth;
  l->text_ = text;
  l->updateContent();
  return l;
}

Ref<Label> Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize, Size dimensions,
                                       TextHAlignment h, TextVAlignment v) {
  (void)font;  // the desktop has one system font: the default TTF
  return createWithTTF(text, kDefaultFontFile, fontSize, dimensions, h, v);
}

Ref<Label> Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment h,
                                   int maxLineWidth, Vec2 imageOffset) {
  (void)imageOffset;
  Ref<Label> l(new Label());
  l->kind_ = Kind::BMFont;
  l->bmfont_ = loadBitmapFont(fntFile);
  l->hAlign_ = h;
  l->maxLineWidth_ = static_cast<float>(maxLineWidth);
  l->text_ = text;
  l->updateContent();
  return l;
}

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  updateContent();
}

void Label::setTextColor(const Color4B& color) {
  textColor_ = color;
  updateContent();
}

void Label::enableOutline(const Color4B& color, int width) {
  outlineColor_ = color;
  outlineWidth_ = width < 0 ? 1 : width;
  updateContent();
}

void Label::enableShadow(const Color4B& color, Size offset, int blur) {
  (void)blur;
  shadow_ = true;
  shadowColor_ = color;
  shadowOffset_ = offset;
  updateContent();
}

void Label::enableBold() {
  ttf_.bold = true;
  updateContent();
}

void Label::enableItalics() {
  ttf_.italics = true;
  updateContent();
}

void Label::disableEffect() {
  outlineWidth_ = 0;
  shadow_ = false;
  updateContent();
}

void Label::setAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
  hAlign_ = h;
  vAlign_ = v;
  updateContent();
}

void Label::setDimensions(float width, float height) {
  dimensions_ = Size(width, height);
  updateContent();
}

void Label::setMaxLineWidth(float w) {
  maxLineWidth_ = w;
  updateContent();
}

void Label::setTTFConfig(const TTFConfig& config) {
  ttf_ = config;
  kind_ = Kind::TTF;
  updateContent();
}

void Label::setSystemFontSize(float size) {
  ttf_.fontSize = size;
  updateContent();
}

void Label::setLineSpacing(float s) {
  lineSpacing_ = s;
  updateContent();
}

int Label::getStringNumLines() const {
  if (text_.empty()) return 0;
  return lines_;
}

void Label::updateContent() {
  if (kind_ == Kind::TTF) {
    layoutTTF();
  } else {
    layoutBMFont();
  }
}

void Label::layoutTTF() {
  const float scale = Director::getInstance()->getContentScaleFactor();
  textTexture_.reset();
  if (text_.empty()) {
    lines_ = 0;
    setContentSize(dimensions_);
    return;
  }
  const std::string& font = fontForText(ttf_.fontFilePath, text_);
  std::string path = fullPathForFilename(font);
  if (path.empty()) {
    if (!warnedMissing_) FLUMO_LOGW("FLUMO: font not found: %s", font.c_str());
    warnedMissing_ = true;
    setContentSize(dimensions_);
    return;
  }
  TextRenderRequest rq;
  rq.fontPath = path;
  rq.pixelSize = static_cast<int>(std::lround(ttf_.fontSize * scale));
  rq.bold = ttf_.bold;
  rq.italic = ttf_.italics;
  rq.text = text_;
  rq.color = textColor_;
  rq.outline = outlineWidth_ > 0 ? std::max(1, static_cast<int>(std::lround(outlineWidth_ * scale))) : 0;
  rq.outlineColor = outlineColor_;
  rq.shadow = shadow_;
  rq.shadowColor = shadowColor_;
  rq.shadowDx = static_cast<int>(std::lround(shadowOffset_.width * scale));
  rq.shadowDy = static_cast<int>(std::lround(-shadowOffset_.height * scale));  // y up to y down
  float boxW = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
  rq.boxWidth = boxW > 0 ? static_cast<int>(std::lround(boxW * scale)) : 0;
  rq.boxHeight = dimensions_.height > 0 ? static_cast<int>(std::lround(dimensions_.height * scale)) : 0;
  rq.hAlign = static_cast<int>(hAlign_);
  rq.vAlign = static_cast<int>(vAlign_);
  Image img;
  TextRenderResult res;
  if (!renderText(rq, img, &res)) {
    setContentSize(dimensions_);
    return;
  }
  lines_ = res.lines;
  textTexture_ = Director::getInstance()->getTextureCache()->createTexture(img);
  setContentSize(Size(img.width / scale, img.height / scale));
}

namespace {
// A bitmap-font label is laid out again on every change of its text (a countdown, every
// second): the passes share these buffers, so that a text of a size seen before allocates
// nothing. Labels are laid out on the main thread only.
struct PlacedGlyph {
  const BitmapGlyph* g;
  float x;
  int line;
};
struct LayoutScratch {
  std::vector<std::uint32_t> codepoints;
  std::vector<PlacedGlyph> placed;
  std::vector<float> lineWidths;
};
LayoutScratch& layoutScratch() {
  static LayoutScratch s;
  return s;
}
}  // namespace

void Label::layoutBMFont() {
  glyphs_.clear();
  lines_ = 0;
  if (!bmfont_) {
    setContentSize(Size());
    return;
  }
  const BitmapFont& f = *bmfont_;
  const float scale = bmfont_->pages.empty() ? 1 : bmfont_->pages[0]->getContentScale();
  const float lineH = f.lineHeight / scale + lineSpacing_;
  LayoutScratch& scratch = layoutScratch();
  std::vector<std::uint32_t>& cps = scratch.codepoints;
  decodeUtf8(text_, cps);
  // First pass: pen positions per line (points, from the top-left, y down).
  std::vector<PlacedGlyph>& placed = scratch.placed;
  placed.clear();
  std::vector<float>& lineWidths = scratch.lineWidths;
  lineWidths.assign(1, 0.f);
  float pen = 0;
  int line = 0;
  std::uint32_t prev = 0;
  for (std::uint32_t cp : cps) {
    if (cp == '\n') {
      lineWidths[line] = pen;
      ++line;
      lineWidths.push_back(0);
      pen = 0;
      prev = 0;
      continue;
    }
    auto it = f.glyphs.find(cp);
    if (it == f.glyphs.end()) continue;  // a character the font lacks is skipped
    const BitmapGlyph& g = it->second;
    if (prev) pen += f.kerningFor(prev, cp) / scale;
    if (maxLineWidth_ > 0 && pen > 0 && pen + g.xadvance / scale > maxLineWidth_ && cp != ' ') {
      lineWidths[line] = pen;
      ++line;
      lineWidths.push_back(0);
      pen = 0;
    }
    placed.push_back({&g, pen, line});
    pen += g.xadvance / scale;
    prev = cp;
  }
  lineWidths[line] = pen;
  lines_ = line + 1;
  float width = 0;
  for (float w : lineWidths) width = std::max(width, w);
  if (dimensions_.width > 0) width = dimensions_.width;
  float height = lines_ * lineH;
  if (dimensions_.height > 0) height = dimensions_.height;
  setContentSize(Size(width, height));
  for (const PlacedGlyph& p : placed) {
    const BitmapGlyph& g = *p.g;
    if (g.width <= 0 || g.height <= 0) continue;
    float offset = 0;
    if (hAlign_ == TextHAlignment::Center) offset = (width - lineWidths[p.line]) / 2;
    if (hAlign_ == TextHAlignment::Right) offset = width - lineWidths[p.line];
    float x = offset + p.x + g.xoffset / scale;
    float top = height - p.line * lineH - g.yoffset / scale;
    Glyph out;
    out.quad = Rect(x, top - g.height / scale, g.width / scale, g.height / scale);
    out.uv = Rect(static_cast<float>(g.x), static_cast<float>(g.y), static_cast<float>(g.width),
                  static_cast<float>(g.height));
    out.page = g.page;
    glyphs_.push_back(out);
  }
}

void Label::visit(RenderContext& ctx, const AffineTransform& parentToWorld, bool parentDirty) {
  Node::visit(ctx, parentToWorld, parentDirty);
}

void Label::draw(RenderContext& ctx, const AffineTransform& toWorld) {
  Color4B c(displayedColor_, displayedOpacity_);
  if (kind_ == Kind::TTF) {
    if (!textTexture_) return;
    Size s = getContentSize();
    Rect quad(0, 0, s.width, s.height);
    if (isFlippedX()) quad = Rect(s.width, quad.origin.y, -s.width, quad.size.height);
    if (isFlippedY()) quad = Rect(quad.origin.x, s.height, quad.size.width, -s.height);
    ctx.addQuad(textTexture_.get(), blend_, toWorld, quad, 0, 0, 1, 1, c);
    return;
  }
  if (!bmfont_) return;
  for (const Glyph& g : glyphs_) {
    if (g.page < 0 || static_cast<std::size_t>(g.page) >= bmfont_->pages.size()) continue;
    Texture* page = bmfont_->pages[g.page].get();
    float tw = static_cast<float>(page->getPixelsWide()), th = static_cast<float>(page->getPixelsHigh());
    ctx.addQuad(page, blend_, toWorld, g.quad, g.uv.getMinX() / tw, g.uv.getMinY() / th, g.uv.getMaxX() / tw,
                g.uv.getMaxY() / th, c);
  }
}

}  // namespace engine

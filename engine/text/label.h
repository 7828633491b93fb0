// Text nodes: TTF labels (outline, shadow, colour, bold/italic, alignment, "\n" line breaks),
// system-font labels (drawn with the default TTF), and bitmap-font labels from a .fnt file.
#pragma once
#include <memory>
#include <string>

#include "engine/scene/node.h"
#include "engine/render/texture.h"

namespace engine {

class BitmapFont;

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// The TTF every system-font label uses.
inline constexpr const char* kDefaultFontFile = "fonts/Roboto-Regular.ttf";

struct TTFConfig {
  std::string fontFilePath;
  float fontSize = 12;
  bool bold = false;
  bool italics = false;
};

class Label : public Node {
 public:
  // dimensions 0 x 0: the label is as large as its text; otherwise the text is aligned in a box
  // of that size (and wrapped at word boundaries when a width is given).
  static Ref<Label> createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                  Size dimensions = {}, TextHAlignment h = TextHAlignment::Left,
                                  TextVAlignment v = TextVAlignment::Top);
  static Ref<Label> createWithTTF(const TTFConfig& config, const std::string& text,
                                  TextHAlignment h = TextHAlignment::Left, float maxLineWidth = 0);
  // Any font name maps to kDefaultFontFile.
  static Ref<Label> createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                         Size dimensions = {}, TextHAlignment h = TextHAlignment::Left,
                                         TextVAlignment v = TextVAlignment::Top);
  // A .fnt (text format) resolved through the search paths; its page picture beside it.
  // A missing or broken font logs one "FLUMO" line and gives a label that draws nothing.
  static Ref<Label> createWithBMFont(const std::string& fntFile, const std::string& text,
                                     TextHAlignment h = TextHAlignment::Left, int maxLineWidth = 0,
                                     Vec2 imageOffset = {});
  Label();
  ~Label() override;

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  // The text's own colour (the node colour, setColor, tints on top of it).
  void setTextColor(const Color4B& color);
  const Color4B& getTextColor() const { return textColor_; }
  // TTF only; width in points.
  void enableOutline(const Color4B& color, int width = -1);
  // offset in points; blur is ignored (hard shadow).
  void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), Size offset = Size(2, -2), int blur = 0);
  void enableBold();
  void enableItalics();
  // Removes outline and shadow.
  void disableEffect();
  void setAlignment(TextHAlignment h);
  void setAlignment(TextHAlignment h, TextVAlignment v);
  void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }
  void setVerticalAlignment(TextVAlignment v) { setAlignment(hAlign_, v); }
  TextHAlignment getHorizontalAlignment() const { return hAlign_; }
  TextVAlignment getVerticalAlignment() const { return vAlign_; }
  void setDimensions(float width, float height);
  Size getDimensions() const { return dimensions_; }
  void setMaxLineWidth(float w);
  void setTTFConfig(const TTFConfig& config);
  const TTFConfig& getTTFConfig() const { return ttf_; }
  float getSystemFontSize() const { return ttf_.fontSize; }
  void setSystemFontSize(float size);
  // Bitmap fonts: the extra space between lines (points).
  void setLineSpacing(float s);
  void setBlendFunc(BlendMode mode) { blend_ = mode; }
  BlendMode getBlendFunc() const { return blend_; }
  // Line count of the current text.
  int getStringNumLines() const;
  // Lays the text out again (every setter does it at once, so the content size is current).
  void updateContent();

  void visit(RenderContext& ctx, const AffineTransform& parentToWorld, bool parentDirty) override;
  void draw(RenderContext& ctx, const AffineTransform& toWorld) override;

 private:
  enum class Kind { TTF, BMFont };
  void layoutTTF();
  void layoutBMFont();
  Kind kind_ = Kind::TTF;
  std::string text_;
  TTFConfig ttf_;
  Color4B textColor_ = Color4B::WHITE;
  Color4B outlineColor_;
  int outlineWidth_ = 0;
  bool shadow_ = false;
  Color4B shadowColor_;
  Size shadowOffset_;
  TextHAlignment hAlign_ = TextHAlignment::Left;
  TextVAlignment vAlign_ = TextVAlignment::Top;
  Size dimensions_;
  float maxLineWidth_ = 0;
  float lineSpacing_ = 0;
  BlendMode blend_ = BlendMode::Normal;
  Ref<Texture> textTexture_;  // TTF: the whole text as one picture
  std::shared_ptr<const BitmapFont> bmfont_;
  struct Glyph { Rect uv; Rect quad; int page = 0; };
  std::vector<Glyph> glyphs_;  // bitmap font: one quad per character
  int lines_ = 0;
  bool warnedMissing_ = false;
};

}  // namespace engine

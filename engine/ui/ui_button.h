// A push button: normal, pressed and disabled pictures (one picture may serve all three), an
// optional title label at its centre, and the touch events of Widget.
#pragma once
#include <string>

#include "engine/text/label.h"
#include "engine/ui/ui_widget.h"

namespace engine::ui {

class Button : public Widget {
 public:
  // Empty pressed or disabled names fall back to the normal picture.
  static Ref<Button> create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "");
  static Ref<Button> create() { return create("", "", ""); }
  Button(std::string normal, std::string pressed, std::string disabled)
      : normalFile_(std::move(normal)), pressedFile_(std::move(pressed)), disabledFile_(std::move(disabled)) {}
  bool init() override;

  void loadTextures(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "");
  void loadTextureNormal(const std::string& file);
  void loadTexturePressed(const std::string& file);
  void loadTextureDisabled(const std::string& file);

  // The title: a TTF label centred on the button, made on first use.
  void setTitleText(const std::string& text);
  std::string getTitleText() const;
  void setTitleFontName(const std::string& font);
  void setTitleFontSize(float size);
  void setTitleColor(const Color3B& color);
  Label* getTitleLabel();
  // Shrinks a little while pressed.
  void setPressedActionEnabled(bool enabled) { zoomOnPress_ = enabled; }

  // The picture shown now.
  Sprite* currentPicture() const;

  void draw(RenderContext& ctx, const AffineTransform& toWorld) override;

 protected:
  void onPressStateChanged() override;

 private:
  void adaptSize();
  std::string normalFile_, pressedFile_, disabledFile_;
  Ref<Sprite> normal_, pressed_, disabled_;
  Label* title_ = nullptr;
  std::string titleFont_ = kDefaultFontFile;
  float titleSize_ = 14;
  bool zoomOnPress_ = false;
};

}  // namespace engine::ui

// Button pictures and title.
#include "engine/ui/ui_button.h"

namespace engine::ui {

Ref<Button> Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
  return engine::create<Button>(normal, pressed, disabled);
}

bool Button::init() {
  if (!Widget::init()) return false;
  loadTextures(normalFile_, pressedFile_, disabledFile_);
  return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
  loadTextureNormal(normal);
  loadTexturePressed(pressed);
  loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& file) {
  normalFile_ = file;
  normal_ = file.empty() ? nullptr : Sprite::create(file);
  adaptSize();
}

void Button::loadTexturePressed(const std::string& file) {
  pressedFile_ = file;
  pressed_ = file.empty() ? nullptr : Sprite::create(file);
}

void Button::loadTextureDisabled(const std::string& file) {
  disabledFile_ = file;
  disabled_ = file.empty() ? nullptr : Sprite::create(file);
}

void Button::adaptSize() {
  setContentSize(normal_ ? normal_->getContentSize() : Size());
  if (title_) title_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
}

Sprite* Button::currentPicture() const {
  if (!enabled_ && disabled_) return disabled_.get();
  if (highlighted_ && pressed_) return pressed_.get();
  return normal_.get();
}

void Button::onPressStateChanged() {
  if (!zoomOnPress_) return;
  for (Sprite* s : {normal_.get(), pressed_.get(), disabled_.get()})
    if (s) s->setScale(highlighted_ ? 0.9f : 1.0f);
}

Label* Button::getTitleLabel() {
  if (!title_) {
    Ref<Label> label = Label::createWithTTF("", titleFont_, titleSize_);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    title_ = addChild(label);
  }
  return title_;
}

void Button::setTitleText(const std::string& text) { getTitleLabel()->setString(text); }

std::string Button::getTitleText() const { return title_ ? title_->getString() : std::string(); }

void Button::setTitleFontName(const std::string& font) {
  titleFont_ = font;
  TTFConfig c = getTitleLabel()->getTTFConfig();
  c.fontFilePath = font;
  title_->setTTFConfig(c);
}

void Button::setTitleFontSize(float size) {
  titleSize_ = size;
  TTFConfig c = getTitleLabel()->getTTFConfig();
  c.fontSize = size;
  title_->setTTFConfig(c);
}

void Button::setTitleColor(const Color3B& color) { getTitleLabel()->setTextColor(Color4B(color, 255)); }

void Button::draw(RenderContext& ctx, const AffineTransform& toWorld) {
  const Size s = getContentSize();
  drawPicture(currentPicture(), ctx, toWorld, {s.width / 2, s.height / 2});
}

}  // namespace engine::ui

// Check box state and pictures.
#include "engine/ui/ui_check_box.h"

namespace engine::ui {

Ref<CheckBox> CheckBox::create(const std::string& background, const std::string& cross) {
  return engine::create<CheckBox>(background, cross);
}

bool CheckBox::init() {
  if (!Widget::init()) return false;
  loadTextureBackGround(backgroundFile_);
  loadTextureFrontCross(crossFile_);
  return true;
}

void CheckBox::loadTextureBackGround(const std::string& file) {
  backgroundFile_ = file;
  background_ = file.empty() ? nullptr : Sprite::create(file);
  setContentSize(background_ ? background_->getContentSize() : Size());
}

void CheckBox::loadTextureFrontCross(const std::string& file) {
  crossFile_ = file;
  cross_ = file.empty() ? nullptr : Sprite::create(file);
}

void CheckBox::releaseUpEvent() {
  selected_ = !selected_;
  if (callback_) {
    Ref<Node> keep(this);
    auto cb = callback_;
    cb(this, selected_ ? EventType::Selected : EventType::Unselected);
  }
}

void CheckBox::draw(RenderContext& ctx, const AffineTransform& toWorld) {
  const Vec2 centre{getContentSize().width / 2, getContentSize().height / 2};
  drawPicture(background_.get(), ctx, toWorld, centre);
  if (selected_) drawPicture(cross_.get(), ctx, toWorld, centre);
}

}  // namespace engine::ui

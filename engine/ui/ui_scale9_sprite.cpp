// Nine-slice geometry: 16 vertices on a 4 x 4 grid, 9 quads.
#include "engine/ui/ui_scale9_sprite.h"

#include <algorithm>

#include "engine/scene/director.h"
#include "engine/render/renderer.h"

namespace engine::ui {

Ref<Scale9Sprite> Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
  return engine::create<Scale9Sprite>(file, capInsets);
}

bool Scale9Sprite::init() {
  setAnchorPoint({0.5f, 0.5f});
  setCascadeOpacityEnabled(true);
  texture_ = Director::getInstance()->getTextureCache()->addImage(file_);
  original_ = texture_ ? texture_->getContentSize() : Size();
  setContentSize(original_);
  setCapInsets(insets_);
  int k = 0;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const int a = row * 4 + col;
      const int quad[6] = {a, a + 1, a + 5, a, a + 5, a + 4};
      for (int q : quad) indices_[k++] = q;
    }
  return true;
}

void Scale9Sprite::setCapInsets(const Rect& insets) {
  insets_ = insets;
  if (insets_.size.width <= 0 || insets_.size.height <= 0)
    insets_ = Rect(original_.width / 3, original_.height / 3, original_.width / 3, original_.height / 3);
}

void Scale9Sprite::draw(RenderContext& ctx, const AffineTransform& toWorld) {
  if (!texture_ || original_.width <= 0 || original_.height <= 0) return;
  const Size size = getContentSize();
  // Picture columns and rows (top-down in the picture, bottom-up on screen).
  const float left = insets_.getMinX(), right = original_.width - insets_.getMaxX();
  const float top = insets_.getMinY(), bottom = original_.height - insets_.getMaxY();
  // Corners shrink together when the box is smaller than the two caps.
  const float sx = std::min(1.0f, size.width / std::max(1e-3f, left + right));
  const float sy = std::min(1.0f, size.height / std::max(1e-3f, top + bottom));
  const float xs[4] = {0, left * sx, size.width - right * sx, size.width};
  const float ys[4] = {0, bottom * sy, size.height - top * sy, size.height};
  const float us[4] = {0, left / original_.width, insets_.getMaxX() / original_.width, 1};
  const float vs[4] = {1, insets_.getMaxY() / original_.height, top / original_.height, 0};
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      pos_[row * 4 + col] = {xs[col], ys[row]};
      uv_[row * 4 + col] = {us[col], vs[row]};
      colors_[row * 4 + col] = Color4B::WHITE;
    }
  ctx.addTriangles(texture_.get(), BlendMode::Normal, toWorld, pos_, colors_, uv_, 16, indices_, 54,
                   Color4B(displayedColor_, displayedOpacity_));
}

}  // namespace engine::ui

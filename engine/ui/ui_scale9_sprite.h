// A nine-slice sprite: the picture is cut into a 3 x 3 grid by its cap insets; stretching it
// to a content size keeps the corners as they are, stretches the edges along one axis and the
// centre along both.
#pragma once
#include <string>

#include "engine/scene/node.h"
#include "engine/render/texture.h"

namespace engine::ui {

class Scale9Sprite : public Node {
 public:
  // capInsets: the centre cell in points of the picture (origin top-left); an empty rect takes
  // the middle third each way.
  static Ref<Scale9Sprite> create(const std::string& file, const Rect& capInsets = {});
  Scale9Sprite(std::string file, const Rect& insets) : file_(std::move(file)), insets_(insets) {}
  bool init() override;

  void setCapInsets(const Rect& insets);
  const Rect& getCapInsets() const { return insets_; }
  void setPreferredSize(Size s) { setContentSize(s); }
  Size getOriginalSize() const { return original_; }
  Texture* getTexture() const { return texture_.get(); }

  void draw(RenderContext& ctx, const AffineTransform& toWorld) override;

 private:
  std::string file_;
  Ref<Texture> texture_;
  Rect insets_;
  Size original_;
  Vec2 pos_[16];
  Vec2 uv_[16];
  Color4B colors_[16];
  int indices_[54];
};

}  // namespace engine::ui

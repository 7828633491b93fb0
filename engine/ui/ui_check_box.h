// A check box: a background picture with a cross (tick) picture drawn over it while selected.
// A touch that ends on it toggles the state and reports selected or unselected.
#pragma once
#include <functional>
#include <string>

#include "engine/ui/ui_widget.h"

namespace engine::ui {

class CheckBox : public Widget {
 public:
  enum class EventType { Selected, Unselected };
  using Callback = std::function<void(Node* sender, EventType type)>;

  static Ref<CheckBox> create(const std::string& background, const std::string& cross);
  CheckBox(std::string background, std::string cross) : backgroundFile_(std::move(background)), crossFile_(std::move(cross)) {}
  bool init() override;

  void addEventListener(Callback cb) { callback_ = std::move(cb); }
  // Changes the state without reporting it.
  void setSelected(bool selected) { selected_ = selected; }
  bool isSelected() const { return selected_; }
  void loadTextureBackGround(const std::string& file);
  void loadTextureFrontCross(const std::string& file);

  void draw(RenderContext& ctx, const AffineTransform& toWorld) override;

 protected:
  void releaseUpEvent() override;

 private:
  std::string backgroundFile_, crossFile_;
  Ref<Sprite> background_, cross_;
  bool selected_ = false;
  Callback callback_;
};

}  // namespace engine::ui

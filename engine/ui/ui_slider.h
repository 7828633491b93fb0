// A slider: a bar picture and a ball picture that the player drags along it. The percent runs
// from 0 to the maximum percent; dragging reports every change.
#pragma once
#include <functional>
#include <string>

#include "engine/ui/ui_widget.h"

namespace engine::ui {

class Slider : public Widget {
 public:
  enum class EventType { PercentChanged, SlideBallDown, SlideBallUp, SlideBallCancel };
  using Callback = std::function<void(Node* sender, EventType type)>;

  static Ref<Slider> create(const std::string& bar, const std::string& ball);
  Slider(std::string bar, std::string ball) : barFile_(std::move(bar)), ballFile_(std::move(ball)) {}
  bool init() override;

  void loadBarTexture(const std::string& file);
  // Drawn over the bar up to the ball (optional).
  void loadProgressBarTexture(const std::string& file);
  void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "");
  void addEventListener(Callback cb) { callback_ = std::move(cb); }

  void setPercent(int percent);
  int getPercent() const { return percent_; }
  void setMaxPercent(int max);
  int getMaxPercent() const { return maxPercent_; }
  // The percent a point of the content's x stands for.
  int percentAt(float localX) const;

  void draw(RenderContext& ctx, const AffineTransform& toWorld) override;
  // The bar's length, as tall as the ball where the ball is taller than the bar.
  bool hitTestWorld(Vec2 world) const override;

 protected:
  bool onTouchBegan(Touch* touch) override;
  void onTouchMoved(Touch* touch) override;
  void onTouchEnded(Touch* touch) override;
  void onTouchCancelled(Touch* touch) override;

 private:
  void dragTo(Vec2 world);
  void report(EventType type);
  std::string barFile_, ballFile_;
  Ref<Sprite> bar_, progress_, ball_, ballPressed_, ballDisabled_;
  int percent_ = 0;
  int maxPercent_ = 100;
  Callback callback_;
};

}  // namespace engine::ui

// The pieces the services overlay's pages are made of, in the game's look: the lock panel's dark
// blue picture for the card and the code slots, the green button picture for the main action,
// white Roboto text. A Column places them top-down so that a page can be measured before the
// card is sized to it.
#pragma once
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/2d/draw_node.h"
#include "engine/scene/node.h"
#include "engine/text/label.h"

namespace platform::overlay {

// Above every overlay of the game's own scenes.
inline constexpr float kGlobalZ = 6000;

inline const engine::Color4B kTitleColour(255, 255, 255, 255);
inline const engine::Color4B kTextColour(225, 232, 240, 255);
inline const engine::Color4B kHeadingColour(150, 200, 255, 255);
inline const engine::Color4B kDimColour(150, 170, 200, 255);
inline const engine::Color4B kGoodColour(120, 235, 130, 255);
inline const engine::Color4B kBadColour(255, 170, 140, 255);

engine::Ref<engine::Label> text(const std::string& s, float size, const engine::Color4B& colour, bool bold = false,
                                float wrapWidth = 0);
// The card's picture (the lock panel's) stretched to a size; its lower-left corner at 0, 0.
engine::Ref<engine::Node> panel(float width, float height);

// A captioned button on the card. It does nothing by itself: the overlay's one touch listener
// finds it under a finger (or the cursor's press) and runs its action.
class CardButton : public engine::Node {
 public:
  enum class Style { Main, Plain };
  static engine::Ref<CardButton> create(const std::string& caption, engine::Size size, Style style,
                                        std::function<void()> action);
  CardButton(std::string caption, engine::Size size, Style style, std::function<void()> action)
      : caption_(std::move(caption)), size_(size), style_(style), action_(std::move(action)) {}
  bool init() override;

  const std::string& caption() const { return caption_; }
  void setPressed(bool pressed);
  // Runs the action from a copy: the action may build the page again, and this button with it.
  void press() const {
    if (auto action = action_) action();
  }

 private:
  std::string caption_;
  engine::Size size_;
  Style style_;
  engine::Node* background_ = nullptr;
  std::function<void()> action_;
};

// Places a page's pieces from the top down, each under the last; y is 0 at the top and falls.
class Column {
 public:
  Column(engine::Node* parent, float width) : parent_(parent), width_(width) {}

  float width() const { return width_; }
  // Points used so far.
  float height() const { return -y_; }
  void space(float points) { y_ -= points; }
  // A line of text (wrapped at the column's width), centred or from the left edge.
  engine::Label* line(const std::string& s, float size, const engine::Color4B& colour, bool bold = false,
                      bool centred = true);
  // Buttons side by side, centred, sharing totalWidth (0: the column's).
  using ButtonSpec = std::tuple<std::string, CardButton::Style, std::function<void()>>;
  std::vector<CardButton*> buttons(const std::vector<ButtonSpec>& specs, float totalWidth = 0, float height = 40);
  // A piece of the given height across the column, for the caller to fill: returns its node,
  // whose lower-left corner is the piece's.
  engine::Node* block(float height);
  engine::Node* parent() const { return parent_; }

 private:
  engine::Node* parent_;
  float width_;
  float y_ = 0;
};

// A rectangle with rounded corners, filled, with a rim of `rimWidth` when that is above 0.
void drawRoundedBox(engine::DrawNode* d, const engine::Rect& r, float radius, const engine::Color4F& fill,
                    const engine::Color4F& rim = {}, float rimWidth = 0);

// Sets the global z of a node and everything under it.
void setGlobalZ(engine::Node* root, float z);
// Visible labels under root, top to bottom (then left to right).
void collectTexts(engine::Node* root, std::vector<std::string>& out);
// The buttons under root, in tree order.
void collectButtons(engine::Node* root, std::vector<CardButton*>& out);

}  // namespace platform::overlay

// What a bonus game tells its player, on a dark card that reads over any of the games' art: the
// goal, once, while the game first opens, with its control drawn the way the puzzle's lessons draw
// theirs (a finger at work on the thing to move or press, and the keys that do the same); and the
// outcome at the end, won with its coin or lost and why, above "Tap to continue".
#pragma once
#include <string_view>
#include <vector>

#include "engine/2d/draw_node.h"
#include "engine/2d/sprite.h"
#include "engine/scene/node.h"
#include "engine/text/label.h"

// The keys a card can show as caps.
enum class CardKey { Left, Right, Space, Enter };

// Lines stacked top to bottom on a translucent dark panel; the node's position is the panel's
// centre. Add the lines, then layOut().
class BonusCard : public engine::Node {
 public:
  static engine::Ref<BonusCard> create(float maxWidth);
  // A text line in Roboto at fontSize, wrapped to the card's width.
  engine::Label* addLine(std::string_view text, float fontSize, engine::Color4B colour = {255, 255, 255, 255});
  // A row of key caps.
  engine::Node* addKeys(const std::vector<CardKey>& keys);
  // Sizes the panel to the lines and centres them on it.
  void layOut();
  // The panel's rectangle in the parent's coordinates.
  engine::Rect panelBox() const { return getBoundingBox(); }
  // The i-th row when it is a text line (null otherwise).
  engine::Label* lineAt(std::size_t i) const {
    return i < rows_.size() ? dynamic_cast<engine::Label*>(rows_[i]) : nullptr;
  }
  // Keeps the whole panel within a width x height screen, margin points from every edge.
  void keepWithin(float width, float height, float margin);

  static constexpr float kPadding = 10;
  static constexpr float kLineGap = 6;

 private:
  float maxWidth_ = 300;
  std::vector<engine::Node*> rows_;
  engine::DrawNode* panel_ = nullptr;
};

// How a game is played, as its goal card shows it.
struct BonusControl {
  enum Kind { Drag, Tap } kind = Tap;
  engine::Vec2 at;              // where the finger works, in the parent's coordinates
  float span = 0;               // a drag's reach either way
  std::vector<CardKey> keys;    // the keys that do the same on a desktop
};

// The finger of the lessons ("tap.png", its tip at the top) looping its gesture at control.at
// until removed: pressing there, or pressing and dragging across span either way.
engine::Ref<engine::Sprite> makeGestureFinger(const BonusControl& control);

// The keyboard and gamepad cursor: a frame drawn above everything around the button (or board
// cell) that Enter presses. It shows at the first key a screen uses and hides at the next touch;
// it is no node of any scene and never takes touches. A screen says what the cursor may visit
// through Scene::focusTargets (an overlay above it through pushOverlay); a press is a tap at the
// target's centre, so it does exactly what a finger there would.
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "engine/2d/draw_node.h"
#include "engine/input/event.h"
#include "engine/base/ref.h"
#include "engine/base/types.h"
#include "engine/scene/key_cursor.h"

namespace engine {

class Node;
class Renderer;
class RenderDevice;

// A board of equal square cells the cursor steps over instead of buttons.
struct FocusGrid {
  int rows = 0, columns = 0;
  Vec2 origin;        // lower-left corner of cell (0, 0), in points; row 0 is the bottom row
  float cell = 0;     // side of a cell, in points
  bool wrap = false;  // stepping past an edge comes back at the opposite one
  int startRow = 0, startColumn = 0;
};

// One place the cursor may stand: a button (its box followed as it moves) or a fixed area.
struct FocusTarget {
  Node* node = nullptr;
  Rect area;             // when there is no node, in points
  bool tabOnly = false;  // reached by Tab alone, never by an arrow
  bool operator==(const FocusTarget& o) const { return node == o.node && (node || area == o.area); }
};

// What the cursor may visit on the screen right now, filled again every frame it shows.
class FocusList {
 public:
  void clear();
  // A button; left out while it (or a parent) is hidden, at scale 0, fully transparent (not
  // shown yet, or faded out) or off the running scene: the cursor stands only on what shows.
  // The first one added is where the cursor starts; a button added again keeps its first place.
  void add(Node* button);
  // A button that Tab reaches in its turn but no arrow does (the screen's furniture, away from
  // what the arrows move between); the cursor never starts on one.
  void addTabStop(Node* button);
  // A place a tap would press that is no node of its own (points of the visible area).
  void addArea(const Rect& area);
  void setGrid(const FocusGrid& grid);
  bool empty() const { return targets_.empty() && !grid_; }
  const std::vector<FocusTarget>& targets() const { return targets_; }
  const std::optional<FocusGrid>& grid() const { return grid_; }

 private:
  void addNode(Node* button, bool tabOnly);

  std::vector<FocusTarget> targets_;
  std::optional<FocusGrid> grid_;
};

// The cursor's frame: a dark rim under a bright line, so one of the two reads on any screen.
inline constexpr Color4F kFocusRimColour{0.05f, 0.05f, 0.12f, 0.85f};
inline constexpr Color4F kFocusLineColour{1, 0.86f, 0.1f, 1};

class FocusRing : public KeyCursor {
 public:
  FocusRing();
  // A key from the input queue, before any scene hears it. True when the cursor used it: the
  // arrows, W/A/S/D, Tab, Enter and Space while the screen lists targets and no text box edits,
  // and the release of every key whose press it used. The first key only shows the cursor,
  // except Enter or Space on a screen with one button, which presses it at once.
  bool handleKey(KeyCode key, bool pressed) override;
  // A touch from the input queue: the cursor hides.
  void onTouch() override { shown_ = false; }
  // Draws the cursor over the finished frame when it shows.
  void draw(Renderer& renderer, RenderDevice& device, const AffineTransform& worldToPixels) override;

  // An overlay with buttons of its own: while it is on the running scene, its list replaces the
  // scene's (the last pushed wins).
  void pushOverlay(Node* owner, std::function<void(FocusList&)> fill);

  // A tap at the centre of the node's box, straight to the listeners (it does not hide the cursor).
  static void press(Node* node);
  static void tapAt(Vec2 point);

  bool isShown() const { return shown_; }
  // Where the cursor stands (points), when it shows on a screen with targets.
  std::optional<Rect> focusRect();
  // The button under the cursor (null on a grid, on an area or when nothing is listed).
  Node* focusedNode();
  // The grid cell under the cursor.
  int gridRow() const { return row_; }
  int gridColumn() const { return column_; }

  // Forgets everything (the director's reset).
  void reset() override;

 private:
  struct Overlay {
    Ref<Node> owner;
    std::function<void(FocusList&)> fill;
  };
  // Refills the list from the running screen and keeps the focus valid; false without targets.
  bool sync();
  void step(int dx, int dy);
  void stepGrid(int dx, int dy);
  void pressFocus();
  static Rect boxOf(Node* node);
  static Rect boxOf(const FocusTarget& t) { return t.node ? boxOf(t.node) : t.area; }
  bool focusListed() const;
  // The first target an arrow may reach (null when there are only tab stops).
  const FocusTarget* firstArrowTarget() const;

  FocusList list_;
  std::vector<Overlay> overlays_;
  std::vector<KeyCode> usedKeys_;  // pressed keys whose release the cursor takes too
  const void* owner_ = nullptr;    // whose list the focus belongs to (scene or overlay)
  FocusTarget focus_;              // compared with the fresh list only, never dereferenced stale
  bool hasFocus_ = false;
  int row_ = 0, column_ = 0;
  bool onGrid_ = false;
  bool shown_ = false;
  Ref<DrawNode> frame_;
  Rect drawn_;
  bool drawnCell_ = false;
};

// The one focus ring, made at the first call and installed in the director then as its key
// cursor. The app shell and the test harness call this at start, so that the first key reaches it.
FocusRing& focusRing();

}  // namespace engine

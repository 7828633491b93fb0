// The focus cursor: which keys move it, how it steps between buttons (the nearest one in the
// arrow's direction) or board cells, and the frame it draws.
#include "engine/ui/focus_ring.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/scene/node.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// The id of the cursor's taps: far from the mouse (0) and the fingers (1 and up).
constexpr int kFocusTouchId = 0x7f00;
// The frame stands this far outside its target, in points.
constexpr float kOutset = 3;
// On a board cell each corner's two legs, their round ends and rim included, stop this share of
// the side short of its middle: the middle 40 % of every side (a stub is narrower) stays clear.
constexpr float kCornerShare = 0.3f;
constexpr float kRimRadius = 3.5f;

enum class Use { None, Move, Next, Press };

Use useOf(KeyCode key, int& dx, int& dy) {
  dx = dy = 0;
  switch (key) {
    case KeyCode::LeftArrow:
    case KeyCode::A: dx = -1; return Use::Move;
    case KeyCode::RightArrow:
    case KeyCode::D: dx = 1; return Use::Move;
    case KeyCode::UpArrow:
    case KeyCode::W: dy = 1; return Use::Move;
    case KeyCode::DownArrow:
    case KeyCode::S: dy = -1; return Use::Move;
    case KeyCode::Tab: return Use::Next;
    case KeyCode::Enter:
    case KeyCode::Space: return Use::Press;
    default: return Use::None;
  }
}

bool pressable(const Node* n) {
  if (!n || !n->isRunning() || n->getDisplayedOpacity() == 0) return false;
  for (const Node* p = n; p; p = p->getParent()) {
    if (!p->isVisible() || p->getScaleX() == 0 || p->getScaleY() == 0) return false;
  }
  return true;
}

Vec2 centreOf(const Rect& r) { return {r.getMidX(), r.getMidY()}; }

}  // namespace

// --- FocusList --------------------------------------------------------------------------------

void FocusList::clear() {
  targets_.clear();
  grid_.reset();
}

void FocusList::add(Node* button) { addNode(button, false); }

void FocusList::addTabStop(Node* button) { addNode(button, true); }

void FocusList::addNode(Node* button, bool tabOnly) {
  if (!pressable(button)) return;
  for (const FocusTarget& t : targets_) {
    if (t.node == button) return;  // listed once, where it came first
  }
  targets_.push_back({button, Rect(), tabOnly});
}

void FocusList::addArea(const Rect& area) {
  if (area.size.width > 0 && area.size.height > 0) targets_.push_back({nullptr, area});
}

void FocusList::setGrid(const FocusGrid& grid) {
  if (grid.rows > 0 && grid.columns > 0 && grid.cell > 0) grid_ = grid;
}

// --- FocusRing --------------------------------------------------------------------------------

FocusRing::FocusRing() = default;

FocusRing& focusRing() {
  // Never destroyed, like the director that holds it.
  static FocusRing* ring = [] {
    auto* r = new FocusRing();
    Director::getInstance()->setKeyCursor(r);
    return r;
  }();
  return *ring;
}

void FocusRing::reset() {
  list_.clear();
  overlays_.clear();
  usedKeys_.clear();
  owner_ = nullptr;
  onGrid_ = false;
  focus_ = {};
  hasFocus_ = false;
  shown_ = false;
  frame_.reset();
  drawn_ = Rect();
}

void FocusRing::pushOverlay(Node* owner, std::function<void(FocusList&)> fill) {
  if (owner && fill) overlays_.push_back({Ref<Node>(owner), std::move(fill)});
}

Rect FocusRing::boxOf(Node* node) {
  const Size s = node->getContentSize();
  return node->getNodeToWorldTransform().applyRect(Rect(0, 0, s.width, s.height));
}

void FocusRing::tapAt(Vec2 point) {
  EventDispatcher* d = Director::getInstance()->getEventDispatcher();
  d->handleTouch(EventTouch::EventCode::Began, kFocusTouchId, point);
  d->handleTouch(EventTouch::EventCode::Ended, kFocusTouchId, point);
}

void FocusRing::press(Node* node) {
  if (pressable(node)) tapAt(centreOf(boxOf(node)));
}

bool FocusRing::sync() {
  Director* d = Director::getInstance();
  list_.clear();
  Scene* scene = d->getRunningScene();
  if (!scene || d->isInTransition()) return false;
  std::erase_if(overlays_, [](const Overlay& o) { return !o.owner->isRunning(); });
  const void* owner = scene;
  if (!overlays_.empty()) {
    owner = overlays_.back().owner.get();
    overlays_.back().fill(list_);
  } else if (!scene->focusTargets(list_)) {
    list_.clear();
  }
  const bool grid = list_.grid().has_value();
  if (owner != owner_ || grid != onGrid_) {
    // A new screen (or the board back from under a notice): the cursor starts where it says.
    owner_ = owner;
    onGrid_ = grid;
    hasFocus_ = false;
    if (grid) {
      row_ = list_.grid()->startRow;
      column_ = list_.grid()->startColumn;
    }
  }
  if (const auto& g = list_.grid()) {
    row_ = std::clamp(row_, 0, g->rows - 1);
    column_ = std::clamp(column_, 0, g->columns - 1);
  } else if (!focusListed()) {
    // The button went (or the screen shows others now): the one nearest to where it stood.
    const auto& targets = list_.targets();
    const bool wasSomewhere = hasFocus_ && drawn_.size.width > 0;
    const FocusTarget* first = firstArrowTarget();
    hasFocus_ = first != nullptr;
    if (hasFocus_) focus_ = *first;
    if (wasSomewhere && hasFocus_) {
      float bestDistance = 1e30f;
      for (const FocusTarget& t : targets) {
        if (t.tabOnly) continue;
        const float dist = centreOf(boxOf(t)).distance(centreOf(drawn_));
        if (dist < bestDistance) {
          bestDistance = dist;
          focus_ = t;
        }
      }
    }
  }
  return !list_.empty();
}

const FocusTarget* FocusRing::firstArrowTarget() const {
  for (const FocusTarget& t : list_.targets()) {
    if (!t.tabOnly) return &t;
  }
  return nullptr;
}

bool FocusRing::focusListed() const {
  if (!hasFocus_) return false;
  const auto& targets = list_.targets();
  return std::find(targets.begin(), targets.end(), focus_) != targets.end();
}

bool FocusRing::handleKey(KeyCode key, bool pressed) {
  if (!pressed) {
    auto it = std::find(usedKeys_.begin(), usedKeys_.end(), key);
    if (it == usedKeys_.end()) return false;
    usedKeys_.erase(it);
    return true;
  }
  int dx = 0, dy = 0;
  const Use use = useOf(key, dx, dy);
  if (use == Use::None || Director::getInstance()->isTextInputActive() || !sync()) return false;
  if (std::find(usedKeys_.begin(), usedKeys_.end(), key) == usedKeys_.end()) usedKeys_.push_back(key);
  const bool wasShown = shown_;
  shown_ = true;
  switch (use) {
    case Use::Move:
      if (wasShown) step(dx, dy);
      break;
    case Use::Next:
      if (wasShown) step(0, 0);
      break;
    case Use::Press:
      // The first key only shows where the cursor is, unless one button is all there is (a
      // notice's OK): then there is nothing to choose.
      if (wasShown || (!list_.grid() && list_.targets().size() == 1)) pressFocus();
      break;
    case Use::None: break;
  }
  return true;
}

void FocusRing::step(int dx, int dy) {
  if (list_.grid()) {
    stepGrid(dx, dy);
    return;
  }
  const auto& targets = list_.targets();
  if (targets.empty()) return;
  auto at = hasFocus_ ? std::find(targets.begin(), targets.end(), focus_) : targets.end();
  hasFocus_ = true;
  if (dx == 0 && dy == 0) {
    // Tab: the next in the screen's own order, round.
    focus_ = at == targets.end() || at + 1 == targets.end() ? targets.front() : *(at + 1);
    return;
  }
  if (at == targets.end()) {
    const FocusTarget* first = firstArrowTarget();
    hasFocus_ = first != nullptr;
    if (first) focus_ = *first;
    return;
  }
  const Vec2 from = centreOf(boxOf(focus_));
  const Vec2 dir(static_cast<float>(dx), static_cast<float>(dy));
  const FocusTarget* best = nullptr;
  float bestScore = 1e30f;
  for (const FocusTarget& t : targets) {
    if (t == focus_ || t.tabOnly) continue;
    const Vec2 v = centreOf(boxOf(t)) - from;
    const float along = v.dot(dir);
    if (along <= 1) continue;
    const float across = std::abs(v.x * dir.y - v.y * dir.x);
    const float score = along + 2 * across;
    if (score < bestScore) {
      bestScore = score;
      best = &t;
    }
  }
  if (best) focus_ = *best;
}

void FocusRing::stepGrid(int dx, int dy) {
  const FocusGrid& g = *list_.grid();
  int r = row_ + dy, c = column_ + dx;
  if (g.wrap) {
    r = (r % g.rows + g.rows) % g.rows;
    c = (c % g.columns + g.columns) % g.columns;
  } else {
    r = std::clamp(r, 0, g.rows - 1);
    c = std::clamp(c, 0, g.columns - 1);
  }
  row_ = r;
  column_ = c;
}

void FocusRing::pressFocus() {
  if (const auto& g = list_.grid()) {
    tapAt(g->origin + Vec2((column_ + 0.5f) * g->cell, (row_ + 0.5f) * g->cell));
  } else if (focusListed()) {
    if (focus_.node) {
      press(focus_.node);
    } else {
      tapAt(centreOf(focus_.area));
    }
  }
}

std::optional<Rect> FocusRing::focusRect() {
  if (!shown_ || !sync()) return std::nullopt;
  if (const auto& g = list_.grid()) {
    return Rect(g->origin.x + column_ * g->cell, g->origin.y + row_ * g->cell, g->cell, g->cell);
  }
  if (!focusListed()) return std::nullopt;
  return boxOf(focus_);
}

Node* FocusRing::focusedNode() {
  if (!sync() || list_.grid() || !focusListed()) return nullptr;
  return focus_.node;
}

void FocusRing::draw(Renderer& renderer, RenderDevice& device, const AffineTransform& worldToPixels) {
  if (!shown_) return;
  const std::optional<Rect> at = focusRect();
  if (!at) return;
  const bool cell = list_.grid().has_value();
  if (!frame_) frame_ = DrawNode::create();
  if (!(*at == drawn_) || cell != drawnCell_) {
    drawn_ = *at;
    drawnCell_ = cell;
    frame_->clear();
    // A dark rim under a bright line: it reads on light and dark screens alike.
    for (int pass = 0; pass < 2; ++pass) {
      const float radius = pass == 0 ? kRimRadius : kRimRadius / 2;
      const Color4F colour = pass == 0 ? kFocusRimColour : kFocusLineColour;
      if (cell) {
        // On a board only the corners: the middle of each side, where a piece's stub meets the
        // next cell, stays in sight, so a turn under the cursor always shows.
        const float x0 = at->getMinX(), y0 = at->getMinY(), x1 = at->getMaxX(), y1 = at->getMaxY();
        const float leg = std::max(std::min(at->size.width, at->size.height) * kCornerShare - kRimRadius, 2.0f);
        const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        const Vec2 inward[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
        for (int i = 0; i < 4; ++i) {
          frame_->drawSegment(corners[i], corners[i] + Vec2(inward[i].x * leg, 0), radius, colour);
          frame_->drawSegment(corners[i], corners[i] + Vec2(0, inward[i].y * leg), radius, colour);
        }
      } else {
        const float x0 = at->getMinX() - kOutset, y0 = at->getMinY() - kOutset;
        const float x1 = at->getMaxX() + kOutset, y1 = at->getMaxY() + kOutset;
        const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int i = 0; i < 4; ++i) frame_->drawSegment(corners[i], corners[(i + 1) % 4], radius, colour);
      }
    }
  }
  renderTree(renderer, frame_.get(), device, worldToPixels, 1);
}

}  // namespace engine

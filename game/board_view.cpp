// Drawing the board: each cell's sprites brought in line with the cell, the per-system
// decorations that show where the flow arrives, and the network and gas indicators.
// Update mode touches only the cells whose power changed since they were last drawn.
#include "game/board_view.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/contrast.h"
#include "core/settings.h"
#include "engine/2d/animation.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"
#include "game/rim_marks.h"
#include "model/level_rules.h"

using engine::Ref;
using engine::Vec2;
namespace act = engine;

namespace {

constexpr int kTintTag = 1;
constexpr int kTurnTag = 2;
constexpr int kMarkTag = 3;   // the colour aid's mark on a piece, and its show/hide action
constexpr int kBadgeTag = 4;  // the colour aid's badge on an end
const engine::Color3B kWhite(255, 255, 255);
const engine::Color3B kBlack(0, 0, 0);

Ref<act::Action> arrowAction(bool powered) {
  if (powered) {
    return act::RepeatForever::create(act::Sequence::create(
        act::EaseBackInOut::create(act::RotateTo::create(4, 55)),
        act::EaseBounceOut::create(act::RotateTo::create(4, 125))));
  }
  return act::Sequence::create(act::EaseOut::create(act::RotateTo::create(2, 0), 2),
                               act::EaseInOut::create(act::RotateTo::create(4, -125), 4));
}

void addCentred(engine::Node* parent, engine::Node* child, int z = 0) {
  const engine::Size s = parent->getContentSize();
  child->setPosition(s.width / 2, s.height / 2);
  parent->addChild(child, z);
}

// Stops a lamp's animations and hides it with all its parts at once.
void switchOff(engine::Node* lamp) {
  lamp->stopAllActions();
  lamp->setOpacity(0);
  for (engine::Node* child : lamp->getChildren()) {
    child->stopAllActions();
    child->setOpacity(0);
  }
}

}  // namespace

BoardView::BoardView(engine::Node& scene, Board& board, const UndoHistory& history, const GameLayout& layout)
    : scene_(scene), board_(board), history_(history), layout_(layout) {}

void BoardView::setSystem(int system, const PackRecord* pack) {
  system_ = system;
  pack_ = pack;
  updateFlowTint();
}

void BoardView::setBackgroundBehind(std::vector<ColorF> behind) {
  behind_ = std::move(behind);
  updateFlowTint();
  if (!board_.data.highlighted) return;
  for (int r = 0; r < kBoardRows; ++r) {
    for (int c = 0; c < kBoardColumns; ++c) {
      engine::Sprite* piece = cells_[r][c].piece;
      if (!piece || !board_.cell(r, c).powered) continue;
      piece->stopAllActionsByTag(kTintTag);
      piece->setColor(flowTint());
    }
  }
}

void BoardView::updateFlowTint() {
  if (!pack_) return;
  readableFlowTint(pack_->systemColour[system_], behind_, flowTint_);
}

engine::Sprite* BoardView::flowMark(int row, int column) const {
  engine::Sprite* piece = cells_[row][column].piece;
  return piece ? static_cast<engine::Sprite*>(piece->getChildByTag(kMarkTag)) : nullptr;
}

engine::Sprite* BoardView::litBadge(int row, int column) const {
  engine::Sprite* fixture = cells_[row][column].fixture;
  return fixture ? static_cast<engine::Sprite*>(fixture->getChildByTag(kBadgeTag)) : nullptr;
}

void BoardView::markPiece(engine::Sprite* piece, int slot, bool lit, float delay) {
  auto* mark = static_cast<engine::Sprite*>(piece->getChildByTag(kMarkTag));
  if (!colourAid() && !mark) return;
  if (!mark) {
    auto made = engine::Sprite::create("flow_mark.png");
    made->setVisible(false);
    addCentred(piece, made.get(), 1);
    // A corner's pipe bends around its top right corner and passes beside the middle: the mark
    // goes onto its bend (the picture's own frame, so it turns with the piece).
    if (slot == kSlotCorner) {
      const engine::Size s = piece->getContentSize();
      made->setPosition(made->getPosition() + Vec2(s.width * 0.147f, s.height * 0.147f));
    }
    made->setTag(kMarkTag);
    mark = made.get();
  }
  mark->stopAllActions();
  const bool show = lit && colourAid();
  if (delay <= 0) {
    mark->setVisible(show);
    return;
  }
  Ref<act::Action> step = show ? Ref<act::Action>(act::Show::create()) : Ref<act::Action>(act::Hide::create());
  mark->runAction(act::Sequence::create(act::DelayTime::create(delay), step));
}

void BoardView::badgeEnd(engine::Sprite* fixture, bool lit) {
  auto* badge = static_cast<engine::Sprite*>(fixture->getChildByTag(kBadgeTag));
  if (!colourAid() && !badge) return;
  if (!badge) {
    auto made = engine::Sprite::create("lit_badge.png");
    const engine::Size s = fixture->getContentSize();
    // At the fixture's upper right, inside its cell.
    made->setPosition(s.width * 0.8f, s.height * 0.8f);
    made->setTag(kBadgeTag);
    fixture->addChild(made, 5);
    badge = made.get();
  }
  badge->setVisible(lit && colourAid());
}

Vec2 BoardView::cellCentre(int row, int column) const {
  return {layout_.cellCentreX(column), layout_.cellCentreY(row)};
}

const PictureMesh& BoardView::polygonMesh(int slot, const char* picture) {
  if (!polygonCached_[slot]) {
    polygonCache_[slot] = tracePictureMesh(picture);
    polygonCached_[slot] = true;
  }
  return polygonCache_[slot];
}

Ref<engine::Sprite> BoardView::polygonSprite(int slot, const char* picture) {
  return spriteWithMesh(polygonMesh(slot, picture));
}

void BoardView::makeIndicators() {
  for (Indicator& indicator : indicators_) indicator.row = 255;
  if (!hasIndicators(system_)) return;
  for (Indicator& indicator : indicators_) {
    auto s = engine::Sprite::create(system_ == 6 ? "gasended1a.png" : "netended1a.png");
    s->setOpacity(0);
    if (system_ == 4) {
      for (const char* wave : {"netended1b.png", "netended1c.png"}) {
        auto child = engine::Sprite::create(wave);
        child->setOpacity(0);
        addCentred(s.get(), child.get());
      }
    }
    indicator.sprite = scene_.addChild(s, 25);
  }
  indicatorsMade_ = true;
}

void BoardView::removeIndicators() {
  for (Indicator& indicator : indicators_) {
    if (indicator.sprite) indicator.sprite->removeFromParent();
    indicator.sprite = nullptr;
    indicator.row = 255;
  }
  indicatorsMade_ = false;
}

void BoardView::Display(int mode) {
  if (!indicatorsMade_) makeIndicators();
  for (const Indicator& indicator : indicators_) {
    if (indicator.sprite) indicator.sprite->setScale(layout_.cellScale);
  }
  const bool solved = board_.data.solved != 0;
  int redrawn = 0;
  for (int r = 0; r < kBoardRows; ++r) {
    for (int c = 0; c < kBoardColumns; ++c) {
      BoardCell& cell = board_.cell(r, c);
      if (mode != 0 && cell.shownPowered == cell.powered) continue;
      ++redrawn;
      const int pieceSlot = pieceSlotOf(cell.current);
      if (pieceSlot != 0) LoadSprite(pieceSlot, piecePicture(system_, pieceSlot), r, c);
      const bool lit = cell.powered != 0 || solved;
      if (cell.role == kRoleSource) {
        LoadSprite(kSlotSource, sourcePicture(system_), r, c);
      } else if (cell.role == kRoleEnd) {
        LoadSprite(lit ? kSlotEndOn : kSlotEndOff, endPicture(system_, lit), r, c);
      }
      CellSprites& shown = cells_[r][c];
      if (!shown.decorated && shown.piece && isVentilation(system_) && cell.variant == 1 &&
          pieceSlot == kSlotStraight) {
        auto vent = engine::Sprite::create("fanadd.png");
        addCentred(shown.piece, vent.get());
      }
      if (cell.role == kRoleEnd) decorateEnd(r, c, lit);
      if (cell.role == kRoleSource) decorateSource(r, c);
      shown.decorated = true;
      cell.shownPowered = cell.powered ? 1 : 0;
    }
  }
  lastRedraw_ = redrawn;
  drawRimMarks();
}

void BoardView::drawRimMarks() {
  if (!board_.wraps()) return;
  if (!rimMarks_) rimMarks_ = scene_.addChild(engine::DrawNode::create(), 30);
  rimMarks_->clear();
  const RimLinks links = findRimLinks(board_);
  rimMarkCount_ = links.count;
  const engine::Color3B tint = flowTint();
  const std::uint8_t rgb[3] = {tint.r, tint.g, tint.b};
  const engine::Color4F litColour(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1);
  // Dark with a white rim while the link is dry: it must read on silver pipes and dark backgrounds.
  const engine::Color4F darkColour(0.12f, 0.14f, 0.2f, 0.9f);
  const engine::Color4F rimColour(1, 1, 1, 0.95f);
  // A small arrowhead inside the rim cell, its tip on the board's edge, pointing across it.
  const float c = float(layout_.cell);
  const float depth = c * 0.22f, half = c * 0.17f;
  for (int i = 0; i < links.count; ++i) {
    const RimLink& link = links.links[i];
    const Vec2 centre = cellCentre(link.row, link.column);
    Vec2 out(0, 0);
    if (link.side == kLeft) out = {-1, 0};
    if (link.side == kRight) out = {1, 0};
    if (link.side == kUp) out = {0, 1};
    if (link.side == kDown) out = {0, -1};
    const Vec2 across(-out.y, out.x);
    const Vec2 tip = centre + out * (c / 2 - 2);
    const Vec2 base = tip - out * depth;
    const Vec2 corners[3] = {tip, base + across * half, base - across * half};
    rimMarks_->drawPolygon(corners, 3, link.lit ? litColour : darkColour, 1, rimColour);
  }
}

void BoardView::LoadSprite(int slot, const char* picture, int row, int column) {
  BoardCell& cell = board_.cell(row, column);
  CellSprites& shown = cells_[row][column];
  const Vec2 centre = cellCentre(row, column);
  const float scale = layout_.cellScale;
  const engine::Color3B flowColour = flowTint();

  if (slot <= kSlotTee) {
    engine::Sprite* piece = shown.piece;
    if (piece) {
      if (cell.shownPowered == cell.powered) return;
      piece->stopAllActionsByTag(kTintTag);
      if (!board_.data.highlighted) {
        piece->setColor(kWhite);
        markPiece(piece, slot, false, 0);
        return;
      }
      Ref<act::Action> tint;
      if (cell.powered) {
        const int d = board_.flowDistance(row, column);
        const int latest = latestTapDistance(board_, history_);
        const int e = d >= latest ? latest : 0;
        const float delay = 0.2f * float(d + 1 - e);
        tint = act::Sequence::create(act::DelayTime::create(delay), act::TintTo::create(0.5f, flowColour));
        markPiece(piece, slot, true, delay + 0.25f);
      } else {
        tint = act::Sequence::create(act::DelayTime::create(0.5f), act::TintTo::create(0.5f, kWhite));
        markPiece(piece, slot, false, 0.75f);
      }
      tint->setTag(kTintTag);
      piece->runAction(tint);
      return;
    }
    auto shadow = polygonSprite(slot, picture);
    shadow->setScale(scale);
    shadow->setColor(kBlack);
    shadow->setOpacity(50);
    shadow->setRotation(cell.angle);
    shadow->setPosition(centre + Vec2(3, -3));
    shown.pieceShadow = scene_.addChild(shadow, 5);
    auto sprite = polygonSprite(slot, picture);
    sprite->setPosition(centre);
    sprite->setRotation(cell.angle);
    sprite->setScale(scale);
    if (cell.powered && board_.data.highlighted) sprite->setColor(flowColour);
    shown.piece = scene_.addChild(sprite, 10);
    markPiece(shown.piece, slot, cell.powered && board_.data.highlighted, 0);
    shown.drawnPiece = static_cast<std::uint8_t>(slot);
    return;
  }

  shown.drawnFixture = static_cast<std::uint8_t>(slot);
  if (engine::Sprite* fixture = shown.fixture) {
    if (isVentilation(system_) && cell.role == kRoleEnd) return;
    setSpriteMesh(fixture, polygonMesh(slot, picture));
    return;
  }
  auto shadow = polygonSprite(slot, picture);
  shadow->setColor(kBlack);
  shadow->setOpacity(0);
  shadow->setScale(0.2f);
  shadow->setPosition(centre + Vec2(3, -3));
  shadow->runAction(act::Sequence::create(
      act::DelayTime::create(0.5f), act::Spawn::create(act::FadeTo::create(0.5f, 50), act::ScaleTo::create(0.5f, scale))));
  shown.fixtureShadow = scene_.addChild(shadow, 15);
  auto sprite = polygonSprite(slot, picture);
  sprite->setOpacity(0);
  sprite->setScale(0.2f);
  sprite->setPosition(centre);
  sprite->runAction(act::Sequence::create(
      act::DelayTime::create(0.5f), act::Spawn::create(act::FadeIn::create(0.5f), act::ScaleTo::create(0.5f, scale))));
  shown.fixture = scene_.addChild(sprite, 20);
}

void BoardView::decorateEnd(int row, int column, bool lit) {
  CellSprites& shown = cells_[row][column];
  engine::Sprite* fixture = shown.fixture;
  if (!fixture) return;
  const bool first = !shown.decorated;
  const bool wasLit = shown.drawnLit;
  shown.drawnLit = lit;
  badgeEnd(fixture, lit);

  if (isVentilation(system_)) {
    auto spinForever = [] { return act::RepeatForever::create(act::RotateBy::create(6, -360)); };
    if (first) {
      auto fan = engine::Sprite::create("fan.png");
      auto spin = engine::Sprite::create("fanspin.png");
      addCentred(fixture, fan.get());
      addCentred(fixture, spin.get());
      shown.fan = fan.get();
      shown.fanSpin = spin.get();
      if (lit) {
        fan->setOpacity(0);
        spin->runAction(spinForever());
      } else {
        spin->setOpacity(0);
      }
      return;
    }
    engine::Sprite* fan = shown.fan;
    engine::Sprite* spin = shown.fanSpin;
    if (lit == wasLit || !fan || !spin) return;
    fan->stopAllActions();
    spin->stopAllActions();
    if (!lit) {  // winds down
      fan->runAction(act::Spawn::create(act::EaseCubicActionOut::create(act::RotateBy::create(6, 720)),
                                        act::FadeIn::create(1)));
      spin->runAction(act::FadeOut::create(1));
    } else {  // winds up
      fan->runAction(act::Spawn::create(act::EaseCubicActionIn::create(act::RotateBy::create(3, 720)),
                                        act::Sequence::create(act::DelayTime::create(2), act::FadeOut::create(1))));
      spin->runAction(act::Sequence::create(act::DelayTime::create(1.7f), act::FadeIn::create(1.3f),
                                            act::CallFuncN::create([spinForever](engine::Node* n) {
                                              n->runAction(spinForever());
                                            })));
    }
    return;
  }

  if (hasIndicators(system_)) {
    if (first || !wasLit || lit) return;
    for (Indicator& indicator : indicators_) {
      if (indicator.row != row || indicator.column != column || !indicator.sprite) continue;
      switchOff(indicator.sprite);
      indicator.row = 255;
    }
    return;
  }

  if (hasGauges(system_)) {
    if (first) {
      auto arrow = engine::Sprite::create("gauge_arrow.png");
      auto glass = engine::Sprite::create("gauge_blik.png");
      addCentred(fixture, arrow.get());
      addCentred(fixture, glass.get());
      shown.arrow = arrow.get();
    }
    shown.arrow->stopAllActions();
    shown.arrow->runAction(arrowAction(lit));
  }
}

void BoardView::decorateSource(int row, int column) {
  const CellSprites& shown = cells_[row][column];
  if (shown.decorated) return;
  engine::Sprite* fixture = shown.fixture;
  if (!fixture) return;
  if (hasServer(system_)) {
    auto lights = engine::Sprite::create("netserverl1.png");
    addCentred(fixture, lights.get());
    // The frames are resolved once here; the loop itself only swaps them.
    std::vector<Ref<engine::Sprite>> pictures;
    std::vector<engine::SpriteFrame*> frames;
    for (const char* name : {"netserverl1.png", "netserverl2.png", "netserverl3.png", "netserverl4.png"}) {
      pictures.push_back(engine::Sprite::create(name));
      frames.push_back(pictures.back()->getSpriteFrame());
    }
    auto animation = engine::Animation::createWithSpriteFrames(frames, 0.8f);
    lights->runAction(act::RepeatForever::create(engine::Animate::create(animation.get())));
    return;
  }
  if (!hasValve(system_)) return;
  const engine::Size s = fixture->getContentSize();
  for (const auto& [picture, z] : {std::pair{"cran_bottom.png", -1}, std::pair{"cran_top.png", 1}}) {
    auto part = spriteWithMesh(tracePictureMesh(picture));
    part->setPosition(s.width / 2, s.height / 2);
    fixture->addChild(part, z);
  }
  auto rock = [] {
    return act::RepeatForever::create(
        act::Sequence::create(act::RotateTo::create(2, 15), act::RotateTo::create(2, -15)));
  };
  fixture->runAction(rock());
  if (shown.fixtureShadow) shown.fixtureShadow->runAction(rock());
}

void BoardView::turnSprite(int row, int column, float duration, bool easeOut) {
  const float angle = board_.cell(row, column).angle;
  const CellSprites& shown = cells_[row][column];
  for (engine::Sprite* s : {shown.piece, shown.pieceShadow}) {
    if (!s) continue;
    // A new turn replaces one still running, so the piece always ends where its cell points.
    s->stopAllActionsByTag(kTurnTag);
    Ref<act::Action> turn = easeOut ? Ref<act::Action>(act::EaseExponentialOut::create(act::RotateTo::create(duration, angle)))
                                    : Ref<act::Action>(act::RotateTo::create(duration, angle));
    turn->setTag(kTurnTag);
    s->runAction(turn);
  }
}

void BoardView::animateEnded() {
  if (board_.data.solved || !indicatorsMade_) return;
  std::vector<CellPos> lit;
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardColumns; ++c)
      if (board_.cell(r, c).role == kRoleEnd && board_.cell(r, c).powered) lit.push_back({r, c});
  const int n = std::min(static_cast<int>(lit.size()) / 2, kIndicators);
  for (int i = 0; i < n; ++i) {
    const int pick = std::rand() % static_cast<int>(lit.size());
    const CellPos end = lit[pick];
    Indicator& indicator = indicators_[i];
    engine::Sprite* fixture = cells_[end.row][end.column].fixture;
    if (indicator.row == 255 && indicator.sprite && fixture) {
      indicator.row = static_cast<std::uint8_t>(end.row);
      indicator.column = static_cast<std::uint8_t>(end.column);
      engine::Sprite* ind = indicator.sprite;
      ind->setPosition(fixture->getPosition());
      auto freeSlot = act::CallFunc::create([this, i] { indicators_[i].row = 255; });
      if (system_ == 4) {
        const float x = static_cast<float>(std::rand() % 4);
        auto pulse = [](float wait, float fadeOut, float tail) {
          std::vector<Ref<act::FiniteTimeAction>> steps{act::DelayTime::create(wait), act::FadeIn::create(1),
                                                        act::DelayTime::create(1), act::FadeOut::create(fadeOut)};
          if (tail > 0) steps.push_back(act::DelayTime::create(tail));
          return steps;
        };
        ind->runAction(act::Sequence::create(pulse(x, 1, 4)));
        const auto& waves = ind->getChildren();
        if (waves.size() >= 2) {
          waves[0]->runAction(act::Sequence::create(pulse(x + 1.5f, 1, 4)));
          auto last = pulse(x + 3, 2, 0);
          last.push_back(freeSlot);
          waves[1]->runAction(act::Sequence::create(last));
        } else {
          indicator.row = 255;
        }
      } else {
        std::rand();
        ind->runAction(act::Sequence::create(act::FadeIn::create(0.5f), act::FadeOut::create(0.5f), freeSlot));
      }
    }
    lit.erase(lit.begin() + pick);
  }
}

bool BoardView::fadeUnpowered() {
  bool unpowered = false;
  for (int r = 0; r < kBoardRows; ++r) {
    for (int c = 0; c < kBoardColumns; ++c) {
      const BoardCell& cell = board_.cell(r, c);
      if (cell.role == kRoleEmpty || cell.powered) continue;
      unpowered = true;
      for (engine::Sprite* s : {cells_[r][c].fixture, cells_[r][c].fixtureShadow}) {
        if (s) s->runAction(act::FadeOut::create(1));
      }
    }
  }
  return unpowered;
}

void BoardView::pulseEnds() {
  if (isVentilation(system_)) return;
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardColumns; ++c)
      if (board_.cell(r, c).role == kRoleEnd) endPulse(r, c);
}

void BoardView::endPulse(int row, int column) {
  const float s = layout_.cellScale;
  const float delay = static_cast<float>(flow::endPulseDelay(board_.flowDistance(row, column)));
  for (engine::Sprite* sprite : {cells_[row][column].fixture, cells_[row][column].fixtureShadow}) {
    if (!sprite) continue;
    auto pulse = act::RepeatForever::create(
        act::Sequence::create(act::ScaleTo::create(0.25f, 1.1f * s, 0.9f * s), act::ScaleTo::create(0.25f, 0.9f * s, 1.1f * s)));
    sprite->runAction(act::Sequence::create(
        act::DelayTime::create(delay), act::CallFuncN::create([pulse](engine::Node* n) { n->runAction(pulse); })));
  }
}

void BoardView::removeSprites() {
  for (auto& row : cells_) {
    for (CellSprites& shown : row) {
      for (engine::Sprite* s : {shown.piece, shown.pieceShadow, shown.fixture, shown.fixtureShadow}) {
        if (s) s->removeFromParent();
      }
      shown = CellSprites{};
    }
  }
  for (Indicator& indicator : indicators_) {
    if (indicator.sprite) switchOff(indicator.sprite);
    indicator.row = 255;
  }
}

// Drawing the board: the four sprite grids brought in line with the cells, the per-system
// decorations that show where the flow arrives, and the network and gas indicators.
// Update mode touches only the cells whose power changed since they were last drawn.
#include <cstdlib>

#include "core/prefs.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"
#include "engine/2d/animation.h"
#include "game/main_game.h"
#include "game/rim_marks.h"

using engine::Ref;
using engine::Vec2;
namespace act = engine;

namespace {

// Marks the pipes' tint so that a new power change can cancel that animation alone and leave other
// actions on the sprite running.
constexpr int kTintTag = 1;
const engine::Color3B kWhite(255, 255, 255);
const engine::Color3B kBlack(0, 0, 0);

// Fed, the swing has no end: 4 s to 55 degrees, 4 s to 125, then over again. Dry, it runs once: 2
// s to 0, then 4 s down to -125, where the needle stays. The fed form does not finish by itself,
// so the caller has to stop it before starting the other.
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
  // Stopping comes first, since a fade still running would set the opacity again on the next
  // frame. A callback waiting at the end of a stopped sequence is dropped with it, so the callers
  // mark the indicator's slot free themselves.
  lamp->stopAllActions();
  lamp->setOpacity(0);
  for (engine::Node* child : lamp->getChildren()) {
    child->stopAllActions();
    child->setOpacity(0);
  }
}

}  // namespace

// The gauge needle's movement: a swing while fed, a fall back to rest when not.
Ref<act::Action> getArrowAction(bool powered) { return arrowAction(powered); }

Ref<engine::Sprite> MainGame::polygonSprite(int slot, const char* picture) {
  // The mesh is traced at the first request for a slot and then reused, so the picture counts just
  // that once. The lit and the dark end need slots of their own for this reason; two pictures
  // under one slot would both show the first.
  if (!polygonCached_[slot]) {
    polygonCache_[slot] = tracePictureMesh(picture);
    polygonCached_[slot] = true;
  }
  return spriteWithMesh(polygonCache_[slot]);
}

// 255 in indicatorRow_ marks a free slot. In a system without indicators the method returns with
// indicatorsMade_ still false, so Display calls it again on its next pass and animateEnded keeps
// returning early.
void MainGame::makeIndicators() {
  for (int i = 0; i < 10; ++i) indicatorRow_[i] = 255;
  if (!hasIndicators(system_)) return;
  for (auto*& indicator : indicators_) {
    auto s = engine::Sprite::create(system_ == 6 ? "gasended1a.png" : "netended1a.png");
    s->setOpacity(0);
    // The two waves are found again by their position among the children: animateEnded fades in
    // the first, then the second.
    if (system_ == 4) {
      for (const char* wave : {"netended1b.png", "netended1c.png"}) {
        auto child = engine::Sprite::create(wave);
        child->setOpacity(0);
        addCentred(s.get(), child.get());
      }
    }
    indicator = addChild(s, 25);
  }
  indicatorsMade_ = true;
}

// With indicatorsMade_ cleared, the next Display builds a new set, as on a replay after checkWin
// has taken system 4's indicators away.
void MainGame::removeIndicators() {
  for (auto*& indicator : indicators_) {
    if (indicator) indicator->removeFromParent();
    indicator = nullptr;
  }
  indicatorsMade_ = false;
  for (int i = 0; i < 10; ++i) indicatorRow_[i] = 255;
}

// Mode 0 goes over the whole board; any other mode skips cells whose drawn power is still right. A
// new board needs mode 0, and so does a win, when ends can change their look without a change of
// power.
void MainGame::Display(int mode) {
  if (!indicatorsMade_) makeIndicators();
  for (auto* indicator : indicators_) {
    if (indicator) indicator->setScale(layout_.cellScale);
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
      // On a solved board an end counts as lit even if no flow reached it: powered 0 with solved 1
      // gives true.
      const bool lit = cell.powered != 0 || solved;
      if (cell.role == kRoleSource) {
        LoadSprite(kSlotSource, sourcePicture(system_), r, c);
      } else if (cell.role == kRoleEnd) {
        LoadSprite(lit ? kSlotEndOn : kSlotEndOff, endPicture(system_, lit), r, c);
      }
      if (!decorated_[r][c] && pieces_[r][c] && isVentilation(system_) && cell.variant == 1 &&
          pieceSlot == kSlotStraight) {
        auto vent = engine::Sprite::create("fanadd.png");
        addCentred(pieces_[r][c], vent.get());
      }
      if (cell.role == kRoleEnd) decorateEnd(r, c, lit);
      if (cell.role == kRoleSource) decorateSource(r, c);
      // Set after both decorators, which read it to tell a cell's first drawing from later ones.
      // Set any earlier, the fans, gauges, server lights and valve parts would not be added.
      decorated_[r][c] = true;
      // Updated last, because LoadSprite compares it with powered to decide whether the pipe needs
      // a new tint.
      cell.shownPowered = cell.powered ? 1 : 0;
    }
  }
  lastRedraw_ = redrawn;
  drawRimMarks();
}

void MainGame::drawRimMarks() {
  if (!board_.wraps()) return;
  if (!rimMarks_) rimMarks_ = addChild(engine::DrawNode::create(), 30);
  // One node holds the marks for the whole board. Without the clear, the arrowheads of earlier
  // passes would stay beneath the new ones.
  rimMarks_->clear();
  const RimLinks links = findRimLinks(board_);
  rimMarkCount_ = links.count;
  const std::uint8_t* rgb = pack_->systemColour[system_];
  const engine::Color4F litColour(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1);
  // Dark with a white rim while the link is dry: it must read on silver pipes and dark backgrounds.
  const engine::Color4F darkColour(0.12f, 0.14f, 0.2f, 0.9f);
  const engine::Color4F rimColour(1, 1, 1, 0.95f);
  // A small arrowhead inside the rim cell, its tip on the board's edge, pointing across it.
  const float c = float(layout_.cell);
  // With a cell of 40 the tip lies 18 from the centre, the base 8.8 further in at 9.2, and the
  // base corners 6.8 to either side of it.
  const float depth = c * 0.22f, half = c * 0.17f;
  for (int i = 0; i < links.count; ++i) {
    const RimLink& link = links.links[i];
    const Vec2 centre = cellCentre(link.row, link.column);
    Vec2 out(0, 0);
    if (link.side == kLeft) out = {-1, 0};
    if (link.side == kRight) out = {1, 0};
    if (link.side == kUp) out = {0, 1};
    if (link.side == kDown) out = {0, -1};
    // The outward direction turned by a quarter: (1, 0) gives (0, 1), so the same corner formula
    // serves the four sides.
    const Vec2 across(-out.y, out.x);
    const Vec2 tip = centre + out * (c / 2 - 2);
    const Vec2 base = tip - out * depth;
    const Vec2 corners[3] = {tip, base + across * half, base - across * half};
    rimMarks_->drawPolygon(corners, 3, link.lit ? litColour : darkColour, 1, rimColour);
  }
}

// Slots up to kSlotTee are pipes, higher ones are sources and ends. An empty place gets a sprite
// and its shadow; a pipe already there is just retinted, and a fixture already there gets another
// mesh. The angle is set at creation, so a later call does not turn a pipe. Draw order is pipe
// shadow 5, pipe 10, fixture shadow 15, fixture 20, below the indicators at 25 and the rim marks
// at 30.
void MainGame::LoadSprite(int slot, const char* picture, int row, int column) {
  BoardCell& cell = board_.cell(row, column);
  const Vec2 centre = cellCentre(row, column);
  const float scale = layout_.cellScale;
  const std::uint8_t* rgb = pack_->systemColour[system_];
  const engine::Color3B flowColour(rgb[0], rgb[1], rgb[2]);

  if (slot <= kSlotTee) {
    engine::Sprite* piece = pieces_[row][column];
    if (piece) {
      // Display(0) also comes here for pipes whose power has not changed; they keep their colour
      // and any tint under way.
      if (cell.shownPowered == cell.powered) return;
      piece->stopAllActionsByTag(kTintTag);
      // With the highlight off, the pipe turns white at once, whatever its power.
      if (!board_.data.highlighted) {
        piece->setColor(kWhite);
        return;
      }
      Ref<act::Action> tint;
      if (cell.powered) {
        const int d = board_.flowDistance(row, column);
        const int latest = latestTapDistance(board_, history_);
        // Makes the colour spread outwards from the latest tap, 0.2 s per step. With latest 5, a
        // cell at distance 7 waits 0.2 * (7 + 1 - 5) = 0.6 s. A cell nearer than the latest tap
        // counts from zero: distance 3 waits 0.8 s.
        const int e = d >= latest ? latest : 0;
        tint = act::Sequence::create(act::DelayTime::create(0.2f * (d + 1 - e)), act::TintTo::create(0.5f, flowColour));
      } else {
        tint = act::Sequence::create(act::DelayTime::create(0.5f), act::TintTo::create(0.5f, kWhite));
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
    pieceShadows_[row][column] = addChild(shadow, 5);
    auto sprite = polygonSprite(slot, picture);
    sprite->setPosition(centre);
    sprite->setRotation(cell.angle);
    sprite->setScale(scale);
    // A pipe that is powered when it is created has its colour from the start, without the delayed
    // spread.
    if (cell.powered && board_.data.highlighted) sprite->setColor(flowColour);
    pieces_[row][column] = addChild(sprite, 10);
    drawnPiece_[row][column] = static_cast<std::uint8_t>(slot);
    return;
  }

  drawnFixture_[row][column] = static_cast<std::uint8_t>(slot);
  engine::Sprite* fixture = fixtures_[row][column];
  if (fixture) {
    // A ventilation end keeps its first picture, since the two fan sprites on it show whether it
    // is lit.
    if (isVentilation(system_) && cell.role == kRoleEnd) return;
    if (!polygonCached_[slot]) {
      polygonCache_[slot] = tracePictureMesh(picture);
      polygonCached_[slot] = true;
    }
    // Changing the mesh keeps the sprite itself, and with it the gauge parts hung on it and the
    // actions it is running.
    setSpriteMesh(fixture, polygonCache_[slot]);
    return;
  }
  auto shadow = polygonSprite(slot, picture);
  shadow->setColor(kBlack);
  shadow->setOpacity(0);
  shadow->setScale(0.2f);
  shadow->setPosition(centre + Vec2(3, -3));
  // A new fixture waits 0.5 s, then fades in and grows from 0.2 to full scale in another 0.5 s.
  // Its shadow takes the same time but stops at opacity 50.
  shadow->runAction(act::Sequence::create(
      act::DelayTime::create(0.5f), act::Spawn::create(act::FadeTo::create(0.5f, 50), act::ScaleTo::create(0.5f, scale))));
  fixtureShadows_[row][column] = addChild(shadow, 15);
  auto sprite = polygonSprite(slot, picture);
  sprite->setOpacity(0);
  sprite->setScale(0.2f);
  sprite->setPosition(centre);
  sprite->runAction(act::Sequence::create(
      act::DelayTime::create(0.5f), act::Spawn::create(act::FadeIn::create(0.5f), act::ScaleTo::create(0.5f, scale))));
  fixtures_[row][column] = addChild(sprite, 20);
}

void MainGame::decorateEnd(int row, int column, bool lit) {
  engine::Sprite* fixture = fixtures_[row][column];
  if (!fixture) return;
  const bool first = !decorated_[row][column];
  const bool wasLit = drawnLit_[row][column] != 0;
  // Stored before the early returns below, so that the next call compares with what was last asked
  // for, whichever branch is taken.
  drawnLit_[row][column] = lit ? 1 : 0;

  if (isVentilation(system_)) {
    auto spinForever = [] { return act::RepeatForever::create(act::RotateBy::create(6, -360)); };
    if (first) {
      auto fan = engine::Sprite::create("fan.png");
      auto spin = engine::Sprite::create("fanspin.png");
      addCentred(fixture, fan.get());
      addCentred(fixture, spin.get());
      fans_[row][column] = fan.get();
      fanSpins_[row][column] = spin.get();
      // On the first drawing the end state is set directly, without winding up or down. The still
      // fan and the spinning one lie on top of each other, and one of them is hidden.
      if (lit) {
        fan->setOpacity(0);
        spin->runAction(spinForever());
      } else {
        spin->setOpacity(0);
      }
      return;
    }
    engine::Sprite* fan = fans_[row][column];
    engine::Sprite* spin = fanSpins_[row][column];
    // A full redraw also reaches ends that did not change; without this test their fans would wind
    // up or down again.
    if (lit == wasLit || !fan || !spin) return;
    fan->stopAllActions();
    spin->stopAllActions();
    if (!lit) {  // winds down
      fan->runAction(act::Spawn::create(act::EaseCubicActionOut::create(act::RotateBy::create(6, 720)),
                                        act::FadeIn::create(1)));
      spin->runAction(act::FadeOut::create(1));
    } else {  // winds up
      // Both halves of the change meet at 3 s: the still fan turns twice and fades out from 2 s to
      // 3 s, while the blurred one fades in from 1.7 s to 3 s.
      fan->runAction(act::Spawn::create(act::EaseCubicActionIn::create(act::RotateBy::create(3, 720)),
                                        act::Sequence::create(act::DelayTime::create(2), act::FadeOut::create(1))));
      spin->runAction(act::Sequence::create(act::DelayTime::create(1.7f), act::FadeIn::create(1.3f),
                                            act::CallFuncN::create([spinForever](engine::Node* n) {
                                              // An endless loop has no length to give a sequence,
                                              // so a callback starts it once the fade is over.
                                              n->runAction(spinForever());
                                            })));
    }
    return;
  }

  if (hasIndicators(system_)) {
    if (first || !wasLit || lit) return;
    for (int i = 0; i < 10; ++i) {
      // The search goes on after a hit, because the random choice in animateEnded can put more
      // than one indicator on the same end.
      if (indicatorRow_[i] != row || indicatorColumn_[i] != column || !indicators_[i]) continue;
      switchOff(indicators_[i]);
      indicatorRow_[i] = 255;
    }
    return;
  }

  if (hasGauges(system_)) {
    if (first) {
      auto arrow = engine::Sprite::create("gauge_arrow.png");
      auto glass = engine::Sprite::create("gauge_blik.png");
      addCentred(fixture, arrow.get());
      addCentred(fixture, glass.get());
      arrows_[row][column] = arrow.get();
    }
    engine::Sprite* arrow = arrows_[row][column];
    // The earlier swing has to go first, or two rotations would pull at the same needle.
    arrow->stopAllActions();
    arrow->runAction(getArrowAction(lit));
  }
}

void MainGame::decorateSource(int row, int column) {
  if (decorated_[row][column]) return;
  engine::Sprite* fixture = fixtures_[row][column];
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
  // The part at -1 is drawn behind the fixture and the part at 1 in front of it, so the fixture's
  // own picture sits between them.
  for (const auto& [picture, z] : {std::pair{"cran_bottom.png", -1}, std::pair{"cran_top.png", 1}}) {
    auto part = spriteWithMesh(tracePictureMesh(picture));
    part->setPosition(s.width / 2, s.height / 2);
    fixture->addChild(part, z);
  }
  // Builds a new action at each call, since the fixture and its shadow are separate nodes and each
  // needs its own. One rock from 15 to -15 and back takes 4 s.
  auto rock = [] {
    return act::RepeatForever::create(
        act::Sequence::create(act::RotateTo::create(2, 15), act::RotateTo::create(2, -15)));
  };
  fixture->runAction(rock());
  if (fixtureShadows_[row][column]) fixtureShadows_[row][column]->runAction(rock());
}

// Lights free indicators on randomly picked powered ends. It can be called again while earlier
// ones are still running: their slots are not 255, so they are passed over.
void MainGame::animateEnded() {
  if (board_.data.solved || !indicatorsMade_) return;
  std::vector<CellPos> lit;
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardColumns; ++c)
      if (board_.cell(r, c).role == kRoleEnd && board_.cell(r, c).powered) lit.push_back({r, c});
  // At most half of the lit ends get a turn, up to the ten slots: 7 lit ends give 3. As one end
  // leaves the list per round, the list is not empty at any pick, and no end is picked twice in
  // one call.
  const int n = std::min(static_cast<int>(lit.size()) / 2, 10);
  for (int i = 0; i < n; ++i) {
    const int pick = std::rand() % static_cast<int>(lit.size());
    const CellPos end = lit[pick];
    if (indicatorRow_[i] == 255 && indicators_[i] && fixtures_[end.row][end.column]) {
      indicatorRow_[i] = static_cast<std::uint8_t>(end.row);
      indicatorColumn_[i] = static_cast<std::uint8_t>(end.column);
      engine::Sprite* ind = indicators_[i];
      ind->setPosition(fixtures_[end.row][end.column]->getPosition());
      auto freeSlot = act::CallFunc::create([this, i] { indicatorRow_[i] = 255; });
      if (system_ == 4) {
        const float x = static_cast<float>(std::rand() % 4);
        // The lamp starts after x seconds, the waves 1.5 s and 3 s later. With x = 0 the last wave
        // waits 3 s, fades in for 1, holds for 1 and fades out for 2, so the slot is free at 7 s.
        // By then the other two have faded out and are just waiting through their 4 s tails.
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
          // Without the waves no callback would free the slot, so it is given back at once.
          indicatorRow_[i] = 255;
        }
      } else {
        std::rand();
        ind->runAction(act::Sequence::create(act::FadeIn::create(0.5f), act::FadeOut::create(0.5f), freeSlot));
      }
    }
    lit.erase(lit.begin() + pick);
  }
}

// Places twenty drifting specks behind the board. Width and height must be at least 1, as both are
// used as divisors for the random positions.
void MainGame::runDust() {
  const int W = static_cast<int>(layout_.width), H = static_cast<int>(layout_.height);
  for (int i = 0; i < 20; ++i) {
    auto dust = engine::Sprite::create("water.png");
    dust->setScale(1 + std::rand() / 2147483648.0f);
    dust->setOpacity(static_cast<std::uint8_t>(50 + std::rand() % 100));
    const float x = static_cast<float>(std::rand() % W);
    dust->setPosition(x, static_cast<float>(std::rand() % H));
    addChild(dust, 0);
    const float t = 15.0f + i;
    // A new random target on every cycle.
    auto drift = act::CallFuncN::create([W, H, t](engine::Node* n) {
      const float tx = static_cast<float>(std::rand() % W);
      const float ty = static_cast<float>(std::rand() % H);
      const float s = 1 + std::rand() / 2147483648.0f;
      n->runAction(act::Spawn::create(act::MoveTo::create(t, {tx, ty}), act::ScaleTo::create(t, s)));
    });
    // The cycle is twice as long as the move, so a speck rests as long as it travels: the first
    // moves 15 s in a cycle of 30, the last 34 s in one of 68.
    dust->runAction(act::RepeatForever::create(act::Sequence::create(drift, act::DelayTime::create(2 * t))));
  }
}

// Empties the board for a rebuild. Display(0) has to follow once the new cells exist, since mode 1
// could skip cells that now have no sprite.
void MainGame::removeBoardSprites() {
  for (int r = 0; r < kBoardRows; ++r) {
    for (int c = 0; c < kBoardColumns; ++c) {
      for (engine::Sprite** grid : {&pieces_[r][c], &pieceShadows_[r][c], &fixtures_[r][c], &fixtureShadows_[r][c]}) {
        if (*grid) (*grid)->removeFromParent();
        *grid = nullptr;
      }
      // These are children of the fixtures and leave the scene with them, so the pointers are just
      // cleared.
      arrows_[r][c] = fans_[r][c] = fanSpins_[r][c] = nullptr;
      decorated_[r][c] = false;
      drawnLit_[r][c] = 0;
      drawnPiece_[r][c] = drawnFixture_[r][c] = 0;
    }
  }
  for (int i = 0; i < 10; ++i) {
    // The indicators stay in the scene for the next board. Switching them off drops the callback
    // that would free the slot, hence the reset by hand.
    if (indicators_[i]) switchOff(indicators_[i]);
    indicatorRow_[i] = 255;
  }
}

// The boiler game's set-up: the wall, the boiler under the top pipe, the gauge with its star, the
// tank's water bar, the gas line and pipe runs, the burners and valves, the intro and the sounds.
#include "bonus/boiler/disaster_boiler.h"

#include <algorithm>

#include "bonus/bonus_notice.h"
#include "bonus/pipe_run.h"
#include "core/texts.h"
#include "core/switches.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"
#include "engine/audio/audio.h"

using namespace engine;

namespace {

// Lays out the boiler scene and starts its intro. init measures the screen first, then adds the
// pieces from the wall forward, and finally runs a timed intro that ends by calling Ready. The
// starting arrow, water bar and valve handles are drawn from, or set to match, the defaults in
// state_. Positions mix fixed points with cells measured from the pictures' own widths, so the
// pipes, valves and burners line up only while those agree.
constexpr Color3B kBlue{63, 125, 191};
constexpr Color3B kOrange{191, 125, 63};
constexpr int kTubeCount = 6;
// The burners' x, left to right, and the cells of their valves (column, row).
constexpr std::array<float, boiler::kBurners> kBurnerX{126, 162, 198, 234};
constexpr std::array<std::array<int, 2>, boiler::kBurners> kBurnerValveCells{{{2, 4}, {3, 5}, {6, 5}, {7, 4}}};

}  // namespace

Ref<DisasterBoiler> DisasterBoiler::createScene() { return engine::create<DisasterBoiler>(); }

bool DisasterBoiler::init() {
  if (!initBonus(kSceneTag, kScreenCode)) return false;
  scheduleUpdate();
  countdown = 30;
  // On squarer screens the gauge (144 points tall) comes down so that its ring stays on screen.
  topPipeY_ = std::min(0.75f * visibleSize.height + 54, visibleSize.height - 74);

  addWall();
  addBoilerAndTopPipe();
  addStarAndGauge();
  addWaterBar();
  setCountdownText("ok");
  addGasLine();
  addPipeRuns(kTubeCount / 2);
  addBurnersAndValves();

  const float w = visibleSize.width, h = visibleSize.height;
  Ref<Sprite> snow = Sprite::create("snowflake.png");
  snow->setPosition(w / 2, h / 2);
  snow->setOpacity(0);
  snowflake_ = addChild(snow, 5000);
  Ref<Sprite> hint = Sprite::create("tap.png");
  hint->setAnchorPoint(Vec2(0.5f, 1));
  hint->setOpacity(0);
  tapHint_ = addChild(hint, 5000);

  listenForBackKey();
  offerIntroSkip(kBoiler);
  startIntro();
  startSounds();
  // The first time: what to do, over the boiler under the gauge, and a finger at the first burner's valve.
  const BonusControl valves{BonusControl::Tap, burnerValves_[0]->getPosition(), 0,
                            {CardKey::Left, CardKey::Right, CardKey::Enter}};
  showGoal(tr("Keep the pressure above 80 until the time runs out"), valves,
           Vec2(w / 2, (topPipeY_ - gauge_->getContentSize().height / 2 + h / 2) / 2), 0.5f, 7.3f);
  return true;
}

void DisasterBoiler::addBoilerAndTopPipe() {
  const float w = visibleSize.width, h = visibleSize.height, T = topPipeY_;
  Ref<Sprite> body = Sprite::create("boiler.png");
  body->setPosition(w / 2, h / 2 + 18);
  attachShadow(body.get());
  addChild(body, 600);

  struct Piece {
    float x, anchorX;
  };
  // The left pieces hang by their left edge and the right ones by their right edge, which mirrors
  // the pipe about the middle. All shadows go in before the tubes so that none is drawn over a
  // neighbouring tube.
  for (const Piece p : {Piece{0, 0}, Piece{108, 0}, Piece{w - 108, 1}, Piece{w, 1}}) {
    Ref<Sprite> shadow = Sprite::create("tube_01_shadow.png");
    shadow->setScale(4);
    shadow->setAnchorPoint(Vec2(p.anchorX, 0.5f));
    shadow->setPosition(p.x, T - 8);
    addChild(shadow);
  }
  for (const Piece p : {Piece{0, 0}, Piece{108, 0}, Piece{w - 108, 1}, Piece{w, 1}}) {
    Ref<Sprite> tube = Sprite::create("tube_01.png");
    tube->setAnchorPoint(Vec2(p.anchorX, 0.5f));
    tube->setPosition(p.x, T);
    addChild(tube);
  }
}

void DisasterBoiler::addStarAndGauge() {
  const float w = visibleSize.width, T = topPipeY_;
  Ref<Sprite> star = Sprite::create("star_on.png");
  star->setPosition(w / 2, T);
  star->runAction(Sequence::create(DelayTime::create(3),
                                   EaseBackOut::create(MoveTo::create(1, Vec2(w / 2 + 72, T + 36)))));
  // Added before the gauge at the same spot and depth, so the star starts behind it and slides out
  // after three seconds.
  star_ = addChild(star);

  Ref<Sprite> gauge = Sprite::create("play_base.png");
  gauge->setPosition(w / 2, T);
  gauge_ = addChild(gauge);
  const Size g = gauge_->getContentSize();

  Ref<Sprite> arrow = Sprite::create("play_arrow.png");
  arrow->setAnchorPoint(Vec2(0.5f, 0.15f));
  arrow->setPosition(g.width / 2, g.height / 2);
  // The default 95 degrees gives 95 * 89 / 50 - 89 = 80.1.
  arrow->setRotation(boiler::arrowAngle(state_.temperature));
  arrow_ = gauge_->addChild(arrow);
  addCountdownLabel(gauge_, Vec2(g.width / 2, g.height / 2 - 27));
  Ref<Sprite> glass = Sprite::create("play_glass.png");
  glass->setPosition(g.width / 2, g.height / 2);
  gauge_->addChild(glass);
  Ref<Sprite> shadow = Sprite::create("play_shadow.png");
  shadow->setScale(4);
  shadow->setPosition(g.width / 2, g.height / 2 - 8);
  gauge_->addChild(shadow, -1);
}

void DisasterBoiler::addWaterBar() {
  const float h = visibleSize.height, c = float(cellSize);
  Ref<Sprite> column = Sprite::create("progress_energy.png");
  column->setColor(kBlue);
  Ref<ProgressTimer> bar = ProgressTimer::create(column.get());
  // Anchors the fill at the bottom and lets only its height change, so the bar rises and falls
  // with the level.
  bar->setMidpoint(Vec2(0.5f, 0));
  bar->setBarChangeRate(Vec2(0, 1));
  bar->setPercentage(state_.waterLevel);
  bar->setPosition(5 - c, h / 2 + c / 2);
  bar->runAction(Sequence::create(DelayTime::create(2),
                                  EaseBackOut::create(MoveTo::create(1, Vec2(c, h / 2 + c / 2)))));
  waterBar_ = addChild(bar);

  const float x = waterBar_->getContentSize().width / 2;
  // The caps and marks are children of the bar, so they slide in with it.
  Ref<Sprite> top = Sprite::create("progressdt.png");
  top->setPosition(x, 207);
  waterBar_->addChild(top, 1);
  for (const float y : {180.f, 144.f, 108.f, 72.f, 36.f}) {
    Ref<Sprite> mark = Sprite::create("progressm.png");
    mark->setPosition(x, y);
    waterBar_->addChild(mark, 1);
  }
  Ref<Sprite> bottom = Sprite::create("progressdb.png");
  bottom->setPosition(x, 9);
  waterBar_->addChild(bottom, 1);
}

Sprite* DisasterBoiler::addPipePiece(const char* file, Vec2 position, float rotation, int z, const Color3B* tint) {
  Ref<Sprite> piece = Sprite::create(file);
  // Has to be set before attachShadow, which reads the rotation to choose the shadow's offset.
  piece->setRotation(rotation);
  if (tint) piece->setColor(*tint);
  piece->setPosition(position);
  attachShadow(piece.get());
  return addChild(piece, z);
}

void DisasterBoiler::addGasLine() {
  const float y = visibleSize.height / 2 - 54;
  addPipePiece("angle0.png", Vec2(90, y), 90, 0, &kBlue);
  addPipePiece("line1.png", Vec2(126, y), 90, 0, &kBlue);
  addPipePiece("line1.png", Vec2(234, y), 90, 0, &kOrange);
  addPipePiece("angle0.png", Vec2(270, y), 180, 0, &kOrange);
}

void DisasterBoiler::addPipeRuns(int pairs) {
  PipeRunFrame frame;
  frame.unit = int(Sprite::create("line1.png")->getContentSize().width);
  frame.top = visibleSize.height / 2;
  // Beside the middle the risers stop under the gas line; further out they reach up to it.
  frame.riserTop = [](int column) { return column >= 4 && column <= 7 ? 4 : 3; };
  layPipeRuns(frame, pairs, [this, pairs](const PipeRunPiece& p) {
    // The shallowest pair, just under the gas line, carries its colours: blue on the left, orange on the right.
    const Color3B* tint = nullptr;
    if (p.depth == pairs) {
      bool orange = false;
      switch (p.part) {
        case PipePart::Riser: case PipePart::Run: orange = p.column > 5; break;
        case PipePart::TurnRight: orange = true; break;
        case PipePart::TurnLeft: orange = false; break;
      }
      tint = orange ? &kOrange : &kBlue;
    }
    addPipePiece(p.picture, p.at, p.rotation, p.z, tint);
  });
}

void DisasterBoiler::addBurnersAndValves() {
  const float h = visibleSize.height;
  for (int i = 0; i < boiler::kBurners; ++i) {
    const float x = kBurnerX[std::size_t(i)];
    // One layer below the nozzle, so the flame comes out from behind it, yet in front of the
    // boiler at 600.
    flames_[std::size_t(i)] = createGas(Vec2(x, h / 2 - 108), 699);
    Ref<Sprite> nozzle = Sprite::create("fire_tube.png");
    nozzle->setPosition(x, h / 2 - 90);
    addChild(nozzle, 700);
  }
  waterValve_ = makeCran(1, 3, 600);
  for (int i = 0; i < boiler::kBurners; ++i) {
    const auto& cell = kBurnerValveCells[std::size_t(i)];
    burnerValves_[std::size_t(i)] = makeCran(cell[0], cell[1], 600);
    // The water valve keeps rotation 0 because it starts closed.
    burnerValves_[std::size_t(i)]->setRotation(-90);  // every burner starts open
  }
}

Sprite* DisasterBoiler::makeCran(int column, int row, int z) {
  Ref<Sprite> handle = Sprite::create("center.png");
  // The handle's width is the grid's cell size, which is why it is created before the body. Rows
  // count down from the middle of the screen: at width 36, column 2, row 4 is centred at x = 90,
  // 162 below the middle.
  const float e = handle->getContentSize().width;
  const Vec2 at(e * float(column) + e / 2, visibleSize.height / 2 - e * float(row) - e / 2);
  Ref<Sprite> body = Sprite::create("cran_bottom.png");
  body->setPosition(at);
  addChild(body, z - 1);
  handle->setPosition(at);
  addChild(handle, z);
  Ref<Sprite> nut = Sprite::create("cran_top.png");
  nut->setPosition(at);
  addChild(nut, z + 1);
  return handle.get();
}

// At 5 seconds the boiler goes cold, at 5.5 the music starts and at 7.5 play begins. Both chains
// run as actions of the scene, so stopAllActions on the way out also cancels the call to Ready.
void DisasterBoiler::startIntro() {
  auto cool = CallFunc::create([this] {
    setCountdownText("--");
    // The state drops at once while the arrow gets 2 seconds, inside the 2.5 left before play.
    state_.temperature = 0;
    turnArrow(2, boiler::arrowAngle(0), true);
  });
  auto play = CallFunc::create([this] { Ready(); });
  auto intro = Sequence::create(DelayTime::create(5), cool, DelayTime::create(2.5f), play);
  auto tune = CallFunc::create([this] { playMusic("sound.ogg/musicnm.ogg"); });
  auto music = Sequence::create(DelayTime::create(5.5f), tune);
  runAction(Spawn::create(intro, music));
}

void DisasterBoiler::skipIntro() {
  // As the intro leaves it just before play: the star and the tank in place, the boiler cold.
  stopAllActions();
  const float w = visibleSize.width, h = visibleSize.height, c = float(cellSize);
  star_->stopAllActions();
  star_->setPosition(w / 2 + 72, topPipeY_ + 36);
  waterBar_->stopAllActions();
  waterBar_->setPosition(c, h / 2 + c / 2);
  setCountdownText("--");
  state_.temperature = 0;
  arrowTurn_.stop();
  arrow_->setRotation(boiler::arrowAngle(0));
  if (getMusicId() == Audio::kInvalidId) playMusic("sound.ogg/musicnm.ogg");
  runAction(Sequence::create(DelayTime::create(kBeReadySeconds), CallFunc::create([this] { Ready(); })));
}

void DisasterBoiler::startSounds() {
  stopMusic();
  stopLoops();
  if (isSound) {
    Audio::preload("sound.ogg/water.ogg");
    Audio::preload("sound.ogg/cran.ogg");
    Audio::preload("sound.ogg/explosion.ogg");
    // The id is kept because a looping sound runs until it is stopped by id; with sound off it is
    // not set here.
    flameId_ = Audio::play("sound.ogg/flame.ogg", true, 0.8f);
  }
  if (isMusic) Audio::preload("sound.ogg/musicwin.ogg");
}

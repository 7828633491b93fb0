// The main menu's set-up, switches, music and the ways out of it.
#include "menu/main_menu.h"

#include <cmath>

#include "core/focus_buttons.h"
#include "core/prefs.h"
#include "core/settings.h"
#include "core/texts.h"
#include "core/switches.h"
#include "core/scene_routes.h"
#include "core/texts.h"
#include "engine/scene/actions/action_ease.h"
#include "engine/scene/actions/actions.h"
#include "engine/audio/audio.h"
#include "engine/base/clock.h"
#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/io/kv_store.h"
#include "engine/2d/particle_system.h"
#include "engine/ui/ui_check_box.h"
#include "menu/menu_column.h"
#include "menu/menu_rules.h"
#include "menu/settings_panel.h"
#include "services/analytics.h"
#include "services/play_services.h"

using namespace engine;

namespace {

constexpr const char* kFont = "fonts/Roboto-Regular.ttf";
constexpr const char* kMenuMusic = "sound.ogg/music1.ogg";
// These keys name the player's stored choices. Renaming one would leave the old value unread, and
// the setting would fall back to its default of 1.
constexpr const char* kKeySound = "sound";
constexpr const char* kKeyMusic = "music";
constexpr const char* kKeyServicesOff = "disablePlayServices";

Ref<Label> buttonText(const std::string& text) {
  TTFConfig config;
  config.fontFilePath = kFont;
  config.fontSize = 24;
  config.bold = true;
  return Label::createWithTTF(config, text);
}

Ref<Label> smallText(const std::string& text) { return Label::createWithTTF(text, kFont, 18); }

// The anchor is a fraction of the sprite's size, and both the position and the rotation refer to
// that point.
Ref<Sprite> spriteAt(const char* file, Vec2 anchor, Vec2 position, float rotation = 0, float scale = 1) {
  Ref<Sprite> s = Sprite::create(file);
  s->setAnchorPoint(anchor);
  s->setPosition(position);
  s->setRotation(rotation);
  if (scale != 1) s->setScale(scale);
  return s;
}

}  // namespace

Ref<MainMenu> MainMenu::createScene() { return engine::create<MainMenu>(); }

MainMenu::MainMenu() : musicId(Audio::kInvalidId) {}

// Counterpart of rememberLiveMenu in init: a menu that is going away must no longer be the one
// that receives feedback answers.
MainMenu::~MainMenu() { forgetFeedbackAnswers(); }

void MainMenu::onEnter() { Scene::onEnter(); }

void MainMenu::onEnterTransitionDidFinish() {
  Scene::onEnterTransitionDidFinish();
  if (reopenSettings_) {
    reopenSettings_ = false;
    menuSettings();
  }
  if (PlayServicesInstance) PlayServicesInstance->trySignin();
}

// What the set-up's steps hand on to the next: the screen and where the column's pieces went.
struct MainMenu::MenuPlaces {
  float w = 0, h = 0, oy = 0;  // visible size and origin's y
  float m = 0;                 // the column's centre
  float Y[4] = {};             // its buttons' centres, the Play gauge last
  float W = 0, H = 0;          // a colour button's size
  Size gauge;                  // the Play gauge's size
  Sprite* needle = nullptr;    // the gauge's needle
  Sprite* lastTube = nullptr;  // the pipe the radiator hangs on
  Sprite* logo = nullptr;
  GameButton* exit = nullptr;
  float rowY = 0;              // the sound switches' row
  ui::CheckBox* sfx = nullptr;
};

bool MainMenu::init() {
  if (!Scene::init()) return false;
  setTag(kSceneTag);
  fbScreenView(0);
  rememberLiveMenu();
  MenuPlaces places;
  measureScreen(places);
  addBackground(places);
  settingsLoad();
  addColourButtons();
  addPlayGauge(places);
  stackColumn(places);
  addPipes(places);
  swingNeedle(places);
  addPlayPipe(places);
  addLogoAndExit(places);
  addSoundSwitches(places);
  addDailyButton({places.w / 2 + places.gauge.width / 2, places.Y[3] - places.gauge.height / 2,
                  places.Y[3] - Sprite::create("tube_01.png")->getContentSize().height / 2,
                  places.rowY + places.sfx->getContentSize().height / 2});
  toggleMusic();
  listenForKeys();
  checkBtnPlayServices();
  return true;
}

void MainMenu::measureScreen(MenuPlaces& p) {
  Director* director = Director::getInstance();
  const Size visible = director->getVisibleSize();
  p.w = visible.width;
  p.h = visible.height;
  p.oy = director->getVisibleOrigin().y;
  visibleW = p.w;
  visibleH = p.h;
}

void MainMenu::addBackground(const MenuPlaces& p) {
  Ref<DrawNode> bg = generateCellBG(int(p.w), int(p.h), 303, -3, 1.0f, 0.3f, false);
  background = addChild(bg, 0);
}

void MainMenu::addColourButtons() {
  struct ColourButton {
    const char* caption;
    Color3B colour;
    void (MainMenu::*handler)();
    Label** label;
  };
  const ColourButton colourButtons[] = {
      {textKey("FEEDBACK"), Color3B(255, 66, 0), &MainMenu::menuFeedback, &feedbackLabel},
      {textKey("SCORE"), Color3B(0, 205, 20), &MainMenu::menuScores, &scoreLabel},
      {textKey("ACHIEVS"), Color3B(255, 182, 0), &MainMenu::menuAchievements, &achievsLabel},
  };
  for (const ColourButton& b : colourButtons) {
    auto handler = b.handler;
    Ref<GameButton> item = GameButton::create("btnmenu.png", "btnmenu.png");
    item->setColor(b.colour);
    item->setHandler([this, handler](GameButton*, ButtonPhase phase) {
      if (phase == ButtonPhase::Ended) (this->*handler)();
    });
    const Size s = item->getContentSize();
    item->addChild(spriteAt("tube_colour_shadow.png", Vec2(0.5f, 0.5f), Vec2(s.width / 2, s.height / 2 - 8), 0, 4), -1);
    Ref<Label> caption = buttonText(std::string(tr(b.caption)));
    caption->setPosition(s.width / 2, s.height / 2);
    *b.label = item->addChild(caption);
    menuItems.push_back(item);
  }
}

void MainMenu::addPlayGauge(MenuPlaces& p) {
  Ref<GameButton> play = GameButton::create("play_base.png", "play_base.png");
  play->setHandler([this](GameButton*, ButtonPhase phase) {
    if (phase == ButtonPhase::Ended) menuStart();
  });
  Sprite* gaugeBase = play.get();
  p.gauge = play->getContentSize();
  const Vec2 gaugeCentre(p.gauge.width / 2, p.gauge.height / 2);
  Ref<Sprite> needle = spriteAt("play_arrow.png", Vec2(0.5f, 0.15f), gaugeCentre, 17);
  p.needle = play->addChild(needle);
  // The caption as the picture drew it (bold green on a white rim), from the text table.
  Ref<Label> caption = buttonText(std::string(tr("PLAY")));
  caption->setSystemFontSize(22);
  caption->setTextColor(Color4B(0x23, 0x93, 0x3a, 255));
  caption->enableOutline(Color4B::WHITE, 1);
  caption->setPosition(gaugeCentre + Vec2(0, -32));
  play->addChild(caption);
  play->addChild(spriteAt("play_glass.png", Vec2(0.5f, 0.5f), gaugeCentre));
  play->addChild(spriteAt("play_shadow.png", Vec2(0.5f, 0.5f), gaugeCentre + Vec2(0, -8), 0, 4), -1);
  if (bonusStarShown(prefsCrypted ? prefsCrypted->lastBonusTime : 0, wallClockSeconds())) {
    const Size bs = gaugeBase->getContentSize();
    const Vec2 baseCentre(bs.width / 2, bs.height / 2);
    Ref<Sprite> star = spriteAt("star_on.png", Vec2(0.5f, 0.5f), baseCentre);
    bonusStar_ = gaugeBase->addChild(star, -1);
    bonusStar_->runAction(Sequence::create(DelayTime::create(2),
                                           EaseBackOut::create(MoveTo::create(2, baseCentre + Vec2(72, 36)))));
  }
  menuItems.push_back(play);
}

void MainMenu::stackColumn(MenuPlaces& p) {
  p.m = p.h / 2 - 18;
  Ref<Node> column = Node::create();
  column->setPosition(p.w / 2, p.m);
  for (const Ref<GameButton>& item : menuItems) column->addChild(item);
  alignItemsVerticallyWithPadding(std::vector<Node*>{menuItems[0].get(), menuItems[1].get(), menuItems[2].get(),
                                                     menuItems[3].get()},
                                  -1);
  menu = addChild(column, 100);
  for (int k = 0; k < 4; ++k) p.Y[k] = p.m + menuItems[k]->getPositionY();
  const Size button = menuItems[0]->getContentSize();
  p.W = button.width;
  p.H = button.height;
}

void MainMenu::addPipes(MenuPlaces& p) {
  const float w = p.w, W = p.W, H = p.H;
  const float* Y = p.Y;
  struct Pipe {
    const char* file;
    float rotation;
    Vec2 anchor;
    Vec2 position;
    bool shadow;
  };
  const Vec2 midLeft(0, 0.5f), centre(0.5f, 0.5f), topLeft(0, 1), topRight(1, 1);
  const Pipe pipes[] = {
      {"tube_01_shadow.png", 0, midLeft, Vec2(w / 2 + W / 2, Y[0] - 8), true},
      {"tube_01.png", 0, midLeft, Vec2(w / 2 + W / 2, Y[0]), false},
      {"tube_03_shadow.png", 180, centre, Vec2(w / 2 - W / 2 - 36, Y[1] + H / 2 - 8), true},
      {"tube_03.png", 180, centre, Vec2(w / 2 - W / 2 - 36, Y[1] + H / 2), false},
      {"tube_03_shadow.png", 0, topLeft, Vec2(w / 2 + W / 2, Y[1] + H / 2 - 8), true},
      {"tube_03.png", 0, topLeft, Vec2(w / 2 + W / 2, Y[1] + H / 2), false},
      {"tube_04_shadow.png", 0, topRight, Vec2(w / 2 - W / 2, Y[2] + H / 2 - 8), true},
      {"tube_04.png", 0, topRight, Vec2(w / 2 - W / 2, Y[2] + H / 2), false},
  };
  for (const Pipe& pipe : pipes) {
    Sprite* s = addChild(spriteAt(pipe.file, pipe.anchor, pipe.position, pipe.rotation, pipe.shadow ? 4 : 1),
                         pipe.shadow ? 98 : 99);
    if (!pipe.shadow) p.lastTube = s;
  }

  Ref<Sprite> radiator = spriteAt("radiator.png", midLeft, Vec2(-12, p.lastTube->getContentSize().height / 2));
  p.lastTube->addChild(radiator, 100);
  showSteam(int(p.lastTube->getPositionX() - 44), int(p.lastTube->getPositionY() - 86));
}

void MainMenu::swingNeedle(const MenuPlaces& p) {
  // The steam from the radiator follows the needle: strong while it swings up, faint as it falls.
  ParticleSystemQuad* steamNode = steam.get();
  p.needle->runAction(RepeatForever::create(Sequence::create(
      EaseBackInOut::create(RotateBy::create(3, 35)), CallFunc::create([steamNode] {
        steamNode->setSpeed(15);
        steamNode->setEndColor(Color4F(1, 1, 1, 0.5f));
      }),
      EaseBackInOut::create(RotateBy::create(4, 25)),
      Spawn::create(EaseBackInOut::create(RotateBy::create(8, -60)),
                    Sequence::create(DelayTime::create(2.5f), CallFunc::create([steamNode] {
                                       steamNode->setSpeed(0);
                                       steamNode->setEndColor(Color4F(1, 1, 1, 0.2f));
                                     }))))));
}

void MainMenu::addPlayPipe(const MenuPlaces& p) {
  const float w = p.w, W = p.W, y = p.Y[3];
  const Vec2 midLeft(0, 0.5f), centre(0.5f, 0.5f);
  addChild(spriteAt("tube_colour_shadow.png", centre, Vec2(w / 2, y - 8), 0, 4), 98);
  addChild(spriteAt("btnmenu.png", centre, Vec2(w / 2, y)), 99);
  addChild(spriteAt("tube_01_shadow.png", midLeft, Vec2(w / 2 + W / 2, y - 8), 0, 4), 98);
  addChild(spriteAt("tube_01.png", midLeft, Vec2(w / 2 + W / 2, y)), 99);
}

void MainMenu::addLogoAndExit(MenuPlaces& p) {
  const float w = p.w, h = p.h;
  const Vec2 centre(0.5f, 0.5f), topRight(1, 1);
  p.logo = addChild(spriteAt("menulogo.png", centre, Vec2(w / 2, (p.m + h + (2 * p.H + p.gauge.height) / 2) / 2)));

  Ref<GameButton> exit = GameButton::create("btnexit.png", "btnexit.png");
  exit->setAnchorPoint(topRight);
  exit->setPosition(w - 16, h - 16);
  exit->setHandler([this](GameButton*, ButtonPhase phase) {
    if (phase == ButtonPhase::Ended) menuExit();
  });
  Ref<Label> exitText = smallText(std::string(tr("Exit")));
  exitText->setPosition(exit->getContentSize().width / 2, exit->getContentSize().height / 2);
  exitLabel = exit->addChild(exitText);
  p.exit = addChild(exit);

  Ref<GameButton> gear = GameButton::create("btnsettings.png", "btnsettings.png");
  gear->setHandler([this](GameButton*, ButtonPhase phase) {
    if (phase == ButtonPhase::Ended) menuSettings();
  });
  settingsButton_ = addChild(gear);

  // The game-services button is made last, but its corner is kept clear whether it shows or not.
  const Size services = Sprite::create("disablePlayServices.png")->getContentSize();
  const Size exitSize = p.exit->getContentSize();
  const Size logoSize = p.logo->getContentSize();
  const Size gearSize = gear->getContentSize();
  const auto logoBelow = [&](float rightLeft, float rightBottom) {
    return placeMenuLogo({w, h, p.logo->getPositionY(), p.Y[0] + p.H / 2, logoSize.width, logoSize.height, rightLeft,
                          rightBottom, services.width * 1.5f, h - services.height * 1.5f});
  };
  // The settings button beside Exit in the strip along the top, where the logo still has its
  // designed place below that strip; on squarer screens, where the logo moves up between the top
  // buttons, under Exit in its column instead.
  const float exitBottom = h - 16 - exitSize.height;
  const float besideLeft = w - 16 - exitSize.width - 12 - gearSize.width;
  MenuLogoPlace logoPlace = logoBelow(besideLeft, std::min(exitBottom, h - 16 - exitSize.height / 2 - gearSize.height / 2));
  if (logoPlace.scale == kMenuLogoScale && logoPlace.y == p.logo->getPositionY()) {
    gear->setAnchorPoint(Vec2(0, 0.5f));
    gear->setPosition(besideLeft, h - 16 - exitSize.height / 2);
  } else {
    gear->setAnchorPoint(Vec2(0.5f, 1));
    gear->setPosition(w - 16 - exitSize.width / 2, exitBottom - 8);
    logoPlace = logoBelow(w - 16 - exitSize.width, exitBottom - 8 - gearSize.height);
  }
  p.logo->setPosition(logoPlace.x, logoPlace.y);
  p.logo->setScale(logoPlace.scale);
  logo_ = p.logo;
}

void MainMenu::addSoundSwitches(MenuPlaces& p) {
  const float w = p.w, h = p.h;
  const Vec2 midLeft(0, 0.5f);
  const float lift = switchRowLift(w, h);
  p.rowY = switchRowY(p.oy, w, h);
  const float rowY = p.rowY;
  Ref<ui::CheckBox> sfx = ui::CheckBox::create(isSound ? "sfx_empty.png" : "sfx_off.png", "sfx_on.png");
  sfx->setPosition(w / 2 - 54, rowY);
  sfx->setSelected(isSound);
  sfx->addEventListener([this](Node*, ui::CheckBox::EventType e) { menuSound(e == ui::CheckBox::EventType::Selected); });
  sfxSwitch = addChild(sfx, 100);
  p.sfx = sfxSwitch;
  Ref<ui::CheckBox> music = ui::CheckBox::create(isMusic ? "sfx_empty.png" : "sfx_off.png", "music_on.png");
  music->setPosition(w / 2 + 54, rowY);
  music->setSelected(isMusic);
  music->addEventListener([this](Node*, ui::CheckBox::EventType e) { menuMusic(e == ui::CheckBox::EventType::Selected); });
  musicSwitch = addChild(music, 100);
  Ref<Label> sfxText = buttonText(std::string(tr("SFX")));
  sfxText->setAnchorPoint(Vec2(1, 0.5f));
  sfxText->setPosition(w / 2 - 72, rowY);
  addChild(sfxText);
  Ref<Label> musicText = buttonText(std::string(tr("Music")));
  musicText->setAnchorPoint(midLeft);
  musicText->setPosition(w / 2 + 72, rowY);
  addChild(musicText);

  const Vec2 midBottom(0.5f, 0);
  addChild(spriteAt("sfx_rod_01.png", midBottom, Vec2(w / 2 - 18, lift - 36)), 99);
  addChild(spriteAt("sfx_rod_01.png", midBottom, Vec2(w / 2 + 18, lift - 36)), 99);
  addChild(spriteAt("sfx_rod_red.png", midBottom, Vec2(w / 2 - 18, lift)), 99);
  addChild(spriteAt("sfx_rod_blue.png", midBottom, Vec2(w / 2 + 18, lift)), 99);
}

void MainMenu::listenForKeys() {
  Ref<EventListenerKeyboard> keys = EventListenerKeyboard::create();
  keys->onKeyReleased = [this](KeyCode key, Event* event) { onKeyReleased(key, event); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

bool MainMenu::focusTargets(FocusList& list) {
  if (leaving_) return false;
  if (feedbackLayer) {
    addTouchableButtons(list, feedbackLayer);
    return true;
  }
  list.add(playItem());
  list.add(dailyButton_);
  for (const Ref<GameButton>& item : menuItems) list.add(item.get());
  list.add(sfxSwitch);
  list.add(musicSwitch);
  list.add(settingsButton_);
  if (exitLabel) list.add(exitLabel->getParent());
  list.add(btnPlayServices);
  // And any other button on the menu, after these.
  addTouchableButtons(list, this);
  return true;
}

// Null until init has put in all four buttons.
Node* MainMenu::playItem() const { return menuItems.size() == 4 ? menuItems[3].get() : nullptr; }

// The leading :: calls the free function of the same name; without it the method would look up
// itself. The last argument is ignored, and false is passed on whatever the caller gives. The
// generated parts are kept in cellBG.
Ref<DrawNode> MainMenu::generateCellBG(int width, int height, int hue, int hueStep, float saturation, float value,
                                       bool) {
  return ::generateCellBG(cellBG, width, height, hue, hueStep, saturation, value, kMenuCellPalette, false);
}

void MainMenu::showSteam(int x, int y, int, int) {
  ParticleDef d;
  d.totalParticles = 25;
  d.texture = "water.png";
  d.duration = kParticleDurationInfinity;
  d.positionType = ParticlePositionType::Relative;
  d.life = 1.5f, d.lifeVar = 0.4f;
  d.startSize = 18, d.startSizeVar = 4;
  d.endSize = 54, d.endSizeVar = 18;
  d.angle = 0, d.angleVar = 360;
  d.speed = 10, d.speedVar = 3;
  d.gravity = Vec2(0, 100);
  d.radialAccel = 5, d.radialAccelVar = 3;
  d.posVar = Vec2(18, 18);
  d.startColor = Color4F(1, 1, 1, 0.9f);
  d.endColor = Color4F(1, 1, 1, 0.2f);
  // 25 particles over a mean life of 1.5 seconds is about 16.7 a second, which keeps the count
  // near the total of 25 without bursts or gaps.
  d.emissionRate = 25 / 1.5f;
  d.additive = true;
  steam = ParticleSystemQuad::create(d);
  steam->setPosition(float(x), float(y));
  addChild(steam, 1000);
}

void MainMenu::settingsLoad() {
  KeyValueStore& kv = KeyValueStore::instance();
  isSound = kv.getInteger(kKeySound, 1) != 0;
  isMusic = kv.getInteger(kKeyMusic, 1) != 0;
  loadPlayerSettings();
  if (PlayServicesInstance) {
    PlayServicesInstance->disabled = kv.getInteger(kKeyServicesOff, 1) != 0;
    if (PlayServicesInstance->disabled) PlayServicesInstance->setFailedStatus();
  }
}

void MainMenu::settingsSave() {
  KeyValueStore& kv = KeyValueStore::instance();
  kv.setInteger(kKeySound, isSound ? 1 : 0);
  kv.setInteger(kKeyMusic, isMusic ? 1 : 0);
  // With no services object there is no live flag, so the stored value is written back and a
  // change of the sound switch leaves the services choice as it was.
  const bool off = PlayServicesInstance ? PlayServicesInstance->disabled : kv.getInteger(kKeyServicesOff, 1) != 0;
  kv.setInteger(kKeyServicesOff, off ? 1 : 0);
  kv.flush();
}

void MainMenu::toggleMusic() {
  if (musicId != Audio::kInvalidId) {
    Audio::stop(musicId);
    musicId = Audio::kInvalidId;
  }
  if (isMusic) musicId = Audio::play(kMenuMusic, true, 0.5f, AudioGroup::Music);
}

// Acts only when the button's presence disagrees with the services' state, so it can be called
// again at any time without adding a second button. No services object counts as off.
void MainMenu::checkBtnPlayServices() {
  const bool off = PlayServicesInstance ? PlayServicesInstance->disabled : true;
  if (off && !btnPlayServices) {
    Ref<GameButton> b = GameButton::create("disablePlayServices.png", "disablePlayServices.png");
    const Size s = b->getContentSize();
    b->setAnchorPoint(Vec2(0, 1));
    b->setPosition(s.width / 2, visibleH - s.height / 2);
    b->setHandler([this](GameButton*, ButtonPhase phase) {
      if (phase == ButtonPhase::Ended) touchBtnPlayServices();
    });
    btnPlayServices = addChild(b);
  } else if (!off && btnPlayServices) {
    btnPlayServices->removeFromParentAndCleanup(true);
    // The removed button may already be destroyed, and focusTargets and the check above still read
    // this pointer.
    btnPlayServices = nullptr;
  }
}

// Clears the disabled flag before trying to sign in. The button stays until checkBtnPlayServices
// runs again, and the new choice is stored by the next settingsSave, at the latest when the player
// leaves through one of the menu's exits.
void MainMenu::touchBtnPlayServices() {
  if (!PlayServicesInstance) return;
  PlayServicesInstance->disabled = false;
  PlayServicesInstance->resetFailedStatus();
  PlayServicesInstance->trySignin();
}

// Only switching on gives the click, and isSound is already true when it is called. The background
// picture is swapped as well because it is what shows while the box is not selected.
void MainMenu::menuSound(bool selected) {
  if (selected) {
    isSound = true;
    sfxSwitch->loadTextureBackGround("sfx_empty.png");
    clickFeedback();
  } else {
    isSound = false;
    sfxSwitch->loadTextureBackGround("sfx_off.png");
  }
  settingsSave();
}

void MainMenu::menuMusic(bool selected) {
  clickFeedback();
  isMusic = selected;
  musicSwitch->loadTextureBackGround(selected ? "sfx_empty.png" : "sfx_off.png");
  // Reads isMusic, so it has to follow the assignment above.
  toggleMusic();
  settingsSave();
}

void MainMenu::menuFeedback() {
  clickFeedback();
  showFeedback();
}

void MainMenu::menuScores() {
  clickFeedback();
  if (PlayServicesInstance) PlayServicesInstance->showScores();
}

void MainMenu::menuAchievements() {
  clickFeedback();
  if (PlayServicesInstance) PlayServicesInstance->showAchievements();
}

// leaving_ is shared by Play, Exit, the daily board and the Back key. The first one to set it
// wins, so a second tap during the transition cannot replace the scene twice or end the app
// halfway.
void MainMenu::menuStart() {
  if (leaving_) return;
  leaving_ = true;
  clickFeedback();
  stopMusicAndSave();
  leaveForPlay();
}

void MainMenu::menuSettings() {
  if (leaving_ || settingsPanel_ || feedbackLayer) return;
  clickFeedback();
  EventDispatcher* events = Director::getInstance()->getEventDispatcher();
  events->pauseEventListenersForTarget(this, true);
  settingsPanel_ = addChild(SettingsPanel::create(Size(visibleW, visibleH), [this] {
                              settingsPanel_ = nullptr;
                              Director::getInstance()->getEventDispatcher()->resumeEventListenersForTarget(this, true);
                            }),
                            5000);
  settingsPanel_->setLanguageChanged([this] { rebuildInNewLanguage(); });
  // Its own list for the cursor, which starts on its first row.
  SettingsPanel* panel = settingsPanel_;
  focusRing().pushOverlay(panel, [panel](FocusList& list) { panel->focusTargets(list); });
}

void MainMenu::rebuildInNewLanguage() {
  if (leaving_) return;
  leaving_ = true;
  stopMusicAndSave();
  Ref<MainMenu> next = MainMenu::createScene();
  next->reopenSettings_ = true;
  Director::getInstance()->replaceScene(next);
}

void MainMenu::menuExit() {
  if (leaving_) return;
  leaving_ = true;
  clickFeedback();
  endApp();
}

void MainMenu::onKeyReleased(KeyCode key, Event*) {
  if (key != KeyCode::Back || leaving_) return;
  // Back also closes every dialog: one press too many must not end the game. The first press
  // says so, and only a second one while that shows exits.
  if (!exitNotice_) {
    showExitNotice();
    return;
  }
  leaving_ = true;
  if (isSound) Audio::play("sound.ogg/rotate.ogg", false, 1.0f);
  endApp();
}

void MainMenu::showExitNotice() {
  Ref<Label> text = Label::createWithTTF(std::string(tr("Press back again to exit")), kFont, 18);
  text->setTextColor(Color4B(255, 255, 255, 255));
  const Size t = text->getContentSize();
  const float room = visibleW - 40;
  const float scale = t.width > room ? room / t.width : 1;
  const float pw = t.width * scale + 32, ph = t.height * scale + 16;
  Ref<DrawNode> pill = DrawNode::create();
  pill->setContentSize(Size(pw, ph));
  pill->drawSolidRect(Vec2(ph / 2, 0), Vec2(pw - ph / 2, ph), Color4F(0.05f, 0.07f, 0.15f, 0.85f));
  pill->drawSolidCircle(Vec2(ph / 2, ph / 2), ph / 2, 0, 24, Color4F(0.05f, 0.07f, 0.15f, 0.85f));
  pill->drawSolidCircle(Vec2(pw - ph / 2, ph / 2), ph / 2, 0, 24, Color4F(0.05f, 0.07f, 0.15f, 0.85f));
  pill->setAnchorPoint(Vec2(0.5f, 0.5f));
  // Over the logo, which is only a picture: every button stays in sight.
  pill->setPosition(visibleW / 2, logo_ ? logo_->getPositionY() : visibleH / 2);
  text->setScale(scale);
  text->setPosition(pw / 2, ph / 2);
  pill->addChild(text);
  exitNotice_ = addChild(pill, 6000);
  exitNotice_->runAction(Sequence::create(DelayTime::create(kExitNoticeSeconds), CallFunc::create([this] {
                                            exitNotice_->removeFromParent();
                                            exitNotice_ = nullptr;
                                          })));
}

void MainMenu::stopMusicAndSave() {
  if (musicId != Audio::kInvalidId) {
    Audio::stop(musicId);
    musicId = Audio::kInvalidId;
  }
  settingsSave();
}

void MainMenu::endApp() {
  // Saving comes before the director is told to end, so the switches are stored while the app is
  // still running.
  stopMusicAndSave();
  Director::getInstance()->end();
}

void MainMenu::leaveForPlay() {
  const std::uint8_t pending = prefsCrypted ? prefsCrypted->pendingBonus : 0;
  Director::getInstance()->replaceScene(sceneRoutes().play(pending));
}

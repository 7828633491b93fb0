// The settings panel's card and rows. The card is laid out top down from a fixed list of row
// heights, so it fits the squarest screen (480 points high) with room to spare; captions that
// come out wider than their room shrink to it.
#include "menu/settings_panel.h"

#include <algorithm>

#include "core/settings.h"
#include "core/switches.h"
#include "core/texts.h"
#include "engine/2d/draw_node.h"
#include "engine/audio/audio.h"
#include "engine/scene/actions/actions.h"
#include "engine/scene/director.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/ui/ui_scale9_sprite.h"

using namespace engine;

namespace {

constexpr const char* kFont = kDefaultFontFile;
constexpr float kCardWidth = 336;
constexpr float kPadding = 16;
constexpr float kTitleRow = 48, kVolumeRow = 74, kPlainRow = 50, kOkRow = 64;
constexpr float kCardHeight = 2 * kPadding + kTitleRow + 2 * kVolumeRow + 3 * kPlainRow + kOkRow;

const Color4B kCaption(255, 255, 255, 255);
const Color4B kValue(190, 225, 255, 255);

// The languages the picker offers: the system's first (an empty code), then each shipped one by
// its own name.
struct LanguageChoice {
  std::string code;
  std::string name;
};
std::vector<LanguageChoice> languageChoices() {
  std::vector<LanguageChoice> out{{"", std::string(tr("Automatic"))}};
  for (const LanguageInfo& l : availableLanguages()) out.push_back({std::string(l.code), std::string(l.name)});
  return out;
}

Ref<Label> text(const std::string& s, float size, bool bold = false) {
  TTFConfig config;
  config.fontFilePath = kFont;
  config.fontSize = size;
  config.bold = bold;
  return Label::createWithTTF(config, s);
}

// A label no wider than room: shrunk to it when its text is longer.
void fitWidth(Label* label, float room) {
  const float w = label->getContentSize().width;
  label->setScale(w > room && w > 0 ? room / w : 1);
}

Ref<GameButton> stepButtonWith(const char* sign) {
  Ref<GameButton> b = GameButton::create("btnstep.png", "btnstep.png");
  Ref<Label> l = text(sign, 24, true);
  const Size s = b->getContentSize();
  l->setPosition(s.width / 2, s.height / 2 + 1.5f);
  b->addChild(l);
  return b;
}

}  // namespace

Ref<SettingsPanel> SettingsPanel::create(Size visible, std::function<void()> closed) {
  return engine::create<SettingsPanel>(visible, std::move(closed));
}

bool SettingsPanel::init() {
  if (!Layer::init()) return false;
  setCascadeOpacityEnabled(true);
  addCard(kCardHeight);
  float top = card_.getMaxY() - kPadding;
  Ref<Label> title = text(std::string(tr("Settings")), 26, true);
  title->setPosition(card_.getMidX(), top - kTitleRow / 2);
  fitWidth(title.get(), right_ - left_);
  addChild(title);
  top -= kTitleRow;
  top = addVolumeRow(Row::Music, top);
  top = addVolumeRow(Row::Sound, top);
  top = addSwitchRow(std::string(tr("Colour aid")), playerSettings.colourAid, &colourAid_, top, [](bool on) {
    playerSettings.colourAid = on;
  });
  top = addSwitchRow(std::string(tr("Reduce motion")), playerSettings.reduceMotion, &reduceMotion_, top, [](bool on) {
    playerSettings.reduceMotion = on;
  });
  // Last of the rows: its arrows sit off the volume rows' line, so Right from a minus reaches
  // its own plus, not an arrow below.
  top = addLanguageRow(top);
  addOk(top);
  listenForCloseTouchesAndKeys();
  return true;
}

void SettingsPanel::addCard(float height) {
  Ref<LayerColor> shade = LayerColor::create(Color4B(0, 0, 0, 110), visible_.width, visible_.height);
  addChild(shade, -2);
  const float width = std::min(kCardWidth, visible_.width - 16);
  card_ = Rect((visible_.width - width) / 2, (visible_.height - height) / 2, width, height);
  Ref<ui::Scale9Sprite> face = ui::Scale9Sprite::create("unlock_bg.png", Rect(40, 40, 172, 118));
  face->setContentSize(card_.size);
  face->setAnchorPoint(Vec2(0, 0));
  face->setPosition(card_.origin);
  addChild(face, -1);
  left_ = card_.getMinX() + kPadding;
  right_ = card_.getMaxX() - kPadding;
}

float SettingsPanel::addVolumeRow(Row row, float top) {
  VolumeRow& r = rows_[row == Row::Music ? 0 : 1];
  const int percent = row == Row::Music ? playerSettings.musicVolume : playerSettings.soundVolume;
  Ref<Label> caption = text(std::string(row == Row::Music ? tr("Music volume") : tr("Sound volume")), 20);
  caption->setAnchorPoint(Vec2(0, 0.5f));
  caption->setTextColor(kCaption);
  caption->setPosition(left_, top - 14);
  addChild(caption);
  Ref<Label> value = text("100%", 18);
  value->setAnchorPoint(Vec2(1, 0.5f));
  value->setTextColor(kValue);
  value->setPosition(right_, top - 14);
  r.value = addChild(value);
  fitWidth(caption.get(), right_ - left_ - value->getContentSize().width - 8);

  const float y = top - 50;
  Ref<GameButton> down = stepButtonWith("\u2212");
  const float stepSide = down->getContentSize().width;
  down->setPosition(left_ + stepSide / 2, y);
  Ref<GameButton> up = stepButtonWith("+");
  up->setPosition(right_ - stepSide / 2, y);
  down->setHandler([this, row](GameButton*, ButtonPhase phase) {
    if (phase == ButtonPhase::Ended) setVolume(row, slider(row)->getPercent() - kVolumeStep, true);
  });
  up->setHandler([this, row](GameButton*, ButtonPhase phase) {
    if (phase == ButtonPhase::Ended) setVolume(row, slider(row)->getPercent() + kVolumeStep, true);
  });
  r.down = addChild(down);
  r.up = addChild(up);

  Ref<ui::Slider> s = ui::Slider::create("slider_bar.png", "slider_knob.png");
  s->loadProgressBarTexture("slider_fill.png");
  // Unscaled, so the knob stays round: the 160-point bar fits between the steps of any card.
  s->setPosition((left_ + right_) / 2, y);
  s->setPercent(percent);
  s->addEventListener([this, row](Node*, ui::Slider::EventType e) {
    if (e == ui::Slider::EventType::PercentChanged) setVolume(row, slider(row)->getPercent(), false);
    if (e == ui::Slider::EventType::SlideBallUp) setVolume(row, slider(row)->getPercent(), true);
  });
  r.slider = addChild(s);
  (row == Row::Music ? musicSlider_ : soundSlider_) = r.slider;
  setVolume(row, percent, false);
  return top - kVolumeRow;
}

GameButton* SettingsPanel::stepButton(Row row, bool up) const {
  const VolumeRow& r = rows_[row == Row::Music ? 0 : 1];
  return up ? r.up : r.down;
}

void SettingsPanel::setVolume(Row row, int percent, bool save) {
  percent = std::clamp(percent, 0, 100);
  VolumeRow& r = rows_[row == Row::Music ? 0 : 1];
  r.slider->setPercent(percent);
  r.value->setString(std::to_string(percent) + "%");
  const bool changed =
      (row == Row::Music ? playerSettings.musicVolume : playerSettings.soundVolume) != percent;
  (row == Row::Music ? playerSettings.musicVolume : playerSettings.soundVolume) = percent;
  applyPlayerSettings();
  if (!save) return;
  // A step of the sound volume is heard at the new volume.
  if (row == Row::Sound && changed) clickFeedback();
  savePlayerSettings();
}

float SettingsPanel::addLanguageRow(float top) {
  const float y = top - kPlainRow / 2;
  Ref<Label> caption = text(std::string(tr("Language")), 20);
  caption->setAnchorPoint(Vec2(0, 0.5f));
  caption->setTextColor(kCaption);
  caption->setPosition(left_, y);
  addChild(caption);

  Ref<GameButton> next = stepButtonWith(">");
  const float side = next->getContentSize().width;
  // The right arrow stands under the switches' centres: Left from it then finds the left arrow
  // rather than a switch above (the cursor skips what lies straight above or below).
  const float nextX = right_ - Sprite::create("toggle_off.png")->getContentSize().width / 2;
  next->setPosition(nextX, y);
  Ref<GameButton> previous = stepButtonWith("<");
  const float nameWidth = 116;
  previous->setPosition(nextX - side - nameWidth, y);
  next->setHandler([this](GameButton*, ButtonPhase phase) {
    if (phase == ButtonPhase::Ended) stepLanguage(1);
  });
  previous->setHandler([this](GameButton*, ButtonPhase phase) {
    if (phase == ButtonPhase::Ended) stepLanguage(-1);
  });
  languageNext_ = addChild(next);
  languagePrevious_ = addChild(previous);
  Ref<Label> name = text("", 18, true);
  name->setTextColor(kValue);
  name->setPosition(nextX - side / 2 - nameWidth / 2, y);
  languageName_ = addChild(name);
  fitWidth(caption.get(), previous->getPositionX() - side / 2 - left_ - 8);
  showLanguage();
  return top - kPlainRow;
}

void SettingsPanel::showLanguage() {
  const auto choices = languageChoices();
  std::string shown = choices.front().name;
  for (const LanguageChoice& c : choices)
    if (c.code == playerSettings.language) shown = c.name;
  languageName_->setString(shown);
  fitWidth(languageName_, 112);
}

void SettingsPanel::stepLanguage(int by) {
  clickFeedback();
  const auto choices = languageChoices();
  const int n = int(choices.size());
  int at = 0;
  for (int i = 0; i < n; ++i)
    if (choices[std::size_t(i)].code == playerSettings.language) at = i;
  at = ((at + by) % n + n) % n;
  playerSettings.language = choices[std::size_t(at)].code;
  pickLanguage(playerSettings.language);
  savePlayerSettings();
  showLanguage();
  // The texts on screen were made in the old language.
  if (languageChanged_) languageChanged_();
}

float SettingsPanel::addSwitchRow(const std::string& captionText, bool on, ui::CheckBox** out, float top,
                                  std::function<void(bool)> changed) {
  const float y = top - kPlainRow / 2;
  Ref<ui::CheckBox> box = ui::CheckBox::create("toggle_off.png", "toggle_on.png");
  box->setSelected(on);
  const float side = box->getContentSize().width;
  box->setPosition(right_ - side / 2, y);
  box->addEventListener([changed = std::move(changed)](Node*, ui::CheckBox::EventType e) {
    clickFeedback();
    changed(e == ui::CheckBox::EventType::Selected);
    applyPlayerSettings();
    savePlayerSettings();
  });
  *out = addChild(box);
  Ref<Label> caption = text(captionText, 20);
  caption->setAnchorPoint(Vec2(0, 0.5f));
  caption->setTextColor(kCaption);
  caption->setPosition(left_, y);
  fitWidth(caption.get(), right_ - side - left_ - 12);
  addChild(caption);
  return top - kPlainRow;
}

void SettingsPanel::addOk(float top) {
  Ref<GameButton> ok = GameButton::create("btnunlock.png", "btnunlock.png");
  ok->setPosition(card_.getMidX(), top - kOkRow / 2);
  ok->setHandler([this](GameButton*, ButtonPhase phase) {
    if (phase != ButtonPhase::Ended) return;
    clickFeedback();
    close();
  });
  Ref<Label> caption = text(std::string(tr("OK")), 22, true);
  const Size s = ok->getContentSize();
  caption->setPosition(s.width / 2, s.height / 1.7f);
  fitWidth(caption.get(), s.width - 16);
  ok->addChild(caption);
  ok_ = addChild(ok);
}

void SettingsPanel::listenForCloseTouchesAndKeys() {
  EventDispatcher* events = Director::getInstance()->getEventDispatcher();
  // The rows' buttons lie in front of the panel and take their touches first; what reaches the
  // panel is a touch on the card between them (kept) or beside the card (closes).
  Ref<EventListenerTouchOneByOne> touches = EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  touches->onTouchBegan = [this](Touch* t, Event*) {
    if (!card_.containsPoint(t->getLocation())) {
      clickFeedback();
      close();
    }
    return true;
  };
  events->addEventListenerWithSceneGraphPriority(touches, this);
  Ref<EventListenerKeyboard> keys = EventListenerKeyboard::create();
  keys->onKeyReleased = [this](KeyCode key, Event* e) {
    if (key != KeyCode::Back) return;
    e->stopPropagation();
    clickFeedback();
    close();
  };
  events->addEventListenerWithSceneGraphPriority(keys, this);
}

void SettingsPanel::focusTargets(FocusList& list) {
  if (closing_) return;
  list.add(rows_[0].down);
  list.add(rows_[0].up);
  list.add(rows_[1].down);
  list.add(rows_[1].up);
  list.add(colourAid_);
  list.add(reduceMotion_);
  list.add(languagePrevious_);
  list.add(languageNext_);
  list.add(ok_);
}

void SettingsPanel::close() {
  if (closing_) return;
  closing_ = true;
  savePlayerSettings();
  Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this, true);
  runAction(Sequence::create(FadeOut::create(0.25f), RemoveSelf::create()));
  if (closed_) closed_();
}

// The settings panel over the main menu: music and sound volume sliders (each with a minus and a
// plus step for keys and gamepads), the colour aid and reduced motion switches, and the language
// picker. Every change applies at once and is kept in settings.kv; OK, the back key or a tap
// beside the card closes it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/screen_widgets.h"
#include "engine/scene/scene.h"
#include "engine/text/label.h"
#include "engine/ui/focus_ring.h"
#include "engine/ui/ui_check_box.h"
#include "engine/ui/ui_slider.h"

class SettingsPanel : public engine::Layer {
 public:
  // A volume slider moves by this many percent per step of its minus and plus buttons.
  static constexpr int kVolumeStep = 10;

  // visible: the menu's visible size; closed runs once the panel has started to leave.
  static engine::Ref<SettingsPanel> create(engine::Size visible, std::function<void()> closed);
  SettingsPanel(engine::Size visible, std::function<void()> closed)
      : visible_(visible), closed_(std::move(closed)) {}
  bool init() override;

  // The cursor's stops, top to bottom: the steps, the switches, the language arrows, OK.
  void focusTargets(engine::FocusList& list);
  // Saves and fades out; the menu's listeners are the caller's to resume (in closed).
  void close();

  // For tests and review shots.
  enum class Row { Music, Sound };
  engine::ui::Slider* slider(Row row) const { return row == Row::Music ? musicSlider_ : soundSlider_; }
  GameButton* stepButton(Row row, bool up) const;
  engine::ui::CheckBox* colourAidSwitch() const { return colourAid_; }
  engine::ui::CheckBox* reduceMotionSwitch() const { return reduceMotion_; }
  GameButton* languageArrow(bool next) const { return next ? languageNext_ : languagePrevious_; }
  engine::Label* languageName() const { return languageName_; }
  GameButton* okButton() const { return ok_; }
  // Runs after the player picked another language (the screens built before show the old one).
  void setLanguageChanged(std::function<void()> changed) { languageChanged_ = std::move(changed); }
  // The card's box, in the panel's (the screen's) points.
  engine::Rect card() const { return card_; }

 private:
  struct VolumeRow {
    engine::ui::Slider* slider = nullptr;
    engine::Label* value = nullptr;
    GameButton* down = nullptr;
    GameButton* up = nullptr;
  };
  void addCard(float height);
  float addVolumeRow(Row row, float top);
  float addLanguageRow(float top);
  float addSwitchRow(const std::string& caption, bool on, engine::ui::CheckBox** out, float top,
                     std::function<void(bool)> changed);
  void addOk(float top);
  void listenForCloseTouchesAndKeys();

  void setVolume(Row row, int percent, bool save);
  void stepLanguage(int by);
  void showLanguage();

  engine::Size visible_;
  std::function<void()> closed_;
  std::function<void()> languageChanged_;
  engine::Rect card_;
  float left_ = 0, right_ = 0;  // the rows' inner edges
  VolumeRow rows_[2];
  engine::ui::Slider* musicSlider_ = nullptr;
  engine::ui::Slider* soundSlider_ = nullptr;
  engine::ui::CheckBox* colourAid_ = nullptr;
  engine::ui::CheckBox* reduceMotion_ = nullptr;
  GameButton* languagePrevious_ = nullptr;
  GameButton* languageNext_ = nullptr;
  engine::Label* languageName_ = nullptr;
  GameButton* ok_ = nullptr;
  bool closing_ = false;
};

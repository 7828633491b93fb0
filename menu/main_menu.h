// The main menu: a pipe-field background, the column of FEEDBACK, SCORE and ACHIEVS buttons joined by
// pipes to the Play gauge, a radiator with steam that swells with the gauge needle, the sound and
// music switches, Exit beside the settings button, and the game-services button while the services
// are off. The feedback dialog lives in menu_feedback.cpp, the settings panel in settings_panel.cpp.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/background_nodes.h"
#include "core/screen_widgets.h"
#include "engine/2d/draw_node.h"
#include "engine/input/event.h"
#include "engine/text/label.h"
#include "engine/2d/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/2d/sprite.h"
#include "engine/ui/ui_check_box.h"
#include "engine/ui/ui_edit_box.h"

namespace engine {
struct HttpResponse;
}  // namespace engine

class SettingsPanel;

class MainMenu : public engine::Scene {
 public:
  static constexpr int kSceneTag = 1;

  static engine::Ref<MainMenu> createScene();

  MainMenu();
  ~MainMenu() override;
  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  bool init() override;

  engine::Ref<engine::DrawNode> generateCellBG(int width, int height, int hue, int hueStep, float saturation,
                                               float value, bool flag);
  // a and b are not used.
  void showSteam(int x, int y, int a = 0, int b = 0);
  void toggleMusic();
  void checkBtnPlayServices();
  void settingsLoad();
  void settingsSave();

  void menuFeedback();
  void menuScores();
  void menuAchievements();
  void menuStart();
  // The daily board's button under the Play gauge, with the streak on its badge.
  void menuDaily();
  void menuExit();
  // The settings panel over the menu (nothing when it is open already).
  void menuSettings();
  void touchBtnPlayServices();
  void menuSound(bool selected);
  void menuMusic(bool selected);
  // The back key: the first press shows "Press back again to exit" for kExitNoticeSeconds, and a
  // second one while it shows ends the game (Exit ends it at once).
  void onKeyReleased(engine::KeyCode key, engine::Event* event);
  static constexpr float kExitNoticeSeconds = 2;
  engine::Node* exitNotice() const { return exitNotice_; }
  // For the keyboard cursor: Play, the daily board, the column, the switches, Exit, the services
  // button and any other button; the feedback dialog's stars, text box and send while it is open.
  bool focusTargets(engine::FocusList& list) override;

  // Feedback dialog.
  void showFeedback();
  void starTapped(int index);
  void feedbackRate();
  bool fbClose(engine::Touch* touch, engine::Event* event);
  void removeFeedback();
  void onHttpRequestCompleted(const engine::HttpResponse& response);

  // The form the send button posts, from the current rating, screen and level.
  std::string feedbackForm(const std::string* comment) const;

  // For tests.
  bool feedbackOpen() const { return feedbackLayer != nullptr; }
  SettingsPanel* settingsPanel() const { return settingsPanel_; }
  GameButton* settingsButton() const { return settingsButton_; }
  std::uint8_t currentRating() const { return rating; }
  const std::string& sendLabelText() const;
  // The line on the menu after a send (thanks, or that it failed), while it shows.
  engine::Label* feedbackNote() const;
  GameButton* playServicesButton() const { return btnPlayServices; }
  engine::ui::CheckBox* soundSwitch() const { return sfxSwitch; }
  engine::ui::CheckBox* musicSwitchBox() const { return musicSwitch; }
  engine::Sprite* bonusStar() const { return bonusStar_; }
  engine::Sprite* logoSprite() const { return logo_; }
  engine::Node* playItem() const;
  GameButton* dailyButton() const { return dailyButton_; }
  // The badge's number; null while there is no streak to show.
  engine::Label* dailyStreakLabel() const { return dailyStreak_; }
  int musicIdNow() const { return musicId; }

  // Members, in the order the game keeps them.
  std::vector<engine::Ref<GameButton>> menuItems;
  engine::Label* exitLabel = nullptr;
  engine::Label* scoreLabel = nullptr;
  engine::Label* achievsLabel = nullptr;
  engine::Label* feedbackLabel = nullptr;
  engine::Label* sendLabel = nullptr;
  engine::ui::CheckBox* musicSwitch = nullptr;
  engine::ui::CheckBox* sfxSwitch = nullptr;
  engine::DrawNode* background = nullptr;
  engine::DrawNode* lowerBand = nullptr;
  engine::DrawNode* upperBand = nullptr;
  engine::Node* menu = nullptr;  // the button column
  engine::Layer* feedbackLayer = nullptr;
  float visibleW = 0, visibleH = 0;
  GameButton* sendButton = nullptr;
  GameButton* btnPlayServices = nullptr;
  engine::ui::EditBox* textBox = nullptr;
  std::uint8_t rating = 0;
  CellBGOwner cellBG;  // the background's pipe ends and glow dots
  engine::Ref<engine::ParticleSystemQuad> steam;
  std::array<engine::Ref<engine::Sprite>, 5> ratingStars{};
  int musicId;

 private:
  // The set-up's steps (init), in order.
  struct MenuPlaces;
  void measureScreen(MenuPlaces& p);
  void addBackground(const MenuPlaces& p);
  void addColourButtons();
  void addPlayGauge(MenuPlaces& p);
  // The colour buttons and the gauge in one column, centred a little below the middle.
  void stackColumn(MenuPlaces& p);
  // The pipes between the colour buttons, the radiator and its steam.
  void addPipes(MenuPlaces& p);
  void swingNeedle(const MenuPlaces& p);
  // The pipe that leaves the Play gauge to the right.
  void addPlayPipe(const MenuPlaces& p);
  void addLogoAndExit(MenuPlaces& p);
  void addSoundSwitches(MenuPlaces& p);
  void listenForKeys();

  // The answer to a feedback post goes to the menu on screen when it arrives.
  void rememberLiveMenu();
  void forgetFeedbackAnswers();
  void leaveForPlay();
  struct DailyRoom {
    float gaugeRight, gaugeBottom;  // the Play gauge's right and lower edges
    float pipeBottom;               // lower edge of the pipe that leaves the gauge to the right
    float rowTop;                   // upper edge of the sound switches
  };
  void addDailyButton(const DailyRoom& room);
  GameButton* dailyButton_ = nullptr;
  engine::Label* dailyStreak_ = nullptr;
  // Every way out of the menu: its music stopped and the switches saved.
  void stopMusicAndSave();
  void endApp();
  engine::Sprite* bonusStar_ = nullptr;
  engine::Sprite* logo_ = nullptr;
  void showExitNotice();
  // The menu made again in the language just picked, its settings panel open.
  void rebuildInNewLanguage();
  bool reopenSettings_ = false;
  engine::Node* exitNotice_ = nullptr;
  GameButton* settingsButton_ = nullptr;
  SettingsPanel* settingsPanel_ = nullptr;
  bool leaving_ = false;
};

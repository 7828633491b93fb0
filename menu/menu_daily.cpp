// The main menu's way to the daily board: a button in the band under the Play gauge, with a
// badge that shows the streak of days solved in a row (none while there is no streak).
#include <algorithm>
#include <string>

#include "core/switches.h"
#include "core/scene_routes.h"
#include "core/texts.h"
#include "engine/audio/audio.h"
#include "engine/base/clock.h"
#include "engine/scene/director.h"
#include "engine/2d/draw_node.h"
#include "model/daily_board.h"
#include "menu/main_menu.h"

using namespace engine;

namespace {
constexpr const char* kFont = "fonts/Roboto-Regular.ttf";
}  // namespace

void MainMenu::addDailyButton(const DailyRoom& room) {
  Ref<GameButton> button = GameButton::create("btnunlock.png", "btnunlock.png");
  const Size s = button->getContentSize();
  // Centred in the band between the gauge and the sound switches. Squarer screens leave too little
  // of it; there the button goes beside the gauge, under the pipe that leaves it to the right.
  constexpr float kBadge = 10;  // the streak badge stands out above the button's edge
  const float band = room.gaugeBottom - room.rowTop;
  if (band >= 0.85f * s.height + kBadge + 6) {
    button->setScale(std::min(1.0f, (band - kBadge - 6) / s.height));
    button->setPosition(visibleW / 2, room.rowTop + 3 + (band - kBadge - 6) / 2);
  } else {
    const float width = visibleW - room.gaugeRight - 12;
    const float height = room.pipeBottom - room.rowTop - kBadge - 8;
    button->setScale(std::min({1.0f, width / s.width, height / s.height}));
    button->setPosition(room.gaugeRight + 4 + width / 2, room.rowTop + 4 + height / 2);
  }
  button->setHandler([this](GameButton*, ButtonPhase phase) {
    if (phase == ButtonPhase::Ended) menuDaily();
  });

  Ref<Sprite> icon = Sprite::create("ico_daily.png");
  icon->setPosition(s.width * 0.2f, s.height / 2);
  button->addChild(icon);
  TTFConfig config;
  config.fontFilePath = kFont;
  config.fontSize = 20;
  config.bold = true;
  Ref<Label> caption = Label::createWithTTF(config, std::string(tr("DAILY")));
  caption->setTextColor(Color4B(255, 255, 255, 255));
  caption->enableOutline(Color4B(0, 90, 0, 255), 1);
  caption->setPosition(s.width * 0.58f, s.height / 2);
  button->addChild(caption);

  const int today = dailyDayNumber(wallClockSeconds());
  const int streak = shownStreak(loadDailyStreak(), today);
  dailyButton_ = addChild(button, 100);
  // No badge until there is a streak to show: a "0" only says that nothing happened yet.
  if (streak <= 0) return;
  Ref<DrawNode> badge = DrawNode::create();
  const Vec2 centre(s.width - 4, s.height - 4);
  badge->drawSolidCircle(centre, 13, 0, 24, Color4F(1, 1, 1, 1));
  badge->drawSolidCircle(centre, 11, 0, 24, Color4F(1.0f, 0.55f, 0.0f, 1));
  dailyButton_->addChild(badge, 1);
  Ref<Label> count = Label::createWithTTF(std::to_string(std::min(streak, 999)), kFont, streak > 99 ? 10 : 14);
  count->setTextColor(Color4B(255, 255, 255, 255));
  count->setPosition(centre);
  dailyStreak_ = dailyButton_->addChild(count, 2);
}

void MainMenu::menuDaily() {
  if (leaving_) return;
  Ref<Scene> daily = sceneRoutes().daily(dailyDayNumber(wallClockSeconds()));
  if (!daily) return;
  leaving_ = true;
  clickFeedback();
  stopMusicAndSave();
  Director::getInstance()->replaceScene(daily);
}

// The services overlay over a running scene, fed by a stand-in client that answers when the test
// says: loading, rows, failures and retries, what reaches the scene below, and "Play on another
// device" by keys alone (the cursor, typing, Backspace, Enter, the back key) and by touch.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/attract_mode.h"
#include "engine/scene/event_dispatcher.h"
#include "engine/ui/focus_ring.h"
#include "engine/ui/ui_edit_box.h"
#include "menu/main_menu.h"
#include "tests/scenes/menu_map_fixture.h"
#include "platform/services_overlay_widgets.h"
#include "tests/scenes/services_overlay_fixture.h"

namespace {

using engine::KeyCode;
using platform::LinkFailure;

bool shows(const std::string& s) {
  const auto t = platform::servicesOverlayTexts();
  return std::find(t.begin(), t.end(), s) != t.end();
}

class ServicesOverlayTest : public scenetest::SceneTest {
 protected:
  ServicesOverlayTest() {
    harness.run(MainMenu::createScene());
    harness.advanceSeconds(1);
  }
  engine::FocusRing& ring() { return engine::focusRing(); }
  void tapNode(engine::Node* n) {
    ASSERT_NE(n, nullptr);
    const engine::Rect r = scenetest::screenBox(n);
    harness.tap(r.getMidX(), r.getMidY());
  }
  // A key, then a frame drawn (the cursor goes to the button nearest to where it was drawn when
  // the page changes under it).
  void press(KeyCode k) {
    harness.key(k);
    harness.renderFrame();
  }
  // Moves the cursor with one arrow until it stands on the button with that caption.
  void cursorTo(const std::string& caption, KeyCode arrow) {
    for (int i = 0; i < 6 && ring().focusedNode() != platform::servicesOverlayButton(caption); ++i) press(arrow);
    auto* at = dynamic_cast<platform::overlay::CardButton*>(ring().focusedNode());
    ASSERT_EQ(ring().focusedNode(), platform::servicesOverlayButton(caption)) << caption << " not " << (at ? at->caption() : "?");
  }

  overlaytest::PendingService service;
};

TEST_F(ServicesOverlayTest, LeaderboardsLoadThenShowRowsAroundThePlayer) {
  platform::showLeaderboardsOverlay(service.hooks());
  ASSERT_EQ(service.boards.size(), 2u);
  EXPECT_EQ(service.boards[0].first, "totallevels");
  EXPECT_EQ(service.boards[1].first, "totalscores");
  EXPECT_TRUE(shows("Loading..."));
  EXPECT_TRUE(shows("Levels restored") && shows("Total score"));

  service.boards[0].second({true, overlaytest::busyBoard()});
  EXPECT_TRUE(shows("Mira"));
  EXPECT_TRUE(shows("Loading..."));  // the other board still loads
  platform::BoardScores empty;
  service.boards[1].second({true, empty});
  EXPECT_FALSE(shows("Loading..."));
  // The player's row with rank and value on the first board; on the empty one "You" and "-".
  EXPECT_TRUE(shows("42") && shows("Player42") && shows("2940"));
  EXPECT_TRUE(shows("You") && shows("-"));
  EXPECT_TRUE(shows("Player p2aa77"));  // a stranger without a name
  EXPECT_NE(platform::servicesOverlayButton("Play on another device"), nullptr);
}

TEST_F(ServicesOverlayTest, FailuresSayOneSentenceAndTryAgainAsksAgain) {
  platform::showLeaderboardsOverlay(service.hooks());
  service.answerBoards({});
  EXPECT_TRUE(shows("The leaderboards cannot be reached right now."));
  tapNode(platform::servicesOverlayButton("Try again"));
  ASSERT_EQ(service.boards.size(), 2u);
  // One board failing shows that board's line and the other's rows.
  service.boards[0].second({});
  service.boards[1].second({true, overlaytest::busyBoard()});
  EXPECT_TRUE(shows("This board cannot be reached right now."));
  EXPECT_TRUE(shows("Mira"));

  platform::showAchievementsOverlay(service.hooks());
  EXPECT_TRUE(shows("Loading..."));
  service.achievements.back()({});
  EXPECT_TRUE(shows("The achievements cannot be reached right now."));
  tapNode(platform::servicesOverlayButton("Try again"));
  service.achievements.back()({true, {"achLevelFullHouse", "achMainLazyWorker", "notOurs"}});
  EXPECT_TRUE(shows("2 of 15 unlocked"));
  EXPECT_TRUE(shows("Full house: reach house 7") && shows("Lazy worker: a level with no move"));
}

TEST_F(ServicesOverlayTest, AnswersForAClosedCardAreDropped) {
  platform::showLeaderboardsOverlay(service.hooks());
  auto late = std::move(service.boards);
  platform::closeServicesOverlay();
  for (auto& [board, done] : late) done({true, overlaytest::busyBoard()});
  EXPECT_FALSE(platform::servicesOverlayOpen());
  // A card opened since is not changed by the first one's answers either.
  platform::showLeaderboardsOverlay(service.hooks());
  late = std::move(service.boards);
  service.boards.clear();
  platform::showLeaderboardsOverlay(service.hooks());
  for (auto& [board, done] : late) done({true, overlaytest::busyBoard()});
  EXPECT_TRUE(shows("Loading..."));
  EXPECT_FALSE(shows("Mira"));
  service.answerBoards({true, overlaytest::busyBoard()});
  EXPECT_TRUE(shows("Mira"));
}

TEST_F(ServicesOverlayTest, TheLocalCardSaysAnotherDeviceNeedsTheService) {
  platform::showServicesOverlay({"Leaderboards", {{"Levels restored", "9"}, {"Total score", "-"}}});
  EXPECT_TRUE(shows("Another device needs the online service."));
  EXPECT_EQ(platform::servicesOverlayButton("Play on another device"), nullptr);
  EXPECT_TRUE(shows("9") && shows("-"));
  platform::showServicesOverlay({"Achievements", {{"Full house: reach house 7", "unlocked"}, {"Town", "locked"}}});
  EXPECT_TRUE(shows("1 of 2 unlocked"));
  EXPECT_TRUE(shows("Another device needs the online service."));
}

TEST_F(ServicesOverlayTest, TapsOnTheCardStayTapsOutsideCloseNothingReachesTheScene) {
  int sceneTouches = 0;
  auto touch = engine::EventListenerTouchOneByOne::create();
  touch->onTouchBegan = [&](engine::Touch*, engine::Event*) { return ++sceneTouches > 0; };
  harness.director().getEventDispatcher()->addEventListenerWithFixedPriority(touch, 10);

  platform::showLeaderboardsOverlay(service.hooks());
  service.answerBoards({true, overlaytest::busyBoard()});
  const engine::Rect title = scenetest::screenBox(platform::servicesOverlayButton("Close"));
  harness.tap(title.getMidX(), title.getMaxY() + 60);  // on the card, on no button
  EXPECT_TRUE(platform::servicesOverlayOpen());
  harness.tap(180, 4);
  EXPECT_FALSE(platform::servicesOverlayOpen());
  EXPECT_EQ(sceneTouches, 0);
  harness.director().getEventDispatcher()->removeEventListener(touch.get());

  platform::showAchievementsOverlay(service.hooks());
  tapNode(platform::servicesOverlayButton("Close"));
  EXPECT_FALSE(platform::servicesOverlayOpen());
  platform::showAchievementsOverlay(service.hooks());
  harness.keyBack();
  EXPECT_FALSE(platform::servicesOverlayOpen());
  EXPECT_NE(dynamic_cast<MainMenu*>(settledScene()), nullptr);  // the back key left the menu alone
}

TEST_F(ServicesOverlayTest, ACodeShownAndOneEnteredByKeysAlone) {
  platform::showLeaderboardsOverlay(service.hooks());
  service.answerBoards({true, overlaytest::busyBoard()});
  press(KeyCode::Enter);  // the first key shows the cursor, on Close
  ASSERT_EQ(ring().focusedNode(), platform::servicesOverlayButton("Close"));
  cursorTo("Play on another device", KeyCode::UpArrow);
  press(KeyCode::Enter);
  ASSERT_TRUE(shows("Play on another device"));
  ASSERT_EQ(ring().focusedNode(), platform::servicesOverlayButton("Show a code"));

  press(KeyCode::Enter);
  ASSERT_EQ(service.codes.size(), 1u);
  EXPECT_TRUE(shows("Asking for a code..."));
  service.codes[0]({LinkFailure::None, "K7RW3P", 600});
  for (const char* letter : {"K", "7", "R", "W", "3", "P"}) EXPECT_TRUE(shows(letter)) << letter;
  EXPECT_TRUE(shows("10:00 left"));
  harness.advanceSeconds(61);
  EXPECT_TRUE(shows("8:59 left"));
  harness.advanceSeconds(540);
  harness.renderFrame();
  EXPECT_TRUE(shows("This code has expired."));
  EXPECT_FALSE(shows("K7RW3P"));
  EXPECT_NE(platform::servicesOverlayButton("Show a new code"), nullptr);

  cursorTo("Enter a code", KeyCode::RightArrow);
  press(KeyCode::Enter);
  engine::ui::EditBox* box = platform::servicesOverlayCodeBox();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isEditing());  // typing starts at once
  harness.director().queueTextInput("ab-3q");
  harness.advance(1);
  EXPECT_EQ(box->getText(), "AB3Q");
  harness.key(KeyCode::Backspace);
  EXPECT_EQ(box->getText(), "AB3");
  EXPECT_TRUE(platform::servicesOverlayOpen());
  harness.director().queueTextInput("9x2zz");
  harness.advance(1);
  EXPECT_EQ(box->getText(), "AB39X2");
  press(KeyCode::Enter);
  ASSERT_EQ(service.redeems.size(), 1u);
  EXPECT_EQ(service.redeems[0].first, "AB39X2");
  EXPECT_TRUE(shows("Checking the code..."));

  // Each failure in its own sentence; the code stays for another try.
  const std::pair<LinkFailure, const char*> failures[] = {
      {LinkFailure::UnknownCode, "This code is unknown or was used already."},
      {LinkFailure::ExpiredCode, "This code has expired: show a new one on the other device."},
      {LinkFailure::NoConnection, "No connection: the code cannot be checked right now."},
  };
  for (const auto& [failure, sentence] : failures) {
    service.redeems.back().second(failure);
    EXPECT_TRUE(shows(sentence)) << sentence;
    ASSERT_NE(platform::servicesOverlayCodeBox(), nullptr);
    EXPECT_EQ(platform::servicesOverlayCodeBox()->getText(), "AB39X2");
    tapNode(platform::servicesOverlayButton("Link"));
  }
  ASSERT_EQ(service.redeems.size(), 4u);
  service.redeems.back().second(LinkFailure::None);
  EXPECT_TRUE(shows("This device now plays as you: your progress arrives in a moment."));

  harness.keyBack();
  EXPECT_FALSE(platform::servicesOverlayOpen());
  EXPECT_NE(dynamic_cast<MainMenu*>(settledScene()), nullptr);
}

TEST_F(ServicesOverlayTest, TheBackKeyEndsTypingFirstAndShortCodesAreNotSent) {
  platform::showAchievementsOverlay(service.hooks());
  tapNode(platform::servicesOverlayButton("Play on another device"));
  tapNode(platform::servicesOverlayButton("Enter a code"));
  engine::ui::EditBox* box = platform::servicesOverlayCodeBox();
  ASSERT_TRUE(box && box->isEditing());
  harness.director().queueTextInput("abc");
  harness.key(KeyCode::Enter);
  EXPECT_TRUE(service.redeems.empty());
  EXPECT_TRUE(shows("This code is unknown or was used already."));
  platform::servicesOverlayCodeBox()->openKeyboard();
  harness.keyBack();
  ASSERT_TRUE(platform::servicesOverlayOpen());
  EXPECT_FALSE(platform::servicesOverlayCodeBox()->isEditing());
  // A gamepad picks the characters: up and down turn the last one, right adds one, left takes
  // one away.
  box = platform::servicesOverlayCodeBox();
  box->openKeyboard();
  for (KeyCode k : {KeyCode::LeftArrow, KeyCode::LeftArrow, KeyCode::LeftArrow, KeyCode::UpArrow, KeyCode::UpArrow, KeyCode::RightArrow, KeyCode::DownArrow, KeyCode::DownArrow,
                    KeyCode::RightArrow, KeyCode::RightArrow, KeyCode::LeftArrow})
    harness.key(k);
  EXPECT_EQ(box->getText(), "B8A");
  ASSERT_TRUE(box->isEditing());
  harness.keyBack();
  // Back returns to the page the card opened on.
  tapNode(platform::servicesOverlayButton("Back"));
  EXPECT_TRUE(shows("Achievements"));
  // A code that could not be made says why.
  tapNode(platform::servicesOverlayButton("Play on another device"));
  tapNode(platform::servicesOverlayButton("Show a code"));
  service.codes.back()({LinkFailure::NoConnection, "", 0});
  EXPECT_TRUE(shows("No connection: a code cannot be made right now."));
  EXPECT_NE(platform::servicesOverlayButton("Show a new code"), nullptr);
  harness.keyBack();
  EXPECT_FALSE(platform::servicesOverlayOpen());
}

TEST_F(ServicesOverlayTest, NoDemoReplacesAnOpenCard) {
  AttractMode attract;
  auto step = [&](double seconds) {
    for (int f = 0; f < int(seconds * 60); ++f) {
      attract.beforeUpdate(1.0 / 60);
      harness.advance(1);
    }
  };
  platform::showLeaderboardsOverlay(service.hooks());
  tapNode(platform::servicesOverlayButton("Play on another device"));
  tapNode(platform::servicesOverlayButton("Show a code"));
  service.codes.back()({LinkFailure::None, "K7RW3P", 600});
  step(180);
  EXPECT_FALSE(attract.demoRunning());
  EXPECT_TRUE(shows("7:00 left"));
  // Closed, the menu waits its minute again.
  harness.keyBack();
  step(59);
  EXPECT_FALSE(attract.demoRunning());
  step(2);
  EXPECT_TRUE(attract.demoRunning());
}

}  // namespace

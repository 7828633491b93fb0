// The level options panel and the notices: opening once, closing by key or touch, what each
// panel button does, and the scene's input waiting while an overlay is open.
#include "tests/scenes/game_fixture.h"

namespace {

TEST_F(GameSceneTest, TheBackKeyClosesTheNoticeFirst) {
  ASSERT_NE(open(), nullptr);
  ASSERT_NE(scene->notice().layer(), nullptr);
  // While the notice is open a tap on the board closes the notice and turns nothing.
  int r = -1, c = -1;
  for (int i = 0; i < kBoardCells && r < 0; ++i)
    if (scene->boardView().pieceSprite(i / kBoardColumns, i % kBoardColumns)) r = i / kBoardColumns, c = i % kBoardColumns;
  ASSERT_GE(r, 0);
  harness->keyBack();
  EXPECT_EQ(scene->notice().layer(), nullptr);
  EXPECT_EQ(harness->runningScene(), scene.get());
  harness->advanceSeconds(0.6);
  // Closed: the board takes taps again, and the back key now leaves for the menu.
  const auto mask = scene->board().cell(r, c).current;
  tapCellOf(r, c);
  EXPECT_EQ(scene->board().cell(r, c).current, rotateClockwise(mask));
  harness->keyBack();
  harness->advanceSeconds(1);
  EXPECT_NE(harness->runningScene(), scene.get());
}

TEST_F(GameSceneTest, ATouchAnywhereClosesTheNoticeWithoutTurningAPiece) {
  // The notice opens with the scene, before it is entered: the first tap on a piece or on a
  // button only closes it.
  ASSERT_NE(open(), nullptr);
  ASSERT_NE(scene->notice().layer(), nullptr);
  const SavedBoard before = scene->board().data;
  int r = -1, c = -1;
  for (int i = 0; i < kBoardCells && r < 0; ++i)
    if (scene->boardView().pieceSprite(i / kBoardColumns, i % kBoardColumns)) r = i / kBoardColumns, c = i % kBoardColumns;
  ASSERT_GE(r, 0);
  tapCellOf(r, c);
  EXPECT_EQ(scene->notice().layer(), nullptr);
  EXPECT_EQ(std::memcmp(&before, &scene->board().data, sizeof(SavedBoard)), 0);
  EXPECT_TRUE(scene->undoHistory().empty());

  scene->notice().showStarter();
  ASSERT_NE(scene->notice().layer(), nullptr);
  tapNode(scene->actionBar().menuButton());
  harness->advanceSeconds(1);
  EXPECT_EQ(harness->runningScene(), scene.get());
  EXPECT_EQ(scene->notice().layer(), nullptr);
  scene->notice().showStarter();  // a second opening is possible once closed, not while open
  engine::Layer* again = scene->notice().layer();
  ASSERT_NE(again, nullptr);
  scene->notice().showStarter();
  scene->notice().showNightmare();
  EXPECT_EQ(scene->notice().layer(), again);
}

TEST_F(GameSceneTest, OptionsPanelOpensOnceAndTheBackKeyClosesOnlyThePanel) {
  ASSERT_NE(openAt(1, 0, 2), nullptr);
  closeNotices();
  tapNode(scene->actionBar().levelButton());
  engine::Layer* panel = scene->options().layer();
  ASSERT_NE(panel, nullptr);
  scene->options().show();
  EXPECT_EQ(scene->options().layer(), panel);
  // The board waits while the panel is open: a tap closes the panel instead.
  const SavedBoard before = scene->board().data;
  tapCellOf(kSourceRow, kSourceColumn);
  EXPECT_EQ(scene->options().layer(), nullptr);
  EXPECT_EQ(std::memcmp(&before, &scene->board().data, sizeof(SavedBoard)), 0);
  harness->advanceSeconds(1.1);

  tapNode(scene->actionBar().levelButton());
  ASSERT_NE(scene->options().layer(), nullptr);
  harness->keyBack();
  EXPECT_EQ(scene->options().layer(), nullptr);
  EXPECT_EQ(harness->runningScene(), scene.get()) << "the back key also left the scene";
  harness->advanceSeconds(1.1);
  // Nothing open: closing only resumes the scene's input.
  scene->options().close();
  scene->notice().close();
  tapNode(scene->actionBar().levelButton());
  EXPECT_NE(scene->options().layer(), nullptr);
}

TEST_F(GameSceneTest, ColorDrawsANewBackgroundAndKeepsThePanelOpen) {
  ASSERT_NE(openAt(1, 0, 2), nullptr);
  closeNotices();
  tapNode(scene->actionBar().levelButton());
  harness->advanceSeconds(1.2);
  engine::Ref<engine::DrawNode> first(scene->backgroundNode());  // held, so its address stays its own
  tapNode(scene->options().button(OptionsPanel::Color));
  engine::Ref<engine::DrawNode> second(scene->backgroundNode());
  EXPECT_NE(second.get(), first.get());
  EXPECT_EQ(first->getParent(), nullptr);
  EXPECT_EQ(second->getParent(), scene.get());
  EXPECT_EQ(second->getLocalZOrder(), -1);
  EXPECT_NE(scene->options().layer(), nullptr);
  harness->advanceSeconds(0.3);
  tapNode(scene->options().button(OptionsPanel::Color));
  EXPECT_NE(scene->backgroundNode(), second.get());
  EXPECT_NE(scene->options().layer(), nullptr);
}

TEST_F(GameSceneTest, RestartReplaysTheSameBoardAndSkipMovesOn) {
  ASSERT_NE(openAt(1, 0, 2), nullptr);
  closeNotices();
  const SavedBoard generated = scene->board().data;
  int r = -1, c = -1;
  for (int i = 0; i < kBoardCells && r < 0; ++i)
    if (scene->boardView().pieceSprite(i / kBoardColumns, i % kBoardColumns)) r = i / kBoardColumns, c = i % kBoardColumns;
  tapCellOf(r, c);
  tapNode(scene->actionBar().levelButton());
  harness->advanceSeconds(1.2);
  tapNode(scene->options().button(OptionsPanel::Restart));
  EXPECT_EQ(scene->options().layer(), nullptr);
  for (int i = 0; i < kBoardCells; ++i) EXPECT_EQ(scene->board().data.cells[i].current, generated.cells[i].current);
  EXPECT_EQ(scene->board().data.moves, 0u);
  EXPECT_TRUE(scene->undoHistory().empty());
  harness->advanceSeconds(1.2);

  tapNode(scene->actionBar().levelButton());
  harness->advanceSeconds(1.2);
  tapNode(scene->options().button(OptionsPanel::Skip));
  EXPECT_EQ(prefsCrypted->currentLevel, 3);
  EXPECT_EQ(prefsCrypted->score, 0u);
  harness->advanceSeconds(1);
  EXPECT_NE(harness->runningScene(), scene.get());
}

TEST_F(GameSceneTest, NightmareLevelsOfEarlyPacksOpenWithTheirNoticeAndThePipeField) {
  int system = -1;
  const int level = firstNightmareLevel(12, system);
  ASSERT_GE(level, 0);
  ASSERT_NE(openAt(12, system, level), nullptr);
  EXPECT_EQ(scene->board().data.nightmare, 1);
  EXPECT_NE(scene->notice().layer(), nullptr);
  EXPECT_FALSE(scene->pipeEnds().empty());
  EXPECT_EQ(playCount("sound.ogg/musicnm.ogg"), 1);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(scene->glowDot(i)->getParent(), scene->backgroundNode());
  // Color gives the system's own background; the glow dots go with the pipe field.
  closeNotices();
  tapNode(scene->actionBar().levelButton());
  harness->advanceSeconds(1.2);
  tapNode(scene->options().button(OptionsPanel::Color));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(scene->glowDot(i)->getParent(), nullptr);
  EXPECT_EQ(scene->backgroundNode()->getChildrenCount(), 1u);  // its shading overlay, no dots
}

TEST_F(GameSceneTest, TheColorNoticeComesOnTheSecondSystemOfAnEarlyPack) {
  ASSERT_NE(openAt(3, 1, 0), nullptr);
  // The label slides down and is gone after its 7.5 s.
  int labels = 0;
  for (engine::Node* n : scene->getChildren())
    if (auto* l = dynamic_cast<engine::Label*>(n); l && l->getString() == "Tap LEVEL to change background") ++labels;
  EXPECT_EQ(labels, 1);
  harness->advanceSeconds(6);
  labels = 0;
  for (engine::Node* n : scene->getChildren())
    if (auto* l = dynamic_cast<engine::Label*>(n); l && l->getString() == "Tap LEVEL to change background") ++labels;
  EXPECT_EQ(labels, 0);
}

}  // namespace

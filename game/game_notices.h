// The notices that teach the first levels: a blueprint panel with a small animated lesson board
// (the first level's and the first nightmare level's) and an OK button; a tap anywhere or the
// back key (through the scene) closes it. And the colour notice, a passing hint at the level button.
#pragma once
#include "engine/2d/sprite.h"
#include "game/scene_overlay.h"

class LessonNotice : public SceneOverlay {
 public:
  using SceneOverlay::SceneOverlay;
  // Nothing when a notice is already open.
  void showStarter();
  void showNightmare();
  // "Tap LEVEL to change background" and a tap gesture over the level button; it goes by itself.
  static void showColorNotice(engine::Node& scene, const GameLayout& layout);

 private:
  bool openWithTitle(const char* title);
  void noticeFrame(bool arrows);
  void addNoticeCloser(float okY);
  engine::Sprite* lessonPiece(const char* picture, int col, int row, float angle);
  void lessonSource(int col, int row);
  void lessonConsumer(int col, int row, float lampWait, float lampHold, float lampTail, float needleWait,
                      float needleHold, float needleTail);
  void lessonTint(engine::Sprite* piece, float wait, float lit, float tail);
  void closingFeedback() override;
  void leave(engine::Layer* layer) override;
};

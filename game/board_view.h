// The board as it is drawn: one CellSprites per cell (the piece, the fixture, their shadows and
// decorations, and what they were last drawn as), the traced meshes the pictures share, the
// network and gas indicators and the rim marks of a wrapping board. The sprites are the puzzle
// scene's own children, so they stack among its other nodes by z. The player bot and the tests
// read the board through here: the pictures as drawn, never the stored solution.
#pragma once
#include <cstdint>
#include <vector>

#include "core/colors.h"

#include "core/screen_widgets.h"
#include "engine/2d/draw_node.h"
#include "engine/2d/sprite.h"
#include "engine/scene/node.h"
#include "game/game_pictures.h"
#include "game/layout.h"
#include "model/board.h"
#include "model/level_play.h"
#include "packs/pack_record.h"

// What one cell shows.
struct CellSprites {
  engine::Sprite* piece = nullptr;
  engine::Sprite* pieceShadow = nullptr;
  engine::Sprite* fixture = nullptr;  // the source or an end
  engine::Sprite* fixtureShadow = nullptr;
  engine::Sprite* arrow = nullptr;    // a gauge's needle
  engine::Sprite* fan = nullptr;      // a vent's fan at rest
  engine::Sprite* fanSpin = nullptr;  // and its blur while it turns
  std::uint8_t drawnPiece = 0;        // the piece picture's slot (0 none, kSlotDeadEnd..kSlotTee)
  std::uint8_t drawnFixture = 0;      // the fixture's (0 none, kSlotSource, kSlotEndOff, kSlotEndOn)
  bool drawnLit = false;              // what an end's decorations show now
  bool decorated = false;             // its decorations are made
};

class BoardView {
 public:
  static constexpr int kIndicators = 10;

  BoardView(engine::Node& scene, Board& board, const UndoHistory& history, const GameLayout& layout);
  // The system's pictures and the pack's flow colour; before the first Display.
  void setSystem(int system, const PackRecord* pack);
  // The colours the board's background drew: the flow highlight's tint keeps the contrast floor
  // on them (core/contrast.h); pieces lit already take the new tint.
  void setBackgroundBehind(std::vector<ColorF> behind);
  // The tint lit pieces take under the flow highlight.
  engine::Color3B flowTint() const { return {flowTint_[0], flowTint_[1], flowTint_[2]}; }

  // 0: every cell; 1: only cells whose shownPowered differs from powered.
  void Display(int mode);
  // Turns the piece and its shadow to the angle of their cell; a new turn replaces one still running.
  void turnSprite(int row, int column, float duration, bool easeOut);
  // One round of the network and gas indicators over some of the powered ends.
  void animateEnded();
  // Every cell's sprites off the scene (a new board follows); the indicators switched off.
  void removeSprites();
  void removeIndicators();
  // After the win: the fixtures of cells left unpowered fade out; true when there were any.
  bool fadeUnpowered();
  // After the win: every end but a vent's pulses, in the order the flow reaches them.
  void pulseEnds();

  // --- What the player sees (the bot and the tests read it) ----------------------------------
  const CellSprites& cell(int row, int column) const { return cells_[row][column]; }
  engine::Sprite* pieceSprite(int row, int column) const { return cells_[row][column].piece; }
  engine::Sprite* fixtureSprite(int row, int column) const { return cells_[row][column].fixture; }
  int drawnPieceSlot(int row, int column) const { return cells_[row][column].drawnPiece; }
  int drawnFixtureSlot(int row, int column) const { return cells_[row][column].drawnFixture; }
  // Screen position of a cell's centre.
  engine::Vec2 cellCentre(int row, int column) const;
  // The marks at the rim of a wrapping board (null on other boards).
  engine::DrawNode* rimMarks() const { return rimMarks_; }
  int rimMarkCount() const { return rimMarkCount_; }
  // With the colour aid: the mark a lit pipe shows under the flow highlight and the badge of a
  // powered end (null while there is none; hidden while unlit).
  engine::Sprite* flowMark(int row, int column) const;
  engine::Sprite* litBadge(int row, int column) const;
  // Cells redrawn by the last Display call (the tap benchmark and tests read it).
  int lastRedrawCount() const { return lastRedraw_; }

 private:
  void LoadSprite(int slot, const char* picture, int row, int column);
  void decorateEnd(int row, int column, bool lit);
  void updateFlowTint();
  // The colour aid's shapes: a mark on a lit piece (after delay seconds, with its tint) and a
  // badge on a powered end; nothing while the aid is off.
  void markPiece(engine::Sprite* piece, int slot, bool lit, float delay);
  void badgeEnd(engine::Sprite* fixture, bool lit);
  void decorateSource(int row, int column);
  void makeIndicators();
  void drawRimMarks();
  void endPulse(int row, int column);
  const PictureMesh& polygonMesh(int slot, const char* picture);
  engine::Ref<engine::Sprite> polygonSprite(int slot, const char* picture);

  engine::Node& scene_;
  Board& board_;
  const UndoHistory& history_;
  const GameLayout& layout_;
  int system_ = 0;
  const PackRecord* pack_ = nullptr;
  std::vector<ColorF> behind_;
  std::uint8_t flowTint_[3] = {255, 255, 255};

  CellSprites cells_[kBoardRows][kBoardColumns];

  // One traced mesh per picture slot, shared by every sprite of that picture.
  PictureMesh polygonCache_[kSlotEndOn + 1];
  bool polygonCached_[kSlotEndOn + 1] = {};

  // The indicators and the end each one plays on (row 255: free).
  struct Indicator {
    engine::Sprite* sprite = nullptr;
    std::uint8_t row = 255, column = 0;
  };
  Indicator indicators_[kIndicators];
  bool indicatorsMade_ = false;

  engine::DrawNode* rimMarks_ = nullptr;
  int rimMarkCount_ = 0;
  int lastRedraw_ = 0;
};

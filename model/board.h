// The puzzle board as plain data: 12 x 10 cells, the saved level state, level generation from a
// level entry's seed, flow tracing from the source and the completion test. No engine types: the
// puzzle scene owns a Board, turns taps into calls and draws what changed.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

#include "packs/pack_record.h"

static_assert(std::endian::native == std::endian::little, "records are stored little-endian byte for byte");

constexpr int kBoardRows = 12;
constexpr int kBoardColumns = 10;
constexpr int kBoardCells = kBoardRows * kBoardColumns;
constexpr int kSourceRow = 6;
constexpr int kSourceColumn = 5;

// Connection masks; row 0 is the bottom row, column 0 the left column.
enum Connection : std::uint8_t { kLeft = 1, kUp = 2, kRight = 4, kDown = 8 };

enum CellRole : std::uint8_t { kRoleEmpty = 0, kRoleSource = 1, kRoleEnd = 2, kRolePipe = 3 };

struct BoardCell {
  std::uint8_t role;          // CellRole
  std::uint8_t variant;       // decoration choice of about half the pipes
  std::uint8_t reserved2;
  std::uint8_t solution;      // mask of the solved board
  std::uint8_t current;       // mask as the piece is turned now
  std::uint8_t reserved5;
  std::int16_t angle;         // sprite rotation for current, angle2angledeg
  std::uint8_t reserved8;
  std::uint8_t powered;       // 1 when the flow reaches the cell
  std::uint8_t shownPowered;  // what the display last drew; 2 forces a redraw
  std::uint8_t reserved11;
  std::uint16_t taps;         // player's taps on the cell in this level, less undone ones
  std::uint8_t reserved14[6];
};
static_assert(sizeof(BoardCell) == 20);
static_assert(offsetof(BoardCell, solution) == 3 && offsetof(BoardCell, current) == 4);
static_assert(offsetof(BoardCell, angle) == 6 && offsetof(BoardCell, powered) == 9);
static_assert(offsetof(BoardCell, shownPowered) == 10 && offsetof(BoardCell, taps) == 12);

// The board and level state exactly as stored under the key/value key "prefs".
struct SavedBoard {
  BoardCell cells[kBoardCells];   // row order: row 0 columns 0..9, then row 1...
  std::uint8_t reserved2400[14];
  std::uint8_t nightmare;         // copy of the level entry's flag: the board wraps
  std::uint8_t highlighted;       // highlight used, or the level solved
  std::uint8_t reserved2416[4];
  std::uint32_t par;              // clockwise taps that undo the scramble
  std::uint32_t moves;            // player's taps, less undone ones
  std::uint8_t reserved2428[4];
  std::uint32_t extraTurns;       // wasted full turns, from the completion test
  std::uint32_t totalExtraTurns;  // running sum over finished levels
  std::uint8_t solved;            // solved or skipped
  std::uint8_t resultsShown;
  std::uint8_t reserved2442[130];
};
constexpr std::size_t kSavedBoardSize = 2572;
static_assert(sizeof(SavedBoard) == kSavedBoardSize);
static_assert(offsetof(SavedBoard, nightmare) == 2414 && offsetof(SavedBoard, highlighted) == 2415);
static_assert(offsetof(SavedBoard, par) == 2420 && offsetof(SavedBoard, moves) == 2424);
static_assert(offsetof(SavedBoard, extraTurns) == 2432 && offsetof(SavedBoard, totalExtraTurns) == 2436);
static_assert(offsetof(SavedBoard, solved) == 2440 && offsetof(SavedBoard, resultsShown) == 2441);

// The value of "prefs" before any board was saved: zero except bytes 2468 and 2469.
SavedBoard defaultSavedBoard();

// A grid position as the tracing queue keeps it.
struct ijType {
  std::int8_t i;  // row
  std::int8_t j;  // column
};

// Mask arithmetic shared with the scene.
constexpr std::uint8_t rotateClockwise(std::uint8_t m) { return static_cast<std::uint8_t>(((m << 1) | (m >> 3)) & 15); }
constexpr std::uint8_t rotateCounterClockwise(std::uint8_t m) {
  return static_cast<std::uint8_t>(((m >> 1) | (m << 3)) & 15);
}
// Sprite rotation in degrees (clockwise) that shows mask m; 0 outside 1..14.
int angle2angledeg(int m);
// Clockwise taps (0..3) that turn current into solution; 4 when no rotation matches.
int tapsToSolve(std::uint8_t current, std::uint8_t solution);
constexpr bool isStraight(std::uint8_t m) { return m == 5 || m == 10; }
constexpr bool isTee(std::uint8_t m) { return m == 7 || m == 11 || m == 13 || m == 14; }

// Where a draw places an end on a region of 12 rows or more: single-precision products of the draw with
// 2^-31 and the board size; the few largest draws that round up to row 12 or column 10 wrap to 0.
int endRowFromDraw(int draw);
int endColumnFromDraw(int draw);

// What Generate did, for the scene and the tests.
struct GenerateResult {
  int endsWanted = 0;       // N
  int endsPlaced = 0;       // CheckPath successes
  bool sourceTurned = false;  // the scramble left the board solved, so the source was turned a step
};

class Board {
 public:
  SavedBoard data{};

  Board();

  // Copies min(size, 2572) bytes of a saved board (the rest zero), then bounds masks to 4 bits and
  // roles to 0..3, so a crafted value can never index past a table. A valid board keeps every byte.
  void loadSaved(const void* bytes, std::size_t size);

  bool wraps() const { return data.nightmare != 0; }
  BoardCell& cell(int row, int column) { return data.cells[row * kBoardColumns + column]; }
  const BoardCell& cell(int row, int column) const { return data.cells[row * kBoardColumns + column]; }
  // Flow distance from the source after TraceOn (0 for the source and unreached cells).
  int flowDistance(int row, int column) const { return matrix_[row][column]; }

  // Builds the level's board from its entry: seeds rand() with entry.seed, places the ends, scrambles,
  // picks the variants and traces. It resets extraTurns, solved, highlighted, par and moves and copies
  // the nightmare flag. The scene's own Generate reports the analytics events before calling it, and
  // afterwards empties its undo history, refreshes the level label and the undo button and saves.
  GenerateResult Generate(const LevelEntry& entry);

  // Connects a new end at the empty cell (row, column) to the network along a shortest route;
  // 1 when it did, 0 otherwise (pipes already marked stay). The third argument has no effect.
  int CheckPath(int row, int column, int unused = 1);
  // Moves (row, column) to the neighbour (below, above, left, right) with the greatest wave value
  // when it beats best, raising best: 1 moved, 0 not, -1 when the cell lies off a non-wrapping board.
  // Coordinates stay unwrapped.
  int GetMatrixMax(int& row, int& column, int& best) const;
  // Adds the connection between two neighbouring cells, compared by raw coordinates.
  void TracePath(int row1, int column1, int row2, int column2);
  // Wave matrix entry and cell with the row taken modulo 12 and the column modulo 10.
  std::int8_t& pmatrix(int row, int column);
  std::int8_t pmatrix(int row, int column) const;
  BoardCell& ptable(int row, int column);
  const BoardCell& ptable(int row, int column) const;
  // 1 when the position is on the board (or it wraps), is not an end and has a wave value; else -1.
  int PathMatrix(int row, int column) const;

  // CheckPath's first step, the wave from the empty cell (row, column) through empty cells, into the
  // matrix pmatrix reads: larger the closer to that cell.
  void buildWave(int row, int column);

  // Recomputes powered and the flow distances from the current masks.
  void TraceOn();

  // First half of the completion test: counts the wasted turns into extraTurns; true when every end is
  // powered or every non-empty cell matches its solution. Only meaningful while not solved.
  bool testCompletion();
  // On solving: solved = 1, resultsShown = 0; when not yet highlighted, highlights and marks every cell
  // for redraw; traces again. The scene empties its undo history, redraws and plays the win music.
  void markSolved();
  // 0..5 stars for the current extraTurns.
  int getStarsCount() const;

 private:
  bool onBoard(int row, int column) const;

  std::int8_t matrix_[kBoardRows][kBoardColumns]{};  // wave values while generating, flow distances after
};

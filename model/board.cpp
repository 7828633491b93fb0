// Board basics: mask helpers, wrapped access, saved-board loading, flow tracing and the completion test.
#include "model/board.h"

#include <cmath>
#include <cstring>

SavedBoard defaultSavedBoard() {
  SavedBoard b;
  std::memset(&b, 0, sizeof b);
  b.reserved2442[2468 - 2442] = 1;
  b.reserved2442[2469 - 2442] = 1;
  return b;
}

int angle2angledeg(int m) {
  // Indexed by mask; 0 and 15 show no rotation.
  static constexpr std::int16_t kAngles[16] = {0, 270, 0, 270, 90, 90, 0, 0, 180, 180, 0, 270, 90, 180, 90, 0};
  return m >= 1 && m <= 14 ? kAngles[m] : 0;
}

int tapsToSolve(std::uint8_t current, std::uint8_t solution) {
  std::uint8_t m = current;
  for (int j = 0; j < 4; ++j) {
    if (m == solution) return j;
    m = rotateClockwise(m);
  }
  return 4;
}

namespace {
constexpr int wrapRow(int row) { return ((row % kBoardRows) + kBoardRows) % kBoardRows; }
constexpr int wrapColumn(int column) { return ((column % kBoardColumns) + kBoardColumns) % kBoardColumns; }
}  // namespace

Board::Board() { std::memset(&data, 0, sizeof data); }

void Board::loadSaved(const void* bytes, std::size_t size) {
  std::memset(&data, 0, sizeof data);
  if (bytes && size > 0) std::memcpy(&data, bytes, size < sizeof data ? size : sizeof data);
  for (BoardCell& c : data.cells) {
    c.role &= 3;
    c.solution &= 15;
    c.current &= 15;
  }
}

bool Board::onBoard(int row, int column) const {
  return row >= 0 && row < kBoardRows && column >= 0 && column < kBoardColumns;
}

std::int8_t& Board::pmatrix(int row, int column) { return matrix_[wrapRow(row)][wrapColumn(column)]; }
std::int8_t Board::pmatrix(int row, int column) const { return matrix_[wrapRow(row)][wrapColumn(column)]; }
BoardCell& Board::ptable(int row, int column) { return cell(wrapRow(row), wrapColumn(column)); }
const BoardCell& Board::ptable(int row, int column) const { return cell(wrapRow(row), wrapColumn(column)); }

int Board::PathMatrix(int row, int column) const {
  if (!wraps() && !onBoard(row, column)) return -1;
  if (ptable(row, column).role == kRoleEnd || pmatrix(row, column) == 0) return -1;
  return 1;
}

void Board::TraceOn() {
  for (BoardCell& c : data.cells) c.powered = 0;
  std::memset(matrix_, 0, sizeof matrix_);
  bool visited[kBoardRows][kBoardColumns] = {};
  ijType queue[kBoardCells];
  int head = 0;
  int tail = 0;
  cell(kSourceRow, kSourceColumn).powered = 1;
  visited[kSourceRow][kSourceColumn] = true;
  queue[tail++] = {kSourceRow, kSourceColumn};

  // Left, right, down, up: the connection out of P and the one back into Q.
  struct Step {
    int dr, dc;
    std::uint8_t out, back;
  };
  static constexpr Step kSteps[4] = {{0, -1, kLeft, kRight}, {0, 1, kRight, kLeft}, {-1, 0, kDown, kUp}, {1, 0, kUp, kDown}};
  const bool wrap = wraps();
  while (head < tail) {
    ijType p = queue[head++];
    std::uint8_t pm = cell(p.i, p.j).current;
    for (const Step& s : kSteps) {
      if (!(pm & s.out)) continue;
      int r = p.i + s.dr;
      int c = p.j + s.dc;
      if (!onBoard(r, c)) {
        if (!wrap) continue;
        r = wrapRow(r);
        c = wrapColumn(c);
      }
      if (visited[r][c]) continue;
      BoardCell& q = cell(r, c);
      if (!(q.current & s.back)) continue;
      visited[r][c] = true;
      queue[tail++] = {static_cast<std::int8_t>(r), static_cast<std::int8_t>(c)};
      matrix_[r][c] = static_cast<std::int8_t>(matrix_[p.i][p.j] + 1);
      q.powered = 1;
    }
  }
}

bool Board::testCompletion() {
  std::uint32_t extra = 0;
  bool allEndsPowered = true;
  bool allMatch = true;
  for (const BoardCell& c : data.cells) {
    extra += isStraight(c.solution) ? c.taps / 2 : c.taps / 4;
    if (c.role == kRoleEnd && !c.powered) allEndsPowered = false;
    if (c.role != kRoleEmpty && c.current != c.solution) allMatch = false;
  }
  data.extraTurns = extra;
  return allEndsPowered || allMatch;
}

void Board::markSolved() {
  data.solved = 1;
  data.resultsShown = 0;
  if (data.highlighted == 0) {
    data.highlighted = 1;
    for (BoardCell& c : data.cells) c.shownPowered = 2;
  }
  TraceOn();
}

int Board::getStarsCount() const {
  double t = static_cast<double>(data.extraTurns);
  double k = wraps() ? std::floor(std::sqrt(1.2 * t) - 0.5) : std::floor(std::sqrt(1.5 * t));
  if (k <= 0) return 5;
  if (k >= 5) return 0;
  return 5 - static_cast<int>(k);
}

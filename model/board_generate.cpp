// Level generation: ends placed from the level's seed, each joined to the network along a shortest
// route through empty cells, then the scramble. Every rand() call and every tie rule is part of what
// a level looks like: keep their number and order.
#include <cstdlib>
#include <cstring>

#include "model/board.h"

namespace {

constexpr float kTwoToMinus31 = 4.6566128730773926e-10f;  // exactly 2^-31
constexpr int kMaxWavePasses = 30;
constexpr int kMaxWalkConnections = 141;

// A draw as a single-precision product with n, the way positions and turns are picked.
int scaledDraw(int draw, float n) { return static_cast<int>(static_cast<float>(draw) * kTwoToMinus31 * n); }

}  // namespace

int endRowFromDraw(int draw) {
  int row = scaledDraw(draw, 12.0f);
  return row >= kBoardRows ? 0 : row;
}

int endColumnFromDraw(int draw) {
  int column = scaledDraw(draw, 10.0f);
  return column >= kBoardColumns ? 0 : column;
}

int Board::GetMatrixMax(int& row, int& column, int& best) const {
  if (!wraps() && !onBoard(row, column)) return -1;
  const int rows[4] = {row - 1, row + 1, row, row};
  const int columns[4] = {column, column, column - 1, column + 1};
  int picked = -1;
  for (int n = 0; n < 4; ++n) {
    if (PathMatrix(rows[n], columns[n]) != 1) continue;
    int value = pmatrix(rows[n], columns[n]);
    if (value > best) {
      best = value;
      picked = n;
    }
  }
  if (picked < 0) return 0;
  row = rows[picked];
  column = columns[picked];
  return 1;
}

void Board::TracePath(int row1, int column1, int row2, int column2) {
  BoardCell& a = ptable(row1, column1);
  BoardCell& b = ptable(row2, column2);
  if (row1 < row2) {
    b.solution |= kDown;
    a.solution |= kUp;
  }
  if (column2 < column1) {
    b.solution |= kRight;
    a.solution |= kLeft;
  }
  if (row2 < row1) {
    b.solution |= kUp;
    a.solution |= kDown;
  }
  if (column1 < column2) {
    b.solution |= kLeft;
    a.solution |= kRight;
  }
}

// The wave from S through empty cells. Pass by pass, every empty cell next to a reached one gains 1,
// so after k passes a cell first reached at distance d holds k - d + 1 and S holds k + 1; the passes
// stop after one that reaches nothing new, or after 30. A breadth-first search gives the same matrix
// without the repeated sweeps.
void Board::buildWave(int row, int column) {
  std::memset(matrix_, 0, sizeof matrix_);
  std::int8_t dist[kBoardRows][kBoardColumns];
  std::memset(dist, -1, sizeof dist);
  ijType queue[kBoardCells];
  int head = 0;
  int tail = 0;
  dist[row][column] = 0;
  queue[tail++] = {static_cast<std::int8_t>(row), static_cast<std::int8_t>(column)};
  int maxDist = 0;
  const bool wrap = wraps();
  while (head < tail) {
    ijType p = queue[head++];
    int d = dist[p.i][p.j];
    if (d == kMaxWavePasses) continue;
    const int rows[4] = {p.i - 1, p.i + 1, p.i, p.i};
    const int columns[4] = {p.j, p.j, p.j - 1, p.j + 1};
    for (int n = 0; n < 4; ++n) {
      int r = rows[n];
      int c = columns[n];
      if (!onBoard(r, c)) {
        if (!wrap) continue;
        r = (r + kBoardRows) % kBoardRows;
        c = (c + kBoardColumns) % kBoardColumns;
      }
      if (dist[r][c] >= 0 || cell(r, c).role != kRoleEmpty) continue;
      dist[r][c] = static_cast<std::int8_t>(d + 1);
      if (d + 1 > maxDist) maxDist = d + 1;
      queue[tail++] = {static_cast<std::int8_t>(r), static_cast<std::int8_t>(c)};
    }
  }
  int passes = maxDist + 1 < kMaxWavePasses ? maxDist + 1 : kMaxWavePasses;
  for (int i = 0; i < tail; ++i) {
    ijType p = queue[i];
    matrix_[p.i][p.j] = static_cast<std::int8_t>(passes - dist[p.i][p.j] + 1);
  }
}

int Board::CheckPath(int row, int column, int /*unused*/) {
  buildWave(row, column);

  // The attach point: the network cell next to the highest wave value; never a tee, so no cell ever
  // gets a fourth connection.
  int best = 0;
  int fromRow = 0, fromColumn = 0, toRow = 0, toColumn = 0;
  for (int r = 0; r < kBoardRows; ++r) {
    for (int c = 0; c < kBoardColumns; ++c) {
      const BoardCell& candidate = cell(r, c);
      if (matrix_[r][c] != 0 || candidate.role == kRoleEnd || isTee(candidate.solution)) continue;
      int nr = r;
      int nc = c;
      if (GetMatrixMax(nr, nc, best) == 1) {
        fromRow = r;
        fromColumn = c;
        toRow = nr;
        toColumn = nc;
      }
    }
  }
  if (best == 0) return 0;

  // Walk up the wave to S. Positions stay unwrapped, so on a wrapping board a route across an edge
  // never compares equal to S: the walk then shuttles next to S until it gives up.
  TracePath(fromRow, fromColumn, toRow, toColumn);
  int connections = 1;
  int r = toRow;
  int c = toColumn;
  for (;;) {
    BoardCell& here = ptable(r, c);
    if (here.role == kRoleEmpty) here.role = kRolePipe;
    if (r == row && c == column) break;
    if (connections >= kMaxWalkConnections) return 0;
    int pr = r;
    int pc = c;
    int stepBest = 0;
    GetMatrixMax(r, c, stepBest);
    TracePath(pr, pc, r, c);
    ++connections;
  }
  cell(row, column).role = kRoleEnd;
  return 1;
}

GenerateResult Board::Generate(const LevelEntry& entry) {
  GenerateResult result;
  std::memset(data.cells, 0, sizeof data.cells);
  cell(kSourceRow, kSourceColumn).role = kRoleSource;

  std::srand(entry.seed);
  data.extraTurns = 0;
  data.solved = 0;
  data.highlighted = 0;
  data.par = 0;
  data.moves = 0;
  data.nightmare = entry.nightmare;

  int wanted = entry.ends == 0 ? 10 : (entry.ends > 60 ? 60 : entry.ends);
  result.endsWanted = wanted;

  // Region sizes past the board's own (only a damaged pack file has them) are read as the board.
  int regionRows = entry.rows == 0 || entry.rows > kBoardRows ? kBoardRows : entry.rows;
  int regionColumns = entry.columns == 0 || entry.columns > kBoardColumns ? kBoardColumns : entry.columns;
  for (int attempt = 0; attempt < 10 * wanted - 1 && result.endsPlaced < wanted; ++attempt) {
    int row, column;
    if (entry.rows > 11) {
      row = endRowFromDraw(std::rand());
      column = endColumnFromDraw(std::rand());
    } else {
      int r1 = std::rand();
      row = kSourceRow - regionRows / 2 + r1 % regionRows;
      int r2 = std::rand();
      column = kSourceColumn - regionColumns / 2 + r2 % regionColumns;
    }
    if (cell(row, column).role == kRoleEmpty && CheckPath(row, column, 1) == 1) ++result.endsPlaced;
  }

  if (wraps()) {
    for (BoardCell& c : data.cells) {
      std::uint8_t m = c.solution;
      if (m == kLeft || m == kUp || m == kRight || m == kDown) c.role = kRoleEnd;
    }
  }

  for (BoardCell& c : data.cells) {
    int k = scaledDraw(std::rand(), 4.0f);
    std::uint8_t turned = static_cast<std::uint8_t>(((c.solution * 17) >> (k & 3)) & 15);
    c.current = turned;
    c.angle = static_cast<std::int16_t>(angle2angledeg(turned));
    if (turned != c.solution) data.par += static_cast<std::uint32_t>(tapsToSolve(turned, c.solution));
  }

  for (BoardCell& c : data.cells) {
    if (c.role != kRolePipe) continue;
    c.shownPowered = 2;
    c.variant = static_cast<float>(std::rand()) * kTwoToMinus31 > 0.5f ? 1 : 0;
  }

  TraceOn();

  bool anyEndUnpowered = false;
  for (const BoardCell& c : data.cells)
    if (c.role == kRoleEnd && !c.powered) anyEndUnpowered = true;
  if (!anyEndUnpowered) {
    BoardCell& source = cell(kSourceRow, kSourceColumn);
    source.current = rotateClockwise(source.current);
    source.angle = static_cast<std::int16_t>(angle2angledeg(source.current));
    result.sourceTurned = true;
  }
  return result;
}

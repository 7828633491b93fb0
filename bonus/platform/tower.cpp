// The tower generator: a cursor wanders over the ten columns, marking one to three columns a
// row; each finished row becomes platforms with end caps, a line to stand on and maybe a vent.
#include "bonus/platform/tower.h"

#include <algorithm>
#include <array>

namespace {

using Marks = std::array<bool, kTowerColumns + 1>;  // one spare so that m[j + 1] is always there

// Tries to mark one column next to the cursor for this draw (columns 0 and 9 stay clear).
bool markNear(Marks& m, int& c, double r) {
  auto mark = [&](int column) {
    m[column] = true;
    c = column;
    return true;
  };
  // The cursor stays within 1 to 8: a jump left needs c >= 4 and lands on 1 or more, a jump right
  // needs c <= 5 and lands on 8 at most. A branch whose test on c fails leaves its draw to the
  // ones below.
  if (c >= 4 && r < 0.1) return mark(c - 3);
  if (c >= 2 && r < 0.2) return !m[c - 1] && !m[c - 2] ? mark(c - 1) : false;
  if (c <= 5 && r < 0.3) return mark(c + 3);
  if (c <= 7) return !m[c + 1] && !m[c + 2] ? mark(c + 1) : false;
  return false;
}

void emitRow(TowerPlan& plan, Marks& m, int row, int cellSize, float rowUnit) {
  const float cs = static_cast<float>(cellSize);
  const float sy = pieceHeight(rowUnit, row);
  const float ly = lineHeight(rowUnit, row);
  bool vented = false;
  for (int j = 0; j < kTowerColumns; ++j) {
    if (!m[j]) continue;
    // The filled column is visited next and joins the run. Marks at 2 and 4 would otherwise put an
    // end cap and a start cap both in column 3.
    if (j <= 6 && !m[j + 1] && m[j + 2]) m[j + 1] = true;  // a one-column gap is bridged
    if (j == 0 || !m[j - 1]) {
      plan.pieces.push_back({TowerPiece::Kind::startCap, {cs * (j - 1) + cs / 2, sy}, row, false});
      // The line begins at the middle of the start cap, and right is moved along until it reaches
      // the middle of the end cap: with a cell of 40, columns 3 and 4 give 100 to 220.
      plan.lines.push_back({cs * j - cs / 2, cs * (j + 1), ly, row});
    } else {
      plan.lines.back().right = cs * (j + 1);
    }
    TowerPiece pipe{TowerPiece::Kind::pipe, {cs * j + cs / 2, sy}, row, false};
    if (!vented && randomUnit() < 0.05) {
      pipe.vent = vented = true;
      plan.vents.push_back(pipe.position);
    }
    plan.pieces.push_back(pipe);
    if (!m[j + 1]) {
      plan.pieces.push_back({TowerPiece::Kind::endCap, {cs * (j + 1) + cs / 2, sy}, row, false});
      plan.lines.back().right = cs * (j + 1) + cs / 2;
    }
  }
}

}  // namespace

TowerPlan generateTower(int cellSize, float rowUnit) {
  TowerPlan plan;
  Marks m{};
  int c = 5;
  bool pending = false;
  bool haveStart = false;
  for (int row = 0; row < kTowerRows;) {
    const double r = randomUnit();
    if (r < 0.4) {
      if (markNear(m, c, r)) pending = true;
    } else if (pending) {
      // A row is finished only after something was marked, so it yields at least one platform. The
      // marks are cleared afterwards but the cursor is kept, so the next row carries on from where
      // this one ended.
      emitRow(plan, m, row, cellSize, rowUnit);
      if (row == kStartRow && !plan.lines.empty()) {
        plan.startLine = static_cast<int>(plan.lines.size()) - 1;
        haveStart = true;
      }
      m.fill(false);
      pending = false;
      ++row;
    }
  }
  if (!haveStart) plan.startLine = kStartRow;
  return plan;
}

std::optional<TowerCut> findTowerCut(const std::vector<Line>& lines, float maxSeenTop, int cellSize,
                                     float screenHeight) {
  const float limit = maxSeenTop + static_cast<float>(cellSize);
  auto first = std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.y > limit; });
  // All lines of a row share one height, so the cut falls between rows. A cut at the very first
  // line is refused because goalLine would be -1.
  if (first == lines.end() || first == lines.begin()) return std::nullopt;
  TowerCut cut;
  cut.firstRemovedLine = static_cast<int>(first - lines.begin());
  cut.removedRow = first->row;
  cut.goalLine = cut.firstRemovedLine - 1;
  cut.towerHeight = std::max(screenHeight, 1.5f * static_cast<float>(cellSize) * static_cast<float>(first->row + 3));
  return cut;
}

void cutTower(const TowerCut& cut, std::vector<Line>& lines, std::vector<engine::Vec2>& vents, float maxSeenTop,
              int cellSize, float rowUnit) {
  lines.erase(lines.begin() + cut.firstRemovedLine, lines.end());
  const float limit = maxSeenTop + static_cast<float>(cellSize);
  // A vent sits lower than its row's line, by 4 for a row unit of 40: with the limit at 840, a
  // line at 842 goes while its vent at 838 is under the limit, so this second bound catches it.
  // The 0.5 absorbs rounding.
  const float removedPieces = pieceHeight(rowUnit, cut.removedRow) - 0.5f;
  auto first = std::find_if(vents.begin(), vents.end(),
                            [&](engine::Vec2 v) { return v.y > limit || v.y >= removedPieces; });
  vents.erase(first, vents.end());
}

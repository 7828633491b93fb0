// The house map's drawing plan. Rows are numbered from the ground; floor f is the room row 2f-1 and
// the slab row 2f above it. The current system's line stops at the current floor, whose pieces
// appear in the order they lie along the line, starting where the floor below left off.
#include "packmap/house_plan.h"

#include <algorithm>

namespace {

struct PieceImage {
  bool draw, corner;
  float rotation;
};

// Shape 0 is an empty cell, 1 and 2 are straights, 3 to 6 the four turns of a corner. Any other
// value is drawn as an unturned corner.
PieceImage pieceFor(int shape) {
  switch (shape) {
    case 0: return {false, false, 0};
    case 1: return {true, false, 0};
    case 2: return {true, false, 90};
    case 3: return {true, true, 0};
    case 4: return {true, true, 90};
    case 5: return {true, true, 180};
    case 6: return {true, true, -90};
    default: return {true, true, 0};
  }
}

// The order of the riser the current floor starts from, or -1.
int baseOrderBelow(const PackRecord& pack, int system, int row) {
  if (row <= 0) return -1;
  for (int col = 0; col < kMapColumns; ++col) {
    const MapCell& cell = pack.houseMap[system][row - 1][col];
    if (cell.kind == 2) return cell.order;
  }
  return -1;
}

}  // namespace

HousePlan planHouse(const PackRecord& pack, const MapLayout& layout, int S, int L) {
  HousePlan plan;
  const int c = layout.cellSize;
  const int q = c / 4;
  const float hx = float(layout.houseX), hy = float(layout.houseY);
  // Both values index fixed tables, so they are clamped first.
  S = std::clamp(S, 0, kSystemsPerPack - 1);
  L = std::clamp(L, 0, kLevelsPerSystem - 1);

  for (int r = 0; r < kMapRows; ++r) {
    for (int col = 0; col < kMapColumns; ++col) {
      for (int k = 0; k <= S; ++k) {
        const MapCell& cell = pack.houseMap[k][r][col];
        // Earlier systems show all their risers, the current one only those up to floor L.
        if (cell.kind == 2 && (k != S || mapFloorOfRow(r) <= L)) {
          plan.risers.push_back({hx + float(c * col + q), hy + float(c * r), hx + float(c * (col + 1) - q),
                                 hy + float(c * (r + 1))});
        }
        // One wall picture per two columns. A cell that was already empty in the system before is
        // not added again.
        if (cell.kind == 0 && col % 2 == 0 && (k == 0 || pack.houseMap[k - 1][r][col].kind != 0)) {
          plan.wallCorners.push_back({hx + float(c * col), hy + float(c * r - q)});
        }
      }
    }
  }

  // The 3 seconds match the rise in MainPack::drawHome: 0.5 s of waiting and five moves of 0.5 s.
  plan.rises = S == 0 && L == 0;
  plan.baseDelay = plan.rises ? 3 : 1;

  int lastLeakZ = -1;
  for (int k = 0; k <= S; ++k) {
    const int d = mapSystemOffset(k, S);
    bool baseTaken = false;
    int b = -1;
    for (int r = 0; r < kMapRows; ++r) {
      const int floor = mapFloorOfRow(r);
      // Rows run upwards, so the first row above floor L ends the system.
      if (k == S && floor > L) break;
      const bool current = k == S && floor == L;
      // Taken once, at the floor's first row; its second row must not replace it with a riser of
      // the same floor.
      if (current && !baseTaken) {
        b = baseOrderBelow(pack, S, r);
        baseTaken = true;
      }
      for (int col = 0; col < kMapColumns; ++col) {
        const MapCell& cell = pack.houseMap[k][r][col];
        PieceImage img = pieceFor(cell.shape);
        if (!img.draw) continue;
        HousePiece piece{};
        piece.system = k;
        piece.row = r;
        piece.column = col;
        piece.corner = img.corner;
        piece.rotation = img.rotation;
        piece.x = hx + float(c * col + c / 2);
        piece.y = hy + float(c * r + c / 2 - d);
        // Later systems lie over earlier ones, and higher rows over lower ones. System 1, row 3,
        // column 2 gives 300 + 45 + 2 + 6 = 353; a leak in that cell gets 351, just behind its
        // piece.
        piece.z = 300 * k + 15 * r + col + 6;
        piece.appears = current;
        if (current) {
          piece.delay = mapPieceDelay(plan.baseDelay, cell.order, b);
          if (cell.kind == 2) {
            HouseLeak leak{};
            leak.system = S;
            leak.x = hx + float(c * col + c / 2);
            leak.y = hy + float(c * (r + 1) - q - d);
            leak.z = 300 * S + 15 * r + col + 4;
            // The leak starts when its piece has finished the half-second fade-in.
            leak.delay = float(piece.delay) + 0.5f;
            plan.leaks.push_back(leak);
            lastLeakZ = leak.z;
          }
        }
        plan.pieces.push_back(piece);
      }
    }
  }
  // The roof goes just behind the last leak, or to 10 if there is none.
  plan.roofZ = lastLeakZ >= 0 ? lastLeakZ - 1 : 10;
  return plan;
}

void slabLines(float x, float y, float width, float height, int cellSize, std::vector<HouseLine>& out) {
  out.push_back({x, y, x + width, y});
  out.push_back({x, y + height, x + width, y + height});
  const int g = cellSize / 5;
  // A cell size below 5 gives a step of 0, and the loop would never end.
  if (g <= 0) return;
  // f is where a line would meet the bottom edge, counted from x; the ends are clipped to the
  // slab. With width 100, height 20 and f = 30 the line runs from (x + 10, y + 20) to (x + 30, y).
  for (float f = float(g); f < width + height; f += float(g)) {
    out.push_back({std::max(x + f - height, x), f < height ? y + f : y + height, f < width ? x + f : x + width,
                   std::max(y + f - width, y)});
  }
}

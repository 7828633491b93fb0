// House map layout, position roll-over and piece timing.
#include "packmap/map_rules.h"

#include <algorithm>
#include <cmath>

// Turns the screen size into a centred house in whole units, rolls a finished system over to the
// next system or pack, and times the pieces; 400 x 800 at scale 1 gives cell 40 and a 320 x 600
// house at (40, 100).
MapLayout computeMapLayout(float W, float H, float cellScale) {
  MapLayout l;
  l.cellSize = int(cellScale * float(int(std::min(W / 10.0f, H / 12.0f))));
  const int c = l.cellSize;
  l.houseWidth = 8 * c;
  l.houseHeight = 15 * c;
  l.houseX = int(W * 0.5f - float(4 * c));
  l.houseY = int(H * 0.5f - float((15 * c) / 2));
  return l;
}

bool rollMapPosition(MapPosition& pos, int systemCount) {
  if (pos.level < 7) return false;
  pos.level = 0;
  pos.system += 1;
  if (pos.system > 6 || pos.system >= systemCount) {
    pos.system = 0;
    if (pos.pack < kLastPack) {
      pos.pack += 1;
      return true;
    }
    pos.pack = kLastPack;
  }
  return false;
}

int mapPieceDelay(int baseSeconds, int order, int baseOrder) {
  // Base 3 with orders 9 and 2 gives 3 + 7 / 3 = 5; a negative distance adds nothing.
  return baseSeconds + std::max(std::min(order - baseOrder, 10) / 3, 0);
}

bool mapHasRoof(const MapLayout& layout, float H) {
  const int q = layout.cellSize / 4;
  return H > float(layout.houseY + layout.houseHeight - q);
}

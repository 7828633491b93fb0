// The pack generator: level sizes that grow with pack, system and level, and the house map in which
// each system runs one line from the ground slab to the top floor. Every rand() call is part of the
// record's definition: keep their number and order.
#include <cstdlib>
#include <cstring>

#include "engine/base/clock.h"
#include "packs/pack_record.h"

const std::uint8_t kSystemColours[kSystemsPerPack][3] = {
    {44, 117, 255}, {255, 42, 42}, {255, 128, 0}, {0, 128, 0}, {173, 255, 47}, {165, 42, 42}, {255, 235, 59},
};

namespace {

// Column candidates of one map row, shared by all systems.
struct CandidateList {
  int columns[7] = {1, 2, 3, 4, 5, 6, 7};
  int size = 7;
  int take(int draw) {
    int i = draw % size;
    int w = columns[i];
    for (int j = i; j + 1 < size; ++j) columns[j] = columns[j + 1];
    --size;
    return w;
  }
};

bool isNightmare(int a, int s, int k) {
  switch (k) {
    case 0: return a >= 50;
    case 2: return a >= 40;
    case 4: return a >= 30;
    case 6: return a >= 20 || (a > 9 && s > 5);
    default: return false;
  }
}

void fillLevels(PackRecord& pack, int a) {
  for (int s = 0; s < kSystemsPerPack; ++s) {
    for (int k = 0; k < kLevelsPerSystem; ++k) {
      LevelEntry& e = pack.levels[s][k];
      e.seed = static_cast<std::uint32_t>(std::rand());
      int x = a + k * (s + 1);
      e.columns = static_cast<std::uint8_t>(x / 2 + 3 < 10 ? x / 2 + 3 : 10);
      e.rows = static_cast<std::uint8_t>(x / 2 + 3 < 12 ? x / 2 + 3 : 12);
      int ends = 3 * a + k * s + k + 1;
      e.ends = static_cast<std::uint8_t>(ends < 60 ? ends : 60);
      e.nightmare = isNightmare(a, s, k) ? 1 : 0;
    }
    std::memcpy(pack.systemColour[s], kSystemColours[s], 3);
  }
}

// Lays the run of odd row r from column o to column w, then the riser cell above w.
void layRun(MapCell (&map)[kMapRows][kMapColumns], int r, int o, int w, int& n) {
  if (w == o) {
    map[r][o].shape = kMapVertical;
    map[r][w].order = static_cast<std::uint8_t>(n);
    map[r + 1][w].order = static_cast<std::uint8_t>(n + 1);
    n += 2;
    return;
  }
  int step = w > o ? 1 : -1;
  map[r][o].shape = w > o ? kMapUpRunRight : kMapUpRunLeft;
  map[r][o].order = static_cast<std::uint8_t>(n++);
  for (int c = o + step; c != w; c += step) {
    map[r][c].shape = kMapHorizontal;
    map[r][c].order = static_cast<std::uint8_t>(n++);
  }
  map[r][w].shape = w > o ? kMapRightRunUp : kMapLeftRunUp;
  map[r][w].order = static_cast<std::uint8_t>(n++);
  map[r + 1][w].order = static_cast<std::uint8_t>(n++);
}

void fillHouseMap(PackRecord& pack) {
  CandidateList lists[kMapRows];
  for (int s = 0; s < kSystemsPerPack; ++s) {
    MapCell (&map)[kMapRows][kMapColumns] = pack.houseMap[s];
    int n = 0;
    int o = 0;
    for (int r = 0; r < kMapRows; ++r) {
      if (r % 2 == 0) {
        for (MapCell& cell : map[r])
          if (cell.kind == 0) cell.kind = 1;
        if (r == 0) {
          int w = lists[0].take(std::rand());
          map[0][w].kind = 2;
          map[0][w].shape = kMapVertical;
          map[0][w].order = static_cast<std::uint8_t>(n++);
          o = w;
        }
      } else {
        for (MapCell& cell : map[r]) cell.kind = 0;
        int w = lists[r].take(std::rand());
        map[r + 1][w].kind = 2;
        map[r + 1][w].shape = kMapVertical;
        layRun(map, r, o, w, n);
        o = w;
      }
    }
  }
}

}  // namespace

const LevelEntry& levelEntry(const PackRecord& pack, int system, int level) {
  auto bound = [](int v) { return v < 0 ? 0 : (v > 6 ? 6 : v); };
  return pack.levels[bound(system)][bound(level)];
}

std::unique_ptr<PackRecord> generatePackWithSeed(int p, unsigned seed) {
  std::srand(seed);
  auto pack = std::make_unique<PackRecord>();
  std::memset(pack.get(), 0, sizeof *pack);
  int a = p >= 0 && p < kPackCount ? p : 0;
  pack->packNumber = static_cast<std::uint16_t>(a);
  pack->systemCount = static_cast<std::uint8_t>((a < 6 ? a : 6) + 1);
  fillLevels(*pack, a);
  fillHouseMap(*pack);
  return pack;
}

std::unique_ptr<PackRecord> generatePack(int p) {
  return generatePackWithSeed(p, static_cast<unsigned>(engine::wallClockSeconds()));
}

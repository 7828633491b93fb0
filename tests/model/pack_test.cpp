// Pack records: the generator's level sizes and house map, and the pack cache file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "engine/base/clock.h"
#include "packs/pack_record.h"
#include "temp_data_dir.h"

namespace {

// Compares generated pack records with level sizes, colours and map lines worked out separately,
// then exercises loading through the cache file. Records are compared as raw bytes, so a
// difference in a reserved byte counts too. Several tests rely on the generator drawing from the
// global rand() in a fixed order: they reseed with srand and replay the draws to know what to
// expect. checkLine sorts a system's cells by their order and follows the line upwards. The cache
// tests run in the TempDataDir fixture's folder, where the lp*.lev files appear.
bool sameBytes(const PackRecord& a, const PackRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(PackGenerator, IsReproducibleFromItsSeed) {
  for (int p : {0, 7, 33, 511}) {
    auto a = generatePackWithSeed(p, 12345);
    auto b = generatePackWithSeed(p, 12345);
    EXPECT_TRUE(sameBytes(*a, *b)) << p;
    EXPECT_FALSE(sameBytes(*a, *generatePackWithSeed(p, 12346))) << p;
  }
  // generatePack seeds from the game's clock.
  engine::setFixedClock(1700000000);
  // Only this call runs under the fixed clock, which is cleared at once so that later tests do not
  // inherit it.
  auto fromClock = generatePack(9);
  engine::clearFixedClock();
  EXPECT_TRUE(sameBytes(*fromClock, *generatePackWithSeed(9, 1700000000u)));
}

TEST(PackGenerator, LevelSeedsAreTheFirst49Draws) {
  auto pack = generatePackWithSeed(4, 99);
  // Restarts the sequence after the pack is built, so the draws below replay the generator's own:
  // system by system, and level by level within each.
  std::srand(99);
  for (int s = 0; s < 7; ++s)
    for (int k = 0; k < 7; ++k) ASSERT_EQ(pack->levels[s][k].seed, static_cast<std::uint32_t>(std::rand()));
}

TEST(PackGenerator, LevelSizesGrowWithPackSystemAndLevel) {
  struct Case {
    int pack, system, level;
    int columns, rows, ends, nightmare;
  };
  // Columns and rows are x / 2 + 3 with x = pack + level * (system + 1), capped at 10 and 12. Ends
  // are 3 * pack + level * system + level + 1, capped at 60. For {2, 1, 2}, x is 6, giving 6 by 6,
  // and ends are 6 + 2 + 3 = 11. Neighbours such as packs 39 and 40 on level 2 pin where nightmare
  // starts.
  const Case cases[] = {
      {0, 0, 0, 3, 3, 1, 0},    {0, 3, 0, 3, 3, 1, 0},   {0, 6, 0, 3, 3, 1, 0},  {0, 0, 1, 3, 3, 2, 0},
      {0, 6, 6, 10, 12, 43, 0}, {20, 0, 6, 10, 12, 60, 1}, {20, 0, 4, 10, 12, 60, 0},
      {10, 6, 6, 10, 12, 60, 1}, {10, 5, 6, 10, 12, 60, 0}, {30, 0, 4, 10, 12, 60, 1},
      {40, 0, 2, 10, 12, 60, 1}, {39, 0, 2, 10, 12, 60, 0}, {50, 0, 0, 10, 12, 60, 1},
      {49, 0, 0, 10, 12, 60, 0}, {60, 0, 1, 10, 12, 60, 0}, {2, 1, 2, 6, 6, 11, 0},
  };
  for (const Case& c : cases) {
    auto pack = generatePackWithSeed(c.pack, 1);
    const LevelEntry& e = pack->levels[c.system][c.level];
    SCOPED_TRACE(::testing::Message() << "pack " << c.pack << " system " << c.system << " level " << c.level);
    EXPECT_EQ(e.columns, c.columns);
    EXPECT_EQ(e.rows, c.rows);
    EXPECT_EQ(e.ends, c.ends);
    EXPECT_EQ(e.nightmare, c.nightmare);
  }
}

TEST(PackGenerator, HeaderColoursAndSystemCount) {
  // The count is pack + 1 until it stops at seven, which pack 6 is the first to reach.
  const int counts[][2] = {{0, 1}, {3, 4}, {5, 6}, {6, 7}, {200, 7}, {511, 7}};
  for (auto [p, count] : counts) {
    auto pack = generatePackWithSeed(p, 5);
    EXPECT_EQ(pack->systemCount, count) << p;
    EXPECT_EQ(pack->packNumber, p);
    EXPECT_EQ(pack->reserved2[0] | pack->reserved2[1] | pack->reserved5457 | pack->reserved5459, 0);
  }
  auto pack = generatePackWithSeed(1, 5);
  const std::uint8_t water[3] = {44, 117, 255};
  const std::uint8_t gas[3] = {255, 235, 59};
  EXPECT_EQ(0, std::memcmp(pack->systemColour[0], water, 3));
  EXPECT_EQ(0, std::memcmp(pack->systemColour[6], gas, 3));
}

TEST(PackGenerator, PacksPastTheLastAreMadeAsPackZero) {
  auto far = generatePackWithSeed(600, 77);
  EXPECT_EQ(far->packNumber, 0);
  EXPECT_EQ(far->systemCount, 1);
  EXPECT_TRUE(sameBytes(*far, *generatePackWithSeed(0, 77)));
}

// Connections of each map shape: bits 1 left, 2 up, 4 right, 8 down.
int shapeConnections(int shape) {
  // Indexed by shape: 1 is upright, 2 level, and 3 to 6 are the bends. Shape 4, for example, joins
  // down and right, 8 | 4. An unknown shape gives -1, which matches no pair of directions.
  static const int kConn[7] = {0, 2 | 8, 1 | 4, 4 | 2, 8 | 4, 8 | 1, 1 | 2};
  return shape >= 0 && shape <= 6 ? kConn[shape] : -1;
}
// Rows grow upwards, so a neighbour with dr = 1 lies above and gives bit 2. Anything that is not
// one of the other three steps falls through to left, so the answer means something only for
// adjacent cells.
int towards(int dr, int dc) { return dr == 1 ? 2 : dr == -1 ? 8 : dc == 1 ? 4 : 1; }

// Follows one system's line by its orders and checks that it is one unbroken run from the ground
// slab up through the top floor, with every shape matching the way the line passes.
void checkLine(const PackRecord& pack, int s) {
  // The ASSERT checks below leave only this function, so the caller still goes on to the next
  // system.
  struct At {
    int r, c;
  };
  // A row of -1 marks an order not yet seen, which exposes both repeated orders and gaps.
  std::vector<At> byOrder(256, At{-1, -1});
  int count = 0;
  for (int r = 0; r < kMapRows; ++r)
    for (int c = 0; c < kMapColumns; ++c) {
      const MapCell& m = pack.houseMap[s][r][c];
      EXPECT_EQ(m.reserved[0] | m.reserved[1] | m.reserved[2], 0);
      // Odd rows must have kind 0; even rows may have 1 or 2.
      EXPECT_EQ(m.kind, r % 2 == 0 ? (m.kind == 2 ? 2 : 1) : 0) << r << "," << c;
      if (m.shape == 0) continue;
      ASSERT_EQ(byOrder[m.order].r, -1) << "order " << int(m.order) << " repeated";
      byOrder[m.order] = {r, c};
      ++count;
    }
  int risersInTop = 0;
  for (int c = 0; c < kMapColumns; ++c) risersInTop += pack.houseMap[s][14][c].kind == 2;
  EXPECT_EQ(risersInTop, 1);
  for (int i = 0; i < count; ++i) {
    ASSERT_NE(byOrder[i].r, -1) << "gap at order " << i;
    At here = byOrder[i];
    // The line enters its first cell from below and leaves its last one upwards, though neither
    // has a neighbour there. A cell reached from below that continues to the right gets 8 | 4 =
    // 12, which is shape 4.
    int in = i == 0 ? 8 : towards(byOrder[i - 1].r - here.r, byOrder[i - 1].c - here.c);
    int out = i == count - 1 ? 2 : towards(byOrder[i + 1].r - here.r, byOrder[i + 1].c - here.c);
    if (i > 0) {
      ASSERT_EQ(std::abs(byOrder[i - 1].r - here.r) + std::abs(byOrder[i - 1].c - here.c), 1);
    }
    EXPECT_EQ(shapeConnections(pack.houseMap[s][here.r][here.c].shape), in | out) << "order " << i;
  }
  EXPECT_EQ(byOrder[0].r, 0);
  EXPECT_EQ(byOrder[count - 1].r, 14);
}

TEST(PackGenerator, HouseMapLinesAreWholeAndUseDistinctColumns) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    auto pack = generatePackWithSeed(static_cast<int>(seed * 13 % 512), seed);
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    for (int s = 0; s < kSystemsPerPack; ++s) checkLine(*pack, s);
    // In row 0 and every odd row the seven systems take seven different columns 1..7.
    for (int r = 0; r < kMapRows; r += (r == 0 ? 1 : 2)) {
      std::set<int> columns;
      for (int s = 0; s < kSystemsPerPack; ++s) {
        // Staying at -1 when no riser is found puts a foreign value in the set, and two systems
        // sharing a column leave it short; either way the comparison fails.
        int taken = -1;
        for (int c = 0; c < kMapColumns; ++c) {
          const MapCell& m = pack->houseMap[s][r][c];
          // Row 0: the riser; odd rows: the cell below the riser of the row above.
          if (r == 0 ? m.kind == 2 : pack->houseMap[s][r + 1][c].kind == 2) taken = c;
        }
        columns.insert(taken);
      }
      EXPECT_EQ(columns, (std::set<int>{1, 2, 3, 4, 5, 6, 7})) << "row " << r;
    }
  }
}

TEST(PackGenerator, MapWorkedExample) {
  // Find a seed whose first system takes column 3 in row 0 and column 5 in row 1; the draws for the map
  // come after the 49 level seeds.
  unsigned seed = 0;
  // Stops at the first seed that fits. The 49 level draws must be consumed first, or the next two
  // values would not be those that choose the columns.
  for (unsigned s = 1; s < 100000 && seed == 0; ++s) {
    std::srand(s);
    for (int i = 0; i < 49; ++i) std::rand();
    int row0 = std::rand() % 7;        // list 1..7: index 2 is column 3
    int row1 = std::rand() % 7;        // index 4 is column 5
    if (row0 == 2 && row1 == 4) seed = s;
  }
  ASSERT_NE(seed, 0u);
  auto pack = generatePackWithSeed(0, seed);
  const auto& map = pack->houseMap[0];
  auto expect = [&](int r, int c, int kind, int shape, int order) {
    EXPECT_EQ(map[r][c].kind, kind) << r << "," << c;
    EXPECT_EQ(map[r][c].shape, shape) << r << "," << c;
    EXPECT_EQ(map[r][c].order, order) << r << "," << c;
  };
  // The riser in column 3 bends right in row 1, passes column 4, turns up in column 5 and becomes
  // the riser of row 2, with orders 0 to 4 along the way.
  expect(0, 3, 2, 1, 0);
  expect(1, 3, 0, 4, 1);
  expect(1, 4, 0, 2, 2);
  expect(1, 5, 0, 6, 3);
  expect(2, 5, 2, 1, 4);
  EXPECT_EQ(map[0][1].kind, 1);
  EXPECT_EQ(map[1][1].shape, 0);
}

class PackCache : public TempDataDir {};

TEST_F(PackCache, FirstLoadCreatesTheFileAndLaterLoadsReadIt) {
  auto first = loadPack(0);
  ASSERT_TRUE(std::filesystem::exists(path("lp0.lev")));
  EXPECT_EQ(std::filesystem::file_size(path("lp0.lev")), kPackRecordSize);
  auto second = loadPack(0);
  EXPECT_TRUE(sameBytes(*first, *second));
  EXPECT_EQ(packFilePath(12), dir_ + "/lp12.lev");
}

TEST_F(PackCache, EmptyFilesAreRegeneratedAndShortFilesReadWithAZeroTail) {
  { std::ofstream(path("lp5.lev"), std::ios::binary); }
  auto five = loadPack(5);
  EXPECT_EQ(std::filesystem::file_size(path("lp5.lev")), kPackRecordSize);
  // Six systems show that the record was really generated for pack 5, not left as zeros.
  EXPECT_EQ(five->systemCount, 6);

  auto full = generatePackWithSeed(3, 8);
  {
    // The enclosing block closes the stream, so the 1000 bytes are on disk before loadPack reads
    // them.
    std::ofstream out(path("lp3.lev"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(full.get()), 1000);
  }
  auto shortOne = loadPack(3);
  EXPECT_EQ(0, std::memcmp(shortOne.get(), full.get(), 1000));
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(shortOne.get());
  EXPECT_TRUE(std::all_of(bytes + 1000, bytes + kPackRecordSize, [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(std::filesystem::file_size(path("lp3.lev")), 1000u);  // a cached file is never rewritten
}

TEST_F(PackCache, AnUnwritableFolderStillGivesARecord) {
  // A folder of that name can be neither read nor written as a file, so the record has to come
  // from the generator alone.
  std::filesystem::create_directory(path("lp7.lev"));  // the cache name is taken by a folder
  auto seven = loadPack(7);
  ASSERT_TRUE(seven);
  EXPECT_EQ(seven->packNumber, 7);
  EXPECT_TRUE(std::filesystem::is_directory(path("lp7.lev")));
}

}  // namespace

// A pack (house): the seeds and sizes of its 49 levels, the house map the pack map draws each system's
// line on, and one colour per system. Generated once per pack and cached in "lp<p>.lev".
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

static_assert(std::endian::native == std::endian::little, "records are stored little-endian byte for byte");

constexpr int kSystemsPerPack = 7;
constexpr int kLevelsPerSystem = 7;
constexpr int kMapRows = 15;
constexpr int kMapColumns = 8;
constexpr int kPackCount = 512;

struct LevelEntry {
  std::uint32_t seed;       // what the board generator seeds rand() with
  std::uint8_t columns;     // width of the region where ends are placed, 3..10
  std::uint8_t rows;        // height of that region, 3..12
  std::uint8_t ends;        // ends to place, 1..60 (0 reads as 10)
  std::uint8_t nightmare;   // 1 for a wrap-around level
};
static_assert(sizeof(LevelEntry) == 8);
static_assert(offsetof(LevelEntry, columns) == 4 && offsetof(LevelEntry, rows) == 5);
static_assert(offsetof(LevelEntry, ends) == 6 && offsetof(LevelEntry, nightmare) == 7);

// Shapes of a system's line in a map cell.
enum MapShape : std::uint8_t {
  kMapNone = 0,
  kMapVertical = 1,
  kMapHorizontal = 2,
  kMapLeftRunUp = 3,    // ends a leftward run and turns up
  kMapUpRunRight = 4,   // comes up from below and opens a run to the right
  kMapUpRunLeft = 5,    // comes up from below and opens a run to the left
  kMapRightRunUp = 6,   // ends a rightward run and turns up
};

struct MapCell {
  std::uint8_t kind;        // even rows: 1 plain, 2 where the riser passes; odd rows 0
  std::uint8_t shape;       // MapShape
  std::uint8_t order;       // position along the line from its start in row 0
  std::uint8_t reserved[3];
};
static_assert(sizeof(MapCell) == 6);

struct PackRecord {
  std::uint16_t packNumber;                                   // 0 when made for a number >= 512
  std::uint8_t reserved2[2];
  LevelEntry levels[kSystemsPerPack][kLevelsPerSystem];       // [system][level]
  MapCell houseMap[kSystemsPerPack][kMapRows][kMapColumns];   // [system][row][column]; row 0 the ground
  std::uint8_t systemColour[kSystemsPerPack][3];              // red, green, blue
  std::uint8_t reserved5457;
  std::uint8_t systemCount;                                   // min(p, 6) + 1
  std::uint8_t reserved5459;
};
constexpr std::size_t kPackRecordSize = 5460;
static_assert(sizeof(PackRecord) == kPackRecordSize);
static_assert(offsetof(PackRecord, levels) == 4);
static_assert(offsetof(PackRecord, houseMap) == 396);
static_assert(offsetof(PackRecord, systemColour) == 5436);
static_assert(offsetof(PackRecord, systemCount) == 5458);

// The colour of each system, the same in every pack.
extern const std::uint8_t kSystemColours[kSystemsPerPack][3];

// The level entry of (system, level), indices bounded to 0..6.
const LevelEntry& levelEntry(const PackRecord& pack, int system, int level);

// "lp<p>.lev" in the writable folder.
std::string packFilePath(int p);

// The cached record of pack p, generated and cached on first use. Never fails: an unwritable folder
// only means the next call generates again.
std::unique_ptr<PackRecord> loadPack(int p);

// A new record for pack p, with rand() seeded from the clock.
std::unique_ptr<PackRecord> generatePack(int p);
// The same with srand(seed) in place of the clock (flumo-tool, tests).
std::unique_ptr<PackRecord> generatePackWithSeed(int p, unsigned seed);

// The pack loader: a cached "lp<p>.lev" of any content, and levels built from its entries the
// way the puzzle scene builds them.
#include "fuzz_support.h"
#include "model/board.h"
#include "packs/pack_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::dataDir();
  if (size == 0 || size > kPackRecordSize) return 0;  // those are regenerated, not read
  fuzz::putFile(packFilePath(7), data, size);
  std::unique_ptr<PackRecord> pack = loadPack(7);
  FUZZ_CHECK(pack);
  // One level of every system (which one, the input's last byte says): a run stays quick.
  const int level = data[size - 1] % kLevelsPerSystem;
  for (int system = 0; system < kSystemsPerPack; ++system) {
    Board board;
    board.Generate(levelEntry(*pack, system, level));
    board.TraceOn();
    (void)board.testCompletion();
    FUZZ_CHECK(board.getStarsCount() >= 0 && board.getStarsCount() <= 5);
  }
  return 0;
}

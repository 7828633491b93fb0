// How the scene benchmarks set a scene up: the headless harness at a frame size and renderer with
// the bucket the game would take, and a full 10 x 12 board of a system to open the puzzle on.
#pragma once
#include <cstdint>
#include <string>

#include "app/asset_bucket.h"
#include "core/prefs.h"
#include "engine/io/file_io.h"
#include "engine/testing/test_harness.h"
#include "packs/pack_record.h"

namespace bench {

// The built assets, the tests' fixed clock, and the frame, bucket and renderer given.
inline engine::HarnessOptions harnessOptionsAt(int width, int height, const std::string& renderer) {
  engine::HarnessOptions o;
  o.frameWidth = width;
  o.frameHeight = height;
  const AssetBucket bucket = assetBucketForWidth(width);
  o.bucket = bucket.folder;
  o.contentScale = bucket.scale;
  o.assetsRoot = FLUMO_BINARY_DIR "/assets";
  o.clockEpoch = 1'700'000'000;
  o.renderer = renderer;
  return o;
}

// Pack 6 has all seven systems; level 3 of `system` is rewritten as a full board of 60 ends and
// made the player's current level (prefsCrypted must hold a record).
inline void makeFullBoardCurrent(int system) {
  auto pack = generatePack(6);
  LevelEntry& e = pack->levels[system][3];
  e.seed = 20201 + static_cast<std::uint32_t>(system);
  e.columns = 10;
  e.rows = 12;
  e.ends = 60;
  e.nightmare = 0;
  engine::writeFileAtomically(packFilePath(6), pack.get(), sizeof(PackRecord));
  prefsCrypted->currentPack = 6;
  prefsCrypted->currentSystem = static_cast<std::uint16_t>(system);
  prefsCrypted->currentLevel = 3;
  prefsCrypted->packOpen[6] = 1;
}

}  // namespace bench

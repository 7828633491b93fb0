// The progress record: first launch, the file round trip, unreadable files, the one-time undo step,
// failed saves and the cloud choice.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "core/prefs.h"
#include "engine/base/log.h"
#include "engine/base/xxtea.h"
#include "temp_data_dir.h"

namespace {

// Drives the progress record through its saved forms and compares whole records byte for byte, so
// reserved bytes count too. Tests that touch files run in a fresh folder from TempDataDir. They
// save with saveCryptedSettings or put raw bytes down with writeFile, then read back through
// loadCryptedSettings, which gives the game a record even from a bad file, or loadPrefsFile, which
// also reports why a file was refused. The cloud-choice and index tests need only records in
// memory, while the adoption test also sets the global prefsCrypted and clears it at the end.
class Prefs : public TempDataDir {
 protected:
  void writeFile(const engine::Bytes& bytes) {
    ASSERT_TRUE(engine::writeFileAtomically(prefsFilePath(), bytes));
  }
  // A record with every field and most reserved bytes non-zero.
  static prefsCryptedType busyRecord() {
    prefsCryptedType r;
    auto* p = reinterpret_cast<std::uint8_t*>(&r);
    // The multiplier 31 is odd, so the pattern runs through all 256 byte values before repeating,
    // and a shifted or dropped field shows up in memcmp.
    for (std::size_t i = 0; i < sizeof r; ++i) p[i] = static_cast<std::uint8_t>(i * 31 + 7);
    r.magic = kPrefsMagic;
    // With the flag left at another value, loading could rewrite undoLimit to 1024 and the round
    // trip would no longer be byte for byte.
    r.undoLimitSet = 1;
    return r;
  }
};

TEST_F(Prefs, FirstLaunchGivesTheDefaultRecordAndSavesA1316ByteFile) {
  auto r = loadCryptedSettings();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->recordVersion, 1);
  EXPECT_EQ(r->packOpen[0], 1);
  EXPECT_EQ(r->packOpen[1], 0);
  EXPECT_EQ(r->currentPack, 0);
  EXPECT_EQ(r->currentSystem, 0);
  EXPECT_EQ(r->currentLevel, 0);
  EXPECT_EQ(r->coins, 0u);
  EXPECT_EQ(r->magic, kPrefsMagic);
  EXPECT_EQ(r->undoLimit, 1024);
  EXPECT_EQ(r->undoLimitSet, 1);
  // Every other byte is zero.
  prefsCryptedType expected;
  // Clearing the whole struct first makes padding and reserved bytes zero as well, which the
  // memcmp below relies on.
  std::memset(&expected, 0, sizeof expected);
  expected.recordVersion = 1;
  expected.packOpen[0] = 1;
  expected.magic = kPrefsMagic;
  expected.undoLimit = 1024;
  expected.undoLimitSet = 1;
  EXPECT_EQ(0, std::memcmp(r.get(), &expected, sizeof expected));

  EXPECT_TRUE(saveCryptedSettings(*r));
  // The file is the 1312-byte record plus one 4-byte length word added before enciphering: 1316
  // bytes.
  EXPECT_EQ(std::filesystem::file_size(prefsFilePath()), kPrefsFileSize);
}

TEST_F(Prefs, SaveThenLoadKeepsAll1312Bytes) {
  prefsCryptedType r = busyRecord();
  ASSERT_TRUE(saveCryptedSettings(r));
  auto back = loadCryptedSettings();
  EXPECT_EQ(0, std::memcmp(back.get(), &r, sizeof r));

  // The cloud form carries the very bytes of the file, and loads the same way.
  std::size_t length = 0;
  engine::Bytes cloud = saveCryptedSettings(r, length);
  EXPECT_EQ(length, kPrefsFileSize);
  // The same record and key give the same bytes each time, so the cloud copy can be compared
  // directly with the file.
  EXPECT_EQ(cloud, *engine::readWholeFile(prefsFilePath()));
  auto fromCloud = loadCryptedSettings(cloud.data(), cloud.size());
  EXPECT_EQ(0, std::memcmp(fromCloud.get(), &r, sizeof r));
}

TEST_F(Prefs, UnreadableFilesGiveADefaultRecord) {
  prefsCryptedType r = busyRecord();
  engine::Bytes otherKey = encipherPrefs(r, "Red kettle at dusk");
  engine::Bytes truncated = encipherPrefs(r, prefsKeyPhrase());
  // This leaves 1315 bytes, which is not a whole number of 4-byte words, so the size check refuses
  // it before deciphering matters.
  truncated.pop_back();
  engine::Bytes garbage(kPrefsFileSize);
  // The garbage has exactly the right size, so it gets past the size check and has to be caught by
  // deciphering.
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 13 + 5);
  prefsCryptedType noMagic = r;
  noMagic.magic = 12345;
  struct Case {
    const char* what;
    engine::Bytes bytes;
    PrefsLoadStatus status;
  };
  // The cases separate the stages of loading. Cutting three more bytes from the truncated file
  // gives 1312, whole words again, so it fails only when deciphered. The last case has 1320 bytes,
  // also whole words, but is too long for a record. The wrong magic is enciphered with the right
  // key, so only the check of the deciphered record can refuse it.
  const Case cases[] = {
      {"empty", {}, PrefsLoadStatus::EmptyFile},
      {"another key", otherKey, PrefsLoadStatus::Undecipherable},
      {"truncated", truncated, PrefsLoadStatus::BadSize},
      {"cut to whole words", engine::Bytes(truncated.begin(), truncated.end() - 3), PrefsLoadStatus::Undecipherable},
      {"garbage", garbage, PrefsLoadStatus::Undecipherable},
      {"wrong magic", encipherPrefs(noMagic, prefsKeyPhrase()), PrefsLoadStatus::WrongMagic},
      {"longer than a record", engine::Bytes(kPrefsFileSize + 4, 7), PrefsLoadStatus::BadSize},
  };
  prefsCryptedType fresh = defaultPrefsRecord();
  // Loading applies the one-time undo step to the default record too, so the expected record must
  // carry its result.
  fresh.undoLimit = 1024;
  fresh.undoLimitSet = 1;
  for (const Case& c : cases) {
    // Writing the bytes directly, not through saveCryptedSettings, means no backup is made, so the
    // game's loader has only the default to fall back on.
    writeFile(c.bytes);
    PrefsLoadResult result = loadPrefsFile(prefsFilePath());
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_EQ(0, std::memcmp(result.record.get(), &fresh, sizeof fresh)) << c.what;
    auto viaGame = loadCryptedSettings();
    EXPECT_EQ(0, std::memcmp(viaGame.get(), &fresh, sizeof fresh)) << c.what;
  }
  std::filesystem::remove(prefsFilePath());
  // A missing file has a status of its own, apart from the empty file in the table.
  EXPECT_EQ(loadPrefsFile(prefsFilePath()).status, PrefsLoadStatus::NoFile);
}

TEST_F(Prefs, ADamagedFileFallsBackToThePreviousGoodVersion) {
  engine::setLogCapture(true);
  engine::setLogQuiet(true);
  prefsCryptedType first = busyRecord(), second = busyRecord();
  first.coins = 35;
  second.coins = 72;
  ASSERT_TRUE(saveCryptedSettings(first));
  EXPECT_FALSE(std::filesystem::exists(prefsBackupPath()));  // nothing good to keep yet
  ASSERT_TRUE(saveCryptedSettings(second));
  ASSERT_TRUE(std::filesystem::exists(prefsBackupPath()));
  EXPECT_EQ(loadCryptedSettings()->coins, 72u);

  // One flipped bit: the file no longer deciphers, and the previous version stands in, with a line.
  engine::Bytes damaged = *engine::readWholeFile(prefsFilePath());
  damaged[100] ^= 0x10;
  writeFile(damaged);
  engine::clearCapturedLog();
  EXPECT_EQ(loadCryptedSettings()->coins, 35u);
  EXPECT_NE(engine::capturedLog().find("prefs.ext.bak"), std::string::npos);
  // The damaged file itself is kept aside, not left to be replaced.
  EXPECT_EQ(loadPrefsFile(prefsFilePath()).status, PrefsLoadStatus::NoFile);

  // Saving over the damaged file keeps the good backup instead of copying the damage into it.
  prefsCryptedType third = busyRecord();
  third.coins = 80;
  ASSERT_TRUE(saveCryptedSettings(third));
  EXPECT_EQ(loadPrefsFile(prefsBackupPath()).record->coins, 35u);
  EXPECT_EQ(loadCryptedSettings()->coins, 80u);

  // A missing file is a fresh start, not damage: the backup is not brought back.
  std::filesystem::remove(prefsFilePath());
  EXPECT_EQ(loadCryptedSettings()->coins, 0u);
  engine::setLogQuiet(false);
  engine::setLogCapture(false);
}

TEST_F(Prefs, ShortPlaintextWithMagicIsAcceptedWithAZeroTail) {
  prefsCryptedType r = busyRecord();
  // The magic sits at offset 1044 and takes 4 bytes, which gives 1048.
  const std::size_t shortLength = 1048;  // up to and including magic
  engine::Bytes bytes = engine::xxteaEncrypt(&r, shortLength, engine::xxteaKeyFromPhrase(prefsKeyPhrase()));
  auto back = loadCryptedSettings(bytes.data(), bytes.size());
  EXPECT_EQ(0, std::memcmp(back.get(), &r, shortLength));
  EXPECT_EQ(back->score, 0u);
  EXPECT_EQ(back->lastBonusTime, 0u);
  // undoLimitSet was in the missing tail, so the one-time step ran.
  EXPECT_EQ(back->undoLimit, 1024);
  EXPECT_EQ(back->undoLimitSet, 1);
  const auto* tail = reinterpret_cast<const std::uint8_t*>(back.get());
  for (std::size_t i = shortLength; i < sizeof r; ++i) {
    // The undo step writes undoLimit and its flag, bytes 1076 to 1078, so these are left out of
    // the zero check.
    bool undoBytes = i >= offsetof(prefsCryptedType, undoLimit) && i <= offsetof(prefsCryptedType, undoLimitSet);
    if (!undoBytes) {
      ASSERT_EQ(tail[i], 0) << i;
    }
  }
}

TEST_F(Prefs, TheOneTimeUndoStepRunsOnlyOnce) {
  prefsCryptedType r = defaultPrefsRecord();
  r.undoLimit = 7;
  r.undoLimitSet = 1;
  ASSERT_TRUE(saveCryptedSettings(r));
  // The flag is already 1, so the stored limit of 7 must survive loading.
  EXPECT_EQ(loadCryptedSettings()->undoLimit, 7);
  r.undoLimitSet = 0;
  ASSERT_TRUE(saveCryptedSettings(r));
  auto stepped = loadCryptedSettings();
  // With the flag at 0 the step replaces the stored 7, and it sets the flag so that the next load
  // leaves the limit alone.
  EXPECT_EQ(stepped->undoLimit, 1024);
  EXPECT_EQ(stepped->undoLimitSet, 1);
}

TEST_F(Prefs, AFailedSaveLeavesThePreviousFileLoadable) {
  engine::setLogCapture(true);
  engine::setLogQuiet(true);
  prefsCryptedType before = busyRecord();
  ASSERT_TRUE(saveCryptedSettings(before));
  prefsCryptedType after = before;
  after.coins = 999;

  // The temporary file cannot be made (its name is taken by a folder): the write fails midway.
  std::string blocker = prefsFilePath() + ".tmp-" + std::to_string(::getpid());
  // The name has to match the one the atomic writer builds from the target path and the process
  // id; otherwise the save would succeed.
  ASSERT_TRUE(std::filesystem::create_directory(blocker));
  engine::clearCapturedLog();
  EXPECT_FALSE(saveCryptedSettings(after));
  EXPECT_NE(engine::capturedLog().find("FLUMO"), std::string::npos);
  EXPECT_EQ(loadCryptedSettings()->coins, before.coins);
  std::filesystem::remove(blocker);

  // A folder that refuses writes (only meaningful when not running as root).
  if (::geteuid() != 0) {
    ::chmod(dir_.c_str(), 0555);
    // Without write permission on the folder no new file can be created in it, though the existing
    // one can still be read.
    EXPECT_FALSE(saveCryptedSettings(after));
    ::chmod(dir_.c_str(), 0755);
    EXPECT_EQ(loadCryptedSettings()->coins, before.coins);
  }

  // "prefs.ext" replaced by a folder: the save fails quietly and loading still gives a record.
  std::filesystem::remove(prefsFilePath());
  std::filesystem::create_directory(prefsFilePath());
  EXPECT_FALSE(saveCryptedSettings(after));
  // The failed save must not remove the folder to make room for its file.
  EXPECT_TRUE(std::filesystem::is_directory(prefsFilePath()));
  // Only the magic is checked, since either the backup or a default record would do here.
  EXPECT_EQ(loadCryptedSettings()->magic, kPrefsMagic);
  engine::setLogQuiet(false);
  engine::setLogCapture(false);
}

prefsCryptedType withPacks(std::initializer_list<int> open, int system, int level, int pack = 0) {
  prefsCryptedType r = defaultPrefsRecord();
  r.currentPack = static_cast<std::uint16_t>(pack);
  // The default record opens pack 0, so it is closed first and the list alone decides which packs
  // are open.
  r.packOpen[0] = 0;
  for (int p : open) r.packOpen[p] = 1;
  r.currentSystem = static_cast<std::uint16_t>(system);
  r.currentLevel = static_cast<std::uint16_t>(level);
  return r;
}

TEST(CloudChoice, FollowsTheOpenPacksThenThePosition) {
  struct Case {
    const char* what;
    prefsCryptedType local, cloud;
    bool cloudWins;
  };
  // For equal packs, system 1 level 2 is 1 * 7 + 2 = 9 and loses to system 2 level 0, which is 14.
  // A tie keeps the local record. In the gap case a plain count of open packs would tie at two
  // each and let the cloud win on position, 1 against 0.
  const Case cases[] = {
      {"local has more packs", withPacks({0, 1, 2}, 0, 0), withPacks({0, 1}, 6, 6), false},
      {"same packs, cloud further", withPacks({0, 1, 2, 3}, 1, 2), withPacks({0, 1, 2, 3}, 2, 0), true},
      {"same packs, same position", withPacks({0, 1}, 1, 2), withPacks({0, 1}, 1, 2), false},
      {"same packs, local further", withPacks({0, 1}, 3, 0), withPacks({0, 1}, 2, 6), false},
      {"cloud has more packs", withPacks({0}, 6, 6), withPacks({0, 1}, 0, 0), true},
      // The walk stops at the first pack closed in both: pack 5 beyond the gap is never counted.
      {"walk stops at a gap", withPacks({0, 1}, 0, 0), withPacks({0, 5}, 0, 1), false},
      // The position is (pack, system * 7 + level), the pack first.
      {"local moved on to the next house", withPacks({0, 1}, 0, 0, 1), withPacks({0, 1}, 0, 6, 0), false},
      {"cloud in a later house", withPacks({0, 1, 2}, 6, 6, 1), withPacks({0, 1, 2}, 0, 0, 2), true},
      {"same pack, cloud further", withPacks({0, 1}, 0, 3, 1), withPacks({0, 1}, 0, 4, 1), true},
      {"full tie", withPacks({0, 1}, 2, 5, 1), withPacks({0, 1}, 2, 5, 1), false},
  };
  for (const Case& c : cases) EXPECT_EQ(cloudCopyWins(c.local, c.cloud), c.cloudWins) << c.what;
}

TEST_F(Prefs, AWinningCloudCopyReplacesTheRecordAndIsSaved) {
  prefsCrypted = std::make_unique<prefsCryptedType>(withPacks({0}, 0, 3));
  // Level 1 is behind the local level 3, so the copy is refused, the record stays and no file is
  // written.
  EXPECT_FALSE(adoptCloudCopy(std::make_unique<prefsCryptedType>(withPacks({0}, 0, 1))));
  EXPECT_EQ(prefsCrypted->currentLevel, 3);
  EXPECT_FALSE(std::filesystem::exists(prefsFilePath()));

  EXPECT_TRUE(adoptCloudCopy(std::make_unique<prefsCryptedType>(withPacks({0, 1}, 0, 1))));
  EXPECT_EQ(prefsCrypted->packOpen[1], 1);
  // Reading the file again shows that the adopted record was saved, not just swapped in memory.
  EXPECT_EQ(loadCryptedSettings()->packOpen[1], 1);
  // The record is global, so it is dropped here to keep it out of later tests.
  prefsCrypted.reset();
}

TEST(PrefsIndices, AreBoundedBeforeUse) {
  prefsCryptedType r = defaultPrefsRecord();
  // The values are far past the tables, as a damaged or foreign record could hold, and each is cut
  // to its highest allowed index.
  r.currentPack = 40000;
  r.currentSystem = 9;
  r.currentLevel = 300;
  EXPECT_EQ(checkedPack(r), 511);
  EXPECT_EQ(checkedSystem(r), 6);
  EXPECT_EQ(checkedLevel(r), 7);
  EXPECT_EQ(checkedEntryLevel(r), 6);
  r.currentPack = 12;
  r.currentSystem = 3;
  r.currentLevel = 7;
  EXPECT_EQ(checkedPack(r), 12);
  EXPECT_EQ(checkedSystem(r), 3);
  EXPECT_EQ(checkedLevel(r), 7);
  // A stored level of 7 is valid as progress, but the entry level stops at 6, the last of seven
  // levels counted from 0.
  EXPECT_EQ(checkedEntryLevel(r), 6);
}

}  // namespace

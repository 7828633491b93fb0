// The progress record loader: enciphered bytes from the file or a cloud copy. Half the inputs are
// enciphered first, so that the fuzzer also reaches what comes after a good length word.
#include <cstring>

#include "core/prefs.h"
#include "engine/base/xxtea.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::dataDir();
  if (size == 0) return 0;
  engine::Bytes input(data + 1, data + size);
  if (data[0] & 1) input = engine::xxteaEncrypt(input.data(), input.size(), engine::xxteaKeyFromPhrase(prefsKeyPhrase()));

  PrefsLoadResult loaded = decipherPrefs(input.data(), input.size());
  FUZZ_CHECK(loaded.record);
  const prefsCryptedType& r = *loaded.record;
  FUZZ_CHECK(r.magic == kPrefsMagic);  // anything else became a default record
  FUZZ_CHECK(r.undoLimitSet != 0);  // the one-time step has run
  FUZZ_CHECK(checkedPack(r) <= 511 && checkedSystem(r) <= 6 && checkedLevel(r) <= 7 && checkedEntryLevel(r) <= 6);
  // What loads saves back to the same record.
  engine::Bytes again = encipherPrefs(r, prefsKeyPhrase());
  FUZZ_CHECK(again.size() == kPrefsFileSize);
  PrefsLoadResult back = decipherPrefs(again.data(), again.size());
  FUZZ_CHECK(back.status == PrefsLoadStatus::Loaded && std::memcmp(back.record.get(), &r, sizeof r) == 0);
  // And through the file, as the game reads it at launch.
  fuzz::putFile(prefsFilePath(), input.data(), input.size());
  auto fromFile = loadCryptedSettings();
  fuzz::removeDamagedCopies();
  FUZZ_CHECK(fromFile && fromFile->magic == kPrefsMagic);
  (void)cloudCopyWins(*fromFile, r);
  return 0;
}

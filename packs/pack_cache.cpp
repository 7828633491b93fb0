// The pack cache: "lp<p>.lev" in the writable folder, written once when a pack is first needed.
#include <cstring>

#include "engine/io/data_folder.h"
#include "engine/io/file_io.h"
#include "packs/pack_record.h"

std::string packFilePath(int p) { return engine::writablePath() + "lp" + std::to_string(p) + ".lev"; }

std::unique_ptr<PackRecord> loadPack(int p) {
  std::string path = packFilePath(p);
  // A pack file is a fixed record: a larger one is not ours and is generated anew.
  engine::FileRead file = engine::readFile(path, sizeof(PackRecord));
  if (file.status == engine::ReadStatus::Ok && !file.bytes.empty()) {
    auto pack = std::make_unique<PackRecord>();
    std::memset(pack.get(), 0, sizeof *pack);
    std::memcpy(pack.get(), file.bytes.data(), file.bytes.size() < sizeof *pack ? file.bytes.size() : sizeof *pack);
    return pack;
  }
  // The player's levels are in it: one that is there but cannot be read is not replaced, and the
  // folder keeps everything else as it is too (the record's levels point into this pack).
  if (file.status == engine::ReadStatus::Failed) engine::reportReadFailure(path, file.why);
  auto pack = generatePack(p);
  // A failed write logs its own line; the generated record is used all the same.
  engine::writeFileAtomically(path, pack.get(), sizeof *pack);
  return pack;
}

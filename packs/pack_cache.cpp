// The pack cache: "lp<p>.lev" in the writable folder, written once when a pack is first needed.
#include <cstring>

#include "engine/io/file_io.h"
#include "packs/pack_record.h"

std::string packFilePath(int p) { return engine::writablePath() + "lp" + std::to_string(p) + ".lev"; }

std::unique_ptr<PackRecord> loadPack(int p) {
  std::string path = packFilePath(p);
  // A pack file is a fixed record: a larger one is not ours and is generated anew.
  if (auto bytes = engine::readWholeFile(path, sizeof(PackRecord)); bytes && !bytes->empty()) {
    auto pack = std::make_unique<PackRecord>();
    std::memset(pack.get(), 0, sizeof *pack);
    std::memcpy(pack.get(), bytes->data(), bytes->size() < sizeof *pack ? bytes->size() : sizeof *pack);
    return pack;
  }
  auto pack = generatePack(p);
  // A failed write logs its own line; the generated record is used all the same.
  engine::writeFileAtomically(path, pack.get(), sizeof *pack);
  return pack;
}

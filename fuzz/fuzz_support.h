// What every harness shares: a private writable folder (in memory where the machine has one, so
// the atomic writes' flushes cost nothing) and a quiet log.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/io/file_io.h"
#include "engine/base/log.h"

namespace fuzz {

inline const std::string& dataDir() {
  static const std::string dir = [] {
    const bool shm = ::access("/dev/shm", W_OK) == 0;
    std::string pattern = std::string(shm ? "/dev/shm" : "/tmp") + "/flumo-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    engine::setWritablePath(pattern);
    engine::setLogQuiet(true);
    std::atexit([] { std::filesystem::remove_all(engine::writablePath()); });
    return engine::writablePath();
  }();
  return dir;
}

// A damaged file is set aside at every load: clear them, or the folder fills up run by run.
inline void removeDamagedCopies() {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dataDir(), ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().find(".damaged-") != std::string::npos) std::filesystem::remove(it->path(), ec);
}

// Puts the input where a loader expects its file (a plain write: the loader is what is tested).
inline void putFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

// A broken promise of the code under test: the fuzzer reports it as a crash with this input.
#define FUZZ_CHECK(cond)                                                            \
  do {                                                                              \
    if (!(cond)) {                                                                  \
      std::fprintf(stderr, "check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)

}  // namespace fuzz

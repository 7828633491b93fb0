// Whole-file reads and atomic whole-file writes, and the writable data directory.
// Every file the game writes goes through writeFileAtomically: a crash or a full disk
// leaves either the old file or the new one, never half of either.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

using Bytes = std::vector<std::uint8_t>;

// The whole file, or nothing when it is missing or unreadable.
std::optional<Bytes> readWholeFile(const std::string& path);

// Writes to "<path>.tmp-<pid>" in the same folder, flushes it to disk, renames it over path.
// Returns false (and leaves the old file untouched) on any failure; logs one "FLUMO" line.
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size);
inline bool writeFileAtomically(const std::string& path, const Bytes& bytes) {
  return writeFileAtomically(path, bytes.data(), bytes.size());
}

// The writable folder, always ending in '/'. Set once at start (--data-dir, FLUMO_DATA_DIR,
// else $XDG_DATA_HOME/flumo/ or ~/.local/share/flumo/); created when missing.
const std::string& writablePath();
void setWritablePath(const std::string& dir);
// The default choice above, without command-line options.
std::string defaultWritablePath();

// Creates a folder and its parents; true when it exists afterwards.
bool makeDirectories(const std::string& dir);

}  // namespace engine

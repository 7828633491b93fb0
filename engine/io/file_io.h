// Whole-file reads and atomic whole-file writes, and the writable data directory.
// Every file the game writes goes through writeFileAtomically: a crash or a full disk
// leaves either the old file or the new one, never half of either.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/bytes.h"

namespace engine {

// No reader takes more than this unless it names a smaller bound of its own.
constexpr std::size_t kMaxReadBytes = std::size_t{64} << 20;
// Bounds for text the game reads: scripts, fonts, sprite sheets, settings.
constexpr std::size_t kMaxTextBytes = std::size_t{4} << 20;

enum class ReadStatus { Ok, Missing, TooLarge, Failed };
struct FileRead {
  ReadStatus status = ReadStatus::Missing;
  Bytes bytes;      // the whole file when Ok
  std::string why;  // when Failed: what stood in the way ("Permission denied", "it is a FIFO")
};
// The whole file if it holds at most maxBytes, refused by its size before a byte is read.
// Missing only when nothing is there; anything that is there but not a readable regular file
// (a folder, a FIFO, a device, no permission, an I/O error) is Failed. Never blocks.
FileRead readFile(const std::string& path, std::size_t maxBytes);

// Opens path as a regular file and nothing else: without blocking (a FIFO or a device in its
// place is refused, not waited on), then made blocking again for the reads and writes. With a
// writing flag, a held data folder refuses too. -1 with the reason in *why otherwise.
int openRegularFile(const std::string& path, int flags, unsigned mode = 0644, std::string* why = nullptr);

// A run can list every file it opens for reading, a path a line, into the file named by the
// environment variable FLUMO_FILES_OPENED (or set here; "" stops): the browser build's packer runs
// the game to its first frames so to learn which files must download before it starts.
// openRegularFile reports its own opens; code that opens files through other libraries (sounds,
// fonts) reports them with noteFileOpened.
void setOpenedFilesLog(const std::string& logPath);
void noteFileOpened(const std::string& path);
// The same as an optional: nothing when missing, unreadable or too large (one "FLUMO" line then).
std::optional<Bytes> readWholeFile(const std::string& path, std::size_t maxBytes = kMaxReadBytes);

// Replaces path atomically: writes "<target>.tmp-<pid>" in the target's folder, flushes it to
// disk and renames it over the target. A symbolic link is followed and its target replaced; a
// target that exists and is not a regular file (a folder, a FIFO, a device) is refused unwritten.
// Returns false (the old file untouched) on any failure, logs one "FLUMO" line, and puts the
// reason in *why when asked. mode is the new file's permissions (0600 for a secret).
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, std::string* why = nullptr,
                         unsigned mode = 0644);
inline bool writeFileAtomically(const std::string& path, const Bytes& bytes, std::string* why = nullptr) {
  return writeFileAtomically(path, bytes.data(), bytes.size(), why);
}

// Removes the temporary files ("*.tmp-<pid>") that a killed process left in dir: those of a
// process no longer running, and any older than a minute. Returns how many went.
int removeStaleTempFiles(const std::string& dir);

// Called after every successful writeFileAtomically and for notifyFileChanged (the browser build
// persists its storage from here); null for none.
using FileChangedHook = void (*)(const std::string& path);
void setFileChangedHook(FileChangedHook hook);
// For writers that change a file in place (appends).
void notifyFileChanged(const std::string& path);

// The writable folder, always ending in '/'. Set once at start (--data-dir, FLUMO_DATA_DIR,
// else $XDG_DATA_HOME/flumo/ or ~/.local/share/flumo/); created when missing.
const std::string& writablePath();
void setWritablePath(const std::string& dir);
// The default choice above, without command-line options.
std::string defaultWritablePath();

// Creates a folder and its parents; true when it exists afterwards.
bool makeDirectories(const std::string& dir);

}  // namespace engine

// Files written where a command line says (a tour's folder, a recorded session): the place is
// checked before any work, so a long run never ends in a failed write, and every output is
// replaced by name: a temporary file made new beside it, flushed, then renamed over the name. A
// symbolic link planted as an output name is itself replaced; its target is never written.
#pragma once
#include <cstddef>
#include <string>

namespace engine {

// True when dir is a folder a file can be written in: a small probe file is made, written,
// flushed and removed. Otherwise false with the reason in *why.
bool checkOutputFolder(const std::string& dir, std::string* why);
// The same for the folder of an output file (the working folder for a bare name), and false
// when the name itself is a folder.
bool checkOutputFile(const std::string& path, std::string* why);

// A new temporary file beside path ("<path>.tmp-<pid>", as the game's own saves name theirs, so
// a killed run's leftovers are cleared the same way), opened for writing; -1 with *why.
int createOutputTemp(const std::string& path, std::string* tempPath, std::string* why);
// Flushes and closes fd (a writer that closed it itself passes -1), then renames tempPath over
// path; on any failure the temporary file is removed and path is left as it was.
bool commitOutputTemp(int fd, const std::string& tempPath, const std::string& path, std::string* why);

// The whole file at once through the two calls above.
bool replaceOutputFile(const std::string& path, const void* data, std::size_t size, std::string* why);

}  // namespace engine

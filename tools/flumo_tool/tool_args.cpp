// Option parsing and checked file access for flumo-tool.
#include "tools/flumo_tool/tool_args.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace tool {

// Splits command words into options and plain arguments, checks numbers, and wraps file access so
// that failures surface as a ToolError naming the option, value or path. Args::parse accepts only
// the option names its caller lists, and need then insists on one of them being present.
Args Args::parse(const std::vector<std::string>& words, const std::vector<std::string>& known) {
  Args args;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w.rfind("--", 0) != 0) {
      args.positional.push_back(w);
      continue;
    }
    std::string name = w.substr(2);
    if (std::find(known.begin(), known.end(), name) == known.end()) throw ToolError("unknown option " + w);
    if (i + 1 >= words.size()) throw ToolError("option " + w + " needs a value");
    if (args.options.count(name)) throw ToolError("option " + w + " given twice");
    // The next word is the value whatever it looks like, even with leading dashes; ++i keeps it
    // from being read again.
    args.options[name] = words[++i];
  }
  return args;
}

// The reference points into options, so it must not outlive this Args object.
const std::string& Args::need(const std::string& name) const {
  auto it = options.find(name);
  if (it == options.end()) throw ToolError("missing option --" + name);
  return it->second;
}

std::int64_t parseNumber(const std::string& text, std::int64_t lo, std::int64_t hi, const std::string& what) {
  // strtoll alone would accept leading spaces, a plus sign and trailing text, so the characters
  // are checked first. A lone "-" needs its own test because all_of is true for an empty range.
  bool digits = !text.empty() && text.size() <= 19 &&
                std::all_of(text.begin() + (text[0] == '-' ? 1 : 0), text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                text != "-";
  if (!digits) throw ToolError(what + " must be a whole number, not \"" + text + "\"");
  errno = 0;
  long long v = std::strtoll(text.c_str(), nullptr, 10);
  // Nineteen digits can still overflow 64 bits, as 9999999999999999999 does, hence the ERANGE
  // test.
  if (errno == ERANGE || v < lo || v > hi)
    throw ToolError(what + " must be " + std::to_string(lo) + ".." + std::to_string(hi) + ", not " + text);
  return v;
}

engine::Bytes readInput(const std::string& path, std::size_t maxBytes, const std::string& what) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) throw ToolError(path + ": no such file");
  if (std::filesystem::is_directory(path, ec)) throw ToolError(path + " is a folder, not a file");
  engine::FileRead file = engine::readFile(path, maxBytes);
  if (file.status == engine::ReadStatus::TooLarge)
    throw ToolError(path + ": more than " + std::to_string(maxBytes) + " bytes, so not " + what);
  if (file.status != engine::ReadStatus::Ok) throw ToolError(path + ": cannot be read: " + file.why);
  return std::move(file.bytes);
}

engine::Bytes readInputOfSize(const std::string& path, std::size_t size, const std::string& what) {
  // Larger files already fail inside readInput, so the test below catches the shorter ones.
  engine::Bytes bytes = readInput(path, size, what);
  if (bytes.size() != size)
    throw ToolError(path + ": " + std::to_string(bytes.size()) + " bytes, but " + what + " has " +
                    std::to_string(size));
  return bytes;
}

void checkOutput(const std::string& path, std::size_t size) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) throw ToolError("cannot write " + path + ": no folder " + folder.string());
  // A file of our own beside the target says whether one can be made there, as the save will.
  const std::string probe = path + ".tmp-" + std::to_string(::getpid());
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw ToolError("cannot write " + path + ": " + std::strerror(errno));
  ::close(fd);
  ::unlink(probe.c_str());
  struct statvfs fs;
  if (::statvfs(folder.c_str(), &fs) == 0 && static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize < size + 4096)
    throw ToolError("cannot write " + path + ": the disk is full");
}

void writeOutput(const std::string& path, const void* data, std::size_t size) {
  std::string why;
  if (!engine::writeFileAtomically(path, data, size, &why)) throw ToolError("cannot write " + path + ": " + why);
}

}  // namespace tool

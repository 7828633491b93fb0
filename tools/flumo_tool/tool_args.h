// Command-line helpers of flumo-tool: options and numbers checked before anything is written, file
// reads and writes that fail with one clear message.
#pragma once
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/io/file_io.h"

namespace tool {

// Bad input: main prints "flumo-tool: <what>" and exits with status 1.
struct ToolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "--name value" options and plain arguments, in order.
struct Args {
  std::map<std::string, std::string> options;
  std::vector<std::string> positional;

  static Args parse(const std::vector<std::string>& words, const std::vector<std::string>& known);
  // The value of a required option.
  const std::string& need(const std::string& name) const;
};

// A whole decimal number within [lo, hi]; "what" names it in the message.
std::int64_t parseNumber(const std::string& text, std::int64_t lo, std::int64_t hi, const std::string& what);

// The whole file; ToolError when it is missing, a folder, unreadable or larger than maxBytes
// (then it cannot be "what", and is not read past the bound).
engine::Bytes readInput(const std::string& path, std::size_t maxBytes, const std::string& what);
// The same, insisting on an exact size.
engine::Bytes readInputOfSize(const std::string& path, std::size_t size, const std::string& what);
// Before any work: ToolError when a file of up to `size` bytes could not be written at path now
// (its folder missing, read-only or not ours to write, the disk full), so that no command runs
// for nothing.
void checkOutput(const std::string& path, std::size_t size);
// Replaces the file atomically (through a symbolic link, never over a folder, FIFO or device);
// ToolError with the reason when that fails (the old file stays as it was).
void writeOutput(const std::string& path, const void* data, std::size_t size);

}  // namespace tool

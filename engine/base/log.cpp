// Log sink: stderr, an optional file, and an in-memory capture for tests.
#include "engine/base/log.h"

#include <cstdarg>
#include <cstdio>

namespace engine {
namespace {

LogLevel gMinLevel = LogLevel::Debug;
std::FILE* gFile = nullptr;
bool gCapture = false;
bool gQuiet = false;
std::string gCaptured;

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "D";
    case LogLevel::Info: return "I";
    case LogLevel::Warn: return "W";
    case LogLevel::Error: return "E";
  }
  return "?";
}

}  // namespace

void logLine(LogLevel level, const char* fmt, ...) {
  if (level < gMinLevel) return;
  char buf[1024];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  if (!gQuiet) std::fprintf(stderr, "[%s] %s\n", levelName(level), buf);
  if (gFile) {
    std::fprintf(gFile, "[%s] %s\n", levelName(level), buf);
    std::fflush(gFile);
  }
  if (gCapture) {
    gCaptured += buf;
    gCaptured += '\n';
  }
}

void setLogLevel(LogLevel level) { gMinLevel = level; }

void setLogFile(const std::string& path) {
  if (gFile) std::fclose(gFile);
  gFile = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void setLogCapture(bool on) { gCapture = on; }
const std::string& capturedLog() { return gCaptured; }
void clearCapturedLog() { gCaptured.clear(); }
void setLogQuiet(bool quiet) { gQuiet = quiet; }

}  // namespace engine

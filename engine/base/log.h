// Levelled log lines to stderr, and to a file in the data directory when asked.
// Game lines carry their own "FLUMO" prefix; the engine adds only the level.
#pragma once
#include <string>

namespace engine {

enum class LogLevel { Debug, Info, Warn, Error };

// printf-style; one line per call, a newline is added.
void logLine(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
#define FLUMO_LOGD(...) ::engine::logLine(::engine::LogLevel::Debug, __VA_ARGS__)
#define FLUMO_LOGI(...) ::engine::logLine(::engine::LogLevel::Info, __VA_ARGS__)
#define FLUMO_LOGW(...) ::engine::logLine(::engine::LogLevel::Warn, __VA_ARGS__)
#define FLUMO_LOGE(...) ::engine::logLine(::engine::LogLevel::Error, __VA_ARGS__)

// Lines below this level are dropped (default Debug).
void setLogLevel(LogLevel level);
// Also append every line to this file ("" stops it).
void setLogFile(const std::string& path);

// Tests read what was logged: every line since the last clear, each ending in '\n'.
void setLogCapture(bool on);
const std::string& capturedLog();
void clearCapturedLog();
// Silences stderr (capture and the file still work); for tests that provoke errors on purpose.
void setLogQuiet(bool quiet);

}  // namespace engine

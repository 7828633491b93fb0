// One JSON object per line, written with a single append so lines never interleave or tear
// (a write that fails half-way is taken back).
#include "platform/local_analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/clock.h"
#include "engine/io/data_folder.h"
#include "engine/io/file_io.h"
#include "engine/base/log.h"

namespace platform {
namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0.
std::size_t utf8Length(const std::string& s, std::size_t i) {
  // The cast keeps bytes of 0x80 and above from turning negative where char is signed, which would
  // upset the shifts and range tests below.
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  // The lead byte gives the length: 0xC3 >> 5 is 6, so two bytes. A stray continuation byte such
  // as 0x80 matches no pattern and gives 0.
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  unsigned cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (byte(i + k) & 0x3F);
  // Smallest code point allowed for each length, indexed by n. The bytes C0 80 decode to 0, below
  // 0x80, so that overlong form is rejected, as are surrogates and values past 0x10FFFF.
  static const unsigned kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

std::string paramsObject(const AnalyticsParams& params) {
  std::string out = "{";
  for (const auto& [key, value] : params) {
    // Before the first pair out holds just the brace, so no comma leads; empty params give "{}".
    if (out.size() > 1) out += ',';
    out += jsonQuote(key) + ':' + jsonQuote(value);
  }
  return out + '}';
}

// Leaves the object open: each caller adds its fields and the closing brace. kind goes in
// unescaped, so it must hold nothing that JSON would need escaped.
std::string head(const char* kind) {
  return "{\"time\":" + std::to_string(engine::wallClockSeconds()) + ",\"kind\":\"" + kind + "\"";
}

}  // namespace

std::string jsonQuote(const std::string& text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
      ++i;
    } else if (std::size_t n = utf8Length(text, i)) {
      out.append(text, i, n);
      i += n;
    } else {
      // Steps over one byte only, so a valid character right after a broken one survives.
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out + '"';
}

std::string LocalAnalytics::logPath() { return engine::writablePath() + "analytics.jsonl"; }

void LocalAnalytics::init() { append(head("start") + '}'); }

void LocalAnalytics::logEvent(const std::string& name, const AnalyticsParams& params) {
  append(head("event") + ",\"name\":" + jsonQuote(name) + ",\"params\":" + paramsObject(params) + '}');
}

void LocalAnalytics::setScreenName(const std::string& screenName, const std::string& screenClass) {
  append(head("screen") + ",\"name\":" + jsonQuote(screenName) + ",\"class\":" + jsonQuote(screenClass) +
         '}');
}

void LocalAnalytics::setUserProperty(const std::string& name, const std::string& value) {
  append(head("user_property") + ",\"name\":" + jsonQuote(name) + ",\"value\":" + jsonQuote(value) + '}');
}

void LocalAnalytics::setUserId(const std::string& id) {
  append(head("user_id") + ",\"id\":" + jsonQuote(id) + '}');
}

void LocalAnalytics::append(const std::string& line) {
  std::string path = logPath();
  if (engine::writesHeld(path)) return;  // said once, when the folder was held
  std::string why;
  int fd = engine::openRegularFile(path, O_WRONLY | O_CREAT | O_APPEND, 0644, &why);
  if (fd < 0) {
    FLUMO_LOGW("FLUMO analytics: cannot open %s: %s", path.c_str(), why.c_str());
    return;
  }
  std::string data = line + '\n';
  struct stat st;
  const off_t before = ::fstat(fd, &st) == 0 ? st.st_size : -1;
  // O_APPEND places each write at the end; a short write is finished off rather than lost.
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t w = ::write(fd, p, left);
    if (w < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      FLUMO_LOGW("FLUMO analytics: cannot write %s: %s", path.c_str(), std::strerror(err));
      engine::reportSaveFailure(path, err, std::strerror(err));
      break;
    }
    p += w;
    left -= static_cast<std::size_t>(w);
  }
  // Half a line would glue the next session's first event onto it: take the half back, unless
  // someone else has written since.
  const off_t written = static_cast<off_t>(data.size() - left);
  if (left > 0 && written > 0 && before >= 0 && ::fstat(fd, &st) == 0 && st.st_size == before + written &&
      ::ftruncate(fd, before) != 0) {
    FLUMO_LOGW("FLUMO analytics: cannot take back a partial line in %s: %s", path.c_str(), std::strerror(errno));
  }
  ::close(fd);
  engine::notifyFileChanged(path);
}

}  // namespace platform

// Reading script files: one command a line, every number checked against its range, and a
// file that is not text refused without echoing it.
#include "engine/app/app_script.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <type_traits>

#include "engine/input/key_names.h"

namespace engine {

namespace {
// Screenshot names become file names: plain names only, never a path.
bool safeShotName(const std::string& name) {
  if (name.empty() || name[0] == '.' || name.size() > 120) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.';
    if (!ok) return false;
  }
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool unescapeScriptText(const std::string& word, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] != '%') {
      out += word[i];
      continue;
    }
    if (i + 2 >= word.size()) return false;
    const int hi = hexDigit(word[i + 1]), lo = hexDigit(word[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// The first byte that no text script holds (a NUL or another control character, or bytes that
// are not UTF-8), as a line number; 0 when the text is clean.
int firstBinaryLine(const std::string& text) {
  int line = 1;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') ++line;
    if (c < 0x80) {
      if (c < 0x20 && c != '\n' && c != '\r' && c != '\t') return line;
      if (c == 0x7F) return line;
      ++i;
      continue;
    }
    const std::size_t n = c < 0xC2 ? 0 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF5 ? 4 : 0;
    if (n == 0 || i + n > text.size()) return line;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return line;
    i += n;
  }
  return 0;
}

// Words of a line are echoed in messages only this long (cut between characters).
std::string shortened(const std::string& word) {
  if (word.size() <= 24) return word;
  std::size_t cut = 24;
  while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
  return word.substr(0, cut) + "...";
}

}  // namespace

std::string escapeScriptText(const std::string& text) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (b <= 0x20 || b == 0x7f || ch == '%' || ch == '#') {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

std::optional<std::vector<ScriptCommand>> parseScript(const std::string& whole, std::string* error) {
  // Editors that save UTF-8 with a byte-order mark put it before the first command.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  const std::string text = whole.starts_with(kByteOrderMark) ? whole.substr(kByteOrderMark.size()) : whole;
  std::vector<ScriptCommand> out;
  int number = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  if (int bad = firstBinaryLine(text)) {
    number = bad;
    return fail("not a text script (binary bytes)");
  }
  std::istringstream in(text);
  std::string line;
  // One number of the line in [lo, hi]; the reason in why when there is none.
  auto readNumber = [](std::istringstream& words, double lo, double hi, auto& value, std::string& why) {
    std::string word;
    if (!(words >> word)) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0' || std::isnan(v)) {
      why = "\"" + shortened(word) + "\" is not a number";
      return false;
    }
    if (errno == ERANGE || !std::isfinite(v) || v < lo || v > hi) {
      char range[64];
      std::snprintf(range, sizeof range, " (%g to %g)", lo, hi);
      why = "number out of range: " + shortened(word) + range;
      return false;
    }
    value = static_cast<std::remove_reference_t<decltype(value)>>(v);
    return true;
  };
  while (std::getline(in, line)) {
    ++number;
    auto hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string cmd;
    if (!(words >> cmd)) continue;
    ScriptCommand c{};
    c.line = number;
    std::string extra;
    std::string why;
    if (cmd == "wait") {
      c.kind = ScriptCommand::Kind::Wait;
      if (!readNumber(words, 0, kMaxScriptWait, c.seconds, why))
        return fail(why.empty() ? "wait needs seconds >= 0" : why);
    } else if (cmd == "tap" || cmd == "down" || cmd == "move" || cmd == "up" || cmd == "cancel") {
      c.kind = cmd == "tap" ? ScriptCommand::Kind::Tap
               : cmd == "down" ? ScriptCommand::Kind::Down
               : cmd == "move" ? ScriptCommand::Kind::Move
               : cmd == "up"   ? ScriptCommand::Kind::Up
                               : ScriptCommand::Kind::Cancel;
      if (!readNumber(words, -kMaxScriptCoordinate, kMaxScriptCoordinate, c.x, why) ||
          !readNumber(words, -kMaxScriptCoordinate, kMaxScriptCoordinate, c.y, why))
        return fail(why.empty() ? cmd + " needs X Y" : why);
    } else if (cmd == "key" || cmd == "keydown" || cmd == "keyup") {
      c.kind = cmd == "key" ? ScriptCommand::Kind::Key
               : cmd == "keydown" ? ScriptCommand::Kind::KeyDown
                                  : ScriptCommand::Kind::KeyUp;
      std::string which;
      if (!(words >> which) || (c.key = keyFromName(which)) == KeyCode::None) return fail(cmd + " needs a key name");
    } else if (cmd == "text") {
      c.kind = ScriptCommand::Kind::Text;
      std::string word;
      if (!(words >> word) || !unescapeScriptText(word, c.name)) return fail("text needs one word (%XX escapes)");
    } else if (cmd == "blur") {
      c.kind = ScriptCommand::Kind::Blur;
    } else if (cmd == "shot") {
      c.kind = ScriptCommand::Kind::Shot;
      if (!(words >> c.name) || !safeShotName(c.name)) return fail("shot needs a plain file name");
    } else if (cmd == "quit") {
      c.kind = ScriptCommand::Kind::Quit;
    } else {
      return fail("unknown command \"" + shortened(cmd) + "\"");
    }
    if (words >> extra) return fail("unexpected \"" + shortened(extra) + "\"");
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace engine

// Field table of the progress record: names, places, widths and the values the game accepts.
#include "tools/flumo_tool/prefs_fields.h"

#include <cstring>
#include <vector>

#include "tools/flumo_tool/tool_args.h"

namespace tool {
namespace {

// Turns the progress record into JSON and applies FIELD=VALUE edits to it, both driven by one
// table of byte offsets, widths and upper limits. Plain numbers go through readField and
// writeField, which copy raw bytes at the offset. packOpen and levelStarted are arrays, so their
// rows carry width 0 and both public functions must catch them by offset before the plain-number
// branch. A value is parsed and range-checked in full before the record is touched.
struct Field {
  const char* name;
  std::size_t offset;
  int width;  // bytes
  std::uint32_t max;
};

// Ranges are the ones the game gives these fields; counters and bit sets take their type's range.
const Field kFields[] = {
    {"recordVersion", offsetof(prefsCryptedType, recordVersion), 2, 0xFFFF},
    {"currentLevel", offsetof(prefsCryptedType, currentLevel), 2, 7},
    {"currentSystem", offsetof(prefsCryptedType, currentSystem), 2, 6},
    {"currentPack", offsetof(prefsCryptedType, currentPack), 2, 511},
    {"levelSeed", offsetof(prefsCryptedType, levelSeed), 4, 0xFFFFFFFF},
    {"coins", offsetof(prefsCryptedType, coins), 4, 0xFFFFFFFF},
    {"packOpen", offsetof(prefsCryptedType, packOpen), 0, 0},
    {"levelStarted", offsetof(prefsCryptedType, levelStarted), 0, 0},
    {"magic", offsetof(prefsCryptedType, magic), 4, 0xFFFFFFFF},
    {"nightmareDone", offsetof(prefsCryptedType, nightmareDone), 2, 0xFFFF},
    {"score", offsetof(prefsCryptedType, score), 4, 0xFFFFFFFF},
    {"lastUndoPack", offsetof(prefsCryptedType, lastUndoPack), 2, 511},
    {"lastUndoLevel", offsetof(prefsCryptedType, lastUndoLevel), 2, 7},
    {"lastHintPack", offsetof(prefsCryptedType, lastHintPack), 2, 511},
    {"lastHintLevel", offsetof(prefsCryptedType, lastHintLevel), 2, 7},
    {"achievedPacks", offsetof(prefsCryptedType, achievedPacks), 2, 0xFFFF},
    {"achievedMain", offsetof(prefsCryptedType, achievedMain), 2, 0xFFFF},
    {"lazyWorker", offsetof(prefsCryptedType, lazyWorker), 1, 1},
    {"unlockSecondsLeft", offsetof(prefsCryptedType, unlockSecondsLeft), 2, 0xFFFF},
    {"pendingBonus", offsetof(prefsCryptedType, pendingBonus), 1, 4},
    {"undoLimit", offsetof(prefsCryptedType, undoLimit), 2, 0xFFFF},
    {"undoLimitSet", offsetof(prefsCryptedType, undoLimitSet), 1, 1},
    {"lastBonus", offsetof(prefsCryptedType, lastBonus), 1, 4},
    {"lastBonusTime", offsetof(prefsCryptedType, lastBonusTime), 4, 0xFFFFFFFF},
};

// Any bytes of levelStarted past these seven are neither printed nor changed.
constexpr int kLevelStartedShown = 7;

// Starts from zero and fills only the first width bytes, so a 1- or 2-byte field widens correctly
// on a little-endian host. memcpy also makes no alignment demand on the offset.
std::uint32_t readField(const prefsCryptedType& r, const Field& f) {
  std::uint32_t v = 0;
  std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(&r) + f.offset, static_cast<std::size_t>(f.width));
  return v;
}

// Stores the low width bytes of v, again relying on little-endian order: 511 in a 2-byte field
// becomes FF 01. Higher bytes would be dropped silently, so the caller checks v against max first.
void writeField(prefsCryptedType& r, const Field& f, std::uint32_t v) {
  std::memcpy(reinterpret_cast<std::uint8_t*>(&r) + f.offset, &v, static_cast<std::size_t>(f.width));
}

// Escapes only quotes and backslashes, so the text must hold no control characters such as
// newlines.
std::string jsonString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// "0,1,2" or ranges "0-9,15" into numbers within [0, hi].
std::vector<int> parseList(const std::string& text, int hi, const std::string& what) {
  std::vector<int> out;
  // An empty value is an empty list, so "packOpen=" closes every pack.
  if (text.empty()) return out;
  std::size_t start = 0;
  // With <= a trailing comma yields one more, empty item, which parseNumber rejects: "1," is an
  // error, not the list 1.
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // Searching from index 1 keeps a leading minus with its number, so "-3" fails the range check
    // instead of being split. "0-2,5" yields 0, 1, 2, 5.
    std::size_t dash = item.find('-', 1);
    if (dash == std::string::npos) {
      out.push_back(static_cast<int>(parseNumber(item, 0, hi, what)));
    } else {
      int a = static_cast<int>(parseNumber(item.substr(0, dash), 0, hi, what));
      int b = static_cast<int>(parseNumber(item.substr(dash + 1), 0, hi, what));
      if (b < a) throw ToolError(what + ": range " + item + " runs backwards");
      for (int i = a; i <= b; ++i) out.push_back(i);
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

}  // namespace

std::string prefsJson(const prefsCryptedType& record, bool valid, const std::string& reason) {
  std::string out = "{\"valid\": ";
  out += valid ? "true" : "false";
  if (!valid) out += ", \"reason\": " + jsonString(reason);
  for (const Field& f : kFields) {
    out += ", \"" + std::string(f.name) + "\": ";
    if (f.offset == offsetof(prefsCryptedType, packOpen)) {
      out += "[";
      bool first = true;
      for (int p = 0; p < 512; ++p) {
        if (!record.packOpen[p]) continue;
        out += (first ? "" : ", ") + std::to_string(p);
        first = false;
      }
      out += "]";
    } else if (f.offset == offsetof(prefsCryptedType, levelStarted)) {
      out += "[";
      for (int i = 0; i < kLevelStartedShown; ++i) out += (i ? ", " : "") + std::to_string(record.levelStarted[i]);
      out += "]";
    } else {
      out += std::to_string(readField(record, f));
    }
  }
  return out + "}";
}

void setPrefsField(prefsCryptedType& record, const std::string& assignment) {
  std::size_t eq = assignment.find('=');
  // The name may not be empty but the value may; only the two list fields accept an empty one,
  // since parseNumber refuses it.
  if (eq == std::string::npos || eq == 0) throw ToolError("expected FIELD=VALUE, not \"" + assignment + "\"");
  std::string name = assignment.substr(0, eq);
  std::string value = assignment.substr(eq + 1);
  for (const Field& f : kFields) {
    if (name != f.name) continue;
    if (f.offset == offsetof(prefsCryptedType, packOpen)) {
      // Parsed before the memset, so a bad list throws with the record unchanged. The list
      // replaces the old set rather than adding to it: "0-2" leaves just packs 0, 1 and 2 open,
      // and duplicates do no harm.
      std::vector<int> open = parseList(value, 511, "packOpen");
      std::memset(record.packOpen, 0, sizeof record.packOpen);
      for (int p : open) record.packOpen[p] = 1;
    } else if (f.offset == offsetof(prefsCryptedType, levelStarted)) {
      // Up to seven flags, 0 or 1, for level indices 0..6.
      std::vector<int> flags = parseList(value, 1, "levelStarted flag");
      if (flags.size() > kLevelStartedShown) throw ToolError("levelStarted takes at most 7 flags");
      // Flags not given are cleared: "1,1" sets indices 0 and 1 and zeroes 2 to 6.
      for (int i = 0; i < kLevelStartedShown; ++i)
        record.levelStarted[i] = static_cast<std::uint8_t>(i < static_cast<int>(flags.size()) ? flags[i] : 0);
    } else {
      writeField(record, f, static_cast<std::uint32_t>(parseNumber(value, 0, f.max, name)));
    }
    return;
  }
  throw ToolError("unknown field \"" + name + "\"");
}

}  // namespace tool

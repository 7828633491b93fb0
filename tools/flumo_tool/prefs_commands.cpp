// flumo-tool prefs show, prefs new and prefs set, with the game's key phrase (FLUMO_PREFS_KEY).
#include <cstdio>

#include "core/prefs.h"
#include "tools/flumo_tool/commands.h"
#include "tools/flumo_tool/prefs_fields.h"
#include "tools/flumo_tool/tool_args.h"

namespace tool {
namespace {

// Prints, creates and edits the game's enciphered progress file. Show and set share one way in:
// readInput caps the size at kPrefsFileSize, then decipherPrefs returns a record together with a
// status, and anything but Loaded means the file's own contents are not used. New starts from the
// default record instead. New and set both end in writePrefs, which enciphers the whole record and
// passes it to writeOutput; bad input throws ToolError before that point.
void writePrefs(const std::string& path, const prefsCryptedType& record) {
  engine::Bytes bytes = encipherPrefs(record, prefsKeyPhrase());
  writeOutput(path, bytes.data(), bytes.size());
}

}  // namespace

int runPrefsShow(const Words& words) {
  Args args = Args::parse(words, {});
  if (args.positional.size() != 1) throw ToolError("expected one progress file");
  const std::string& path = args.positional[0];
  engine::Bytes bytes = readInput(path, kPrefsFileSize, "a progress file");
  PrefsLoadResult loaded = decipherPrefs(bytes.data(), bytes.size());
  bool valid = loaded.status == PrefsLoadStatus::Loaded;
  std::string reason = prefsLoadStatusText(loaded.status);
  // The JSON goes to stdout even for a rejected file, so scripts must look at "valid" or the exit
  // status, not at whether there was output.
  std::printf("%s\n", prefsJson(*loaded.record, valid, reason).c_str());
  if (!valid) {
    // The game would start from a fresh record: say so, and let scripts notice.
    std::fprintf(stderr, "flumo-tool: %s reads as a fresh record: %s\n", path.c_str(), reason.c_str());
    return 1;
  }
  return 0;
}

int runPrefsNew(const Words& words) {
  Args args = Args::parse(words, {"out"});
  if (!args.positional.empty()) throw ToolError("unexpected argument \"" + args.positional.front() + "\"");
  const std::string& out = args.need("out");
  // What a first launch saves: the default record after the one-time undo step.
  prefsCryptedType record = defaultPrefsRecord();
  record.undoLimit = kDefaultUndoLimit;
  record.undoLimitSet = 1;
  writePrefs(out, record);
  return 0;
}

int runPrefsSet(const Words& words) {
  Args args = Args::parse(words, {});
  if (args.positional.size() < 2) throw ToolError("expected a progress file and FIELD=VALUE...");
  const std::string& path = args.positional[0];
  engine::Bytes bytes = readInput(path, kPrefsFileSize, "a progress file");
  PrefsLoadResult loaded = decipherPrefs(bytes.data(), bytes.size());
  if (loaded.status != PrefsLoadStatus::Loaded)
    throw ToolError(path + " reads as a fresh record (" + std::string(prefsLoadStatusText(loaded.status)) +
                    "); make one with prefs new");
  prefsCryptedType record = *loaded.record;
  // Assignments change a copy in memory from left to right, so a later one for the same field
  // wins. If one throws, writePrefs is not reached and the file keeps its old contents.
  for (std::size_t i = 1; i < args.positional.size(); ++i) setPrefsField(record, args.positional[i]);
  writePrefs(path, record);
  return 0;
}

}  // namespace tool

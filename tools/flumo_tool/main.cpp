// flumo-tool: looks inside the game's files for testers and level designers (pack records, saved
// boards, progress files). Bad input gets one line on stderr and a non-zero status.
#include <cstdio>
#include <exception>
#include <string>

#include "app/command_line.h"
#include "engine/base/log.h"
#include "tools/flumo_tool/commands.h"
#include "tools/flumo_tool/tool_args.h"

namespace {

const char kUsage[] =
    "usage: flumo-tool COMMAND [ARGUMENT...]\n"
    "Looks inside the game's files: pack records, saved boards, progress files.\n"
    "\n"
    "  pack --pack P --seed S --out FILE                        the record of pack P, rand() seeded with S\n"
    "  board --pack-file FILE --system S --level L --out FILE   level L (0 to 6) of system S (0 to 6) as a saved board\n"
    "  board show FILE                                          a saved board in box-drawing characters\n"
    "  solve FILE                                               the taps per cell that solve a saved board\n"
    "  prefs new --out FILE                                     a first-launch progress file\n"
    "  prefs set FILE FIELD=VALUE...                            change fields of a progress file (coins=40, packOpen=0-3, ...)\n"
    "  prefs show FILE                                          a progress file as JSON (its field names are the ones prefs set takes)\n"
    "  --help                                                   this text\n"
    "  --version                                                the version\n"
    "\n"
    "Progress files are read and written with the key phrase in FLUMO_PREFS_KEY when it is set.\n";

// The file a command will write, if any: "--out FILE", or the progress file of "prefs set".
std::string outputOf(const tool::Words& w) {
  for (std::size_t i = 0; i + 1 < w.size(); ++i)
    if (w[i] == "--out") return w[i + 1];
  if (w.size() > 2 && w[0] == "prefs" && w[1] == "set") return w[2];
  return "";
}

int dispatch(const tool::Words& w) {
  using namespace tool;
  // A folder that cannot take the output is said at once, before any work.
  if (const std::string out = outputOf(w); !out.empty()) checkOutput(out, 1 << 16);
  auto rest = [&](std::size_t from) { return Words(w.begin() + static_cast<long>(from), w.end()); };
  const std::string& cmd = w[0];
  if (cmd == "pack") return runPack(rest(1));
  if (cmd == "board") return w.size() > 1 && w[1] == "show" ? runBoardShow(rest(2)) : runBoard(rest(1));
  if (cmd == "solve") return runSolve(rest(1));
  if (cmd == "prefs" && w.size() > 1) {
    if (w[1] == "show") return runPrefsShow(rest(2));
    if (w[1] == "new") return runPrefsNew(rest(2));
    if (w[1] == "set") return runPrefsSet(rest(2));
  }
  throw ToolError("unknown command \"" + cmd + (cmd == "prefs" && w.size() > 1 ? " " + w[1] : "") + "\"");
}

}  // namespace

int main(int argc, char** argv) {
  tool::Words words(argv + 1, argv + argc);
  if (words.empty() || words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
    std::fputs(kUsage, words.empty() ? stderr : stdout);
    return words.empty() ? 2 : 0;
  }
  if (words[0] == "--version") {
    std::printf("flumo-tool %.*s\n", int(kFlumoVersion.size()), kFlumoVersion.data());
    return 0;
  }
  // The engine's own failure lines would repeat ours.
  engine::setLogQuiet(true);
  try {
    return dispatch(words);
  } catch (const tool::ToolError& e) {
    std::fprintf(stderr, "flumo-tool: %s\n", e.what());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "flumo-tool: %s\n", e.what());
  }
  return 1;
}

// flumo-tool: looks inside the game's files for testers and level designers (pack records, saved
// boards, progress files). Bad input gets one line on stderr and a non-zero status.
#include <cstdio>
#include <exception>
#include <string>

#include "engine/base/log.h"
#include "tools/flumo_tool/commands.h"
#include "tools/flumo_tool/tool_args.h"

namespace {

const char kUsage[] =
    "usage:\n"
    "  flumo-tool pack --pack P --seed S --out FILE\n"
    "  flumo-tool board --pack-file FILE --system S --level L --out FILE\n"
    "  flumo-tool board show FILE\n"
    "  flumo-tool solve FILE\n"
    "  flumo-tool prefs show FILE\n"
    "  flumo-tool prefs new --out FILE\n"
    "  flumo-tool prefs set FILE FIELD=VALUE...\n";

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
  if (words.empty() || words[0] == "--help" || words[0] == "help") {
    std::fputs(kUsage, words.empty() ? stderr : stdout);
    return words.empty() ? 2 : 0;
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

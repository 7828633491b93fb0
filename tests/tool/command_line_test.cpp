// The command lines of flumo and flumo-tool: --help names every option (and only options the
// parsers take), --version answers, a wrong option gets the usage and status 2, and the README's
// option tables list what the help lists.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/command_line.h"
#include "engine/app/app_shell.h"
#include "engine/io/scratch_folder.h"

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The options of a help text: the first word of each line that starts "  --".
std::set<std::string> helpOptions(std::string_view help) {
  std::set<std::string> out;
  for (const std::string& line : lines(std::string(help)))
    if (line.rfind("  --", 0) == 0) out.insert(line.substr(2, line.find(' ', 2) - 2));
  return out;
}

// The README's section under HEADING (to the next "## ").
std::string readmeSection(const std::string& heading) {
  const std::string readme = slurp(std::string(FLUMO_SOURCE_DIR) + "/README.md");
  const std::size_t at = readme.find("\n## " + heading + "\n");
  if (at == std::string::npos) return "";
  const std::size_t end = readme.find("\n## ", at + 1);
  return readme.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

struct ProgramRun {
  int status;
  std::string out, err;
};

ProgramRun run(const std::string& program, const std::string& args) {
  engine::ScratchFolder folder("flumo-cmdline-");
  const std::string out = folder.path() + "out", err = folder.path() + "err";
  const std::string cmd = "'" + std::string(FLUMO_BINARY_DIR) + "/" + program + "' " + args + " >'" + out +
                          "' 2>'" + err + "' </dev/null";
  const int raw = std::system(cmd.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
}

TEST(GameCommandLine, HelpNamesOnlyOptionsTheParsersTake) {
  const std::set<std::string> options = helpOptions(gameHelpText());
  for (const char* known : {"--headless", "--renderer", "--autoplay", "--tour", "--help", "--version"})
    EXPECT_TRUE(options.count(known)) << known;
  for (const std::string& o : options) {
    if (o == "--help" || o == "--version") continue;  // main answers them before any parsing
    std::vector<std::string> args{o};
    std::string error;
    int levels = -1;
    if (o == "--autoplay") {
      EXPECT_TRUE(takeAutoplayOption(args, levels, &error)) << o;
    } else if (o == "--tour") {
      takeTourOption(args, &error);
      EXPECT_EQ(error, "--tour takes a folder");
    } else {
      engine::parseAppOptions(args, &error);
      EXPECT_EQ(error.find("unknown option"), std::string::npos) << o << ": " << error;
    }
  }
}

TEST(GameCommandLine, ReadmeListsTheOptionsTheHelpLists) {
  const std::string section = readmeSection("Options");
  ASSERT_FALSE(section.empty());
  std::set<std::string> readme;
  for (const std::string& line : lines(section))
    if (line.rfind("| `--", 0) == 0) readme.insert(line.substr(3, line.find_first_of(" `", 3) - 3));
  std::set<std::string> help = helpOptions(gameHelpText());
  EXPECT_EQ(readme, help);
  // flumo-tool: each command's form, as its help writes it, in the README's table.
  const ProgramRun tool = run("flumo-tool", "--help");
  ASSERT_EQ(tool.status, 0);
  int forms = 0;
  for (const std::string& line : lines(tool.out)) {
    if (line.rfind("  ", 0) != 0) continue;
    const std::size_t gap = line.find("   ", 2);
    ASSERT_NE(gap, std::string::npos) << line;
    const std::string form = line.substr(2, gap - 2);
    EXPECT_NE(section.find("`" + form + "`"), std::string::npos) << form;
    ++forms;
  }
  EXPECT_GE(forms, 9);
}

TEST(GameCommandLine, HelpVersionAndWrongOptions) {
  const std::string version(kFlumoVersion);
  struct Case {
    const char* program;
    const char* args;
    int status;
    std::string out;         // the whole of stdout, where given
    std::vector<std::string> errHas;
  } cases[] = {
      {"flumo", "--help", 0, std::string(gameHelpText()), {}},
      {"flumo", "--headless -h", 0, std::string(gameHelpText()), {}},
      {"flumo", "--version", 0, "flumo " + version + "\n", {}},
      {"flumo", "--frobnicate", 2, "", {"unknown option \"--frobnicate\"", "--autoplay [LEVELS]", "--tour DIR",
                                        "--renderer NAME", "--help"}},
      {"flumo", "--autoplay many", 2, "", {"--autoplay takes a number", "usage:"}},
      {"flumo", "--tour", 2, "", {"--tour takes a folder", "usage:"}},
      {"flumo-tool", "--version", 0, "flumo-tool " + version + "\n", {}},
      {"flumo-tool", "", 2, "", {"usage:", "prefs set FILE FIELD=VALUE..."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.args);
    const ProgramRun r = run(c.program, c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status == 0) {
      EXPECT_EQ(r.out, c.out);
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.out, "");
    }
    for (const std::string& part : c.errHas) EXPECT_NE(r.err.find(part), std::string::npos) << part << " in: " << r.err;
  }
}

}  // namespace

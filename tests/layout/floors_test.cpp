// The floors of the code, checked: every include of every source file in the tree is read and
// held against tests/layout/floors.txt (a folder includes only lower floors; platform headers only
// in their folders; the engine nothing of the game). The second test plants each kind of break
// in a small tree of its own, so the check is seen to fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Floors {
  std::map<std::string, int> floorOf;                     // folder -> floor index, lowest 0
  std::vector<std::string> lines;                         // each floor's folders, for messages
  std::vector<std::pair<std::string, std::vector<std::string>>> only;  // header prefix -> folders
  std::set<std::pair<std::string, std::string>> allowed;  // (file, include as written)
  std::vector<std::string> errors;
};

Floors readFloors(const fs::path& file) {
  Floors f;
  std::ifstream in(file);
  if (!in) f.errors.push_back(file.string() + ": cannot be read");
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::istringstream words(line);
    std::string kind;
    if (!(words >> kind) || kind[0] == '#') continue;
    std::vector<std::string> rest;
    for (std::string w; words >> w;) rest.push_back(w);
    const std::string where = "floors.txt:" + std::to_string(number) + ": ";
    if (kind == "floor" && !rest.empty()) {
      const int index = static_cast<int>(f.lines.size());
      std::string joined;
      for (const auto& folder : rest) {
        if (!f.floorOf.emplace(folder, index).second) f.errors.push_back(where + folder + " is on two floors");
        joined += (joined.empty() ? "" : " ") + folder;
      }
      f.lines.push_back(joined);
    } else if (kind == "only" && rest.size() >= 2) {
      f.only.emplace_back(rest[0], std::vector<std::string>(rest.begin() + 1, rest.end()));
    } else if (kind == "allow" && rest.size() == 2) {
      f.allowed.emplace(rest[0], rest[1]);
    } else {
      f.errors.push_back(where + "not a floor, only or allow line: " + line);
    }
  }
  return f;
}

bool within(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// The listed folder a path lies in (the longest that matches), or "".
std::string folderOf(const Floors& f, const std::string& path) {
  std::string best;
  for (const auto& [folder, floor] : f.floorOf) {
    if (within(path, folder) && folder.size() > best.size()) best = folder;
  }
  return best;
}

bool isSource(const fs::path& p) {
  static const std::set<std::string> kinds = {".h", ".hpp", ".c", ".cc", ".cpp", ".inl"};
  return kinds.count(p.extension().string()) > 0;
}

// Every source file under root, as paths relative to it; build folders and hidden ones are skipped.
std::vector<std::string> sourceFiles(const fs::path& root) {
  std::vector<std::string> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& p = it->path();
    const std::string name = p.filename().string();
    if (it->is_directory()) {
      const bool top = it.depth() == 0;
      if (name[0] == '.' || name == "node_modules" || (top && name.rfind("build", 0) == 0) ||
          fs::exists(p / "CMakeCache.txt")) {
        it.disable_recursion_pending();
      }
    } else if (it->is_regular_file() && isSource(p)) {
      files.push_back(fs::relative(p, root).generic_string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool starts(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// One line per break of the floors in the tree at root, held against its floors file.
std::vector<std::string> checkTree(const fs::path& root, const fs::path& floorsFile) {
  Floors f = readFloors(floorsFile);
  std::vector<std::string> out = f.errors;
  std::set<std::pair<std::string, std::string>> allowUsed;
  std::set<std::string> unfloored;
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  for (const std::string& file : sourceFiles(root)) {
    const std::string from = folderOf(f, file);
    if (from.empty()) {
      const std::string top = file.substr(0, file.find('/'));
      if (unfloored.insert(top).second) out.push_back(file + ": folder " + top + "/ has no floor in floors.txt");
      continue;
    }
    std::ifstream in(root / file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const std::string written = m[2];
      const std::string at = file + ":" + std::to_string(number) + ": ";
      if (m[1] == "<") {
        for (const auto& [prefix, folders] : f.only) {
          if (!starts(written, prefix)) continue;
          const bool ok = std::any_of(folders.begin(), folders.end(), [&](const std::string& d) {
            return from == d || within(from, d);
          });
          if (!ok) out.push_back(at + "includes <" + written + ">, which only " + folders[0] + "/ and the others listed may");
        }
        continue;
      }
      // Beside the file first, else rooted at the repository.
      std::string target = (fs::path(file).parent_path() / written).lexically_normal().generic_string();
      if (!fs::exists(root / target)) target = fs::path(written).lexically_normal().generic_string();
      if (!fs::exists(root / target)) {
        out.push_back(at + "includes \"" + written + "\", which is no file of the tree");
        continue;
      }
      const std::string to = folderOf(f, target);
      if (to.empty() || to == from) continue;  // an unfloored folder is reported by its own files
      std::string why;
      if (starts(from, "engine/") && !starts(to, "engine/")) {
        why = "the engine includes the game folder " + to + "/";
      } else if (f.floorOf.at(to) > f.floorOf.at(from)) {
        why = from + "/ includes " + to + "/, a floor above it (" + f.lines[f.floorOf.at(to)] + ")";
      } else if (f.floorOf.at(to) == f.floorOf.at(from)) {
        why = from + "/ includes its peer " + to + "/ (" + f.lines[f.floorOf.at(to)] + ")";
      }
      if (why.empty()) continue;
      if (f.allowed.count({file, written})) {
        allowUsed.emplace(file, written);
        continue;
      }
      out.push_back(at + "includes \"" + written + "\": " + why);
    }
  }
  for (const auto& a : f.allowed) {
    if (!allowUsed.count(a)) out.push_back("floors.txt: allow " + a.first + " " + a.second + " matches no upward include: remove the line");
  }
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

TEST(Floors, EveryIncludeOfTheTreeKeepsToItsFloor) {
  const fs::path root = FLUMO_SOURCE_DIR;
  const std::vector<std::string> breaks = checkTree(root, root / "tests/layout/floors.txt");
  EXPECT_TRUE(breaks.empty()) << joined(breaks);
  // The walk found the tree at all: the engine's own files are among those it read.
  const auto files = sourceFiles(root);
  EXPECT_TRUE(std::binary_search(files.begin(), files.end(), "engine/scene/director.cpp"));
}

// A tree of its own with one break of each kind planted (and the same includes kept legal),
// so that each rule is seen to fail and to pass.
class PlantedTree : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("flumo-floors-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    write("floors.txt",
          "floor engine/base\nfloor engine/scene\nfloor engine/ui engine/physics\nfloor core\n"
          "floor game menu\nfloor engine/backend\nfloor tests\n"
          "only SDL engine/backend tests\nonly chipmunk/ engine/physics\n");
    write("engine/base/types.h", "#pragma once\n");
    write("engine/scene/node.h", "#include \"engine/base/types.h\"\n");
    write("engine/ui/button.h", "#include \"engine/scene/node.h\"\n");
    write("engine/physics/world.cpp", "#include <chipmunk/chipmunk.h>\n#include \"engine/scene/node.h\"\n");
    write("engine/backend/view.cpp", "#include <SDL.h>\n#include \"engine/ui/button.h\"\n");
    write("core/prefs.h", "#include \"engine/ui/button.h\"\n");
    write("game/board.cpp", "#include \"core/prefs.h\"\n#include \"board_parts.h\"\n");
    write("game/board_parts.h", "#pragma once\n");
    write("menu/menu.cpp", "#include \"core/prefs.h\"\n");
    write("tests/sdl_test.cpp", "#include <SDL2/SDL.h>\n#include \"engine/backend/view.cpp\"\n#include \"game/board.cpp\"\n");
  }
  void TearDown() override { fs::remove_all(root_); }
  void write(const std::string& path, const std::string& text) {
    fs::create_directories((root_ / path).parent_path());
    std::ofstream(root_ / path) << text;
  }
  std::vector<std::string> check() { return checkTree(root_, root_ / "floors.txt"); }
  fs::path root_;
};

TEST_F(PlantedTree, ALegalTreePasses) { EXPECT_TRUE(check().empty()) << joined(check()); }

TEST_F(PlantedTree, EachKindOfBreakIsReportedWhereItIs) {
  struct Case {
    const char* file;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"engine/scene/node.cpp", "#include \"engine/ui/button.h\"\n",
       "engine/scene/node.cpp:1: includes \"engine/ui/button.h\": engine/scene/ includes engine/ui/, a floor above it"},
      {"engine/ui/button.cpp", "\n#include \"engine/physics/world.cpp\"\n",
       "engine/ui/button.cpp:2: includes \"engine/physics/world.cpp\": engine/ui/ includes its peer engine/physics/"},
      {"game/flow.cpp", "#include \"menu/menu.cpp\"\n", "game/flow.cpp:1: includes \"menu/menu.cpp\": game/ includes its peer menu/"},
      {"engine/base/log.cpp", "#include \"core/prefs.h\"\n",
       "engine/base/log.cpp:1: includes \"core/prefs.h\": the engine includes the game folder core/"},
      {"engine/backend/web.cpp", "#include \"game/board_parts.h\"\n", "the engine includes the game folder game/"},
      {"engine/scene/draw.cpp", "#include <SDL_render.h>\n", "engine/scene/draw.cpp:1: includes <SDL_render.h>"},
      {"game/bounce.cpp", "#include <chipmunk/chipmunk.h>\n", "game/bounce.cpp:1: includes <chipmunk/chipmunk.h>"},
      {"server/main.cpp", "int main() {}\n", "server/main.cpp: folder server/ has no floor"},
      {"core/missing.cpp", "#include \"core/nowhere.h\"\n", "which is no file of the tree"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write(c.file, c.text);
    const auto breaks = check();
    ASSERT_EQ(breaks.size(), 1u) << joined(breaks);
    EXPECT_NE(breaks[0].find(c.expected), std::string::npos) << breaks[0];
    fs::remove(root_ / c.file);
  }
}

TEST_F(PlantedTree, AnAllowLineExcusesOneIncludeAndMustGoWithIt) {
  write("game/flow.cpp", "#include \"menu/menu.cpp\"\n");
  std::ofstream(root_ / "floors.txt", std::ios::app) << "allow game/flow.cpp menu/menu.cpp\n";
  EXPECT_TRUE(check().empty()) << joined(check());
  write("game/flow.cpp", "#include \"core/prefs.h\"\n");
  const auto breaks = check();
  ASSERT_EQ(breaks.size(), 1u) << joined(breaks);
  EXPECT_NE(breaks[0].find("allow game/flow.cpp menu/menu.cpp matches no upward include"), std::string::npos);
}

TEST_F(PlantedTree, AFolderOnTwoFloorsIsRefused) {
  std::ofstream(root_ / "floors.txt", std::ios::app) << "floor core\n";
  const auto breaks = check();
  ASSERT_FALSE(breaks.empty());
  EXPECT_NE(breaks[0].find("core is on two floors"), std::string::npos) << breaks[0];
}

}  // namespace

// flumo-tool end to end: each subcommand on real files, and bad input refused with one line on stderr
// and a non-zero status, leaving files as they were.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/prefs.h"
#include "engine/io/file_io.h"
#include "engine/io/scratch_folder.h"
#include "model/board.h"
#include "packs/pack_record.h"

namespace {

// Runs the built flumo-tool as a separate process on files in a scratch folder and checks its exit
// status, its two output streams and the files it leaves. FlumoTool::run() goes through the shell,
// redirects both streams to files and reads them back into this struct; expectRefused() builds on
// it for bad input. Where the tool writes a pack, board or prefs file, tests read the bytes back
// and compare them with what the game's own functions produce or decipher. Most tests chain
// commands, since a board is made from a pack file written just before.
struct ToolRun {
  int status;
  std::string out, err;
};

// A file that cannot be opened gives an empty string, the same as an empty file. Binary mode keeps
// the bytes exact for the before-and-after comparisons.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class FlumoTool : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    // The scratch folder's path ends in a slash; it is cut off because path() adds its own.
    dir_ = folder_.path().substr(0, folder_.path().size() - 1);
    ASSERT_TRUE(std::filesystem::exists(tool_)) << "build flumo-tool first";
  }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // Only the tool and the redirect targets are quoted. The shell splits args at spaces, so file
  // names put into args must hold no spaces or shell characters. Each run overwrites the stdout
  // and stderr files of the one before.
  ToolRun run(const std::string& args) {
    std::string cmd = "'" + tool_ + "' " + args + " >'" + path("stdout") + "' 2>'" + path("stderr") + "'";
    int raw = std::system(cmd.c_str());
    // The status is -1 when the process started by system() did not exit normally, which no real
    // exit status, 0 to 255, can equal.
    ToolRun r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(path("stdout")), slurp(path("stderr"))};
    return r;
  }

  // Bad input: non-zero, exactly one line on stderr, nothing on stdout unless asked.
  void expectRefused(const std::string& args, const std::string& mentions) {
    ToolRun r = run(args);
    EXPECT_NE(r.status, 0) << args;
    // Counting newlines means the message must also end with one; a line without it counts as zero
    // and fails.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
    EXPECT_NE(r.err.find(mentions), std::string::npos) << args << ": " << r.err;
  }

  engine::ScratchFolder folder_{"flumo-tool"};
  std::string dir_;  // no final slash
  std::string tool_ = std::string(FLUMO_BINARY_DIR) + "/flumo-tool";
};

TEST_F(FlumoTool, PackAndBoardMatchTheGame) {
  ASSERT_EQ(run("pack --pack 200 --seed 7 --out " + path("p.lev")).status, 0);
  engine::Bytes packBytes = *engine::readWholeFile(path("p.lev"));
  ASSERT_EQ(packBytes.size(), kPackRecordSize);
  // The same pack number and seed must give the same bytes in this process as in the tool, so the
  // whole record can be compared.
  auto expected = generatePackWithSeed(200, 7);
  EXPECT_EQ(0, std::memcmp(packBytes.data(), expected.get(), kPackRecordSize));

  ASSERT_EQ(run("board --pack-file " + path("p.lev") + " --system 6 --level 6 --out " + path("b.bin")).status, 0);
  engine::Bytes boardBytes = *engine::readWholeFile(path("b.bin"));
  ASSERT_EQ(boardBytes.size(), kSavedBoardSize);
  Board board;
  // The comparison below covers every byte of the saved board, so generation has to start from the
  // same default contents.
  board.data = defaultSavedBoard();
  board.Generate(levelEntry(*expected, 6, 6));
  EXPECT_EQ(0, std::memcmp(boardBytes.data(), &board.data, kSavedBoardSize));
  EXPECT_EQ(board.data.nightmare, 1);
}

TEST_F(FlumoTool, SolveGivesTapsThatSolveTheBoardAndShowDrawsIt) {
  ASSERT_EQ(run("pack --pack 12 --seed 99 --out " + path("p.lev")).status, 0);
  ASSERT_EQ(run("board --pack-file " + path("p.lev") + " --system 2 --level 3 --out " + path("b.bin")).status, 0);
  ToolRun solved = run("solve " + path("b.bin"));
  ASSERT_EQ(solved.status, 0) << solved.err;

  Board board;
  engine::Bytes bytes = *engine::readWholeFile(path("b.bin"));
  board.loadSaved(bytes.data(), bytes.size());
  // Apply the printed taps: twelve grid lines, row 11 first.
  std::istringstream lines(solved.out);
  int total = 0;
  // Rows are read in the order printed, 11 down to 0. Checking each row label stops the test at
  // once if the reading slips out of step with the grid.
  for (int r = kBoardRows - 1; r >= 0; --r) {
    std::string label;
    lines >> label;
    ASSERT_EQ(label, std::to_string(r));
    for (int c = 0; c < kBoardColumns; ++c) {
      std::string t;
      lines >> t;
      if (t == ".") continue;
      int taps = std::stoi(t);
      total += taps;
      // A number is a count of taps, and each tap is one clockwise turn: "3" turns the cell three
      // times, "." leaves it as it is.
      for (int i = 0; i < taps; ++i) board.cell(r, c).current = rotateClockwise(board.cell(r, c).current);
    }
  }
  for (const BoardCell& c : board.data.cells) EXPECT_EQ(c.current, c.solution);
  // The newline in the search text keeps a total of 12 from matching a printed "taps 123".
  EXPECT_NE(solved.out.find("taps " + std::to_string(total) + "\n"), std::string::npos);

  ToolRun shown = run("board show " + path("b.bin"));
  ASSERT_EQ(shown.status, 0);
  EXPECT_NE(shown.out.find("S"), std::string::npos);
  EXPECT_NE(shown.out.find("┌"), std::string::npos);
  EXPECT_NE(shown.out.find("\n11 │"), std::string::npos);
  EXPECT_NE(shown.out.find("\n 0 │"), std::string::npos);

  // Turned to its solution, every end shows as fed.
  std::memcpy(bytes.data(), &board.data, bytes.size());
  ASSERT_TRUE(engine::writeFileAtomically(path("solved.bin"), bytes));
  ToolRun shownSolved = run("board show " + path("solved.bin"));
  int ends = 0;
  for (const BoardCell& c : board.data.cells) ends += c.role == kRoleEnd;
  EXPECT_NE(shownSolved.out.find("ends fed " + std::to_string(ends) + "/" + std::to_string(ends)), std::string::npos);
  // Everything from "S source" on is cut away, so that marks printed after the picture cannot
  // affect the two searches below.
  std::string picture = shownSolved.out.substr(0, shownSolved.out.find("S source"));
  EXPECT_EQ(picture.find("○"), std::string::npos);
  EXPECT_NE(picture.find("●"), std::string::npos);
}

TEST_F(FlumoTool, PrefsNewSetAndShow) {
  std::string file = path("prefs.ext");
  ASSERT_EQ(run("prefs new --out " + file).status, 0);
  EXPECT_EQ(std::filesystem::file_size(file), kPrefsFileSize);
  ToolRun fresh = run("prefs show " + file);
  ASSERT_EQ(fresh.status, 0) << fresh.err;
  // rfind with position 0 can match only at the start, so this asks whether the output begins with
  // the text.
  EXPECT_EQ(fresh.out.rfind("{\"valid\": true, \"recordVersion\": 1, \"currentLevel\": 0", 0), 0u) << fresh.out;
  EXPECT_NE(fresh.out.find("\"packOpen\": [0]"), std::string::npos);
  EXPECT_NE(fresh.out.find("\"levelStarted\": [0, 0, 0, 0, 0, 0, 0]"), std::string::npos);
  EXPECT_NE(fresh.out.find("\"undoLimit\": 1024"), std::string::npos);
  EXPECT_EQ(fresh.out.find("reason"), std::string::npos);

  // packOpen takes pack numbers and ranges, so 0-3,9 opens five packs. levelStarted takes values
  // by position: 1,1 sets the first two of seven and the others show as 0.
  ASSERT_EQ(run("prefs set " + file + " coins=42 currentPack=3 currentSystem=2 packOpen=0-3,9 levelStarted=1,1").status, 0);
  ToolRun changed = run("prefs show " + file);
  EXPECT_NE(changed.out.find("\"coins\": 42"), std::string::npos);
  EXPECT_NE(changed.out.find("\"currentPack\": 3"), std::string::npos);
  EXPECT_NE(changed.out.find("\"packOpen\": [0, 1, 2, 3, 9]"), std::string::npos);
  EXPECT_NE(changed.out.find("\"levelStarted\": [1, 1, 0, 0, 0, 0, 0]"), std::string::npos);

  // The game reads the same values.
  engine::Bytes bytes = *engine::readWholeFile(file);
  PrefsLoadResult loaded = decipherPrefs(bytes.data(), bytes.size());
  ASSERT_EQ(loaded.status, PrefsLoadStatus::Loaded);
  EXPECT_EQ(loaded.record->coins, 42u);
  EXPECT_EQ(loaded.record->currentSystem, 2);
  EXPECT_EQ(loaded.record->packOpen[9], 1);
  // Pack 4 lies just past the range 0-3 and was not listed, so it must stay closed.
  EXPECT_EQ(loaded.record->packOpen[4], 0);
}

TEST_F(FlumoTool, AFileThatReadsAsFreshIsExplained) {
  // The file has the length of a real one, so it has to be rejected for its contents and not for
  // its size.
  std::vector<std::uint8_t> garbage(kPrefsFileSize, 0x5A);
  ASSERT_TRUE(engine::writeFileAtomically(path("garbage.ext"), garbage.data(), garbage.size()));
  ToolRun r = run("prefs show " + path("garbage.ext"));
  // The status reports failure although a full record is printed: stdout carries the reason and
  // the fresh values, stderr its single line.
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.out.rfind("{\"valid\": false, \"reason\": \"", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\"packOpen\": [0]"), std::string::npos);  // what the game would start from
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);

  ASSERT_TRUE(engine::writeFileAtomically(path("empty.ext"), garbage.data(), 0));
  ToolRun empty = run("prefs show " + path("empty.ext"));
  EXPECT_NE(empty.out.find("\"reason\": \"empty file\""), std::string::npos);
}

TEST_F(FlumoTool, BadInputIsRefusedAndLeavesFilesAlone) {
  std::string file = path("prefs.ext");
  ASSERT_EQ(run("prefs new --out " + file).status, 0);
  std::string before = slurp(file);
  ASSERT_EQ(run("pack --pack 1 --seed 1 --out " + path("p.lev")).status, 0);
  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file before the tool runs.
  std::ofstream(path("short.bin"), std::ios::binary) << "not a board";
  std::vector<std::uint8_t> junk(kPrefsFileSize, 1);
  ASSERT_TRUE(engine::writeFileAtomically(path("junk.ext"), junk.data(), junk.size()));
  std::filesystem::create_directory(path("folder"));

  expectRefused("prefs set " + file + " colour=3", "unknown field");
  // coins=5 is valid on its own, but one bad field refuses the whole command. The comparison with
  // the earlier contents below shows that the coins were not written either.
  expectRefused("prefs set " + file + " coins=5 currentSystem=7", "currentSystem");
  expectRefused("prefs set " + file + " currentPack=512", "currentPack");
  expectRefused("prefs set " + file + " coins=-1", "coins");
  expectRefused("prefs set " + file + " coins=lots", "coins");
  expectRefused("prefs set " + file + " packOpen=3,600", "packOpen");
  expectRefused("prefs set " + file + " coins", "FIELD=VALUE");
  // A file that would read as a fresh record is not edited, since saving it would replace the old
  // contents with defaults plus one change.
  expectRefused("prefs set " + path("junk.ext") + " coins=1", "fresh record");
  EXPECT_EQ(slurp(file), before);
  EXPECT_EQ(slurp(path("junk.ext")), std::string(junk.begin(), junk.end()));

  expectRefused("prefs show " + path("missing.ext"), "no such file");
  expectRefused("prefs show " + path("folder"), "folder");
  expectRefused("board show " + path("short.bin"), "bytes");
  expectRefused("solve " + path("missing.bin"), "no such file");
  expectRefused("board --pack-file " + path("short.bin") + " --system 0 --level 0 --out " + path("b.bin"), "bytes");
  expectRefused("board --pack-file " + path("p.lev") + " --system 7 --level 0 --out " + path("b.bin"), "--system");
  expectRefused("board --pack-file " + path("p.lev") + " --system 0 --out " + path("b.bin"), "--level");
  expectRefused("pack --pack 1 --seed 1 --out " + path("folder"), "folder");
  expectRefused("pack --pack -3 --seed 1 --out " + path("x.lev"), "--pack");
  expectRefused("pack --pack 1 --seed 1 --colour 2 --out " + path("x.lev"), "unknown option");
  expectRefused("prefs frobnicate", "unknown command");
  // The refused commands above named these two files as outputs, so neither may have been created,
  // not even empty.
  EXPECT_FALSE(std::filesystem::exists(path("b.bin")));
  EXPECT_FALSE(std::filesystem::exists(path("x.lev")));
  // No temporary files are left behind.
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}


TEST_F(FlumoTool, OutputsFollowLinksAndNeverReplaceSpecialFilesAndInputsAreBounded) {
  ASSERT_EQ(run("pack --pack 1 --seed 1 --out " + path("p.lev")).status, 0);
  const std::string pack = slurp(path("p.lev"));
  // Through a symbolic link the file it names is replaced and the link stays.
  std::filesystem::create_directory(path("real"));
  std::filesystem::create_symlink(path("real/target.ext"), path("link.ext"));
  ASSERT_EQ(run("prefs new --out " + path("link.ext")).status, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(path("link.ext")));
  EXPECT_EQ(std::filesystem::file_size(path("real/target.ext")), kPrefsFileSize);

  // A FIFO is refused unopened (a write would block on it, a rename would replace it).
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
  expectRefused("pack --pack 1 --seed 1 --out " + path("fifo"), "FIFO");
  EXPECT_EQ(std::filesystem::status(path("fifo")).type(), std::filesystem::file_type::fifo);

  // Devices and FIFOs are refused unread; oversized files are refused by their size.
  expectRefused("board --pack-file /dev/zero --system 0 --level 0 --out " + path("b.bin"), "character device");
  expectRefused("prefs show " + path("fifo"), "FIFO");
  ASSERT_TRUE(engine::writeFileAtomically(path("big.lev"), (pack + pack).data(), 2 * pack.size()));
  expectRefused("board --pack-file " + path("big.lev") + " --system 0 --level 0 --out " + path("b.bin"), "more than");
  EXPECT_FALSE(std::filesystem::exists(path("b.bin")));
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// Where the output cannot go is said first: the input named here does not exist, and the line is
// about the output. A read-only or a full folder (made where this machine lets a test mount one)
// is refused the same way.
TEST_F(FlumoTool, AnOutputThatCannotBeWrittenIsSaidBeforeAnyWork) {
  expectRefused("board --pack-file " + path("none.lev") + " --system 0 --level 0 --out " + path("no/b.bin"),
                "no folder");
  for (const char* how : {"ro", "full"}) {
    const std::string mnt = path(std::string("mnt-") + how);
    std::filesystem::create_directory(mnt);
    const std::string options = std::string("size=64k") + (std::string(how) == "ro" ? ",ro" : "");
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, options.c_str()) != 0) continue;  // no mounts here
    if (std::string(how) == "full") {
      std::ofstream fill(mnt + "/fill", std::ios::binary);
      fill << std::string(64 << 10, 'x');
    }
    expectRefused("board --pack-file " + path("none.lev") + " --system 0 --level 0 --out " + mnt + "/b.bin",
                  std::string(how) == "ro" ? "Read-only" : "full");
    ::umount(mnt.c_str());
  }
}

}  // namespace

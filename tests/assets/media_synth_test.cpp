// The sound synthesiser as the build uses it: the same recipe always renders the same bytes, and a
// mistake in a recipe stops the build with the file and line, leaving no sound file behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string kSynth = FLUMO_BINARY_DIR "/flumo-synth";

struct SynthRun { int status; std::string err; };

// The command goes through the shell so that "2>" can send the tool's error output to a log beside
// the output file, for example a.ogg.log for a.ogg, and the log is then read back into err. The
// status is the raw result of std::system, not an exit code, so callers only compare it with 0.
SynthRun synth(const fs::path& recipe, const fs::path& out) {
    const fs::path log = out.string() + ".log";
    const std::string cmd = "'" + kSynth + "' '" + recipe.string() + "' '" + out.string() + "' 2> '" + log.string() + "'";
    const int status = std::system(cmd.c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return {status, text.str()};
}

// Opened in binary so that the comparison sees the exact bytes. A missing file gives an empty
// string, not an error.
std::string bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SynthTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders. Tests within one process reuse the path, which TearDown empties between them.
        dir_ = fs::temp_directory_path() / ("flumo_synth_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        ASSERT_TRUE(fs::exists(kSynth)) << "build flumo-synth first";
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before a caller hands the path to the tool.
        std::ofstream(dir_ / name) << text;
        return dir_ / name;
    }
    fs::path dir_;
};

TEST_F(SynthTest, SameRecipeSameBytes) {
    for (const char* name : {"sparks.sfx", "musicwin.mus"}) {
        const fs::path recipe = fs::path(FLUMO_SOURCE_DIR) / "assets/sounds" / name;
        ASSERT_EQ(synth(recipe, dir_ / "a.ogg").status, 0) << name;
        ASSERT_EQ(synth(recipe, dir_ / "b.ogg").status, 0) << name;
        const std::string a = bytes(dir_ / "a.ogg");
        // Two empty or missing files would also compare equal below, so the output must first
        // prove to have real content.
        EXPECT_GT(a.size(), 1000u) << name;
        EXPECT_EQ(a, bytes(dir_ / "b.ogg")) << name;
    }
}

TEST_F(SynthTest, RecipeMistakesNameFileAndLineAndWriteNothing) {
    struct Case { const char* what; const char* recipe; const char* line; const char* message; };
    // Each line number counts from 1 through the recipe text, so "layer wobble" after two other
    // lines is ":3:". The hold case has eight steps where the short melody has four, so its fault
    // is the opening "-", which has no earlier note to extend.
    const Case cases[] = {
        {"unknown wave", "effect\nlength 0.2\nlayer wobble dur=0.1\n", ":3:", "unknown wave"},
        {"bad number", "effect\nlength 0.2x\nlayer sine\n", ":2:", "not a number"},
        {"melody too short", "music\nbeats 4\ngrid 2\ntrack lead bell\nsection A 1\nchords C\nlead c5 - e5 -\nform A\n",
         ":7:", "melody has 4 steps"},
        {"hold with nothing", "music\nbeats 4\ngrid 2\ntrack lead bell\nsection A 1\nchords C\nlead - c5 - - - - - -\nform A\n",
         ":7:", "no note to hold"},
        {"unknown chord", "music\ntrack lead bell\nsection A 1\nchords Cx\nform A\n", ":4:", "unknown chord"},
        {"no such track", "music\ntrack lead bell\nsection A 1\nchords C\nbass c5\nform A\n", ":5:", "no track named"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path recipe = write("broken.rec", c.recipe);
        const fs::path out = dir_ / "broken.ogg";
        const SynthRun run = synth(recipe, out);
        EXPECT_NE(run.status, 0);
        // File name and line must stand directly together, as in "broken.rec:3:".
        EXPECT_NE(run.err.find(std::string("broken.rec") + c.line), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(out.string() + ".part"));
    }
}

TEST_F(SynthTest, SharpsAreNotComments) {
    // '#' opens a comment only at the start of a word; inside a note it is a sharp.
    const fs::path recipe = write("sharp.sfx", "effect  # a comment\nlength 0.3\nnotes bell seq=f#5:0.2 # another\n");
    EXPECT_EQ(synth(recipe, dir_ / "sharp.ogg").status, 0);
    EXPECT_TRUE(fs::exists(dir_ / "sharp.ogg"));
}

}  // namespace

// Output files of the tools: the place checked before any work, and every output replaced by
// name, so that a link or a FIFO planted as an output name is replaced, never written through.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/io/output_file.h"
#include "engine/io/scratch_folder.h"
#include "engine/render/image.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(OutputFile, PlacesAreCheckedFirstAndTheProbeLeavesNothing) {
  const ScratchFolder folder("flumo-out");
  const std::string dir = folder.file("ok"), file = folder.file("a-file");
  fs::create_directories(dir);
  std::ofstream(file) << "x";
  struct Case {
    std::string place;
    bool isFile;  // checked as an output file's name rather than a folder
    bool usable;
  };
  const Case cases[] = {
      {dir, false, true},
      {dir + "/", false, true},
      {folder.file("missing"), false, false},
      {file, false, false},            // a file where the folder should be
      {"/proc", false, false},         // a folder nobody can make files in, root included
      {dir + "/out.txt", true, true},
      {folder.file("missing/out.txt"), true, false},
      {file + "/out.txt", true, false},
      {dir, true, false},              // a folder given as the file
      {"/proc/out.txt", true, false},
  };
  for (const Case& c : cases) {
    std::string why;
    const bool usable = c.isFile ? checkOutputFile(c.place, &why) : checkOutputFolder(c.place, &why);
    EXPECT_EQ(usable, c.usable) << c.place << ": " << why;
    if (!c.usable) {
      EXPECT_FALSE(why.empty()) << c.place;
    }
  }
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST(OutputFile, PlantedNamesAreReplacedNeverWrittenThrough) {
  const ScratchFolder folder("flumo-out");
  const std::string victim = folder.file("victim"), out = folder.file("out");
  fs::create_directories(out);
  Image picture;
  picture.width = picture.height = 2;
  picture.rgba.assign(16, 200);
  // Each planted thing under every output name; the PNG writer goes the same way.
  enum class Planted { Nothing, LinkToFile, DanglingLink, Fifo };
  for (const Planted planted : {Planted::Nothing, Planted::LinkToFile, Planted::DanglingLink, Planted::Fifo}) {
    for (const bool png : {false, true}) {
      SCOPED_TRACE(int(planted) * 2 + int(png));
      std::ofstream(victim) << "keep me";
      fs::remove(folder.file("absent"));
      const std::string name = out + (png ? "/shot.png" : "/tour.webp");
      fs::remove(name);
      if (planted == Planted::LinkToFile) fs::create_symlink(victim, name);
      if (planted == Planted::DanglingLink) fs::create_symlink(folder.file("absent"), name);
      if (planted == Planted::Fifo) {
        ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0);
      }
      std::string why;
      if (png) {
        ASSERT_TRUE(saveImagePng(picture, name));
      } else {
        ASSERT_TRUE(replaceOutputFile(name, "RIFF", 4, &why)) << why;
        EXPECT_EQ(slurp(name), "RIFF");
      }
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name))) << name;
      EXPECT_EQ(slurp(victim), "keep me");
      EXPECT_FALSE(fs::exists(folder.file("absent")));
      for (const auto& entry : fs::directory_iterator(out))  // no temporary file left
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
  }
  Image back;
  ASSERT_TRUE(loadImageFile(out + "/shot.png", back));
  EXPECT_EQ(back.width, 2);
}

}  // namespace
}  // namespace engine

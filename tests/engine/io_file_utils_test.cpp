// Name resolution through the search paths: order, absolute names, sizes and stale cache hits.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/io/file_utils.h"
#include "engine/io/scratch_folder.h"

namespace engine {
namespace {

void writeText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_TRUE(writeFileAtomically(path, text.data(), text.size()));
}

TEST(FileUtils, SearchPathsAreTriedInOrder) {
  const ScratchFolder folder("flumo-fu");
  const std::string& root = folder.path();
  writeText(root + "72/a.png", "bucket");
  writeText(root + "a.png", "root!!");
  writeText(root + "sound.ogg/b.ogg", "xyz");
  setAssetsRoot(root);
  setSearchPaths({"72", root});
  EXPECT_EQ(getSearchPaths()[0], root + "72/");
  EXPECT_EQ(fullPathForFilename("a.png"), root + "72/a.png");
  EXPECT_EQ(fullPathForFilename("sound.ogg/b.ogg"), root + "sound.ogg/b.ogg");
  EXPECT_EQ(getFileSize("a.png"), 6);
  EXPECT_EQ(getFileSize("sound.ogg/b.ogg"), 3);
  EXPECT_EQ(fullPathForFilename("missing.png"), "");
  EXPECT_FALSE(isFileExist("missing.png"));
  EXPECT_EQ(getFileSize("missing.png"), -1);
  EXPECT_FALSE(isFileExist("72"));  // folders are not files
  EXPECT_EQ(fullPathForFilename(root + "a.png"), root + "a.png");

  // A file put in front later wins once the paths change; a deleted file stops resolving.
  addSearchPath("36", true);
  writeText(root + "36/a.png", "x");
  EXPECT_EQ(getFileSize("a.png"), 1);
  std::filesystem::remove(root + "36/a.png");
  EXPECT_EQ(fullPathForFilename("a.png"), root + "72/a.png");
  auto bytes = readFileFromSearchPaths("a.png");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "bucket");
  // Names missing from every search path are looked up in the assets root.
  setSearchPaths({root + "72"});
  EXPECT_EQ(fullPathForFilename("sound.ogg/b.ogg"), root + "sound.ogg/b.ogg");
  setSearchPaths({});
}

}  // namespace
}  // namespace engine

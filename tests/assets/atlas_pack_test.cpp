// The build's picture atlases: the packer keeps frames apart and extrudes their edges, and in
// every bucket the built atlases hold every picture that fits a page, named after it, with the
// picture's own pixels (so drawing from the atlas shows what the single file shows).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/io/file_io.h"
#include "engine/render/image.h"
#include "engine/2d/sprite_frames.h"
#include "tools/assets/atlas/pack.h"

namespace {

// Checks the atlas packer on generated pictures, then the atlases the build made from the real
// ones. The first test packs pictures whose colours depend on column and row, draws each page and
// compares pixels, so a misplaced frame or a missing border shows. The second reads each bucket's
// atlas index, collects the frames of the listed sheets by picture name and compares them with the
// single files. It needs the built assets on disk, while the packer test makes its own input.
atlas::Picture solid(const std::string& name, int w, int h, std::uint8_t shade) {
  atlas::Picture p{name, w, h, {}};
  p.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  for (int i = 0; i < w * h; ++i) {
    // Each picture's own colour, a distinct edge colour on its left column.
    const bool edge = i % w == 0;
    p.rgba[i * 4 + 0] = edge ? 255 : shade;
    p.rgba[i * 4 + 1] = shade;
    // Blue holds the row, so a vertical shift shows up: in a 20-wide picture, i = 45 is column 5
    // of row 2 and gets blue 2. The test pictures are at most 56 high, so the value fits a byte.
    p.rgba[i * 4 + 2] = static_cast<std::uint8_t>(i / w);
    p.rgba[i * 4 + 3] = 255;
  }
  return p;
}

TEST(AtlasPacker, GroupsByTableKeepsFramesApartAndExtrudesEdges) {
  atlas::GroupTable table;
  std::string error;
  ASSERT_TRUE(atlas::parseGroupTable("# comment\n*m.png\tmap\nline1.png board  # trailing\n\n", table, &error));
  EXPECT_FALSE(atlas::parseGroupTable("only-one-field\n", table, &error));
  EXPECT_NE(error.find("line 1"), std::string::npos);
  EXPECT_EQ(table.groupOf("angle0m.png"), "map");
  EXPECT_EQ(table.groupOf("line1.png"), "board");
  EXPECT_EQ(table.groupOf("new_picture.png"), "other");

  std::vector<atlas::Picture> pictures;
  for (int i = 0; i < 40; ++i) {
    pictures.push_back(solid("p" + std::to_string(i) + (i % 3 ? ".png" : "m.png"), 20 + i % 7 * 9, 12 + i % 5 * 11,
                             static_cast<std::uint8_t>(10 + i * 5)));
  }
  pictures.push_back(solid("huge.png", 300, 40, 1));  // wider than a page: stays a single file
  atlas::PackOptions options;
  options.maxSize = 256;
  options.border = 2;
  const auto pages = atlas::packPictures(pictures, table, options);
  EXPECT_EQ(atlas::packPictures(pictures, table, options).size(), pages.size());  // deterministic

  std::set<int> packed;
  long pageArea = 0, cellArea = 0;
  for (const atlas::Page& page : pages) {
    EXPECT_LE(page.width, 256);
    EXPECT_LE(page.height, 256);
    // Cropped to what it holds: some bordered cell reaches the right edge and some the bottom.
    int right = 0, bottom = 0;
    for (const atlas::Placed& f : page.frames) {
      const atlas::Picture& p = pictures[static_cast<std::size_t>(f.picture)];
      right = std::max(right, f.x + p.width + 2);
      bottom = std::max(bottom, f.y + p.height + 2);
      cellArea += long(p.width + 4) * (p.height + 4);
    }
    EXPECT_EQ(page.width, right);
    EXPECT_EQ(page.height, bottom);
    pageArea += long(page.width) * page.height;
    const auto pixels = atlas::drawPage(page, pictures, options.border);
    for (std::size_t a = 0; a < page.frames.size(); ++a) {
      const atlas::Placed& f = page.frames[a];
      const atlas::Picture& p = pictures[static_cast<std::size_t>(f.picture)];
      EXPECT_EQ(table.groupOf(p.name), page.group);
      EXPECT_TRUE(packed.insert(f.picture).second);
      // Inside the page with its border, and no two bordered cells overlap.
      EXPECT_GE(f.x - 2, 0);
      EXPECT_GE(f.y - 2, 0);
      EXPECT_LE(f.x + p.width + 2, page.width);
      EXPECT_LE(f.y + p.height + 2, page.height);
      for (std::size_t b = a + 1; b < page.frames.size(); ++b) {
        const atlas::Placed& g = page.frames[b];
        const atlas::Picture& q = pictures[static_cast<std::size_t>(g.picture)];
        const bool apart = f.x + p.width + 2 <= g.x - 2 || g.x + q.width + 2 <= f.x - 2 ||
                           f.y + p.height + 2 <= g.y - 2 || g.y + q.height + 2 <= f.y - 2;
        EXPECT_TRUE(apart) << p.name << " and " << q.name;
      }
      // The picture's pixels, then its edges repeated across the border.
      auto at = [&](int x, int y) { return &pixels[(static_cast<std::size_t>(y) * page.width + x) * 4]; };
      auto own = [&](int x, int y) { return &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4]; };
      EXPECT_TRUE(std::equal(own(3, 5), own(3, 5) + 4, at(f.x + 3, f.y + 5)));
      EXPECT_TRUE(std::equal(own(0, 0), own(0, 0) + 4, at(f.x - 2, f.y - 2)));
      EXPECT_TRUE(std::equal(own(0, 4), own(0, 4) + 4, at(f.x - 1, f.y + 4)));
      EXPECT_TRUE(std::equal(own(p.width - 1, p.height - 1), own(p.width - 1, p.height - 1) + 4,
                             at(f.x + p.width + 1, f.y + p.height + 1)));
    }
    // The property list names every frame where the page has it.
    auto sheet = engine::parseSpriteSheet(atlas::pagePlist(page, pictures, "page.png"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->textureFileName, "page.png");
    ASSERT_EQ(sheet->frames.size(), page.frames.size());
    EXPECT_EQ(sheet->frames[0].x, page.frames[0].x);
    EXPECT_EQ(sheet->frames[0].name, pictures[static_cast<std::size_t>(page.frames[0].picture)].name);
  }
  EXPECT_EQ(packed.size(), pictures.size() - 1);
  EXPECT_FALSE(packed.count(40));
  // Tight pages: little of them is left empty (power-of-two shelves left more than half).
  EXPECT_LT(double(pageArea), 1.3 * double(cellArea)) << pageArea << " for " << cellArea;
}

// --- The built atlases ---------------------------------------------------------------------------

// The pictures of assets/manifest.tsv (its first column).
std::vector<std::string> pictureNames() {
  std::vector<std::string> names;
  std::ifstream in(FLUMO_SOURCE_DIR "/assets/manifest.tsv");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    // Without a tab, find() returns npos and substr() keeps the whole line as the name.
    names.push_back(line.substr(0, line.find('\t')));
  }
  return names;
}

std::string bucketDir(int bucket) { return std::string(FLUMO_BINARY_DIR "/assets/") + std::to_string(bucket) + "/"; }

TEST(BuiltAtlases, EveryBucketPacksItsPicturesWithTheirOwnPixels) {
  for (int bucket : {36, 72, 108, 144}) {
    const std::string dir = bucketDir(bucket);
    auto index = engine::readWholeFile(dir + "atlases.txt");
    ASSERT_TRUE(index) << dir;
    std::map<std::string, std::pair<engine::SheetFrame, std::string>> frames;  // picture -> frame, page
    std::istringstream lines(std::string(index->begin(), index->end()));
    std::string plist;
    int pages = 0;
    // The index holds one property list name per line, relative to the bucket's directory.
    while (std::getline(lines, plist)) {
      auto bytes = engine::readWholeFile(dir + plist);
      ASSERT_TRUE(bytes) << plist;
      auto sheet = engine::parseSpriteSheet(std::string(bytes->begin(), bytes->end()));
      ASSERT_TRUE(sheet) << plist;
      ++pages;
      // emplace() refuses a name that is already present, so a picture listed twice in the
      // bucket's atlases fails here.
      for (const auto& f : sheet->frames) EXPECT_TRUE(frames.emplace(f.name, std::pair{f, sheet->textureFileName}).second) << f.name;
    }
    EXPECT_LE(pages, 8) << "a few atlases per bucket";
    // Every picture of the manifest that fits a page is in an atlas, with the same pixels.
    std::map<std::string, engine::Image> pageImages;
    int checked = 0;
    for (const std::string& name : pictureNames()) {
      engine::Image own;
      ASSERT_TRUE(engine::loadImageFile(dir + name, own)) << name;
      // The 4 is a border of two pixels on both sides: a side of 2044 still fits a 2048 page, 2045
      // doesn't. Larger pictures aren't looked up.
      if (own.width + 4 > 2048 || own.height + 4 > 2048) continue;
      auto it = frames.find(name);
      ASSERT_NE(it, frames.end()) << name << " is in no atlas of bucket " << bucket;
      const engine::SheetFrame& f = it->second.first;
      EXPECT_EQ(int(f.width), own.width) << name;
      EXPECT_EQ(int(f.height), own.height) << name;
      // The first use of a page inserts an empty image, which is then loaded; later pictures on
      // that page reuse it.
      engine::Image& page = pageImages[it->second.second];
      if (page.empty()) {
        ASSERT_TRUE(engine::loadImageFile(dir + it->second.second, page));
      }
      bool same = true;
      for (int y = 0; y < own.height && same; ++y) {
        // Compares row by row, because a page row is wider than the picture. On a 256-wide page, a
        // frame at (2, 2) has its first row at byte (2 * 256 + 2) * 4 = 2056.
        same = std::equal(&own.rgba[std::size_t(y) * own.width * 4], &own.rgba[std::size_t(y + 1) * own.width * 4],
                          &page.rgba[(std::size_t(f.y + y) * page.width + std::size_t(f.x)) * 4]);
      }
      EXPECT_TRUE(same) << name << " differs in its atlas";
      ++checked;
    }
    // Keeps the test from passing on nothing: a missing manifest gives an empty list and so a
    // count of 0.
    EXPECT_GT(checked, 100) << bucket;
  }
}

}  // namespace

// Reading sprite-sheet property lists: rectangles, rotation and trimming; malformed sheets refused.
#include <gtest/gtest.h>

#include "engine/2d/sprite_frames.h"
#include "engine/2d/sprite_frames_atlas.h"

namespace engine {
namespace {

// The first frame is trimmed and upright, the second untrimmed and rotated, so each case is read
// once. MalformedSheetsAreRefused searches this text for exact substrings, so a value changed here
// may have to change there too.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>squirrel/idle/__brown_squirrel_idle_000.png</key>
    <dict>
      <key>frame</key><string>{{2,4},{30,40}}</string>
      <key>offset</key><string>{1,-2}</string>
      <key>rotated</key><false/>
      <key>sourceColorRect</key><string>{{6,7},{30,40}}</string>
      <key>sourceSize</key><string>{40,50}</string>
    </dict>
    <key>cockroach/walk/cr_walk_000.png</key>
    <dict>
      <key>frame</key><string>{{40,0},{20,10}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><true/>
      <key>sourceColorRect</key><string>{{0,0},{20,10}}</string>
      <key>sourceSize</key><string>{20,10}</string>
    </dict>
  </dict>
  <key>metadata</key>
  <dict>
    <key>format</key><integer>2</integer>
    <key>textureFileName</key><string>persons-1.png</string>
    <key>size</key><string>{64,64}</string>
  </dict>
</dict>
</plist>)";

TEST(SpriteSheet, ReadsFramesRotationAndTrimming) {
  auto sheet = parseSpriteSheet(kSheet);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->textureFileName, "persons-1.png");
  EXPECT_EQ(sheet->width, 64);
  // An ASSERT, because frames[0] and frames[1] are indexed below.
  ASSERT_EQ(sheet->frames.size(), 2u);
  // Frames keep the order of the document: sorted by name, the cockroach would come before the
  // squirrel and these checks would fail.
  const SheetFrame& a = sheet->frames[0];
  EXPECT_EQ(a.name, "squirrel/idle/__brown_squirrel_idle_000.png");
  EXPECT_EQ(a.x, 2);
  EXPECT_EQ(a.y, 4);
  EXPECT_EQ(a.width, 30);
  EXPECT_EQ(a.height, 40);
  EXPECT_FALSE(a.rotated);
  EXPECT_EQ(a.sourceX, 6);
  EXPECT_EQ(a.sourceY, 7);
  EXPECT_EQ(a.sourceWidth, 40);
  EXPECT_EQ(a.sourceHeight, 50);
  // Trimmed centre (21, 27) against the source centre (20, 25), y up.
  EXPECT_EQ(a.offsetX, 1);
  EXPECT_EQ(a.offsetY, -2);
  EXPECT_TRUE(sheet->frames[1].rotated);
}

TEST(SpriteSheet, MalformedSheetsAreRefused) {
  std::string good = kSheet;
  // Copies the good sheet and swaps the first occurrence of `what`, so each bad sheet has one
  // defect. `what` must occur in kSheet: otherwise find() gives npos and replace() throws
  // std::out_of_range.
  auto without = [&](const std::string& what, const std::string& with) {
    std::string s = good;
    s.replace(s.find(what), what.size(), with);
    return s;
  };
  // In order: no XML, another format number, an empty texture name, a rectangle with three
  // numbers, a frame of zero width, and a document cut off in the middle.
  const std::string bad[] = {
      "not xml at all",
      without("<integer>2</integer>", "<integer>3</integer>"),
      without("<string>persons-1.png</string>", "<string></string>"),
      without("{{2,4},{30,40}}", "{{2,4},{30}}"),
      without("{{40,0},{20,10}}", "{{40,0},{0,10}}"),
      good.substr(0, good.size() / 2),
  };
  for (const auto& s : bad) EXPECT_FALSE(parseSpriteSheet(s)) << s.substr(0, 200);
}

TEST(SpriteSheet, PageNamesArePlainFileNamesAndRectanglesFiniteAndOnThePage) {
  auto with = [](const std::string& what, const std::string& by) {
    std::string s = kSheet;
    s.replace(s.find(what), what.size(), by);
    return s;
  };
  struct Case {
    std::string sheet;
    const char* why;  // empty: accepted
  };
  const Case cases[] = {
      {with("persons-1.png</string>", "../persons-1.png</string>"), "not a plain file name"},
      {with("persons-1.png</string>", "/etc/passwd</string>"), "not a plain file name"},
      {with("persons-1.png</string>", "sub/persons-1.png</string>"), "not a plain file name"},
      {with("persons-1.png</string>", "..</string>"), "not a plain file name"},
      {with("persons-1.png</string>", "a\\b.png</string>"), "not a plain file name"},
      {with("persons-1.png</string>", "..persons-1.png</string>"), ""},
      {with("{{2,4},{30,40}}", "{{+nan,4},{30,40}}"), "not finite"},
      {with("{{2,4},{30,40}}", "{{2,4},{+nan,40}}"), "not finite"},
      {with("{{2,4},{30,40}}", "{{2,4},{30,-inf}}"), "not finite"},
      {with("{{2,4},{30,40}}", "{{2,1e39},{30,40}}"), "not finite"},
      {with("{1,-2}", "{nan,+nan}"), "not finite"},
      {with("{40,50}", "{40,+inf}"), "not finite"},
      {with("{64,64}", "{+nan,64}"), "not finite"},
      {with("{{2,4},{30,40}}", "{{40,4},{30,40}}"), "outside its page"},
      {with("{{2,4},{30,40}}", "{{-1,4},{30,40}}"), "outside its page"},
      {with("{{2,4},{30,40}}", "{{2,30},{30,40}}"), "outside its page"},
      // Rotated, 20 x 10 takes 10 x 20 pixels: at x 50 it fits, at y 50 it does not.
      {with("{{40,0},{20,10}}", "{{54,0},{20,10}}"), ""},
      {with("{{40,0},{20,10}}", "{{40,50},{20,10}}"), "outside its page"},
      {with("{{2,4},{30,40}}", "{{34,24},{30,40}}"), ""},
  };
  for (const Case& c : cases) {
    std::string why;
    auto sheet = parseSpriteSheet(c.sheet, &why);
    if (*c.why == 0) {
      EXPECT_TRUE(sheet) << why;
      continue;
    }
    EXPECT_FALSE(sheet) << c.why;
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

TEST(AtlasIndex, ListsPlainSheetNamesOnceAndCountsTheRest) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
    int refused;
  };
  const Case cases[] = {
      {"", {}, 0},
      {"a.plist\nb.plist\n", {"a.plist", "b.plist"}, 0},
      {"a.plist\r\nb.plist", {"a.plist", "b.plist"}, 0},
      {"a.plist\n\n\na.plist\n", {"a.plist"}, 0},
      {"../a.plist\n/etc/passwd\nsub/b.plist\n..\n.\nc.plist\n", {"c.plist"}, 5},
      {"x\\y.plist\n", {}, 1},
      {"a.plist\r\r\nb\tc.plist\n", {}, 2},  // control characters are no part of a name
  };
  for (const Case& c : cases) {
    int refused = -1;
    EXPECT_EQ(parseAtlasIndex(c.text, &refused), c.names) << c.text;
    EXPECT_EQ(refused, c.refused) << c.text;
  }
}

}  // namespace
}  // namespace engine

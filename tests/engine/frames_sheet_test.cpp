// Reading sprite-sheet property lists: rectangles, rotation and trimming; malformed sheets refused.
#include <gtest/gtest.h>

#include "engine/2d/sprite_frames.h"

namespace engine {
namespace {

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
  ASSERT_EQ(sheet->frames.size(), 2u);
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
  auto without = [&](const std::string& what, const std::string& with) {
    std::string s = good;
    s.replace(s.find(what), what.size(), with);
    return s;
  };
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

}  // namespace
}  // namespace engine

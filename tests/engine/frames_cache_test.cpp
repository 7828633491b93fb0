// Sprite frames from a sheet the test writes: lookup by name, rotated and trimmed frames drawn
// the right way round, broken sheets refused; and frame animation timing, once and forever.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/scene/actions/actions.h"
#include "engine/2d/animation.h"
#include "engine/base/log.h"
#include "engine/2d/polygon_sprite.h"
#include "engine/2d/sprite_frames.h"
#include "engine/text/bitmap_font.h"
#include "ui_fixture.h"

namespace engine {
namespace {

using namespace engine::testing;

// Paints a small atlas in known colours, writes its plist and checks what the frame cache and the
// animation actions make of it. writeSheet puts both files on disk once for the suite; the fixture
// then empties the cache and loads the sheet again before each test, so frames do not carry over.
// The colours differ by place, so a frame that is turned, shifted or cut wrongly shows another
// colour at the sampled points. The last test does without the fixture, to look at the caches
// after the stage is gone.
const Color4B kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255), kGreen(0, 255, 0, 255), kClear(0, 0, 0, 0);

// Atlas 64 x 64 px: "a%d" 16 x 16 solid frames in row 0 (grey levels), "rot" at (0, 16) stored
// turned clockwise (unrotated 16 x 8: red top-left, blue top-right, green bottom-left, white
// bottom-right), "trim" at (32, 16): a 10 x 10 green square that sat at the top-left of a
// 20 x 20 source.
void writeSheet() {
  paint("sheet-1.png", 64, 64, [](int x, int y) {
    // x / 16 is the frame's number, so the red value is 10, 70, 130 and 190 for a0 to a3.
    if (y < 16) return Color4B(static_cast<std::uint8_t>(60 * (x / 16) + 10), 0, 0, 255);
    // The turned frame takes 8 x 16 pixels here, while its plist entry gives the unrotated 16 x 8.
    // Atlas pixel (7, 16) is the unrotated (0, 0), red, and (0, 31) is (15, 7), white.
    if (x < 8 && y >= 16 && y < 32) {
      // Turned clockwise: atlas (x, y) holds the unrotated pixel (y - 16, 7 - x).
      const int ux = y - 16, uy = 7 - x;
      if (uy < 4) return ux < 8 ? kRed : kBlue;
      return ux < 8 ? kGreen : Color4B(255, 255, 255, 255);
    }
    if (x >= 32 && x < 42 && y >= 16 && y < 26) return kGreen;
    return kClear;
  });
  std::string frames;
  for (int i = 0; i < 4; ++i)
    frames += "<key>a" + std::to_string(i) + "</key><dict><key>frame</key><string>{{" + std::to_string(16 * i) +
              ",0},{16,16}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
              "<key>sourceColorRect</key><string>{{0,0},{16,16}}</string><key>sourceSize</key><string>{16,16}</string></dict>";
  // The offset of trim runs from the centre of the source to the centre of the kept part, with y
  // upwards. The kept square has its centre at (5, 5) from the top left and the source at (10,
  // 10), which gives -5 across and 5 up.
  frames +=
      "<key>rot</key><dict><key>frame</key><string>{{0,16},{16,8}}</string><key>offset</key><string>{0,0}</string>"
      "<key>rotated</key><true/><key>sourceColorRect</key><string>{{0,0},{16,8}}</string><key>sourceSize</key>"
      "<string>{16,8}</string></dict>"
      "<key>trim</key><dict><key>frame</key><string>{{32,16},{10,10}}</string><key>offset</key><string>{-5,5}</string>"
      "<key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{10,10}}</string><key>sourceSize</key>"
      "<string>{20,20}</string></dict>";
  // The stream is a temporary and closes at the end of this statement, so the plist is complete on
  // disk when the function returns.
  std::ofstream(pictureFolder() + "72/sheet-1.plist")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" << frames
      << "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
         "<string>sheet-1.png</string><key>size</key><string>{64,64}</string></dict></dict></plist>";
}

class Frames : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { writeSheet(); }
  void SetUp() override {
    // The cache is shared by the whole process, so it is emptied here as well as in TearDown:
    // frames left by another test would spoil the count of 6.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet-1.plist"));
  }
  void TearDown() override { SpriteFrameCache::getInstance()->removeSpriteFrames(); }
  PictureStage s;
};

TEST_F(Frames, FramesAreFoundByNameAndDrawnTheRightWayRound) {
  auto* cache = SpriteFrameCache::getInstance();
  EXPECT_EQ(cache->size(), 6u);
  EXPECT_TRUE(cache->addSpriteFramesWithFile("sheet-1.plist"));  // again: nothing changes
  EXPECT_EQ(cache->size(), 6u);
  EXPECT_EQ(cache->getSpriteFrameByName("nope"), nullptr);
  ASSERT_NE(cache->getSpriteFrameByName("rot"), nullptr);
  EXPECT_TRUE(cache->getSpriteFrameByName("rot")->isRotated());

  auto rot = createSpriteWithFrameName("rot");
  // Sizes are in points, two pixels each: 16 x 8 becomes 8 x 4. For trim it is the 20 x 20 source
  // that counts, not the 10 x 10 that was kept, so it measures 10 x 10 points.
  EXPECT_EQ(rot->getContentSize(), Size(8, 4));
  rot->setPosition(100, 100);
  auto trim = createSpriteWithFrameName("trim");
  EXPECT_EQ(trim->getContentSize(), Size(10, 10));
  trim->setPosition(200, 100);
  // rot covers 96 to 104 across and 98 to 102 up, so the four samples fall into its four quarters,
  // with y 101 in the upper half. trim covers 195 to 205 and 95 to 105, with its green part from
  // 195 to 200 and from 100 to 105.
  s.scene->addChild(rot);
  s.scene->addChild(trim);
  s.h.renderFrame();
  EXPECT_EQ(s.h.pixelAt(98, 101), kRed);  // 8 x 4 points centred on (100, 100)
  EXPECT_EQ(s.h.pixelAt(102, 101), kBlue);
  EXPECT_EQ(s.h.pixelAt(98, 99), kGreen);
  EXPECT_EQ(s.h.pixelAt(102, 99), Color4B(255, 255, 255, 255));
  // The trimmed square keeps its place in the top-left quarter of the untrimmed frame.
  EXPECT_EQ(s.h.pixelAt(197, 103), kGreen);
  EXPECT_NE(s.h.pixelAt(203, 97), kGreen);
}

TEST_F(Frames, BrokenOrMissingSheetsAreRefusedWithALogLine) {
  std::ofstream(pictureFolder() + "72/bad.plist") << "<plist><dict><key>frames</key></dict>";
  std::ofstream(pictureFolder() + "72/noatlas.plist")
      << "<plist version=\"1.0\"><dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key>"
         "<integer>2</integer><key>textureFileName</key><string>gone.png</string></dict></dict></plist>";
  // Pages named as paths: each names a real picture outside the sheet's folder.
  paintSolid("../outside.png", 8, 8, kRed);
  const std::pair<const char*, const char*> climbing[] = {
      {"climbs-up.plist", "../outside.png"}, {"climbs-root.plist", "/etc/passwd"}, {"climbs-sub.plist", "72/sheet-1.png"}};
  for (const auto& [name, page] : climbing)
    std::ofstream(pictureFolder() + "72/" + name)
        << "<plist version=\"1.0\"><dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key>"
           "<integer>2</integer><key>textureFileName</key><string>"
        << page << "</string></dict></dict></plist>";
  setLogCapture(true);
  setLogQuiet(true);
  for (const char* name : {"persons-9.plist", "bad.plist", "noatlas.plist", "climbs-up.plist", "climbs-root.plist", "climbs-sub.plist"}) {
    clearCapturedLog();
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(name)) << name;
    EXPECT_NE(capturedLog().find("FLUMO"), std::string::npos) << name;
  }
  setLogQuiet(false);
  setLogCapture(false);
  EXPECT_EQ(SpriteFrameCache::getInstance()->size(), 6u);
}

TEST_F(Frames, BitmapFontPagesAreFilesBesideTheFont) {
  paintSolid("../outside.png", 8, 8, kRed);
  paintSolid("font-page.png", 8, 8, kRed);
  auto font = [](const std::string& name, const std::string& page) {
    std::ofstream(pictureFolder() + "72/" + name)
        << "info face=\"t\" size=8\ncommon lineHeight=8 base=6 scaleW=8 scaleH=8 pages=1\npage id=0 file=\"" << page
        << "\"\nchar id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=0\n";
  };
  font("beside.fnt", "font-page.png");
  font("climbs.fnt", "../outside.png");
  font("rooted.fnt", "/etc/passwd");
  font("sub.fnt", "72/font-page.png");
  EXPECT_TRUE(loadBitmapFont("beside.fnt"));
  setLogCapture(true);
  setLogQuiet(true);
  for (const char* name : {"climbs.fnt", "rooted.fnt", "sub.fnt"}) {
    clearCapturedLog();
    EXPECT_FALSE(loadBitmapFont(name)) << name;
    EXPECT_NE(capturedLog().find("not a plain file name"), std::string::npos) << name << ": " << capturedLog();
  }
  setLogQuiet(false);
  setLogCapture(false);
}

TEST_F(Frames, AnimationShowsEachFrameForItsDelayOnceOrForever) {
  // These are plain pointers to frames in the cache, so the cache must not be emptied while the
  // test uses them.
  std::vector<SpriteFrame*> frames;
  for (int i = 0; i < 4; ++i) frames.push_back(SpriteFrameCache::getInstance()->getSpriteFrameByName("a" + std::to_string(i)));
  Ref<Animation> anim = Animation::createWithSpriteFrames(frames, 0.1f);
  EXPECT_FLOAT_EQ(anim->getDuration(), 0.4f);
  auto once = Sprite::createWithSpriteFrame(frames[0]);
  auto forever = Sprite::createWithSpriteFrame(frames[0]);
  s.scene->addChild(once);
  s.scene->addChild(forever);
  once->runAction(Animate::create(anim.get()));
  forever->runAction(RepeatForever::create(Animate::create(anim.get())));
  // updates counts from the start of the animation. Six updates make one delay of 0.1 s and 24 a
  // full round, so the checks fall in the middle of a frame, away from the moment of change. At 27
  // the single run has ended and keeps frame 3, while the endless one is 3 updates into its second
  // round; 51 is 48 + 3, again frame 0.
  const struct {
    int updates;
    int onceFrame, foreverFrame;
  } steps[] = {{3, 0, 0}, {9, 1, 1}, {15, 2, 2}, {21, 3, 3}, {27, 3, 0}, {33, 3, 1}, {51, 3, 0}};
  int done = 0;
  for (const auto& st : steps) {
    // Advances by the difference, since the table holds totals.
    s.h.advance(st.updates - done);
    done = st.updates;
    SCOPED_TRACE(st.updates);
    EXPECT_EQ(once->getSpriteFrame(), frames[static_cast<std::size_t>(st.onceFrame)]);
    EXPECT_EQ(forever->getSpriteFrame(), frames[static_cast<std::size_t>(st.foreverFrame)]);
  }
  EXPECT_EQ(once->getNumberOfRunningActions(), 0);
  EXPECT_EQ(forever->getNumberOfRunningActions(), 1);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(TextureCaches, GoWithTheDirectorsReset) {
  // This suite does not use the Frames fixture, so it has to write the sheet itself.
  writeSheet();
  {
    // The inner block ends the stage's life before the checks below. The counts above zero inside
    // it show that both caches were filled, without which the zeros afterwards would prove
    // nothing.
    engine::testing::PictureStage s;
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet-1.plist"));
    EXPECT_GT(SpriteFrameCache::getInstance()->size(), 0u);
    EXPECT_TRUE(PolygonInfo::forPicture("sheet-1.png"));
    EXPECT_GT(PolygonInfo::cacheSize(), 0u);
  }
  EXPECT_EQ(SpriteFrameCache::getInstance()->size(), 0u);
  EXPECT_EQ(PolygonInfo::cacheSize(), 0u);
  // The name of the sheet has to be forgotten along with its frames; otherwise a later load could
  // be taken for a repeat and add nothing.
  EXPECT_FALSE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("sheet-1.plist"));
}

}  // namespace
}  // namespace engine

// Pictures drawn from the build's atlases: a sprite and a traced mesh of a picture the bucket's
// atlas holds draw from the atlas page (one submission for both) and show the picture's own
// pixels; a picture the atlas lacks is its own texture. A page is decoded only when one of its
// pictures is first drawn, and a page that turns out damaged then draws nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/2d/polygon_sprite.h"
#include "engine/io/scratch_folder.h"
#include "engine/2d/sprite_frames_atlas.h"
#include "engine/testing/test_harness.h"
#include "tests/support/images.h"

namespace engine {
namespace {

using flumo_test::filledImage;

const Color4B kRed(230, 30, 30, 255), kBlue(30, 60, 230, 255), kGreen(30, 200, 60, 255);

void put(Image& page, const Image& picture, int x0, int y0) {
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      std::copy_n(&picture.rgba[(std::size_t(y) * picture.width + x) * 4], 4,
                  &page.rgba[(std::size_t(y0 + y) * page.width + x0 + x) * 4]);
}

std::string frameEntry(const char* name, int x, int y, int w, int h) {
  return std::string("<key>") + name + "</key><dict><key>frame</key><string>{{" + std::to_string(x) + "," +
         std::to_string(y) + "},{" + std::to_string(w) + "," + std::to_string(h) +
         "}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{" +
         std::to_string(w) + "," + std::to_string(h) + "}</string></dict>";
}

std::string plist(const char* page, int w, int h, const std::string& frames) {
  return std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>") + frames +
         "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>size</key><string>{" +
         std::to_string(w) + "," + std::to_string(h) + "}</string><key>textureFileName</key><string>" + page +
         "</string></dict></dict></plist>";
}

struct AtlasFolder {
  ScratchFolder folder{"flumo-atlas"};
  const std::string& root = folder.path();
  AtlasFolder() {
    const std::string dir = root + "72/";
    std::filesystem::create_directories(dir);
    // A red square and a blue one with a transparent hole, as single files and
    // packed into one page (green filler around them shows a wrong frame at once).
    Image red = filledImage(40, 40, kRed), blue = filledImage(40, 40, kBlue);
    for (int y = 10; y < 30; ++y)
      for (int x = 10; x < 30; ++x) blue.rgba[(std::size_t(y) * 40 + x) * 4 + 3] = 0;
    saveImagePng(red, dir + "atl_red.png");
    saveImagePng(blue, dir + "atl_blue.png");
    saveImagePng(filledImage(20, 20, kGreen), dir + "atl_single.png");
    Image page = filledImage(128, 64, kGreen);
    put(page, red, 4, 4);
    put(page, blue, 60, 10);
    saveImagePng(page, dir + "atlas-test-1.png");
    std::ofstream(dir + "atlas-test-1.plist")
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
        << frameEntry("atl_red.png", 4, 4, 40, 40) << frameEntry("atl_blue.png", 60, 10, 40, 40)
        << "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>size</key>"
           "<string>{128,64}</string><key>textureFileName</key><string>atlas-test-1.png</string></dict></dict></plist>";
    // A second page with a green picture, and a third whose file is a whole header and half a body.
    // (A picture is looked up in the atlases of the folder its single file is in.)
    saveImagePng(filledImage(24, 24, kGreen), dir + "atl_green.png");
    saveImagePng(filledImage(64, 64, kBlue), dir + "atl_cut.png");
    saveImagePng(filledImage(24, 24, kGreen), dir + "atlas-test-2.png");
    std::ofstream(dir + "atlas-test-2.plist") << plist("atlas-test-2.png", 24, 24, frameEntry("atl_green.png", 0, 0, 24, 24));
    saveImagePng(filledImage(64, 64, kBlue), dir + "atlas-test-3.png");
    std::filesystem::resize_file(dir + "atlas-test-3.png", std::filesystem::file_size(dir + "atlas-test-3.png") / 2);
    std::ofstream(dir + "atlas-test-3.plist") << plist("atlas-test-3.png", 64, 64, frameEntry("atl_cut.png", 0, 0, 64, 64));
    std::ofstream(dir + "atlases.txt") << "atlas-test-1.plist\natlas-test-2.plist\natlas-test-3.plist\n";
  }
};

TEST(PictureAtlases, SpritesAndMeshesDrawFromTheAtlasWithThePicturesOwnPixels) {
  AtlasFolder folder;
  HarnessOptions o;
  o.assetsRoot = folder.root;
  TestHarness h(o);
  auto scene = Scene::create();
  h.run(scene);

  SpriteFrame* red = atlasFrameForPicture("atl_red.png");
  ASSERT_TRUE(red);
  EXPECT_EQ(red->getRect(), Rect(2, 2, 20, 20));  // pixels over the content scale 2
  EXPECT_FALSE(atlasFrameForPicture("atl_single.png"));
  EXPECT_FALSE(atlasFrameForPicture("atl_missing.png"));

  auto plain = Sprite::create("atl_red.png");
  EXPECT_EQ(plain->getTexture(), red->getTexture());
  EXPECT_EQ(plain->getContentSize(), Size(20, 20));
  plain->setPosition(100, 100);
  scene->addChild(plain);
  auto mesh = PolygonSprite::create("atl_blue.png");
  ASSERT_TRUE(mesh->getPolygon());
  EXPECT_EQ(mesh->getPolygon()->getTexture(), red->getTexture());
  EXPECT_LT(mesh->getPolygon()->coverage(), 0.9f);  // traced around the hole
  mesh->setPosition(200, 100);
  mesh->setScale(2);
  scene->addChild(mesh);
  h.renderFrame();
  EXPECT_EQ(h.lastSubmissions(), 1);
  // The picture's pixels, up to its edges; never the page's filler around it.
  EXPECT_EQ(h.pixelAt(100, 100), kRed);
  EXPECT_EQ(h.pixelAt(100 - 9.5f, 100 + 9.5f), kRed);
  EXPECT_EQ(h.pixelAt(100 + 9.5f, 100 - 9.5f), kRed);
  EXPECT_EQ(h.pixelAt(200 - 18, 100), kBlue);
  EXPECT_EQ(h.pixelAt(200 + 18, 100 + 18), kBlue);
  EXPECT_NE(h.pixelAt(200, 100), kBlue);  // the hole
  for (float x = 60; x < 260; x += 1) {
    EXPECT_NE(h.pixelAt(x, 100), kGreen) << x;
    EXPECT_NE(h.pixelAt(x, 121), kGreen) << x;
  }

  // A picture the atlas does not hold keeps its own texture.
  auto single = Sprite::create("atl_single.png");
  EXPECT_NE(single->getTexture(), red->getTexture());
  EXPECT_EQ(single->getContentSize(), Size(10, 10));
}

TEST(PictureAtlases, APageIsDecodedWhenOneOfItsPicturesIsFirstDrawn) {
  AtlasFolder folder;
  HarnessOptions o;
  o.assetsRoot = folder.root;
  TestHarness h(o);
  auto scene = Scene::create();
  h.run(scene);
  SpriteFrame* red = atlasFrameForPicture("atl_red.png");
  SpriteFrame* green = atlasFrameForPicture("atl_green.png");
  SpriteFrame* cut = atlasFrameForPicture("atl_cut.png");
  ASSERT_TRUE(red);
  ASSERT_TRUE(green);
  ASSERT_TRUE(cut);
  // Sizes come from the headers alone.
  EXPECT_EQ(green->getTexture()->getPixelsWide(), 24);
  EXPECT_EQ(cut->getTexture()->getPixelsHigh(), 64);
  for (SpriteFrame* f : {red, green, cut}) EXPECT_FALSE(f->getTexture()->isDecoded());

  auto sprite = Sprite::create("atl_green.png");
  sprite->setPosition(100, 100);
  scene->addChild(sprite);
  auto hidden = Sprite::create("atl_red.png");
  hidden->setVisible(false);
  scene->addChild(hidden);
  h.renderFrame();
  EXPECT_EQ(h.pixelAt(100, 100), kGreen);
  EXPECT_TRUE(green->getTexture()->isDecoded());
  EXPECT_FALSE(red->getTexture()->isDecoded());
  EXPECT_FALSE(cut->getTexture()->isDecoded());

  // The damaged page: drawn as nothing at all (not as a flat white quad), and the frame goes on.
  const Color4B before = h.pixelAt(250, 250);
  auto broken = Sprite::create("atl_cut.png");
  broken->setPosition(250, 250);
  scene->addChild(broken);
  h.renderFrame();
  EXPECT_TRUE(cut->getTexture()->isDecoded());
  EXPECT_EQ(h.pixelAt(250, 250), before);
  EXPECT_EQ(h.pixelAt(100, 100), kGreen);
}

}  // namespace
}  // namespace engine

// The tour of the built game: a headless bot session from a water-main game pending, kept as an
// animated WebP of small frames and a PNG of each scene it settles in, with their paths printed;
// its folder checked before the play, and its files replacing names, never the files linked there.
#include <sys/wait.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "app/autoplay.h"
#include "app/tour_recorder.h"
#include "menu/main_menu.h"
#include "packmap/main_pack.h"
#include "tests/scenes/e2e_support.h"
#include "tests/scenes/menu_map_fixture.h"

namespace {

using namespace e2e;

std::uint32_t le32(const std::string& b, std::size_t at) {
  return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
         std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
std::uint32_t le24(const std::string& b, std::size_t at) { return le32(b + std::string(1, '\0'), at) & 0xffffff; }

struct WebPInfo {
  bool animated = false;
  std::uint32_t width = 0, height = 0;
  int frames = 0;
};

// Walks the RIFF chunks: the canvas from "VP8X", one "ANMF" per frame.
WebPInfo readWebP(const std::string& b) {
  WebPInfo info;
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WEBP") != 0) return info;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::string fourcc = b.substr(at, 4);
    const std::uint32_t size = le32(b, at + 4);
    if (fourcc == "VP8X" && size >= 10) {
      info.animated = (std::uint8_t(b[at + 8]) & 0x02) != 0;
      info.width = le24(b, at + 12) + 1;
      info.height = le24(b, at + 15) + 1;
    }
    if (fourcc == "ANMF") ++info.frames;
    at += 8 + size + (size & 1);
  }
  return info;
}

TEST(Tour, AHeadlessSessionBecomesAnAnimationAndScreenshots) {
  ASSERT_TRUE(fs::exists(kFlumo));
  TempDir data, out;
  run(kTool + " prefs new --out " + data.file("prefs.ext"));
  run(kTool + " prefs set " + data.file("prefs.ext") + " pendingBonus=1");
  int status = -1;
  // 1800 updates: the menu and most of the water main, 300 frames kept (ten a second).
  const std::string printed = run("SDL_AUDIODRIVER=dummy " + kFlumo + " --headless --clock " + kClock +
                                      " --data-dir " + data.path + " --tour " + out.path + " --frames 1800",
                                  &status);
  EXPECT_EQ(status, 0) << printed;
  EXPECT_NE(printed.find("tour: 300 frames of play, animation " + out.file("tour.webp")), std::string::npos) << printed;
  for (const char* shot : {"tour-1-menu.png", "tour-2-water-main.png"}) {
    EXPECT_TRUE(fs::exists(out.file(shot))) << shot;
    EXPECT_NE(printed.find("tour: screenshot " + out.file(shot)), std::string::npos) << printed;
  }
  std::ifstream in(out.file("tour.webp"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const WebPInfo info = readWebP(bytes);
  EXPECT_TRUE(info.animated);
  EXPECT_EQ(info.width, 360u);
  EXPECT_EQ(info.height, 640u);
  // Frames that show no change are merged into the one before; the intro's moving drops and
  // shaking pipes keep most of them apart.
  EXPECT_GT(info.frames, 170);
  EXPECT_LE(info.frames, 300);
}

TEST(Tour, ItsFolderIsCheckedBeforeThePlayAndItsFilesReplaceNoLinkedFile) {
  ASSERT_TRUE(fs::exists(kFlumo));
  TempDir data, out;
  std::ofstream(data.file("a-file")) << "x";
  // Places the tour cannot be written to: refused at once, before a frame is played.
  for (const std::string& place : {data.file("a-file"), data.file("a-file/tour"), std::string("/proc/tour")}) {
    int status = -1;
    const std::string said = runWithErrors(kFlumo + " --headless --clock " + kClock + " --data-dir " + data.path +
                                               " --tour " + place + " --frames 100000",
                                           &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << place << ": " << said;
    EXPECT_NE(said.find("cannot write the tour into " + place), std::string::npos) << said;
    EXPECT_EQ(said.find("frames of play"), std::string::npos) << said;
  }
  // Links planted as the tour's output names: the links are replaced, their targets kept.
  std::ofstream(data.file("victim-movie")) << "keep";
  std::ofstream(data.file("victim-shot")) << "keep";
  fs::create_symlink(data.file("victim-movie"), out.file("tour.webp"));
  fs::create_symlink(data.file("victim-shot"), out.file("tour-1-menu.png"));
  int status = -1;
  const std::string printed = run(
      "SDL_AUDIODRIVER=dummy " + kFlumo + " --headless --clock " + kClock + " --data-dir " + data.path + " --tour " +
          out.path + " --frames 200",
      &status);
  EXPECT_EQ(status, 0) << printed;
  EXPECT_NE(printed.find("tour: screenshot " + out.file("tour-1-menu.png")), std::string::npos) << printed;
  for (const char* name : {"tour.webp", "tour-1-menu.png"})
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out.file(name)))) << name;
  for (const char* name : {"victim-movie", "victim-shot"}) {
    std::ifstream in(data.file(name));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "keep") << name;
  }
}

// The tour's pictures are of scenes at rest: the house map's once its house has risen into place
// and the level's pieces have come in, never while they still move.
class TourShots : public scenetest::SceneTest {};

TEST_F(TourShots, AScenesPictureWaitsUntilItHasSettled) {
  std::srand(5);
  harness.run(MainMenu::createScene());
  Autoplay bot(3, 11);
  TourRecorder recorder(bot, harness.dataDir());
  int maps = 0;
  for (int i = 0; i < 240 * 60 && !recorder.finished() && recorder.screenshots().size() < 7; ++i) {
    const std::size_t shots = recorder.screenshots().size();
    recorder.beforeUpdate(1.0 / 60);
    harness.advance(1);
    recorder.afterUpdate();
    if (recorder.screenshots().size() == shots) continue;
    EXPECT_FALSE(harness.director().isInTransition());
    auto* map = dynamic_cast<MainPack*>(harness.runningScene());
    if (!map) continue;
    ++maps;
    EXPECT_EQ(map->houseNode->getPosition(), engine::Vec2(0, 0)) << "the house still rising";
    for (engine::Node* piece : map->houseNode->getChildren())
      EXPECT_EQ(piece->getDisplayedOpacity(), 255) << "a piece still coming in";
  }
  EXPECT_GE(maps, 1);
  EXPECT_EQ(recorder.frameWidth(), 360);
  EXPECT_EQ(recorder.frameHeight(), 640);
}

}  // namespace

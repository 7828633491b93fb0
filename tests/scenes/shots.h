// What the screen-picture tests share: the frames they run at, the test that a frame shows the
// game's art rather than a flat fill, and keeping the picture for review when FLUMO_SHOTS_DIR
// names a folder ("<name>_<width>x<height>.png"; scripts/shots_game.sh, scripts/shots_bonus.sh).
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "engine/render/image.h"
#include "engine/scene/node.h"
#include "engine/testing/test_harness.h"

namespace shots {

// A device frame; bucket and scale pick the asset folder where a test sets them itself.
struct Frame {
  int width, height;
  const char* bucket = nullptr;
  float scale = 0;
};

// "720x1280": the frame as a test's name, and as test listings print it.
inline std::string frameName(const ::testing::TestParamInfo<Frame>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}
inline void PrintTo(const Frame& f, std::ostream* out) { *out << f.width << "x" << f.height; }

// Many colours in a 7-pixel grid of the picture (more than 40 after 5 bits a channel): art.
inline void expectArt(const engine::Image& img, const std::string& name) {
  std::set<std::uint32_t> colours;
  for (int y = 0; y < img.height; y += 7)
    for (int x = 0; x < img.width; x += 7) {
      const std::uint8_t* p = &img.rgba[(std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 4];
      colours.insert(std::uint32_t((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3)));
    }
  EXPECT_GT(colours.size(), 40u) << name << " looks empty";
}

// Writes the frame drawn last into FLUMO_SHOTS_DIR, when it is set.
inline void keep(engine::TestHarness& harness, const std::string& name, const Frame& f) {
  const char* dir = std::getenv("FLUMO_SHOTS_DIR");
  if (!dir) return;
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(harness.screenshot(std::string(dir) + "/" + name + "_" + std::to_string(f.width) + "x" +
                                 std::to_string(f.height) + ".png"));
}

// A node's rectangle on screen (not turned by a quarter turn).
inline engine::Rect onScreen(const engine::Node* n) {
  const engine::Size s = n->getContentSize();
  const engine::Vec2 a = n->convertToWorldSpace(engine::Vec2(0, 0));
  const engine::Vec2 b = n->convertToWorldSpace(engine::Vec2(s.width, s.height));
  return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// The end card lies on the screen and leaves the other node (the flown star) clear.
inline void expectCardClear(const engine::Node* card, const engine::Node* other, engine::Size screen,
                            const std::string& name) {
  ASSERT_NE(card, nullptr) << name;
  const engine::Rect c = onScreen(card), o = onScreen(other);
  EXPECT_TRUE(c.getMinX() >= 0 && c.getMinY() >= 0 && c.getMaxX() <= screen.width && c.getMaxY() <= screen.height)
      << name << ": the card leaves the screen";
  EXPECT_FALSE(c.intersectsRect(o)) << name << ": the card covers the star (" << c.getMinY() << ".." << c.getMaxY()
                                    << " against " << o.getMinY() << ".." << o.getMaxY() << ")";
}

// The frame rendered, checked for art, and kept.
inline void check(engine::TestHarness& harness, const std::string& name, const Frame& f) {
  expectArt(harness.renderFrame(), name);
  keep(harness, name, f);
}

}  // namespace shots

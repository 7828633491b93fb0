// Shared by the widget, progress and frame tests: a headless director over a folder of small
// pictures the test paints itself (bucket "72", content scale 2: 2 pixels per point).
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/render/image.h"
#include "engine/scene/scene.h"
#include "engine/io/scratch_folder.h"
#include "engine/testing/test_harness.h"

namespace engine::testing {

// One folder for the whole test program, removed when it ends.
inline const std::string& pictureFolder() {
  static const ScratchFolder dir = [] {
    ScratchFolder made("flumo-pics");
    std::filesystem::create_directories(made.file("72"));
    return made;
  }();
  return dir.path();
}

// Paints bucket picture name (w x h pixels) with colour(x, y).
inline void paint(const std::string& name, int w, int h, const std::function<Color4B(int, int)>& colour) {
  Image img;
  img.width = w;
  img.height = h;
  img.rgba.resize(static_cast<std::size_t>(w * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Color4B c = colour(x, y);
      std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * w + x) * 4)];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  ASSERT_TRUE(saveImagePng(img, pictureFolder() + "72/" + name));
}

inline void paintSolid(const std::string& name, int w, int h, Color4B c) {
  paint(name, w, h, [c](int, int) { return c; });
}

inline HarnessOptions pictureOptions() {
  HarnessOptions o;
  o.assetsRoot = pictureFolder();
  return o;
}

// A harness with a running empty scene.
struct PictureStage {
  TestHarness h{pictureOptions()};
  Ref<Scene> scene = Scene::create();
  PictureStage() { h.run(scene); }
};

}  // namespace engine::testing

// Pictures the engine tests paint themselves.
#pragma once
#include <cstddef>

#include "engine/render/image.h"

namespace flumo_test {

// A w x h picture of one colour.
inline engine::Image filledImage(int w, int h, engine::Color4B c) {
  engine::Image img;
  img.width = w;
  img.height = h;
  img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
    img.rgba[i + 0] = c.r;
    img.rgba[i + 1] = c.g;
    img.rgba[i + 2] = c.b;
    img.rgba[i + 3] = c.a;
  }
  return img;
}

}  // namespace flumo_test

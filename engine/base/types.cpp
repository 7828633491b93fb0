// Out-of-line parts of the value types: colour constants, rectangle union, transform inverse.
#include "engine/base/types.h"

#include <algorithm>

namespace engine {

const Color3B Color3B::WHITE{255, 255, 255}, Color3B::BLACK{0, 0, 0}, Color3B::RED{255, 0, 0},
    Color3B::GREEN{0, 255, 0}, Color3B::BLUE{0, 0, 255}, Color3B::YELLOW{255, 255, 0},
    Color3B::ORANGE{255, 127, 0}, Color3B::GRAY{166, 166, 166}, Color3B::MAGENTA{255, 0, 255};
const Color4B Color4B::WHITE{255, 255, 255, 255}, Color4B::BLACK{0, 0, 0, 255},
    Color4B::RED{255, 0, 0, 255}, Color4B::GREEN{0, 255, 0, 255}, Color4B::BLUE{0, 0, 255, 255},
    Color4B::YELLOW{255, 255, 0, 255}, Color4B::ORANGE{255, 127, 0, 255},
    Color4B::GRAY{166, 166, 166, 255}, Color4B::MAGENTA{255, 0, 255, 255};
const Color4F Color4F::WHITE{1, 1, 1, 1}, Color4F::BLACK{0, 0, 0, 1}, Color4F::RED{1, 0, 0, 1},
    Color4F::GREEN{0, 1, 0, 1}, Color4F::BLUE{0, 0, 1, 1}, Color4F::YELLOW{1, 1, 0, 1},
    Color4F::ORANGE{1, 0.5f, 0, 1}, Color4F::GRAY{0.65f, 0.65f, 0.65f, 1},
    Color4F::MAGENTA{1, 0, 1, 1};

namespace {
std::uint8_t toByte(float v) {
  v = std::clamp(v, 0.f, 1.f);
  return static_cast<std::uint8_t>(v * 255.f + 0.5f);
}
}  // namespace

Color4B::Color4B(const Color4F& c) : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)), a(toByte(c.a)) {}

Rect Rect::unionWithRect(const Rect& r) const {
  float minX = std::min(getMinX(), r.getMinX()), minY = std::min(getMinY(), r.getMinY());
  float maxX = std::max(getMaxX(), r.getMaxX()), maxY = std::max(getMaxY(), r.getMaxY());
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::inverse() const {
  float det = a * d - b * c;
  if (det == 0) return {0, 0, 0, 0, 0, 0};  // a collapsed node: every point maps to the origin
  float id = 1 / det;
  return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
}

Rect AffineTransform::applyRect(const Rect& r) const {
  Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
               apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (const Vec2& q : p) {
    minX = std::min(minX, q.x); maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y); maxY = std::max(maxY, q.y);
  }
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine

// The conversions are written out step by step because their rounding is part of the look:
// backgrounds must come out the same colour on every device.
#include "core/colors.h"

#include <cmath>

Rgb8 HSVtoRGB(int hue, double saturation, double value) {
  const int h = hue % 360;
  const double c = saturation * value;
  const double x = c * (1.0 - std::fabs(std::fmod(h / 60.0, 2.0) - 1.0));
  const double m = value - c;
  double r = 0, g = 0, b = 0;
  if (h >= 0 && h < 60) {
    r = c, g = x;
  } else if (h >= 60 && h < 120) {
    r = x, g = c;
  } else if (h >= 120 && h < 180) {
    g = c, b = x;
  } else if (h >= 180 && h < 240) {
    g = x, b = c;
  } else if (h >= 240 && h < 300) {
    r = x, b = c;
  } else {
    r = c, b = x;
  }
  auto channel = [m](double v) {
    return static_cast<std::uint8_t>(static_cast<int>((m + v) * 255.0) & 0xFF);
  };
  return {channel(r), channel(g), channel(b)};
}

float noise(int x, int y) {
  std::uint32_t n = static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(y) * 57u;
  n = n ^ (n << 13);
  const std::uint32_t t = (n * (n * n * 15731u + 789221u) + 1376312589u) & 0x7FFFFFFFu;
  return static_cast<float>(1.0 - t / 1073741824.0);
}

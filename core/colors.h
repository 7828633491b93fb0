// Colour helpers shared by every procedural background: the hexcone HSV conversion with the
// game's own rounding, the integer hash noise, and the float colours the draw nodes take.
#pragma once
#include <cstdint>

struct Rgb8 {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb8&) const = default;
};

// Float RGBA in 0..1, the colour of one primitive.
struct ColorF {
  float r = 0, g = 0, b = 0, a = 1;
  bool operator==(const ColorF&) const = default;
};

// hue is taken modulo 360 as C's remainder (negative hues fall into the last sector);
// each channel is (m + channel) * 255 truncated and cut to 8 bits.
Rgb8 HSVtoRGB(int hue, double saturation, double value);

// Integer hash noise in (-1, 1]; 32-bit wrap-around arithmetic.
float noise(int x, int y);

// An 8-bit triple as a float colour with the given alpha.
inline ColorF toColorF(Rgb8 c, float alpha = 1.0f) {
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, alpha};
}

// The channel average of a colour with a grey level, used for the pipe shades.
inline Rgb8 averageWithGrey(Rgb8 c, int grey) {
  return {static_cast<std::uint8_t>((c.r + grey) / 2), static_cast<std::uint8_t>((c.g + grey) / 2),
          static_cast<std::uint8_t>((c.b + grey) / 2)};
}

// Which asset folder and content scale a device frame gets, and how the frame is reported to analytics.
// Pure functions: the launch sequence hands them the frame size in pixels.
#pragma once
#include <string>

struct AssetBucket {
  const char* folder;  // "36", "72", "108" or "144"
  float scale;         // content scale factor: 1, 2, 3 or 4
};

// Chosen by the frame's pixel width, which the fixed-width design maps onto 360 points: the
// smallest bucket whose pictures have at least a texel for every pixel they cover (so none is
// drawn from twice the texels it shows, decoded and kept for nothing), the largest beyond it.
AssetBucket assetBucketForWidth(int frameWidth);

// "1080x2340" for a 1080 by 2340 frame.
std::string screenResolutionText(int frameWidth, int frameHeight);

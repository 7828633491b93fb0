// Which asset folder and content scale a device frame gets, and how the frame is reported to analytics.
// Pure functions: the launch sequence hands them the frame size in pixels.
#pragma once
#include <string>

struct AssetBucket {
  const char* folder;  // "36", "72", "108" or "144"
  float scale;         // content scale factor: 1, 2, 3 or 4
};

// Chosen by the frame's pixel height (the long side in portrait).
AssetBucket pickAssetBucket(int frameHeight);

// "1080x2340" for a 1080 by 2340 frame.
std::string screenResolutionText(int frameWidth, int frameHeight);

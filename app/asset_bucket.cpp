// Asset bucket by frame width. The scale is the smaller ratio of the bucket's size to the 640x360
// design size, which for the four buckets comes out as exactly 4, 3, 2 and 1; a frame of width W
// draws a point as W / 360 pixels, so the bucket of scale 1 serves up to 360 pixels, of scale 2
// up to 720, and so on.
#include "app/asset_bucket.h"

#include <algorithm>

namespace {

struct BucketSize {
  int width, height;
  const char* folder;
};

constexpr int kDesignWidth = 640;
constexpr int kDesignHeight = 360;
constexpr BucketSize kSmall{640, 360, "36"};
constexpr BucketSize kMedium{1280, 720, "72"};
constexpr BucketSize kLarge{1920, 1080, "108"};
constexpr BucketSize kExtraLarge{2560, 1440, "144"};

AssetBucket fromSize(const BucketSize& b) {
  float scale = std::min(float(b.width) / kDesignWidth, float(b.height) / kDesignHeight);
  return {b.folder, scale};
}

}  // namespace

AssetBucket assetBucketForWidth(int frameWidth) {
  if (frameWidth > 3 * kDesignHeight) return fromSize(kExtraLarge);
  if (frameWidth > 2 * kDesignHeight) return fromSize(kLarge);
  if (frameWidth > kDesignHeight) return fromSize(kMedium);
  return fromSize(kSmall);
}

std::string screenResolutionText(int frameWidth, int frameHeight) {
  return std::to_string(frameWidth) + "x" + std::to_string(frameHeight);
}

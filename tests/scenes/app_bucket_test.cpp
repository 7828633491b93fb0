// Asset folder and content scale chosen from the device frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/asset_bucket.h"

TEST(AssetBucket, ChosenByFrameWidthSoNoPictureHasTwiceTheTexelsItShows) {
  struct Case {
    int width;
    const char* folder;
    float scale;
  };
  // 450x800 and 720x1280 take the scale-2 pictures, 1080x2340 the scale-3 ones, 1440x3120 the
  // largest; a point is width / 360 pixels, never more than the bucket's scale.
  const Case cases[] = {{240, "36", 1}, {360, "36", 1}, {361, "72", 2}, {450, "72", 2}, {720, "72", 2},
                        {721, "108", 3}, {768, "108", 3}, {1080, "108", 3}, {1081, "144", 4}, {1440, "144", 4},
                        {2160, "144", 4}};
  for (const Case& c : cases) {
    AssetBucket b = assetBucketForWidth(c.width);
    EXPECT_EQ(std::string(b.folder), c.folder) << c.width;
    EXPECT_FLOAT_EQ(b.scale, c.scale) << c.width;
    EXPECT_GE(b.scale * 360, std::min(c.width, 1440)) << c.width;
  }
  EXPECT_EQ(screenResolutionText(1080, 2340), "1080x2340");
}

// Asset folder and content scale chosen from the device frame.
#include <gtest/gtest.h>

#include <string>

#include "app/asset_bucket.h"

// Checks both sides of each height limit: 360 still takes folder "36" and 361 takes "72", with
// further steps after 720 and 1080. The scale is the folder number divided by 36.
TEST(AssetBucket, ChosenByFrameHeight) {
  struct Case {
    int height;
    const char* folder;
    float scale;
  };
  const Case cases[] = {{240, "36", 1}, {360, "36", 1}, {361, "72", 2}, {720, "72", 2}, {1280, "144", 4},
                        {1080, "108", 3}, {1081, "144", 4}, {721, "108", 3}, {2340, "144", 4}};
  for (const Case& c : cases) {
    AssetBucket b = pickAssetBucket(c.height);
    EXPECT_EQ(std::string(b.folder), c.folder) << c.height;
    EXPECT_FLOAT_EQ(b.scale, c.scale) << c.height;
  }
  EXPECT_EQ(screenResolutionText(1080, 2340), "1080x2340");
}

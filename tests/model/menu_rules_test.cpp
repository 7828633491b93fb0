// Main menu rules and the feedback form.
#include <gtest/gtest.h>

#include "menu/feedback_form.h"
#include "menu/menu_rules.h"

// Pins the menu's rules at their boundary values, then the exact text of the feedback form,
// including field order and percent encoding.
TEST(MenuRules, BonusStarOnlyAfterMoreThanEightHours) {
  const std::int64_t now = 1700000000;
  // A stored time of 0 gives no star, although it lies far more than eight hours back.
  EXPECT_FALSE(bonusStarShown(0, now));
  // 28800 seconds is exactly eight hours, and the comparison is strict.
  EXPECT_FALSE(bonusStarShown(std::uint32_t(now - 28800), now));
  EXPECT_TRUE(bonusStarShown(std::uint32_t(now - 28801), now));
  EXPECT_FALSE(bonusStarShown(std::uint32_t(now), now));
}

TEST(MenuRules, SwitchRowByScreenRatio) {
  EXPECT_FLOAT_EQ(switchRowY(0, 360, 640), 54);   // 1.78
  EXPECT_FLOAT_EQ(switchRowY(0, 360, 522), 36);   // exactly 1.45: not above it
  // The first argument shifts the row: 10 + 36 = 46.
  EXPECT_FLOAT_EQ(switchRowY(10, 360, 480), 46);  // 1.33
  EXPECT_FLOAT_EQ(switchRowLift(360, 540), 36);
  EXPECT_FLOAT_EQ(switchRowLift(360, 500), 18);
}

TEST(MenuRules, OnlyThePendingWaterMainDivertsPlay) {
  EXPECT_EQ(playTargetFor(1), PlayTarget::WaterMain);
  for (int pending : {0, 2, 3, 4}) EXPECT_EQ(playTargetFor(std::uint8_t(pending)), PlayTarget::PackMap);
}

TEST(FeedbackForm, FieldsInOrderWithEncodedValues) {
  EXPECT_EQ(buildFeedbackForm(kFeedbackVersion, 5, 720, 1280, {0, 0, 0}, std::string()),
            "game=flumo&version=Mar%2013%202021&rate=5&resoluton=720x1280&level=0-0-0&text=");
  // An absent text drops the field, while the empty string above keeps a bare "&text=".
  EXPECT_EQ(buildFeedbackForm(kFeedbackVersion, 3, 1080, 2340, {12, 4, 6}, std::nullopt),
            "game=flumo&version=Mar%2013%202021&rate=3&resoluton=1080x2340&level=12-4-6");
}

TEST(FeedbackForm, Base64ReservedCharactersAndLineBreaks) {
  // The line break inside the Base64 text is dropped, not encoded.
  std::string form = buildFeedbackForm(kFeedbackVersion, 2, 720, 1280, {1, 0, 3}, std::string("ab+/\r\ncd=="));
  EXPECT_EQ(form.substr(form.find("&text=")), "&text=ab%2B%2Fcd%3D%3D");
  EXPECT_EQ(percentEncode("A-z_0.9~ &%"), "A-z_0.9~%20%26%25");
  EXPECT_EQ(percentEncode("\xff"), "%FF");
}

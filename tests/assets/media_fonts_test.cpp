// The fonts: Roboto is copied with its licence, and the LED bitmap font exists in every bucket with
// every glyph the bonus games show, its glyph rectangles inside its page, and its metrics growing 1:2:3:4.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "engine/text/bitmap_font.h"
#include "engine/io/file_io.h"
#include "media_manifest.h"

namespace {

// The font as the engine reads it.
std::shared_ptr<engine::BitmapFont> readFont(const std::string& path) {
    const auto bytes = engine::readWholeFile(path);
    // An unreadable file gives null without a message, while a parse failure is reported below
    // with its reason. Callers must check for null in both cases.
    if (!bytes) return nullptr;
    std::string error;
    auto font = engine::parseBitmapFont(std::string(bytes->begin(), bytes->end()), &error);
    EXPECT_NE(font, nullptr) << path << ": " << error;
    return font;
}

// Width and height from a PNG's header.
bool pngSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    // 24 bytes reach just far enough: an 8-byte signature, the first chunk's length and type, then
    // the width at byte 16 and the height at byte 20.
    unsigned char header[24];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    if (header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return false;
    // PNG numbers are big-endian, so the bytes 0, 0, 1, 0 give 256. The first byte is widened to
    // unsigned before the shift, since a value of 128 or more moved up by 24 would overflow an
    // int.
    auto be32 = [&](int at) { return int(uint32_t(header[at]) << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]); };
    width = be32(16);
    height = be32(20);
    return true;
}

const int kBuckets[] = {36, 72, 108, 144};

TEST(LedFont, EveryBucketHasTheGlyphsTheGamesShowInsideItsPage) {
    // Texts the bonus games put on the LED display, and the digits of their counters.
    const std::string texts = "system:ok alarm be ready time:%02d damaged all right ok -- er 0123456789 45%.";
    for (int bucket : kBuckets) {
        SCOPED_TRACE(bucket);
        const std::string dir = media_test::builtAsset(std::to_string(bucket)) + "/";
        const auto font = readFont(dir + "ledmono.fnt");
        ASSERT_NE(font, nullptr);
        // Exactly one page is expected, so the glyph rectangles below can all be checked against
        // one picture size.
        ASSERT_EQ(font->pageFiles, std::vector<std::string>{"ledmono.png"});
        int w = 0, h = 0;
        ASSERT_TRUE(pngSize(dir + font->pageFiles[0], w, h));
        EXPECT_EQ(w, font->scaleW);
        EXPECT_EQ(h, font->scaleH);
        // Glyphs are keyed by character code; the cast keeps a char from turning into a negative
        // key where char is signed.
        for (char c : texts) EXPECT_TRUE(font->glyphs.count(static_cast<unsigned char>(c))) << "missing '" << c << "'";
        // In ASCII a small letter is its capital plus 32: 'A' is 65 and 'a' is 97.
        for (char c = 'A'; c <= 'Z'; ++c) EXPECT_TRUE(font->glyphs.count(c) && font->glyphs.count(c + 32)) << c;
        // The digit 0 sets the advance that every other glyph must match. at() throws if it is
        // missing, which also fails the test.
        const int advance = font->glyphs.at('0').xadvance;
        for (const auto& [id, g] : font->glyphs) {
            EXPECT_GE(g.x, 0);
            EXPECT_GE(g.y, 0);
            // The right and bottom edges are exclusive, so a glyph may end exactly at the page's
            // border.
            EXPECT_LE(g.x + g.width, font->scaleW) << id;
            EXPECT_LE(g.y + g.height, font->scaleH) << id;
            EXPECT_EQ(g.xadvance, advance) << "not monospaced at " << id;
        }
        EXPECT_GT(font->base, 0);
        EXPECT_LE(font->base, font->lineHeight);
    }
}

TEST(LedFont, MetricsScaleWithTheBucket) {
    const auto one = readFont(media_test::builtAsset("36/ledmono.fnt"));
    ASSERT_NE(one, nullptr);
    ASSERT_GT(one->lineHeight, 0);
    for (int bucket : kBuckets) {
        // The buckets are whole multiples of 36, so the division is exact: 144 / 36 = 4. A line
        // height of 30 in the smallest bucket must then be exactly 120 in the largest, with no
        // rounding allowed.
        const int k = bucket / 36;
        const auto font = readFont(media_test::builtAsset(std::to_string(bucket) + "/ledmono.fnt"));
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->lineHeight, k * one->lineHeight) << bucket;
        EXPECT_EQ(font->base, k * one->base) << bucket;
        EXPECT_EQ(font->glyphs.at('7').xadvance, k * one->glyphs.at('7').xadvance) << bucket;
        EXPECT_EQ(font->scaleW, k * one->scaleW) << bucket;
    }
}

TEST(TtfFont, RobotoIsCopiedWithItsLicence) {
    const std::string font = media_test::builtAsset("fonts/Roboto-Regular.ttf");
    // Asserted first because file_size() below throws when the file doesn't exist.
    ASSERT_TRUE(std::filesystem::exists(font));
    std::ifstream in(font, std::ios::binary);
    // Zeroed so that a file too short to fill the tag leaves zeros, which don't match the expected
    // value.
    unsigned char tag[4] = {};
    in.read(reinterpret_cast<char*>(tag), 4);
    EXPECT_EQ(tag[0] << 24 | tag[1] << 16 | tag[2] << 8 | tag[3], 0x00010000) << "not a TrueType file";
    EXPECT_GT(std::filesystem::file_size(font), 100000u);
    std::ifstream licence(media_test::builtAsset("fonts/Roboto-LICENSE.txt"));
    std::stringstream text;
    text << licence.rdbuf();
    // A licence file that can't be opened leaves the text empty, so this check covers its
    // existence too.
    EXPECT_NE(text.str().find("Apache"), std::string::npos);
}

}  // namespace

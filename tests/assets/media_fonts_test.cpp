// The fonts: Roboto is copied with its licence, and the LED bitmap font exists in every bucket with
// every glyph the bonus games show, its glyph rectangles inside its page, and its metrics growing 1:2:3:4.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "media_manifest.h"

namespace {

struct Glyph { int x, y, width, height, xadvance; };

struct BitmapFont {
    int lineHeight = 0, base = 0, scaleW = 0, scaleH = 0, pages = 0;
    std::string pageFile;
    std::map<int, Glyph> glyphs;
};

// Value of `key=` in a line of the .fnt text format (quotes removed).
std::string field(const std::string& line, const std::string& key) {
    const std::string needle = " " + key + "=";
    const size_t at = line.find(needle);
    if (at == std::string::npos) return {};
    size_t from = at + needle.size();
    if (line[from] == '"') return line.substr(from + 1, line.find('"', from + 1) - from - 1);
    return line.substr(from, line.find(' ', from) - from);
}

int number(const std::string& line, const std::string& key) {
    const std::string v = field(line, key);
    return v.empty() ? -1 : std::stoi(v);
}

BitmapFont readFont(const std::string& path) {
    BitmapFont font;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("common ", 0) == 0) {
            font.lineHeight = number(line, "lineHeight");
            font.base = number(line, "base");
            font.scaleW = number(line, "scaleW");
            font.scaleH = number(line, "scaleH");
            font.pages = number(line, "pages");
        } else if (line.rfind("page ", 0) == 0) {
            font.pageFile = field(line, "file");
        } else if (line.rfind("char ", 0) == 0) {
            font.glyphs[number(line, "id")] = {number(line, "x"), number(line, "y"), number(line, "width"),
                                               number(line, "height"), number(line, "xadvance")};
        }
    }
    return font;
}

// Width and height from a PNG's header.
bool pngSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    if (header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return false;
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
        const BitmapFont font = readFont(dir + "ledmono.fnt");
        ASSERT_EQ(font.pages, 1);
        ASSERT_EQ(font.pageFile, "ledmono.png");
        int w = 0, h = 0;
        ASSERT_TRUE(pngSize(dir + font.pageFile, w, h));
        EXPECT_EQ(w, font.scaleW);
        EXPECT_EQ(h, font.scaleH);
        for (char c : texts) EXPECT_TRUE(font.glyphs.count(static_cast<unsigned char>(c))) << "missing '" << c << "'";
        for (char c = 'A'; c <= 'Z'; ++c) EXPECT_TRUE(font.glyphs.count(c) && font.glyphs.count(c + 32)) << c;
        const int advance = font.glyphs.at('0').xadvance;
        for (const auto& [id, g] : font.glyphs) {
            EXPECT_GE(g.x, 0);
            EXPECT_GE(g.y, 0);
            EXPECT_LE(g.x + g.width, font.scaleW) << id;
            EXPECT_LE(g.y + g.height, font.scaleH) << id;
            EXPECT_EQ(g.xadvance, advance) << "not monospaced at " << id;
        }
        EXPECT_GT(font.base, 0);
        EXPECT_LE(font.base, font.lineHeight);
    }
}

TEST(LedFont, MetricsScaleWithTheBucket) {
    const BitmapFont one = readFont(media_test::builtAsset("36/ledmono.fnt"));
    ASSERT_GT(one.lineHeight, 0);
    for (int bucket : kBuckets) {
        const int k = bucket / 36;
        const BitmapFont font = readFont(media_test::builtAsset(std::to_string(bucket) + "/ledmono.fnt"));
        EXPECT_EQ(font.lineHeight, k * one.lineHeight) << bucket;
        EXPECT_EQ(font.base, k * one.base) << bucket;
        EXPECT_EQ(font.glyphs.at('7').xadvance, k * one.glyphs.at('7').xadvance) << bucket;
        EXPECT_EQ(font.scaleW, k * one.scaleW) << bucket;
    }
}

TEST(TtfFont, RobotoIsCopiedWithItsLicence) {
    const std::string font = media_test::builtAsset("fonts/Roboto-Regular.ttf");
    ASSERT_TRUE(std::filesystem::exists(font));
    std::ifstream in(font, std::ios::binary);
    unsigned char tag[4] = {};
    in.read(reinterpret_cast<char*>(tag), 4);
    EXPECT_EQ(tag[0] << 24 | tag[1] << 16 | tag[2] << 8 | tag[3], 0x00010000) << "not a TrueType file";
    EXPECT_GT(std::filesystem::file_size(font), 100000u);
    std::ifstream licence(media_test::builtAsset("fonts/Roboto-LICENSE.txt"));
    std::stringstream text;
    text << licence.rdbuf();
    EXPECT_NE(text.str().find("Apache"), std::string::npos);
}

}  // namespace

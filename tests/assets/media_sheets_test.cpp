// The characters' sprite sheet: in every bucket it holds exactly the frames the platform game asks
// for, inside its atlas and apart from each other, at sizes that grow with the bucket; each frame
// shows something and the frames of an animation really change. Also: every manifest asset exists.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "engine/io/file_io.h"
#include "engine/2d/sprite_frames.h"
#include "media_manifest.h"

namespace {

// Checks the built character sheet in its property list and in its pixels, and then that the files
// the manifest names exist. The animation table is the reference: frameName() expands it into the
// names the sheet must hold, and the pixel test walks the same table to compare neighbouring
// frames. loadSheet() reads a bucket's property list, and the smallest bucket serves as the
// measure for the sizes of the others. The tests share only constants, so they can run in any
// order, but they need the built assets on disk.
const int kBuckets[] = {36, 72, 108, 144};

// The format must take exactly one int, the frame number; frames run from 0 to count - 1.
struct Animation { const char* format; int count; };
// The sheet must hold exactly these frames, 93 in all, so adding or removing an animation frame
// means changing its count here.
const Animation kAnimations[] = {
    {"squirrel/idle/__brown_squirrel_idle_%03d.png", 20},
    {"squirrel/run/__brown_squirrel_run_%03d.png", 12},
    {"squirrel/jump/__brown_squirrel_jump_%03d.png", 10},
    {"squirrel/broken/__brown_squirrel_confused_%03d.png", 16},
    {"squirrel/death/__brown_squirrel_die_%03d.png", 5},
    {"cockroach/idle/cr_idle_%03d.png", 10},
    {"cockroach/walk/cr_walk_%03d.png", 20},
};

// Frame 7 of the cockroach's walk becomes cockroach/walk/cr_walk_007.png. A name of 100 characters
// or more would be cut short by the buffer.
std::string frameName(const Animation& a, int i) {
    char buffer[100];
    std::snprintf(buffer, sizeof buffer, a.format, i);
    return buffer;
}

std::optional<engine::SpriteSheet> loadSheet(int bucket) {
    const auto bytes = engine::readWholeFile(media_test::builtAsset(std::to_string(bucket) + "/persons-1.plist"));
    if (!bytes) return std::nullopt;
    return engine::parseSpriteSheet(std::string(bytes->begin(), bytes->end()));
}

TEST(PersonsSheet, HoldsExactlyTheGamesFramesInsideItsAtlas) {
    std::set<std::string> expected;
    for (const auto& a : kAnimations) {
        for (int i = 0; i < a.count; ++i) expected.insert(frameName(a, i));
    }
    for (int bucket : kBuckets) {
        SCOPED_TRACE(bucket);
        const auto sheet = loadSheet(bucket);
        ASSERT_TRUE(sheet.has_value());
        EXPECT_EQ(sheet->textureFileName, "persons-1.png");
        // The picture is loaded only to compare its real size with the one the property list
        // states, then freed.
        SDL_Surface* atlas = IMG_Load(media_test::builtAsset(std::to_string(bucket) + "/persons-1.png").c_str());
        ASSERT_NE(atlas, nullptr) << IMG_GetError();
        EXPECT_EQ(atlas->w, int(sheet->width));
        EXPECT_EQ(atlas->h, int(sheet->height));
        SDL_FreeSurface(atlas);

        std::set<std::string> names;
        for (const auto& f : sheet->frames) {
            names.insert(f.name);
            EXPECT_GE(f.x, 0) << f.name;
            EXPECT_GE(f.y, 0) << f.name;
            // A rotated frame lies on its side in the atlas, so its width and height change
            // places: a 48 x 40 frame takes up 40 across and 48 down.
            EXPECT_LE(f.x + (f.rotated ? f.height : f.width), sheet->width) << f.name;
            EXPECT_LE(f.y + (f.rotated ? f.width : f.height), sheet->height) << f.name;
            // The frame's rectangle, placed at its offset, must stay within the source size it is
            // drawn at.
            EXPECT_LE(f.sourceX + f.width, f.sourceWidth) << f.name;
            EXPECT_LE(f.sourceY + f.height, f.sourceHeight) << f.name;
        }
        EXPECT_EQ(names, expected);
        // The set above swallows repeated names, so the number of list entries is compared as
        // well.
        EXPECT_EQ(sheet->frames.size(), expected.size()) << "a frame is listed twice";
        for (size_t i = 0; i < sheet->frames.size(); ++i) {
            for (size_t j = i + 1; j < sheet->frames.size(); ++j) {
                const auto& a = sheet->frames[i];
                const auto& b = sheet->frames[j];
                // Frames may touch: one that ends at x = 50 is apart from one that starts there.
                const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
                EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
            }
        }
    }
}

TEST(PersonsSheet, FrameSizesGrowWithTheBucket) {
    const auto one = loadSheet(36);
    ASSERT_TRUE(one.has_value());
    std::map<std::string, engine::SheetFrame> base;
    for (const auto& f : one->frames) base[f.name] = f;
    for (int bucket : kBuckets) {
        const auto sheet = loadSheet(bucket);
        ASSERT_TRUE(sheet.has_value());
        const float k = bucket / 36.0f;
        for (const auto& f : sheet->frames) {
            // Must come before the lookups below, since base[] would insert an empty frame for an
            // unknown name.
            ASSERT_TRUE(base.count(f.name)) << f.name;
            // The source size is compared, not the packed rectangle: 48 in bucket 36 must be 192
            // in bucket 144. The factor is a whole number from 1 to 4, so exact comparison works.
            EXPECT_EQ(f.sourceWidth, base[f.name].sourceWidth * k) << bucket << " " << f.name;
            EXPECT_EQ(f.sourceHeight, base[f.name].sourceHeight * k) << bucket << " " << f.name;
        }
    }
}

// Pixels of the atlas as 0xAARRGGBB.
struct Pixels {
    // Borrowed: the test that fills this in frees the surface.
    SDL_Surface* surface;
    // The pitch is in bytes and may include padding, so it is turned into pixels instead of using
    // the width: with a pitch of 256, pixel (3, 2) is at index 2 * 64 + 3 = 131. This needs a
    // surface with 32 bits per pixel.
    Uint32 at(int x, int y) const { return static_cast<const Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x]; }
    int alpha(int x, int y) const { return at(x, y) >> 24; }
};

TEST(PersonsSheet, FramesShowTheCharactersAndAnimate) {
    for (int bucket : {36, 144}) {
        SCOPED_TRACE(bucket);
        const auto sheet = loadSheet(bucket);
        ASSERT_TRUE(sheet.has_value());
        SDL_Surface* loaded = IMG_Load(media_test::builtAsset(std::to_string(bucket) + "/persons-1.png").c_str());
        ASSERT_NE(loaded, nullptr);
        // Pixels reads 32-bit ARGB, whereas the loaded picture may have another format, so it is
        // converted first. The conversion makes a new surface, and both have to be freed.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(rgba, nullptr);
        Pixels px{rgba};
        std::map<std::string, engine::SheetFrame> byName;
        for (const auto& f : sheet->frames) byName[f.name] = f;
        for (const auto& a : kAnimations) {
            SCOPED_TRACE(a.format);
            // Counts the frames that differ visibly from the next one. The final check allows some
            // holds: an animation of 20 frames needs at least 20 - 1 - 5 = 14 changes, one of 5
            // frames needs 3.
            int changes = 0;
            for (int i = 0; i < a.count; ++i) {
                const auto& f = byName.at(frameName(a, i));
                // The last frame is compared with the first, as in a loop.
                const auto& g = byName.at(frameName(a, (i + 1) % a.count));
                int opaque = 0, differ = 0, edge = 0;
                for (int y = 0; y < int(f.height); ++y) {
                    for (int x = 0; x < int(f.width); ++x) {
                        const int fa = px.alpha(int(f.x) + x, int(f.y) + y);
                        opaque += fa > 128;
                        // Compares pixels at the same offset from each frame's own corner, so the
                        // frames' different places in the atlas don't count as a change.
                        differ += px.at(int(f.x) + x, int(f.y) + y) != px.at(int(g.x) + x, int(g.y) + y);
                        // Counts nearly opaque pixels along the top, left and right edges. The
                        // bottom row counts only at its two corners.
                        if (x == 0 || y == 0 || x == int(f.width) - 1) edge += fa > 200;
                    }
                }
                // For a 48 x 40 frame the limits are more than 240 solid pixels, fewer than 12 on
                // the counted edges, and more than 4 changed pixels to count as a change.
                EXPECT_GT(opaque, int(f.width * f.height / 8)) << "frame " << i << " is nearly empty";
                EXPECT_LT(edge, int(f.width / 4)) << "frame " << i << " is cut off at its edge";
                changes += differ > int(f.width * f.height / 400);
            }
            // One still frame in a row may be a hold, but the animation as a whole must move.
            EXPECT_GE(changes, a.count - 1 - a.count / 4);
        }
        SDL_FreeSurface(rgba);
    }
}

// Every manifest entry exists in the build: sounds and fonts under assets/, the rest in every bucket.
TEST(MediaManifest, EveryAssetIsBuilt) {
    const auto names = media_test::manifestNames();
    // Without this, a missing or empty manifest would pass, as the loop would have nothing to
    // check.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        // rfind() with position 0 can match only at the start, so this tests for a prefix.
        if (name.rfind("sound.ogg/", 0) == 0 || name.rfind("fonts/", 0) == 0) {
            EXPECT_TRUE(std::filesystem::exists(media_test::builtAsset(name))) << name;
            continue;
        }
        for (int bucket : kBuckets) {
            EXPECT_TRUE(std::filesystem::exists(media_test::builtAsset(std::to_string(bucket) + "/" + name))) << bucket << "/" << name;
        }
    }
}

}  // namespace

// Every synthesised sound decodes, has a sensible length and level, one-shots start and end softly,
// loops join without a jump, and every sound, font and sheet the game's code asks for is in the manifest.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "media_manifest.h"

namespace {

constexpr int kRate = 44100;

struct Decoded {
    std::vector<float> mono;   // left and right averaged, -1..1
    double seconds() const { return double(mono.size()) / kRate; }
};

class SoundDecoder {
public:
    SoundDecoder() {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        ok_ = SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) == 0;
    }
    ~SoundDecoder() {
        if (ok_) Mix_CloseAudio();
        SDL_Quit();
    }
    bool ok() const { return ok_; }
    bool decode(const std::string& path, Decoded& out) const {
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) return false;
        const auto* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
        const size_t frames = chunk->alen / 4;
        out.mono.resize(frames);
        for (size_t i = 0; i < frames; ++i) out.mono[i] = (pcm[2 * i] + pcm[2 * i + 1]) / 65536.0f;
        Mix_FreeChunk(chunk);
        return true;
    }
private:
    bool ok_ = false;
};

double rms(const std::vector<float>& x, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += double(x[i]) * x[i];
    return std::sqrt(sum / std::max<size_t>(1, to - from));
}

double peakOf(const std::vector<float>& x, size_t from, size_t to) {
    float p = 0.0f;
    for (size_t i = from; i < to; ++i) p = std::max(p, std::fabs(x[i]));
    return p;
}

bool isMusic(const std::string& name) { return name.find("/music") != std::string::npos; }

bool isLoop(const std::string& name) {
    static const std::set<std::string> kLoops = {"sound.ogg/flame.ogg", "sound.ogg/water.ogg", "sound.ogg/sparks.ogg"};
    return isMusic(name) || kLoops.count(name) > 0;
}

// The largest sample-to-sample step that is still ordinary for this sound (its 99.9th percentile).
double ordinaryStep(const std::vector<float>& x) {
    std::vector<float> steps(x.size() - 1);
    for (size_t i = 0; i + 1 < x.size(); ++i) steps[i] = std::fabs(x[i + 1] - x[i]);
    const size_t k = steps.size() * 999 / 1000;
    std::nth_element(steps.begin(), steps.begin() + k, steps.end());
    return steps[k];
}

class SoundsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { decoder_ = new SoundDecoder(); }
    static void TearDownTestSuite() { delete decoder_; }
    static SoundDecoder* decoder_;
};
SoundDecoder* SoundsTest::decoder_ = nullptr;

TEST_F(SoundsTest, EverySoundDecodesWithSaneLengthAndLevel) {
    ASSERT_TRUE(decoder_->ok()) << Mix_GetError();
    const auto sounds = media_test::manifestSounds();
    ASSERT_FALSE(sounds.empty());
    for (const std::string& name : sounds) {
        SCOPED_TRACE(name);
        Decoded d;
        ASSERT_TRUE(decoder_->decode(media_test::builtAsset(name), d)) << Mix_GetError();
        const size_t n = d.mono.size();
        if (isMusic(name)) {
            EXPECT_GE(d.seconds(), 15.0);
            EXPECT_LE(d.seconds(), 40.0);
            const double level = 20 * std::log10(rms(d.mono, 0, n));
            EXPECT_GT(level, -24.0);
            EXPECT_LT(level, -10.0);
        } else {
            EXPECT_GE(d.seconds(), 0.05);
            EXPECT_LE(d.seconds(), 6.0);
        }
        const double peak = peakOf(d.mono, 0, n);
        EXPECT_GT(peak, 0.3) << "too quiet";
        EXPECT_LT(peak, 0.999) << "clipped";
    }
}

TEST_F(SoundsTest, OneShotsStartAndEndSilently) {
    ASSERT_TRUE(decoder_->ok());
    for (const std::string& name : media_test::manifestSounds()) {
        if (isLoop(name)) continue;
        SCOPED_TRACE(name);
        Decoded d;
        ASSERT_TRUE(decoder_->decode(media_test::builtAsset(name), d));
        const size_t n = d.mono.size();
        const double peak = peakOf(d.mono, 0, n);
        // A hard start or a cut-off tail is an audible click.
        EXPECT_LT(std::fabs(d.mono.front()), 0.02 * peak);
        EXPECT_LT(peakOf(d.mono, n - 44, n), 0.03 * peak);
    }
}

TEST_F(SoundsTest, LoopsJoinWithoutAJump) {
    ASSERT_TRUE(decoder_->ok());
    int loops = 0;
    for (const std::string& name : media_test::manifestSounds()) {
        if (!isLoop(name)) continue;
        ++loops;
        SCOPED_TRACE(name);
        Decoded d;
        ASSERT_TRUE(decoder_->decode(media_test::builtAsset(name), d));
        const size_t n = d.mono.size();
        const size_t tenth = kRate / 10;
        // A loop keeps playing to its last sample: no fade-out at the end or fade-in at the start.
        const double body = rms(d.mono, 0, n);
        EXPECT_GT(rms(d.mono, n - tenth, n), 0.1 * body);
        EXPECT_GT(rms(d.mono, 0, tenth), 0.1 * body);
        // The step from the last sample back to the first is no bigger than the sound's ordinary steps.
        const double seam = std::fabs(d.mono.front() - d.mono.back());
        EXPECT_LE(seam, 2.0 * ordinaryStep(d.mono) + 0.002);
    }
    EXPECT_GT(loops, 0);
}

// Every sound, font or sprite-sheet name in the game's sources ("sound.ogg/...", "*.ttf", "*.fnt",
// "*.plist" literals) is in the manifest; a printf-style "%d" in a literal matches any number.
TEST(MediaManifest, CoversEveryMediaNameTheCodeAsksFor) {
    const auto names = media_test::manifestNames();
    const std::set<std::string> manifest(names.begin(), names.end());
    const std::regex literal(R"re("((sound\.ogg/[^"]+)|([^"\s]+\.(ttf|fnt|plist)))")re");
    int sounds = 0;
    for (const char* dir : {"app", "core", "packs", "game", "packmap", "menu", "services", "bonus"}) {
        const std::filesystem::path root = std::filesystem::path(FLUMO_SOURCE_DIR) / dir;
        if (!std::filesystem::exists(root)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it) {
                const std::string name = (*it)[1];
                sounds += name.rfind("sound.ogg/", 0) == 0;
                if (name.find('%') == std::string::npos) {
                    EXPECT_TRUE(manifest.count(name)) << name << " (" << entry.path() << ") is not in assets/media.tsv";
                    continue;
                }
                const std::regex pattern(std::regex_replace(std::regex_replace(name, std::regex(R"(\.)"), R"(\.)"),
                                                            std::regex("%0?[0-9]*d"), "[0-9]+"));
                const bool any = std::any_of(manifest.begin(), manifest.end(),
                                             [&](const std::string& m) { return std::regex_match(m, pattern); });
                EXPECT_TRUE(any) << name << " (" << entry.path() << ") matches nothing in assets/media.tsv";
            }
        }
    }
    EXPECT_GT(sounds, 0) << "no sound literal found: has the source layout moved?";
}

// The manifest and the recipes agree: no recipe is built without a line, no line lacks a recipe.
TEST(SoundManifest, ListsExactlyTheRecipes) {
    std::set<std::string> recipes;
    for (const auto& entry : std::filesystem::directory_iterator(FLUMO_SOURCE_DIR "/assets/sounds")) {
        const auto ext = entry.path().extension();
        if (ext == ".sfx" || ext == ".mus") recipes.insert("sound.ogg/" + entry.path().stem().string() + ".ogg");
    }
    const auto names = media_test::manifestSounds();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), recipes);
}

}  // namespace

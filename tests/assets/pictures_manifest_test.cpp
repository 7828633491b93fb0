// The picture manifest against the rendered buckets, the sources, and the names the game uses.
// A picture the code asks for must be listed, drawn and rendered in every bucket at 1x..4x of its
// designed size, or the player sees a hole where it should be.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One manifest line. Width and height are the designed size, which is the 1x size of the rendered
// picture.
struct PictureRow {
    std::string name;
    int width = 0;
    int height = 0;
    std::string shows;
};

const fs::path kSource = FLUMO_SOURCE_DIR;
const fs::path kAssets = fs::path(FLUMO_BINARY_DIR) / "assets";
// Each number is also the name of a folder under the built assets. Dividing by 36 gives the scale,
// so 36 is 1x and 144 is 4x.
constexpr int kBuckets[] = {36, 72, 108, 144};

// Fields are split at tabs, and the last one takes the rest of the line. Nothing is rejected here:
// a missing file gives no rows, and a missing or non-numeric size becomes 0. The row test turns
// both into failures, so keep its checks if this parser changes.
std::vector<PictureRow> readManifest() {
    std::vector<PictureRow> rows;
    std::ifstream in(kSource / "assets" / "manifest.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream fields(line);
        PictureRow row;
        std::string w, h;
        std::getline(fields, row.name, '\t');
        std::getline(fields, w, '\t');
        std::getline(fields, h, '\t');
        std::getline(fields, row.shows);
        row.width = std::atoi(w.c_str());
        row.height = std::atoi(h.c_str());
        rows.push_back(row);
    }
    return rows;
}

// The set merges duplicate names, so a check for repeated rows has to work from readManifest
// instead.
std::set<std::string> manifestNames() {
    std::set<std::string> names;
    for (const auto& row : readManifest()) names.insert(row.name);
    return names;
}

// Width and height from a PNG's header, or {0, 0} when the file is missing or not a PNG.
std::pair<uint32_t, uint32_t> pngSize(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // 24 bytes reach just past the two sizes: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then width at 16 and height at 20. A shorter file fails the read and counts as not a PNG.
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return {0, 0};
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(kSignature, kSignature + 8, head)) return {0, 0};
    // PNG stores its numbers with the highest byte first. Each byte is widened to uint32_t before
    // the shift, because a byte of 0x80 or more shifted by 24 would not fit a signed int.
    auto be32 = [&](int at) {
        return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 |
               uint32_t(head[at + 2]) << 8 | uint32_t(head[at + 3]);
    };
    return {be32(16), be32(20)};
}

// Picture names written as string literals in C++ text. Literals with a folder in them are
// sprite-sheet frames (the sheets' own test covers those) and a bare ".png" is the suffix of a
// name built at run time, so both are left out.
std::vector<std::string> pictureLiterals(const std::string& code) {
    // A backslash is consumed together with the character after it, so an escaped quote does not
    // end a literal. Quotes and line ends are excluded from the body, which keeps a match from
    // running on into the next literal or line.
    static const std::regex kLiteral(R"re("((?:[^"\\\n]|\\.)*\.png)")re");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), kLiteral);
         it != std::sregex_iterator(); ++it) {
        std::string name = (*it)[1].str();
        if (name == ".png" || name.find('/') != std::string::npos) continue;
        found.push_back(name);
    }
    return found;
}

// A printf-style name ("netserverl%d.png") as a pattern over file names.
std::regex namePattern(const std::string& name) {
    // The captured digits are the field width, which is empty for a plain "%d". The regex must
    // outlive the iterators that use it, since they keep a pointer to it.
    static const std::regex kConversion(R"(%0?(\d*)d)");
    // Escaping comes first, because afterwards it would also escape the brackets put in for the
    // numbers. The percent sign is not in the escaped set, so conversions survive: "key%02d.png"
    // becomes "key%02d\.png" here and "key[0-9]{2}\.png" at the end.
    std::string escaped = std::regex_replace(name, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
    std::string out;
    auto begin = std::sregex_iterator(escaped.begin(), escaped.end(), kConversion);
    size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        out += escaped.substr(last, it->position() - last);
        out += (*it)[1].length() ? "[0-9]{" + (*it)[1].str() + "}" : std::string("[0-9]+");
        last = it->position() + it->length();
    }
    // Adds the text after the last conversion, or the whole name when there was none.
    out += escaped.substr(last);
    return std::regex(out);
}

// A plain name needs an exact entry. For a pattern one matching entry is enough, so
// "netserverl%d.png" passes with netserverl1.png alone and says nothing about the other numbers.
bool listed(const std::string& name, const std::set<std::string>& names) {
    if (name.find('%') == std::string::npos) return names.count(name) > 0;
    std::regex pattern = namePattern(name);
    for (const auto& n : names)
        if (std::regex_match(n, pattern)) return true;
    return false;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// std::system returns a wait status with the exit code packed inside, so the code is unpacked
// here. A result of -1 means the command could not be started, and it is passed on as it is.
int runTool(const std::string& command) {
    int status = std::system(command.c_str());
    return status == -1 ? -1 : WEXITSTATUS(status);
}

TEST(PictureManifest, RowsAreWellFormedAndMatchTheSources) {
    auto rows = readManifest();
    ASSERT_FALSE(rows.empty()) << "no rows in assets/manifest.tsv";
    std::set<std::string> seen;
    for (const auto& row : rows) {
        // More than four characters rules out a name that is nothing but ".png".
        EXPECT_TRUE(row.name.size() > 4 && row.name.ends_with(".png")) << row.name;
        EXPECT_TRUE(seen.insert(row.name).second) << "listed twice: " << row.name;
        EXPECT_GT(row.width, 0) << row.name;
        EXPECT_GT(row.height, 0) << row.name;
        EXPECT_FALSE(row.shows.empty()) << row.name << " says nothing about what it shows";
    }
    std::set<std::string> sources;
    for (const auto& entry : fs::directory_iterator(kSource / "assets" / "pictures"))
        if (entry.path().extension() == ".svg") sources.insert(entry.path().stem().string() + ".png");
    // Comparing whole sets catches both directions: a source without a row and a row without a
    // source.
    EXPECT_EQ(sources, seen) << "every picture has one source and one manifest row";
}

TEST(PictureManifest, EveryPictureIsInEveryBucketAtItsScale) {
    for (const auto& row : readManifest()) {
        for (int bucket : kBuckets) {
            fs::path file = kAssets / std::to_string(bucket) / row.name;
            // A missing or unreadable file gives 0 by 0, which cannot match a row because the row
            // test demands sizes above 0. A 10 by 20 picture must be 40 by 80 in bucket 144, where
            // k is 4.
            auto [w, h] = pngSize(file);
            int k = bucket / 36;
            EXPECT_EQ(w, uint32_t(row.width * k)) << file;
            EXPECT_EQ(h, uint32_t(row.height * k)) << file;
        }
    }
}

TEST(PictureManifest, ListsEveryPictureTheGameIsDesignedAround) {
    // This fixed list also covers names put together at run time, such as cloud1 to cloud3, which
    // the source scan cannot see. The pieces are joined into one string, so every piece but the
    // last must end in a space or two names would fuse into one.
    const char* kNames =
        "angle0 angle0m anglep back_ico binary bl_main boiler btnLevelMenu btnRefBig btnRefBig1 "
        "btnexit btnhint_ico btnhl_ico btnleft btnlevel btnmenu btnundo_ico btnunlock bucket center "
        "coin_ico cordangle0 cordangle0m cordline1 cordline1m cordsingle0 cordtriple0 cran_bottom "
        "cran_top disablePlayServices drop ended0 ended1 fan fanadd fancenter fanended0 fanspin "
        "fire_tube floor_shadow gasended0 gasended1 gasended1a gauge_arrow gauge_blik grass heart "
        "ico_brush ico_reload ico_skip key0 key1 key2 line1 line1m linep lock_base lock_top menu_ico "
        "menulogo music_on netangle0 netended0 netended1 netended1a netended1b netended1c netline1 "
        "netserver netserverl1 netserverl2 netserverl3 netserverl4 netsingle0 nettriple0 next next1 "
        "plan_shade plan_sides plan_tile play_arrow play_base play_glass play_shadow play_text "
        "progress_energy progressb progressdb progressdt progressm progresst radiator rail rails "
        "reload reload1 roof_base roof_side sfx_empty sfx_off sfx_on sfx_rod_01 sfx_rod_blue "
        "sfx_rod_red single0 single0s smoke snowflake spark split star_off star_on stars tank_hole "
        "tap trans trans_flash triple0 tube_01 tube_01_shadow tube_03 tube_03_shadow tube_04 "
        "tube_04_shadow tube_colour_shadow unlock_bg wal_back water cloud1 cloud2 cloud3";
    auto names = manifestNames();
    std::stringstream list(kNames);
    std::string name;
    while (list >> name) EXPECT_TRUE(names.count(name + ".png")) << name << ".png is not drawn";
}

TEST(PictureManifest, LiteralScannerFindsNamesAndSkipsFramesAndSuffixes) {
    const std::string code = R"(
        auto a = Sprite::create("star_on.png");
        std::string cloud = "cloud" + std::to_string(i) + ".png";
        snprintf(buf, 100, "netserverl%d.png", k);
        frames("squirrel/idle/__brown_squirrel_idle_%03d.png", 20);
        log("a \"quoted\" word"); make("heart.png");
    )";
    // The cloud line yields only a bare ".png" and the squirrel line has folders in it, so neither
    // appears. The escaped quotes in the log call must not upset the search for heart.png after
    // them.
    std::vector<std::string> expected = {"star_on.png", "netserverl%d.png", "heart.png"};
    EXPECT_EQ(pictureLiterals(code), expected);

    std::set<std::string> names = {"netserverl1.png", "key0.png"};
    EXPECT_TRUE(listed("netserverl%d.png", names));
    EXPECT_TRUE(listed("key%d.png", names));
    // "%02d" asks for exactly two digits, and key0.png has one.
    EXPECT_FALSE(listed("key%02d.png", names));
    EXPECT_FALSE(listed("star_on.png", names));
}

TEST(PictureManifest, EveryPictureTheCodeNamesIsListed) {
    auto names = manifestNames();
    const char* kFolders[] = {"app", "core", "packs", "game", "packmap", "menu", "services", "bonus"};
    for (const char* folder : kFolders) {
        fs::path dir = kSource / folder;
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            // The raw text is scanned without parsing the C++, so a quoted picture name inside a
            // comment must be in the manifest too.
            for (const auto& name : pictureLiterals(readText(entry.path())))
                EXPECT_TRUE(listed(name, names))
                    << entry.path().string() << " asks for \"" << name << "\", which is not in the manifest";
        }
    }
}

TEST(PictureSources, AreUpToDateWithTheirTemplates) {
    // The paths are wrapped in double quotes so that a source folder with spaces still reaches the
    // script as one argument.
    std::string cmd = "python3 \"" + (kSource / "tools/assets/gen_pictures.py").string() + "\" --check";
    EXPECT_EQ(runTool(cmd), 0) << "run tools/assets/gen_pictures.py and commit the sources";
}

TEST(PictureSources, PiecesJoinSeamlesslyTintsShowTrueAndShadowsAreBlack) {
    // The checker takes one bucket folder at a time, so a failure names the scale at which the
    // pictures went wrong.
    for (int bucket : kBuckets) {
        std::string cmd = "python3 \"" + (kSource / "tools/assets/check_pictures.py").string() +
                          "\" \"" + (kAssets / std::to_string(bucket)).string() + "\"";
        EXPECT_EQ(runTool(cmd), 0) << "bucket " << bucket;
    }
}

}  // namespace

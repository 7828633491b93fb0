// flumo-atlas: packs one bucket's pictures into atlas pages at build time.
//
//   flumo-atlas --table assets/atlases.tsv --out BUCKET_DIR [--max 2048] [--border 2] PICTURE.png...
//
// Writes BUCKET_DIR/atlas-<group>-<n>.png with its property list (frames named after the
// pictures), and last BUCKET_DIR/atlases.txt, the list of those property lists the game reads.
// Pages of earlier runs that this run did not write are removed. The pictures stay where they
// are: the game uses a picture's file when no atlas holds it.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/assets/atlas/pack.h"

namespace fs = std::filesystem;

namespace {

// Turns the command line into atlas files in one pass: options and paths are parsed, the group
// table is read, and each picture is decoded to RGBA in memory. packPictures then lays out the
// pages, and drawPage and pagePlist turn each page into the PNG and property list written to the
// output directory. Files are linked by picture index, so the picture list stays unchanged from
// packing to writing. Old pages are removed only after the new ones are written, and the index
// comes last. Failures before that return early and leave the old index in place.
bool readPng(const std::string& path, atlas::Picture& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The format is set before the buffer is sized because PNG_IMAGE_SIZE depends on it. With four
  // bytes a pixel, a 10x20 picture takes 800 bytes.
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

// The row stride of 0 tells libpng that rows follow each other without padding, so rgba must hold
// width * height * 4 bytes, as drawPage returns it.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

// The text goes to a temporary file that is then renamed over the target, so a reader finds the
// old text or the new, not half of one.
bool writeText(const std::string& path, const std::string& text) {
  const std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary);
    f << text;
    // A failed open also ends here, since the stream is already in a failed state. The inner block
    // closes the file before the rename.
    if (!f.flush()) return false;
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  return !ec;
}

int usage(const char* why) {
  std::fprintf(stderr, "flumo-atlas: %s\nusage: flumo-atlas --table FILE --out DIR [--max N] [--border N] PICTURE.png...\n",
               why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string tablePath, outDir;
  atlas::PackOptions options;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Taking a value moves i forward, so the loop does not take that value for a picture path.
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--table" || a == "--out" || a == "--max" || a == "--border") {
      const char* v = next();
      if (!v) return usage("an option lacks its value");
      if (a == "--table") tablePath = v;
      if (a == "--out") outDir = v;
      if (a == "--max") options.maxSize = std::atoi(v);
      if (a == "--border") options.border = std::atoi(v);
    } else {
      inputs.push_back(a);
    }
  }
  if (tablePath.empty() || outDir.empty()) return usage("--table and --out are needed");
  // atoi gives 0 for text that is not a number, so such a --max is refused here.
  if (options.maxSize < 64 || options.border < 0) return usage("--max must be at least 64 and --border not negative");

  std::ifstream tableFile(tablePath);
  std::stringstream tableText;
  tableText << tableFile.rdbuf();
  atlas::GroupTable table;
  std::string error;
  // An empty error means that the file could not be opened; a parse error carries its line number.
  // An empty table is accepted, and its pictures go to the fallback group.
  if (!tableFile || !atlas::parseGroupTable(tableText.str(), table, &error)) {
    std::fprintf(stderr, "flumo-atlas: %s: %s\n", tablePath.c_str(), error.empty() ? "not readable" : error.c_str());
    return 1;
  }

  std::vector<atlas::Picture> pictures;
  for (const std::string& path : inputs) {
    atlas::Picture p;
    // Only the file name is kept: art/line1.png becomes line1.png, which the table's patterns
    // match and which names the frame.
    p.name = fs::path(path).filename().string();
    if (!readPng(path, p)) {
      std::fprintf(stderr, "flumo-atlas: %s is not a readable PNG\n", path.c_str());
      return 1;
    }
    pictures.push_back(std::move(p));
  }

  const std::vector<atlas::Page> pages = atlas::packPictures(pictures, table, options);
  std::set<std::string> written;
  std::string index;
  std::map<std::string, int> perGroup;
  for (const atlas::Page& page : pages) {
    // The counter starts at 0 and is raised before use, so the first page of group ui is
    // atlas-ui-1 and the next atlas-ui-2.
    const std::string stem = "atlas-" + page.group + "-" + std::to_string(++perGroup[page.group]);
    const std::string png = stem + ".png", plist = stem + ".plist";
    if (!writePng((fs::path(outDir) / png).string(), page.width, page.height,
                  atlas::drawPage(page, pictures, options.border)) ||
        !writeText((fs::path(outDir) / plist).string(), atlas::pagePlist(page, pictures, png))) {
      std::fprintf(stderr, "flumo-atlas: cannot write %s in %s\n", stem.c_str(), outDir.c_str());
      return 1;
    }
    written.insert(png);
    written.insert(plist);
    index += plist + "\n";
  }
  for (const auto& entry : fs::directory_iterator(outDir)) {
    const std::string name = entry.path().filename().string();
    // The dash keeps atlases.txt out of the sweep, and the extension test spares other files that
    // share the prefix.
    const bool ours = name.rfind("atlas-", 0) == 0 &&
                      (entry.path().extension() == ".png" || entry.path().extension() == ".plist");
    if (ours && !written.count(name)) fs::remove(entry.path());
  }
  // With no pages this still writes an empty index, so the list does not name pages removed above.
  if (!writeText((fs::path(outDir) / "atlases.txt").string(), index)) {
    std::fprintf(stderr, "flumo-atlas: cannot write the index in %s\n", outDir.c_str());
    return 1;
  }
  return 0;
}

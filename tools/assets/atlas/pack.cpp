// Groups, shelf packing and page drawing for the atlas builder.
#include "tools/assets/atlas/pack.h"

#include <fnmatch.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>

namespace atlas {

// Pictures flow through three steps joined by indexes: groupOf sorts them into groups, shelve
// places their bordered cells, and packPictures collects the resulting pages. drawPage and
// pagePlist later read the same pages, so both need the picture list in the order used for
// packing. Rules are tried in table order, so a narrow pattern must stand before a broad one that
// also matches. Coordinates in a page point at the picture itself, and the border lies outside
// them.
std::string GroupTable::groupOf(const std::string& name) const {
  for (const Rule& r : rules) {
    if (fnmatch(r.pattern.c_str(), name.c_str(), 0) == 0) return r.group;
  }
  return fallback;
}

// Rules are appended to out as lines are read, so those before a bad line remain there when it
// returns false.
bool parseGroupTable(const std::string& text, GroupTable& out, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // The cut comes before the split, so a line with only a comment has no fields and is skipped.
    // A '#' inside a pattern cuts it too.
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream fields(line);
    std::string pattern, group, extra;
    if (!(fields >> pattern)) continue;
    if (!(fields >> group) || (fields >> extra)) {
      if (error) *error = "line " + std::to_string(number) + ": want a pattern and an atlas name";
      return false;
    }
    out.rules.push_back({pattern, group});
  }
  return true;
}

namespace {

// Gives the smallest power of two not below v: 192 becomes 256, 128 stays 128, and 0 gives 1.
int nextPowerOfTwo(int v) {
  int p = 1;
  while (p < v) p *= 2;
  return p;
}

struct Cell {
  int picture, w, h;  // w, h with the border
};

// Places cells on shelves across a page width, in order, until one does not fit under
// maxHeight; returns how many were placed and the height used.
int shelve(const std::vector<Cell>& cells, std::size_t from, int width, int maxHeight, int border,
           std::vector<Placed>* out, int* usedHeight) {
  int x = 0, y = 0, shelf = 0;
  std::size_t i = from;
  for (; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    // Cells are sorted by height, so a wide one can come late. Stopping here makes the count fall
    // short, which rules this width out for the whole group.
    if (c.w > width) break;
    if (x + c.w > width) {
      // The next shelf starts below the tallest cell of this one.
      y += shelf;
      x = shelf = 0;
    }
    if (y + c.h > maxHeight) break;
    // The search for a page size passes null and only measures; the final pass records positions,
    // moved in by the border.
    if (out) out->push_back({c.picture, x + border, y + border});
    x += c.w;
    shelf = std::max(shelf, c.h);
  }
  *usedHeight = y + shelf;
  return static_cast<int>(i - from);
}

}  // namespace

std::vector<Page> packPictures(const std::vector<Picture>& pictures, const GroupTable& table,
                               const PackOptions& options) {
  const int b = options.border, max = options.maxSize;
  // The map keeps groups in name order, so page order does not depend on the order of the
  // pictures.
  std::map<std::string, std::vector<Cell>> groups;
  for (int i = 0; i < static_cast<int>(pictures.size()); ++i) {
    const Picture& p = pictures[static_cast<std::size_t>(i)];
    const Cell c{i, p.width + 2 * b, p.height + 2 * b};
    // With max 2048 and border 2, a picture 2044 wide just fits and one of 2045 is left out. This
    // also ensures that the placing loop below puts at least one cell on each page and ends.
    if (p.width <= 0 || p.height <= 0 || c.w > max || c.h > max) continue;
    groups[table.groupOf(p.name)].push_back(c);
  }
  std::vector<Page> pages;
  for (auto& [group, cells] : groups) {
    std::sort(cells.begin(), cells.end(), [&](const Cell& l, const Cell& r) {
      // Tallest first means a shelf's first cell sets its height. Width and then name settle ties.
      if (l.h != r.h) return l.h > r.h;
      if (l.w != r.w) return l.w > r.w;
      return pictures[static_cast<std::size_t>(l.picture)].name < pictures[static_cast<std::size_t>(r.picture)].name;
    });
    // The smallest single page that holds the whole group (squarer on a tie).
    int bestW = 0, bestH = 0;
    for (int w = 64; w <= max; w *= 2) {
      int used = 0;
      if (shelve(cells, 0, w, max, b, nullptr, &used) != static_cast<int>(cells.size())) continue;
      const int h = std::max(64, nextPowerOfTwo(used));
      const long area = long(w) * h, bestArea = long(bestW) * bestH;
      // Three 60x60 pictures with border 2 make 64x64 cells. Width 64 needs 64x256, width 128
      // needs 128x128 and width 256 needs 256x64, all of equal area; 128x128 wins for its shorter
      // long side.
      if (bestW == 0 || area < bestArea || (area == bestArea && std::max(w, h) < std::max(bestW, bestH))) {
        bestW = w;
        bestH = h;
      }
    }
    std::size_t from = 0;
    // When a single page was found, one turn places the whole group. Otherwise each turn fills a
    // page of width max and goes on from the first cell left over.
    while (from < cells.size()) {
      Page page;
      page.group = group;
      page.width = bestW ? bestW : max;
      int used = 0;
      const int placed = shelve(cells, from, page.width, bestW ? bestH : max, b, &page.frames, &used);
      page.height = bestW ? bestH : std::max(64, nextPowerOfTwo(used));
      from += static_cast<std::size_t>(placed);
      pages.push_back(std::move(page));
    }
  }
  return pages;
}

std::vector<std::uint8_t> drawPage(const Page& page, const std::vector<Picture>& pictures, int border) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(page.width) * page.height * 4, 0);
  for (const Placed& f : page.frames) {
    const Picture& p = pictures[static_cast<std::size_t>(f.picture)];
    for (int y = -border; y < p.height + border; ++y) {
      // Clamping repeats the edge: for a picture 10 rows high with border 2, y runs from -2 to 11,
      // where -2 and -1 read row 0, and 10 and 11 read row 9.
      const int sy = std::clamp(y, 0, p.height - 1);
      for (int x = -border; x < p.width + border; ++x) {
        const int sx = std::clamp(x, 0, p.width - 1);
        std::memcpy(&out[(static_cast<std::size_t>(f.y + y) * page.width + (f.x + x)) * 4],
                    &p.rgba[(static_cast<std::size_t>(sy) * p.width + sx) * 4], 4);
      }
    }
  }
  return out;
}

// The frame rectangle leaves out the border. Pictures are neither trimmed nor turned, so the
// offset is zero and the source size equals the frame size.
std::string pagePlist(const Page& page, const std::vector<Picture>& pictures, const std::string& textureFile) {
  std::ostringstream o;
  o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
  for (const Placed& f : page.frames) {
    const Picture& p = pictures[static_cast<std::size_t>(f.picture)];
    o << "        <key>" << p.name << "</key>\n        <dict>\n"
      << "            <key>frame</key><string>{{" << f.x << "," << f.y << "},{" << p.width << "," << p.height
      << "}}</string>\n"
      << "            <key>offset</key><string>{0,0}</string>\n"
      << "            <key>rotated</key><false/>\n"
      << "            <key>sourceColorRect</key><string>{{0,0},{" << p.width << "," << p.height << "}}</string>\n"
      << "            <key>sourceSize</key><string>{" << p.width << "," << p.height << "}</string>\n"
      << "        </dict>\n";
  }
  o << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
       "        <key>format</key><integer>2</integer>\n"
    << "        <key>size</key><string>{" << page.width << "," << page.height << "}</string>\n"
    << "        <key>textureFileName</key><string>" << textureFile << "</string>\n"
    << "    </dict>\n</dict>\n</plist>\n";
  return o.str();
}

}  // namespace atlas

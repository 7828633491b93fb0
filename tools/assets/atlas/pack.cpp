// Groups, max-rects packing and page drawing for the atlas builder.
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

struct Cell {
  int picture, w, h;  // w, h with the border
};

struct Box {
  int x, y, w, h;
};

bool contains(const Box& a, const Box& b) { return b.x >= a.x && b.y >= a.y && b.x + b.w <= a.x + a.w && b.y + b.h <= a.y + a.h; }

// Max-rects packing of cells into one bin: each cell goes where it leaves the shortest side
// left over among the free rectangles (lowest, then leftmost, on a tie), and the free
// rectangles are cut around it. Returns how many cells, in order, were placed (it stops at the
// first that fits nowhere), and the width and height the placed cells span.
int maxRects(const std::vector<Cell>& cells, std::size_t from, int binW, int binH, int border, std::vector<Placed>* out,
             int* usedW, int* usedH) {
  std::vector<Box> free{{0, 0, binW, binH}};
  *usedW = *usedH = 0;
  std::size_t i = from;
  for (; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    int best = -1, bestShort = 0, bestLong = 0;
    for (int k = 0; k < static_cast<int>(free.size()); ++k) {
      const Box& f = free[static_cast<std::size_t>(k)];
      if (c.w > f.w || c.h > f.h) continue;
      const int shortSide = std::min(f.w - c.w, f.h - c.h), longSide = std::max(f.w - c.w, f.h - c.h);
      const Box& b = free[static_cast<std::size_t>(best < 0 ? 0 : best)];
      const bool better = best < 0 || shortSide < bestShort || (shortSide == bestShort && longSide < bestLong) ||
                          (shortSide == bestShort && longSide == bestLong && (f.y < b.y || (f.y == b.y && f.x < b.x)));
      if (better) {
        best = k;
        bestShort = shortSide;
        bestLong = longSide;
      }
    }
    if (best < 0) break;
    const Box placed{free[static_cast<std::size_t>(best)].x, free[static_cast<std::size_t>(best)].y, c.w, c.h};
    if (out) out->push_back({c.picture, placed.x + border, placed.y + border});
    *usedW = std::max(*usedW, placed.x + placed.w);
    *usedH = std::max(*usedH, placed.y + placed.h);
    // Every free rectangle the cell overlaps is replaced by what is left of it on each side.
    std::vector<Box> next;
    for (const Box& f : free) {
      const bool overlaps = placed.x < f.x + f.w && f.x < placed.x + placed.w && placed.y < f.y + f.h && f.y < placed.y + placed.h;
      if (!overlaps) {
        next.push_back(f);
        continue;
      }
      if (placed.x > f.x) next.push_back({f.x, f.y, placed.x - f.x, f.h});
      if (placed.x + placed.w < f.x + f.w) next.push_back({placed.x + placed.w, f.y, f.x + f.w - placed.x - placed.w, f.h});
      if (placed.y > f.y) next.push_back({f.x, f.y, f.w, placed.y - f.y});
      if (placed.y + placed.h < f.y + f.h) next.push_back({f.x, placed.y + placed.h, f.w, f.y + f.h - placed.y - placed.h});
    }
    // Drop the free rectangles that another one holds.
    free.clear();
    for (std::size_t a = 0; a < next.size(); ++a) {
      bool held = false;
      for (std::size_t b = 0; b < next.size() && !held; ++b) {
        held = a != b && contains(next[b], next[a]) && (!contains(next[a], next[b]) || b < a);
      }
      if (!held) free.push_back(next[a]);
    }
  }
  return static_cast<int>(i - from);
}

}  // namespace

std::vector<Page> packPictures(const std::vector<Picture>& pictures, const GroupTable& table,
                               const PackOptions& options) {
  const int b = options.border, max = options.maxSize;
  std::map<std::string, std::vector<Cell>> groups;
  for (int i = 0; i < static_cast<int>(pictures.size()); ++i) {
    const Picture& p = pictures[static_cast<std::size_t>(i)];
    const Cell c{i, p.width + 2 * b, p.height + 2 * b};
    if (p.width <= 0 || p.height <= 0 || c.w > max || c.h > max) continue;
    groups[table.groupOf(p.name)].push_back(c);
  }
  std::vector<Page> pages;
  for (auto& [group, cells] : groups) {
    // Largest first: the long side, then the area, then the name (deterministic).
    std::sort(cells.begin(), cells.end(), [&](const Cell& l, const Cell& r) {
      const int ls = std::max(l.w, l.h), rs = std::max(r.w, r.h);
      if (ls != rs) return ls > rs;
      if (l.w * l.h != r.w * r.h) return l.w * l.h > r.w * r.h;
      return pictures[static_cast<std::size_t>(l.picture)].name < pictures[static_cast<std::size_t>(r.picture)].name;
    });
    // The single page of least area that holds the whole group: bins of every width (in steps
    // of 16 pixels) and the full height, each cropped to what its cells span.
    int bestBin = 0, bestW = 0, bestH = 0;
    for (int w = 16; w <= max; w += 16) {
      int usedW = 0, usedH = 0;
      if (maxRects(cells, 0, w, max, b, nullptr, &usedW, &usedH) != static_cast<int>(cells.size())) continue;
      const long area = long(usedW) * usedH, bestArea = long(bestW) * bestH;
      if (bestBin == 0 || area < bestArea || (area == bestArea && std::max(usedW, usedH) < std::max(bestW, bestH))) {
        bestBin = w;
        bestW = usedW;
        bestH = usedH;
      }
    }
    std::size_t from = 0;
    while (from < cells.size()) {
      Page page;
      page.group = group;
      int usedW = 0, usedH = 0;
      const int placed = maxRects(cells, from, bestBin ? bestBin : max, max, b, &page.frames, &usedW, &usedH);
      // Each page is cropped to what it holds.
      page.width = usedW;
      page.height = usedH;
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

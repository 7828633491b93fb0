// Packing pictures into atlas pages: which atlas a picture belongs to (a table of name
// patterns), max-rects packing into pages cropped to what they hold, and copying each picture in with its edge
// pixels extruded into a border, so that linear filtering at a frame's edge never reads a
// neighbour. Pure code on RGBA buffers; the command line in main.cpp reads and writes files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace atlas {

struct Picture {
  std::string name;  // "line1.png"
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

// "pattern<TAB>atlas" lines (shell wildcards on the picture's name; '#' starts a comment); the
// first matching line decides. Pictures no line names go to fallback.
struct GroupTable {
  struct Rule {
    std::string pattern, group;
  };
  std::vector<Rule> rules;
  std::string fallback = "other";
  std::string groupOf(const std::string& name) const;
};
// False (and the line in *error) when a line is not two fields.
bool parseGroupTable(const std::string& text, GroupTable& out, std::string* error);

struct Placed {
  int picture;  // index into the pictures
  int x, y;     // the picture's top-left in the page (inside its border)
};

struct Page {
  std::string group;
  int width = 0, height = 0;
  std::vector<Placed> frames;
};

struct PackOptions {
  int maxSize = 2048;  // pages are at most this many pixels across and down
  int border = 2;      // extruded edge pixels around every picture
};

// Packs the pictures group by group, in as few pages as the size allows (the page of least
// area that holds a group, else full-size pages filled in turn), every page cropped to the
// cells it holds (so a page's sides are not powers of two). Pictures that cannot fit a page
// even alone are left out (they stay single files). Deterministic: the same pictures give the
// same pages.
std::vector<Page> packPictures(const std::vector<Picture>& pictures, const GroupTable& table,
                               const PackOptions& options);

// The page's pixels: every picture copied in, its edge rows and columns repeated across the
// border, transparent elsewhere.
std::vector<std::uint8_t> drawPage(const Page& page, const std::vector<Picture>& pictures, int border);

// The page's frames as a format-2 property list, frames named after their pictures.
std::string pagePlist(const Page& page, const std::vector<Picture>& pictures, const std::string& textureFile);

}  // namespace atlas

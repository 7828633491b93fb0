// Terminal pictures of a board.
#include "tools/flumo_tool/board_text.h"

namespace tool {
namespace {

// Glyphs by mask (1 left, 2 up, 4 right, 8 down), light and heavy.
const char* const kLight[16] = {"·", "╴", "╵", "┘", "╶", "─", "└", "┴", "╷", "┐", "│", "┤", "┌", "┬", "├", "┼"};
// Same order as the light set, so one mask picks from both: 10 is up and down, │ light and ┃
// heavy.
const char* const kHeavy[16] = {"·", "╸", "╹", "┛", "╺", "━", "┗", "┻", "╻", "┓", "┃", "┫", "┏", "┳", "┣", "╋"};

// The & 15 keeps the index inside the 16 glyphs. A cell of another role with a mask still shows
// its arms, in light lines.
const char* centre(const BoardCell& c) {
  switch (c.role) {
    case kRoleSource: return "S";
    case kRoleEnd: return c.powered ? "●" : "○";
    case kRolePipe: return (c.powered ? kHeavy : kLight)[c.current & 15];
    default: return c.current ? kLight[c.current & 15] : "·";
  }
}

// Each cell draws its own half of a join, so an arm that meets no partner is seen as a stub.
const char* horizontal(const BoardCell& c, std::uint8_t side) {
  if (!(c.current & side)) return " ";
  return c.powered ? "━" : "─";
}

const char* vertical(const BoardCell& c, std::uint8_t side) {
  if (!(c.current & side)) return " ";
  return c.powered ? "┃" : "│";
}

// The line between two board rows (-1 at the top and bottom edges): a link where the row above
// points down or the row below points up.
std::string linkLine(const Board& b, int above, int below) {
  std::string line = "   │";
  for (int c = 0; c < kBoardColumns; ++c) {
    const char* mark = " ";
    if (above >= 0 && (b.cell(above, c).current & kDown)) mark = vertical(b.cell(above, c), kDown);
    // When both cells point at each other, the lower one's mark replaces the upper's, so its flow
    // decides between light and heavy.
    if (below >= 0 && (b.cell(below, c).current & kUp)) mark = vertical(b.cell(below, c), kUp);
    line += std::string(" ") + mark + " ";
  }
  return line + "│\n";
}

}  // namespace

std::string drawBoard(const Board& b) {
  const SavedBoard& d = b.data;
  int ends = 0, fed = 0;
  for (const BoardCell& c : d.cells)
    if (c.role == kRoleEnd) {
      ++ends;
      fed += c.powered ? 1 : 0;
    }
  std::string out;
  out += std::string("nightmare ") + (d.nightmare ? "yes" : "no") + ", solved " + (d.solved ? "yes" : "no") +
         ", ends fed " + std::to_string(fed) + "/" + std::to_string(ends) + ", moves " + std::to_string(d.moves) +
         ", par " + std::to_string(d.par) + "\n";
  out += "   ┌──────────────────────────────┐\n";
  out += linkLine(b, -1, kBoardRows - 1);
  // Rows run from the highest down, so row 0 is at the bottom of the picture.
  for (int r = kBoardRows - 1; r >= 0; --r) {
    std::string label = std::to_string(r);
    out += (label.size() < 2 ? " " : "") + label + " │";
    for (int c = 0; c < kBoardColumns; ++c) {
      const BoardCell& cell = b.cell(r, c);
      out += horizontal(cell, kLeft);
      out += centre(cell);
      out += horizontal(cell, kRight);
    }
    out += "│\n";
    // Row 0 passes -1 for the row below, which gives the bottom edge line; the other rows get the
    // link line they share with the next.
    out += linkLine(b, r, r > 0 ? r - 1 : -1);
  }
  out += "   └──────────────────────────────┘\n";
  // Typed out for ten columns of three characters, like the frame lines, so these do not follow a
  // change of kBoardColumns.
  out += "     0  1  2  3  4  5  6  7  8  9\n";
  out += "S source, ● fed end, ○ end without flow, heavy lines carry the flow\n";
  return out;
}

// Prints how many taps each piece needs and their sum. The rows use the same order and labels as
// drawBoard.
std::string solutionGrid(const Board& b) {
  std::string out;
  int total = 0;
  bool unsolvable = false;
  for (int r = kBoardRows - 1; r >= 0; --r) {
    std::string label = std::to_string(r);
    out += (label.size() < 2 ? " " : "") + label + " ";
    for (int c = 0; c < kBoardColumns; ++c) {
      const BoardCell& cell = b.cell(r, c);
      int taps = tapsToSolve(cell.current, cell.solution);
      // Tested before the tap count, so a cell with nothing to solve shows a dot and adds nothing.
      if (cell.role == kRoleEmpty && cell.solution == 0) {
        out += " .";
      } else if (taps == 4) {
        // A count of 4 means no turn matches. It is left out of the total, which then covers only
        // the solvable cells.
        out += " ?";
        unsolvable = true;
      } else {
        out += " " + std::to_string(taps);
        total += taps;
      }
    }
    out += "\n";
  }
  out += "   ";
  // Three spaces stand under the row label, and each digit takes two characters like the cells
  // above it.
  for (int c = 0; c < kBoardColumns; ++c) out += " " + std::to_string(c);
  out += "\ntaps " + std::to_string(total) + "\n";
  if (unsolvable) out += "? no turn of the piece matches its solution\n";
  return out;
}

}  // namespace tool

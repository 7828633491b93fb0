// The tables of the board's art; systems outside 0..6 read as system 0.
#include "game/game_pictures.h"

namespace {

// Turns a system number, with a slot or a powered state, into a picture's file name. Piece
// pictures come in three sets, and this picks the row: system 2 has the second, system 4 the
// third, all others share the first.
int family(int system) {
  if (system == 2) return 1;
  if (system == 4) return 2;
  return 0;
}

}  // namespace

int pieceSlotOf(std::uint8_t mask) {
  switch (mask) {
    // The mask has one bit per side: one bit is a dead end, two neighbouring bits a corner (9 = 8
    // + 1 wraps round), two opposite bits a straight.
    case 1: case 2: case 4: case 8: return kSlotDeadEnd;
    case 3: case 6: case 9: case 12: return kSlotCorner;
    case 5: case 10: return kSlotStraight;
    case 7: case 11: case 13: case 14: return kSlotTee;
    default: return 0;
  }
}

const char* piecePicture(int system, int slot) {
  static const char* const kPieces[3][4] = {
      {"single0.png", "angle0.png", "line1.png", "triple0.png"},
      {"cordsingle0.png", "cordangle0.png", "cordline1.png", "cordtriple0.png"},
      {"netsingle0.png", "netangle0.png", "netline1.png", "nettriple0.png"},
  };
  // Rejects the 0 that pieceSlotOf gives for masks 0 and 15, which would index the table at -1.
  if (slot < kSlotDeadEnd || slot > kSlotTee) return nullptr;
  return kPieces[family(system)][slot - 1];
}

const char* sourcePicture(int system) {
  switch (system) {
    case 2: case 4: return "netserver.png";
    case 5: return "fancenter.png";
    default: return "center.png";
  }
}

const char* endPicture(int system, bool powered) {
  switch (system) {
    case 4: return powered ? "netended1.png" : "netended0.png";
    case 5: return "fanended0.png";
    case 6: return powered ? "gasended1.png" : "gasended0.png";
    default: return powered ? "ended1.png" : "ended0.png";
  }
}

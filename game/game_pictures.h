// Which picture shows a piece, the source or an end on each system, and which polygon-cache
// slot it belongs to: slots 1-4 the piece shapes, 5 the source, 6 an unpowered end, 7 a powered one.
#pragma once
#include <cstdint>

enum PictureSlot : int {
  kSlotDeadEnd = 1,
  kSlotCorner = 2,
  kSlotStraight = 3,
  kSlotTee = 4,
  kSlotSource = 5,
  kSlotEndOff = 6,
  kSlotEndOn = 7,
};

// The piece slot of a connection mask, 0 for the masks without a piece (0 and 15).
int pieceSlotOf(std::uint8_t mask);

// The piece picture of a slot (1..4) on a system.
const char* piecePicture(int system, int slot);
const char* sourcePicture(int system);
const char* endPicture(int system, bool powered);

// The per-system kinds of decoration.
constexpr bool isVentilation(int system) { return system == 5; }
constexpr bool hasIndicators(int system) { return system == 4 || system == 6; }
constexpr bool hasGauges(int system) { return system >= 0 && system <= 3; }
constexpr bool hasServer(int system) { return system == 2 || system == 4; }
constexpr bool hasValve(int system) { return !hasServer(system) && !isVentilation(system); }

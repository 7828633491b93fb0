// The house map's rules without a scene: layout from the screen, moving the position past a finished
// system or pack, the timing of the pieces that appear, and which extras a screen has room for.
#pragma once

struct MapLayout {
  int cellSize = 0;     // c
  int houseX = 0, houseY = 0;
  int houseWidth = 0;   // 8c
  int houseHeight = 0;  // 15c
};

// W x H is the visible size in points, cellScale the value of getCellScale().
MapLayout computeMapLayout(float W, float H, float cellScale);

struct MapPosition {
  int pack = 0, system = 0, level = 0;
};

constexpr int kLastPack = 511;

// A level of 7 means the last level of a system was finished: move to level 0 of the next system, or
// of the next pack's first system when the pack has no more systems (never past pack 511).
// systemCount is that of the pack being left. Returns true when the pack number changed.
bool rollMapPosition(MapPosition& pos, int systemCount);

// Floor index of a house-map row: rows 2f-1 and 2f make floor f, row 0 is floor 0.
constexpr int mapFloorOfRow(int row) { return (row + 1) / 2; }

// Whole seconds before a piece of the current floor starts to appear: base + its distance along the
// line from the floor below (capped at 10) in thirds of a second, truncated.
int mapPieceDelay(int baseSeconds, int order, int baseOrder);

// Vertical offset of system k's line when systems 0..current are drawn.
constexpr int mapSystemOffset(int k, int current) { return 2 * k - current / 2; }

// Clouds and grass need some ground and sky around the house.
constexpr bool mapHasCloudsAndGrass(int houseY) { return houseY >= 11; }
// The roof only when the top of the house is below the top of the screen.
bool mapHasRoof(const MapLayout& layout, float H);
// Distance between grass blades.
constexpr int mapGrassSpacing(int cellSize, int houseY) { return cellSize > houseY ? cellSize / 2 : cellSize / 4; }

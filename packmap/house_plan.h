// What the house map draws for a pack at a position, worked out without a scene: risers, walls, slabs,
// the pipe pieces of every restored system with their z-order, which pieces of the current floor
// appear late and when, where the leaks start, and the roof's z-order. The scene turns it into nodes.
#pragma once
#include <vector>

#include "packmap/map_rules.h"
#include "packs/pack_record.h"

struct HouseRect {
  float x0, y0, x1, y1;
};
struct HousePoint {
  float x, y;
};
struct HouseLine {
  float x0, y0, x1, y1;
};

struct HousePiece {
  int system;
  int row, column;
  bool corner;     // else a straight
  float rotation;  // degrees, clockwise
  float x, y;      // centre
  int z;
  bool appears;    // on the current floor: fades in after `delay`
  int delay;       // whole seconds from the scene's start
};

struct HouseLeak {
  int system;
  float x, y;
  int z;        // before the effect's own extra z
  float delay;  // seconds from the scene's start
};

struct HousePlan {
  std::vector<HouseRect> risers;
  std::vector<HousePoint> wallCorners;  // bottom-left corners of the wall pictures
  std::vector<HousePiece> pieces;
  std::vector<HouseLeak> leaks;
  bool rises = false;  // the first level of a pack: the house comes up from below the ground
  int baseDelay = 1;   // seconds before the first piece of the current floor
  int roofZ = 10;
};

// system and level are the current position (level 0..6, system below the record's systemCount).
HousePlan planHouse(const PackRecord& pack, const MapLayout& layout, int system, int level);

// A floor slab: its two edges and 45-degree hatching between them, g = cellSize / 5 apart.
// Appends to out (the scene keeps one vector for all slabs).
void slabLines(float x, float y, float width, float height, int cellSize, std::vector<HouseLine>& out);

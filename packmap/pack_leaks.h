// The leak effects of the house map, one per system: a water jet (water main and heating), sparks
// (power), a green drip (sewer), a cloud of binary digits (network), smoke (ventilation) and flame
// (gas), each with its looping sound.
#pragma once
#include "engine/2d/particle_system.h"

struct LeakStyle {
  engine::ParticleDef def;
  float yOffset = 0;  // added to the point the leak is made at
  int zExtra = 0;     // added to its z-order
  const char* sound = "";
};

// The style of system 0..6 for a cell size c.
LeakStyle leakStyleFor(int system, int c);

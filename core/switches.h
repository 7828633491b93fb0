// The player's two sound switches, shared by every scene, and the feedback a button gives.
// The main menu loads and writes them ("sound", "music" in the key/value store, default 1).
#pragma once

extern bool isSound;
extern bool isMusic;

// Reads "sound" and "music" from the key/value store (missing keys count as on).
void loadSwitches();

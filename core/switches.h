// The player's two sound switches, shared by every scene, and the feedback a button gives.
// The main menu loads and writes them ("sound", "music" in the key/value store, default 1).
#pragma once

extern bool isSound;
extern bool isMusic;

// Reads "sound" and "music" from the key/value store (missing keys count as on).
void loadSwitches();

// A button's click: "sound.ogg/rotate.ogg" once at volume 1 and a 0.01 s vibration, both only
// when sound is on.
void clickFeedback();

// A sound effect, once at full volume, only when sound is on.
void playEffect(const char* file);

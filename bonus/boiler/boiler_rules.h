// The boiler game's rules as plain numbers: the tank, the temperature, the burners and the valves,
// one tick of each, and what the end of the countdown decides. DisasterBoiler turns the results
// into pictures and sounds; nothing here knows a node.
#pragma once
#include <array>

namespace boiler {

inline constexpr int kBurners = 4;
// Only a temperature above this at the end wins; at or below it the warnings count cold ticks.
inline constexpr float kColdLimit = 80;

struct BoilerState {
  float waterLevel = 80;  // 0..100
  float waterInflow = 0;  // valveInflow while the water valve is open
  float waterLeak = -1.0f;
  float valveInflow = 2.5f;
  float temperature = 95;  // 0..100
  float heatLoss = -1.9f;
  float burnerGain = 0.7f;
  float coldTicks = 0;    // ticks at or below the cold limit with a burner closed
  float snowFlashes = 0;  // snowflake warnings shown so far
  int openBurners = kBurners;
  std::array<bool, kBurners> burnerOpen{true, true, true, true};
  bool waterValveOpen = false;
  bool failed = false;  // the tank burst or overflowed, or the end came too cold
};

// The gauge arrow's rotation in degrees: 0 points at -89, 50 straight up, 100 at 89.
constexpr float arrowAngle(float temperature) { return temperature * 89 / 50 - 89; }

// The temperature change of one physics tick: the burners' heat less the losses and the cooling
// by the water in the tank (worked in double precision, as tuned).
float heatDelta(const BoilerState& s);

// What one temperature change asks the scene to show.
struct TempChange {
  bool applied = false;    // false once the game has failed
  bool snowFlash = false;  // flash the snowflake warning
  int hintBurner = -1;     // point the tap hint at this burner valve (-1: no hint)
};
// snowflakeBusy, hintBusy: the snowflake or the hint is still playing, so it is not started again.
TempChange changeTemp(BoilerState& s, float delta, bool snowflakeBusy, bool hintBusy);

enum class WaterChange {
  Unchanged,  // the tank had already burst or overflowed
  Changed,
  Burst,     // ran dry: the game is lost and the boiler goes cold
  Overflow,  // ran over: the game is lost
};
WaterChange changeWater(BoilerState& s, float delta);

// The valves: each returns the new open state.
bool toggleWaterValve(BoilerState& s);
bool toggleBurner(BoilerState& s, int burner);
// Opens or closes a burner; true when that changed it.
bool setBurner(BoilerState& s, int burner, bool open);
// The random burner trouble with a draw of rand(): closes burner draw % 4 if it is open; true
// when it did.
bool burnerTrouble(BoilerState& s, int draw);
// The first closed burner in valve order, or -1.
int firstClosedBurner(const BoilerState& s);

// One countdown tick: counts down and says whether the game ends now (the time is up, or the tank
// is empty or full even with seconds left).
bool countdownEnds(int& countdown, const BoilerState& s);

// What the end of the countdown decided.
struct Ending {
  bool hot = false;         // above the cold limit
  bool tankIntact = false;  // neither burst nor overflowed
  bool won() const { return hot && tankIntact; }
};
// Settles the end: an intact tank is set to half full, and a cold boiler fails. The scene opens
// or closes the burners after it (all open when hot, all closed when not).
Ending endGame(BoilerState& s);

}  // namespace boiler

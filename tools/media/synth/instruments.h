// The synthesiser's instruments: each renders one note (pitched) or one hit (drums) into a mono buffer.
// Music tracks and sound-effect sequences both play through these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

enum class Instrument {
    // pitched
    EPiano, Bell, Glock, Pluck, Marimba, Lead, Flute, Pad, Bass, PluckBass, Organ, Voice, Chip,
    // drums (frequency ignored)
    Kick, Snare, Hat, OpenHat, Clap, Shaker, Sleigh, Tom, Rim,
};

bool parseInstrument(const std::string& name, Instrument& out);
bool isDrum(Instrument inst);

struct NoteSpec {
    double freq = 440.0;      // Hz; a drum uses it only as a tuning hint (Tom)
    double gate = 0.25;       // seconds the note is held
    double velocity = 1.0;    // 0..1
    double bright = 0.5;      // 0..1: filter opening / modulation depth where the instrument has one
    double glideTo = 0.0;     // when > 0, the pitch slides there over the gate (voice, chip, lead)
    uint32_t seed = 1;        // noise seed, so repeated drum hits differ a little but deterministically
};

// Adds the note into `out` starting at sample `start`, growing `out` when the note rings past its end.
void renderNote(Instrument inst, const NoteSpec& note, size_t start, std::vector<float>& out);

// How long the note sounds in seconds (gate plus its release or natural decay).
double noteLength(Instrument inst, const NoteSpec& note);

}  // namespace synth

// Signal building blocks of the sound synthesiser: a seeded noise source, band-limited oscillators,
// envelopes, a state-variable filter and a small stereo reverb. Everything works on float samples at
// kRate and is deterministic, so the same recipe always gives the same file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// xorshift generator: the synthesiser's own, so a recipe renders identically everywhere.
class Random {
public:
    explicit Random(uint32_t seed = 0x9e3779b9u) : state_(seed ? seed : 1u) {}
    uint32_t next();
    double uniform();   // [0, 1)
    double bipolar();   // [-1, 1)
private:
    uint32_t state_;
};

enum class Wave { Sine, Triangle, Saw, Square, Pulse, Noise, Pink, Brown };

bool parseWave(const char* name, Wave& out);

// One oscillator; phase advances by freq / kRate per sample. Saw and square use PolyBLEP so that
// high notes do not alias.
class Oscillator {
public:
    explicit Oscillator(Wave wave, uint32_t seed = 1) : wave_(wave), rng_(seed) {}
    void setPhase(double phase) { phase_ = phase; }
    void setWidth(double width) { width_ = width; }   // duty cycle of Pulse
    float next(double freq);
private:
    Wave wave_;
    double phase_ = 0.0;
    double width_ = 0.5;
    Random rng_;
    float pink_[3] = {0, 0, 0};
    float brown_ = 0.0f;
};

// Linear attack, exponential-ish decay to sustain, release after the gate closes. Times in seconds.
struct Adsr {
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;
    // Level at time t for a note held for `gate` seconds.
    double at(double t, double gate) const;
    double length(double gate) const { return gate + release; }
};

enum class FilterType { Lowpass, Highpass, Bandpass, Notch };

bool parseFilter(const char* name, FilterType& out);

// Chamberlin/Simper state-variable filter (trapezoidal), stable for cutoffs up to near Nyquist.
class Filter {
public:
    Filter(FilterType type, double q) : type_(type), q_(q < 0.3 ? 0.3 : q) {}
    float process(float in, double cutoff);
private:
    FilterType type_;
    double q_;
    double ic1_ = 0.0, ic2_ = 0.0;
};

// One-pole DC blocker, used after folding loop tails so a loop never drifts off zero.
class DcBlocker {
public:
    float process(float in);
private:
    float x1_ = 0.0f, y1_ = 0.0f;
};

// Schroeder-style stereo reverb: parallel damped combs into series allpasses per channel.
class Reverb {
public:
    Reverb(double roomSize, double damping);
    void process(float in, float& outLeft, float& outRight);
private:
    struct Comb {
        std::vector<float> buf; size_t pos = 0; float store = 0.0f;
    };
    struct Allpass {
        std::vector<float> buf; size_t pos = 0;
    };
    static float comb(Comb& c, float in, float feedback, float damp);
    static float allpass(Allpass& a, float in);
    Comb combs_[2][6];
    Allpass allpasses_[2][3];
    float feedback_, damp_;
};

// Frequency of a note name such as "c4", "f#5", "bb3" (a4 = 440 Hz). Returns false when the text is
// not a note.
bool noteFrequency(const char* text, double& freq);
// MIDI-style number of a note name (c4 = 60), or -1.
int noteNumber(const char* text);
double midiToFreq(double note);

float dbToGain(double db);

}  // namespace synth

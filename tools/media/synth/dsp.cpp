// Signal building blocks of the sound synthesiser (see dsp.h).
#include "dsp.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace synth {

// Generates and shapes audio one sample at a time: waveforms and noise, envelopes, filtering and
// reverberation, plus conversions from note names and decibels. Oscillator, Filter, DcBlocker and
// Reverb carry state from call to call, so separate signals need separate instances and samples
// must be fed in time order. Adsr keeps no running state and can be asked for any moment. Random
// drives the noise waves, and equal seeds repeat the same sequence.
uint32_t Random::next() {
    // These shifts never turn a nonzero state into zero, while a zero state would stay zero
    // forever; that is why the constructor replaces a zero seed.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

double Random::uniform() { return next() / 4294967296.0; }
double Random::bipolar() { return uniform() * 2.0 - 1.0; }

bool parseWave(const char* name, Wave& out) {
    static const struct { const char* name; Wave wave; } kWaves[] = {
        {"sine", Wave::Sine}, {"triangle", Wave::Triangle}, {"saw", Wave::Saw},
        {"square", Wave::Square}, {"pulse", Wave::Pulse}, {"noise", Wave::Noise},
        {"pink", Wave::Pink}, {"brown", Wave::Brown},
    };
    for (const auto& w : kWaves) {
        if (std::strcmp(w.name, name) == 0) {
            out = w.wave;
            return true;
        }
    }
    return false;
}

namespace {

// Residual that removes the step discontinuity of a naive saw/square (t in [0,1), dt = freq/rate).
double polyBlep(double t, double dt) {
    // Corrects one sample on each side of the wrap, rising from -1 at t = 0 to 0 at t = dt, and
    // from 0 at 1 - dt towards 1 as t nears 1. With dt = 0 neither branch runs, so nothing divides
    // by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

float Oscillator::next(double freq) {
    const double dt = freq / kRate;
    double out = 0.0;
    switch (wave_) {
    case Wave::Sine:
        out = std::sin(2.0 * kPi * phase_);
        break;
    case Wave::Triangle:
        out = phase_ < 0.5 ? 4.0 * phase_ - 1.0 : 3.0 - 4.0 * phase_;
        break;
    case Wave::Saw:
        // The naive wave drops from 1 to -1 at the wrap; subtracting the residual brings both
        // sides to 0 there.
        out = 2.0 * phase_ - 1.0 - polyBlep(phase_, dt);
        break;
    case Wave::Square:
    case Wave::Pulse: {
        const double w = wave_ == Wave::Square ? 0.5 : width_;
        out = phase_ < w ? 1.0 : -1.0;
        out += polyBlep(phase_, dt);
        // The falling edge sits at w, so the phase is shifted to put that edge at 0 for polyBlep:
        // with w = 0.25, phase 0.1 becomes 0.85. Its residual is subtracted because this edge goes
        // down, while the one at phase 0 goes up.
        double shifted = phase_ - w;
        if (shifted < 0.0) shifted += 1.0;
        out -= polyBlep(shifted, dt);
        break;
    }
    case Wave::Noise:
        out = rng_.bipolar();
        break;
    case Wave::Pink: {
        // Three-pole approximation of a -3 dB/octave slope.
        const float white = static_cast<float>(rng_.bipolar());
        pink_[0] = 0.99765f * pink_[0] + white * 0.0990460f;
        pink_[1] = 0.96300f * pink_[1] + white * 0.2965164f;
        pink_[2] = 0.57000f * pink_[2] + white * 1.0526913f;
        out = (pink_[0] + pink_[1] + pink_[2] + white * 0.1848f) * 0.25;
        break;
    }
    case Wave::Brown: {
        const float white = static_cast<float>(rng_.bipolar());
        // A leaky sum of white noise: dividing by 1.02 lets old values fade, which holds the sum
        // within about -1..1 before the gain of 3.5.
        brown_ = (brown_ + 0.02f * white) / 1.02f;
        out = brown_ * 3.5;
        break;
    }
    }
    phase_ += dt;
    // Unlike subtracting 1, floor also wraps correctly when one step covers more than a whole
    // cycle.
    phase_ -= std::floor(phase_);
    return static_cast<float>(out);
}

double Adsr::at(double t, double gate) const {
    if (t < 0.0) return 0.0;
    auto held = [this](double u) {
        if (u < attack) return attack > 0.0 ? u / attack : 1.0;
        const double d = u - attack;
        if (decay <= 0.0) return sustain;
        // Exponential approach to the sustain level, reaching ~98% of the way after `decay`.
        return sustain + (1.0 - sustain) * std::exp(-4.0 * d / decay);
    };
    if (t < gate) return held(t);
    // Release starts from the level reached at the gate, so a note let go during its attack does
    // not jump. With attack 0.1, gate 0.05 and release 0.1 that level is 0.5, and halfway through
    // the release it is 0.5 * 0.25 = 0.125.
    const double level = held(gate);
    const double r = t - gate;
    if (release <= 0.0 || r >= release) return 0.0;
    // Shaped release: fast at first, ending exactly at zero so a note never clicks off.
    const double x = 1.0 - r / release;
    return level * x * x;
}

bool parseFilter(const char* name, FilterType& out) {
    if (!std::strcmp(name, "lowpass")) out = FilterType::Lowpass;
    else if (!std::strcmp(name, "highpass")) out = FilterType::Highpass;
    else if (!std::strcmp(name, "bandpass")) out = FilterType::Bandpass;
    else if (!std::strcmp(name, "notch")) out = FilterType::Notch;
    else return false;
    return true;
}

float Filter::process(float in, double cutoff) {
    // tan grows without bound as the cutoff nears half the sample rate, so the cutoff is held
    // between 10 Hz and 19845 Hz.
    if (cutoff < 10.0) cutoff = 10.0;
    if (cutoff > kRate * 0.45) cutoff = kRate * 0.45;
    const double g = std::tan(kPi * cutoff / kRate);
    const double k = 1.0 / q_;
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    // v1 becomes the band-pass and v2 the low-pass signal. Both need the old states, so ic1_ and
    // ic2_ are updated only afterwards. The other outputs follow from in = low + k * band + high,
    // the notch being low + high.
    const double v3 = in - ic2_;
    const double v1 = a1 * ic1_ + a2 * v3;
    const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    switch (type_) {
    case FilterType::Lowpass: return static_cast<float>(v2);
    case FilterType::Highpass: return static_cast<float>(in - k * v1 - v2);
    case FilterType::Bandpass: return static_cast<float>(v1 * k);
    case FilterType::Notch: return static_cast<float>(in - k * v1);
    }
    return in;
}

float DcBlocker::process(float in) {
    // A steady input cancels against x1_, and what remains shrinks by 0.9995 per sample: a
    // constant 1 gives 1, 0.9995, 0.9990.
    const float out = in - x1_ + 0.9995f * y1_;
    x1_ = in;
    y1_ = out;
    return out;
}

// Room sizes 0..1 give a comb feedback of 0.7..0.98. It has to stay below 1, or the tail would not
// die away.
Reverb::Reverb(double roomSize, double damping)
    : feedback_(static_cast<float>(0.7 + 0.28 * roomSize)), damp_(static_cast<float>(damping)) {
    // Mutually prime delay lengths (samples at 44.1 kHz); the right channel is offset for width.
    static const int kCombs[6] = {1116, 1188, 1277, 1356, 1422, 1491};
    static const int kAllpasses[3] = {556, 441, 341};
    for (int ch = 0; ch < 2; ++ch) {
        for (int i = 0; i < 6; ++i) combs_[ch][i].buf.assign(kCombs[i] + ch * 23, 0.0f);
        for (int i = 0; i < 3; ++i) allpasses_[ch][i].buf.assign(kAllpasses[i] + ch * 23, 0.0f);
    }
}

float Reverb::comb(Comb& c, float in, float feedback, float damp) {
    const float out = c.buf[c.pos];
    // The fed-back signal passes a one-pole low-pass, so high frequencies fade sooner as damp
    // rises. Reading the slot before overwriting it makes the delay exactly the buffer length.
    c.store = out * (1.0f - damp) + c.store * damp;
    c.buf[c.pos] = in + c.store * feedback;
    if (++c.pos == c.buf.size()) c.pos = 0;
    return out;
}

float Reverb::allpass(Allpass& a, float in) {
    const float delayed = a.buf[a.pos];
    const float out = delayed - in;
    // A unit impulse leaves as -1, then 1, 0.5, 0.25, one buffer length apart.
    a.buf[a.pos] = in + delayed * 0.5f;
    if (++a.pos == a.buf.size()) a.pos = 0;
    return out;
}

void Reverb::process(float in, float& outLeft, float& outRight) {
    float* outs[2] = {&outLeft, &outRight};
    for (int ch = 0; ch < 2; ++ch) {
        float sum = 0.0f;
        // Both channels get the same input and differ only in buffer lengths. The result is the
        // wet signal alone; the caller mixes in the dry one.
        for (auto& c : combs_[ch]) sum += comb(c, in * 0.05f, feedback_, damp_);
        for (auto& a : allpasses_[ch]) sum = allpass(a, sum);
        *outs[ch] = sum;
    }
}

int noteNumber(const char* text) {
    static const int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};   // a b c d e f g
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    if (letter < 'a' || letter > 'g') return -1;
    int semis = kSemis[letter - 'a'];
    const char* p = text + 1;
    // After the first letter a 'b' means flat, so "bb3" is 11 - 1 = 10 semitones in octave 3,
    // giving 12 * 4 + 10 = 58.
    while (*p == '#' || *p == 'b') {
        semis += *p == '#' ? 1 : -1;
        ++p;
    }
    if (!std::isdigit(static_cast<unsigned char>(*p))) return -1;
    const int octave = *p - '0';
    if (p[1] != '\0') return -1;
    return 12 * (octave + 1) + semis;
}

double midiToFreq(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

bool noteFrequency(const char* text, double& freq) {
    const int n = noteNumber(text);
    if (n < 0) return false;
    freq = midiToFreq(n);
    return true;
}

// An amplitude ratio, not a power ratio: 20 dB is a factor of 10, and -6 dB about 0.5.
float dbToGain(double db) { return static_cast<float>(std::pow(10.0, db / 20.0)); }

}  // namespace synth

// The synthesiser's instruments (see instruments.h). Each one is a few oscillators, an envelope and
// sometimes a filter, voiced to sit well together in a small mix.
#include "instruments.h"

#include <algorithm>
#include <cmath>

#include "dsp.h"

namespace synth {

namespace {

struct Named { const char* name; Instrument inst; };

// Maps the names accepted by parseInstrument() to the enum. A new instrument needs a row here and
// a case in renderNote(); ringTime() and releaseTime() fall back to defaults if it has none there.
const Named kInstruments[] = {
    {"epiano", Instrument::EPiano}, {"bell", Instrument::Bell}, {"glock", Instrument::Glock},
    {"pluck", Instrument::Pluck}, {"marimba", Instrument::Marimba}, {"lead", Instrument::Lead},
    {"flute", Instrument::Flute}, {"pad", Instrument::Pad}, {"bass", Instrument::Bass},
    {"pluckbass", Instrument::PluckBass}, {"organ", Instrument::Organ}, {"voice", Instrument::Voice},
    {"chip", Instrument::Chip},
    {"kick", Instrument::Kick}, {"snare", Instrument::Snare}, {"hat", Instrument::Hat},
    {"openhat", Instrument::OpenHat}, {"clap", Instrument::Clap}, {"shaker", Instrument::Shaker},
    {"sleigh", Instrument::Sleigh}, {"tom", Instrument::Tom}, {"rim", Instrument::Rim},
};

// Natural decay (seconds to silence) of the instruments that fade by themselves.
double ringTime(Instrument inst, double freq) {
    switch (inst) {
    // Higher notes die sooner: 180 Hz and below ring for 2.2 s, 900 Hz for 1.4 s, and from 1440 Hz
    // up the floor of 0.8 s applies.
    case Instrument::EPiano: return std::clamp(2.4 - freq / 900.0, 0.8, 2.2);
    case Instrument::Bell: return 2.0;
    case Instrument::Glock: return 1.4;
    case Instrument::Pluck: return std::clamp(3.0 - freq / 600.0, 0.9, 2.5);
    case Instrument::Marimba: return 0.7;
    case Instrument::PluckBass: return 1.0;
    case Instrument::Kick: return 0.45;
    case Instrument::Snare: return 0.28;
    case Instrument::Hat: return 0.06;
    case Instrument::OpenHat: return 0.32;
    case Instrument::Clap: return 0.25;
    case Instrument::Shaker: return 0.09;
    case Instrument::Sleigh: return 0.35;
    case Instrument::Tom: return 0.4;
    case Instrument::Rim: return 0.05;
    // Zero marks an instrument that sustains until its gate closes; noteLength() tests for it.
    default: return 0.0;
    }
}

// Seconds a note takes to fade once its gate closes. For the sustained instruments the value
// equals the fourth number of their Adsr in renderNote(). Change both together, since noteLength()
// sizes the note from this one.
double releaseTime(Instrument inst) {
    switch (inst) {
    case Instrument::Pad: return 0.7;
    case Instrument::Flute: return 0.12;
    case Instrument::Organ: return 0.08;
    case Instrument::Voice: return 0.06;
    case Instrument::Chip: return 0.03;
    case Instrument::Lead: return 0.12;
    case Instrument::Bass: return 0.07;
    default: return 0.08;
    }
}

// Mixes into what is already there, so notes may overlap in one buffer. The buffer grows with
// silence when a note runs past its end.
void add(std::vector<float>& out, size_t index, float value) {
    if (index >= out.size()) out.resize(index + 1, 0.0f);
    out[index] += value;
}

// Fade applied to decaying instruments: natural exponential decay over `ring`, and a release fade when
// the gate closes before the ring has died, so short notes stop softly instead of ringing on.
double decayEnvelope(double t, double gate, double ring, double release, double attack = 0.002) {
    if (t < attack) return t / attack;
    // At t = ring the level is exp(-5), about 0.007, which is quiet but not silent; that is why
    // the taper below is needed.
    double level = std::exp(-5.0 * t / ring);
    if (t > gate) {
        // The release curve is squared: halfway through, the level is down to a quarter. From r =
        // 1 on the result is exactly zero, which the bell loop uses to stop early.
        const double r = (t - gate) / release;
        if (r >= 1.0) return 0.0;
        level *= (1.0 - r) * (1.0 - r);
    }
    // Taper the very end of the ring to exactly zero.
    const double tail = ring - t;
    // Acts in the last 20 ms of the ring, so 10 ms before the end the level is halved. Past the
    // ring `tail` is negative, and the max turns that into zero instead of a flipped sign.
    if (tail < 0.02) level *= std::max(tail, 0.0) / 0.02;
    return level;
}

}  // namespace

// Matches the whole name, case included. On failure `out` is left untouched, so the caller must
// check the result.
bool parseInstrument(const std::string& name, Instrument& out) {
    for (const auto& n : kInstruments) {
        if (name == n.name) {
            out = n.inst;
            return true;
        }
    }
    return false;
}

// Relies on the order of the enum: whatever is declared from Kick onward counts as a drum, so a
// new pitched instrument must go before Kick.
bool isDrum(Instrument inst) { return inst >= Instrument::Kick; }

double noteLength(Instrument inst, const NoteSpec& note) {
    const double ring = ringTime(inst, note.freq);
    if (isDrum(inst)) return ring;
    if (ring > 0.0) return std::min(ring, note.gate + std::max(releaseTime(inst), 0.25 * ring));
    return note.gate + releaseTime(inst);
}

// Mixes one note into `out` from sample `start`. Oscillator, filter and noise state is local to
// the call, so notes do not influence one another. Phases named `ph` or `p...` count cycles, not
// radians, and advance by frequency / kRate per sample, which keeps the wave continuous while the
// pitch moves.
void renderNote(Instrument inst, const NoteSpec& note, size_t start, std::vector<float>& out) {
    const double length = noteLength(inst, note);
    const size_t count = static_cast<size_t>(length * kRate) + 1;
    const double f = note.freq;
    const double v = note.velocity;
    const double gate = note.gate;
    const double ring = ringTime(inst, f);
    // Must stay the same expression as in noteLength(), so that a release started by the gate
    // reaches zero where the note's samples end.
    const double rel = std::max(releaseTime(inst), 0.25 * ring);
    Random rng(note.seed * 2654435761u + 17u);

    switch (inst) {
    case Instrument::EPiano: {
        // Two-operator FM with a decaying index: bright strike, mellow body.
        double pc = 0, pm = 0, pt = 0;
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / kRate;
            // With `bright` at 1 the index falls from 2.65 towards 0.25. Carrier and modulator
            // both run at f, so the sidebands land on whole multiples of the note.
            const double index = (0.6 + 1.8 * note.bright) * std::exp(-t * 6.0) + 0.25;
            const double mod = std::sin(2 * kPi * pm) * index;
            const double tine = std::sin(2 * kPi * pt) * 0.12 * std::exp(-t * 30.0);
            const double s = std::sin(2 * kPi * pc + mod) + tine;
            add(out, start + i, float(s * v * 0.5 * decayEnvelope(t, gate, ring, rel)));
            pc += f / kRate; pm += f / kRate; pt += f * 7.0 / kRate;
        }
        break;
    }
    case Instrument::Bell:
    case Instrument::Glock: {
        // Inharmonic partials, the higher ones dying faster.
        static const double kBell[4][2] = {{1.0, 1.0}, {2.756, 0.45}, {5.404, 0.25}, {8.933, 0.12}};
        static const double kGlock[4][2] = {{1.0, 1.0}, {3.0, 0.3}, {6.2, 0.12}, {9.8, 0.05}};
        const auto& partials = inst == Instrument::Bell ? kBell : kGlock;
        for (int p = 0; p < 4; ++p) {
            const double pf = f * partials[p][0];
            // Partials close to or above half the sample rate would fold back as false tones. The
            // bell's fourth, at 8.933 f, drops out once f passes about 0.05 kRate.
            if (pf > kRate * 0.45) continue;
            // For a Bell with ring 2.0 the four partials ring for about 2.0, 1.05, 0.71 and 0.54
            // s.
            const double pring = ring / (1.0 + p * 0.9);
            double ph = 0.25 * p;
            for (size_t i = 0; i < count; ++i) {
                const double t = double(i) / kRate;
                const double env = decayEnvelope(t, gate, pring, rel, 0.001);
                // The envelope is also zero at the very first sample, where the attack starts; the
                // time test keeps the loop from stopping there.
                if (env == 0.0 && t > 0.01) break;
                add(out, start + i, float(std::sin(2 * kPi * ph) * partials[p][1] * env * v * 0.4));
                ph += pf / kRate;
            }
        }
        break;
    }
    case Instrument::Pluck:
    case Instrument::PluckBass: {
        // Karplus-Strong: a noise burst circulating in a delay line with a two-point average; the
        // delay is read with linear interpolation so high notes stay in tune.
        const double delay = kRate / f - 0.5;
        const size_t whole = std::max<size_t>(2, static_cast<size_t>(delay));
        const double frac = delay - double(whole);
        Filter shape(FilterType::Lowpass, 0.7);
        const double cutoff = inst == Instrument::Pluck ? 2000 + 6000 * note.bright : 600 + 1500 * note.bright;
        // The loop is passed about f times a second, so `ring * f` passes multiply up to 0.001.
        // With ring 1 s and f 100 Hz, each pass keeps about 0.933.
        const double feedback = std::pow(0.001, 1.0 / (ring * f));   // -60 dB after `ring`
        std::vector<float> y(count, 0.0f);
        auto delayed = [&](size_t i) -> double {
            // Before the first trip round the line there is nothing to read, and the unsigned
            // subtractions below would wrap around.
            if (i < whole + 1) return 0.0;
            return y[i - whole] * (1.0 - frac) + y[i - whole - 1] * frac;
        };
        DcBlocker dc;
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / kRate;
            // Noise goes in for `whole` samples, enough to fill the line once; after that the note
            // lives on the feedback alone.
            const double excite = i < whole ? shape.process(float(rng.bipolar()), cutoff) : 0.0;
            const double loop = i > 0 ? 0.5 * (delayed(i) + delayed(i - 1)) : 0.0;
            // `y` stores the string without envelope or velocity. Feeding the scaled output back
            // would apply the envelope again on each trip.
            y[i] = float(excite + feedback * loop);
            // The string loses its own energy; the envelope only ends the note softly.
            const double env = decayEnvelope(t, gate, ring * 4.0, rel, 0.001);
            // The two-point average passes a constant offset unchanged, so any offset in the noise
            // burst would circulate along with the tone; the blocker removes it from the output
            // only.
            add(out, start + i, dc.process(float(y[i] * env * v * 1.4)));
        }
        break;
    }
    case Instrument::Marimba: {
        double p1 = 0, p2 = 0, p3 = 0;
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / kRate;
            const double s = std::sin(2 * kPi * p1) * std::exp(-t * 6.0)
                + 0.35 * std::sin(2 * kPi * p2) * std::exp(-t * 22.0)
                + 0.1 * std::sin(2 * kPi * p3) * std::exp(-t * 60.0);
            // The three exponentials above already shape the decay. Tripling the ring makes the
            // envelope's own decay slow, so it mostly adds the attack and the release after the
            // gate.
            add(out, start + i, float(s * v * 0.55 * decayEnvelope(t, gate, ring * 3, rel, 0.001)));
            p1 += f / kRate; p2 += 3.93 * f / kRate; p3 += 9.4 * f / kRate;
        }
        break;
    }
    case Instrument::Lead:
    case Instrument::Chip: {
        Oscillator osc(inst == Instrument::Chip ? Wave::Square : Wave::Pulse, note.seed);
        osc.setWidth(0.32);
        Filter lp(FilterType::Lowpass, 0.9);
        const Adsr env = inst == Instrument::Chip ? Adsr{0.003, 0.08, 0.7, 0.03} : Adsr{0.012, 0.25, 0.65, 0.12};
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / kRate;
            double freq = f;
            // Glides by equal pitch ratios, reaches the target when the gate closes and holds it
            // through the release. From 200 to 800 Hz the halfway point is 400 Hz. A `glideTo` of
            // zero means no glide.
            if (note.glideTo > 0.0) freq = f * std::pow(note.glideTo / f, std::min(t / gate, 1.0));
            // Vibrato stays out of the first 0.15 s and grows to its full 0.6 % at 0.4 s, so short
            // notes remain steady.
            const double vib = 1.0 + 0.006 * std::sin(2 * kPi * 5.5 * t) * std::min(std::max(t - 0.15, 0.0) * 4.0, 1.0);
            float s = osc.next(freq * vib);
            // The cutoff follows the pitch. At 200 Hz with `bright` at 1 it falls from 2400
            // towards 1200 Hz, so the attack is the brightest part.
            if (inst == Instrument::Lead)
                s = lp.process(s, freq * (2.0 + 6.0 * note.bright * std::exp(-t * 4.0)) + 800.0);
            else   // a plain square is shrill on small speakers: keep its buzz, round off the top
                s = lp.process(s, std::min(9000.0, 4000.0 + 4.0 * freq));
            add(out, start + i, float(s * v * 0.35 * env.at(t, gate)));
        }
        break;
    }
    case Instrument::Flute: {
        double ph = 0;
        Oscillator breath(Wave::Noise, note.seed);
        Filter bp(FilterType::Bandpass, 2.0);
        const Adsr env{0.05, 0.2, 0.8, 0.12};
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / kRate;
            const double vib = 1.0 + 0.004 * std::sin(2 * kPi * 5.0 * t) * std::min(t * 3.0, 1.0);
            // All three harmonics come from one phase, so vibrato moves them together and they
            // stay locked. The breath noise is filtered around the second harmonic to blend with
            // the tone.
            const double s = std::sin(2 * kPi * ph) + 0.18 * std::sin(4 * kPi * ph) + 0.06 * std::sin(6 * kPi * ph);
            const double b = bp.process(breath.next(0), f * 2.0) * 0.12;
            add(out, start + i, float((s + b) * v * 0.4 * env.at(t, gate)));
            ph += f * vib / kRate;
        }
        break;
    }
    case Instrument::Pad: {
        // Two of the saws are detuned by 0.46 % either way, which makes them beat slowly against
        // the middle one: about once a second at 220 Hz. The spread start phases keep their jumps
        // from coinciding at the onset.
        Oscillator a(Wave::Saw), b(Wave::Saw), c(Wave::Saw);
        a.setPhase(0.0); b.setPhase(0.33); c.setPhase(0.66);
        Filter lp(FilterType::Lowpass, 0.7);
        const Adsr env{0.35, 0.8, 0.75, 0.7};
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / kRate;
            const float s = a.next(f * 0.9954) + b.next(f) + c.next(f * 1.0046);
            const double cutoff = 700 + 1400 * note.bright + 300 * std::sin(2 * kPi * 0.3 * t);
            add(out, start + i, float(lp.process(s, cutoff) * v * 0.13 * env.at(t, gate)));
        }
        break;
    }
    case Instrument::Bass: {
        double ph = 0;
        Oscillator saw(Wave::Saw);
        Filter lp(FilterType::Lowpass, 0.8);
        const Adsr env{0.004, 0.25, 0.7, 0.07};
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / kRate;
            // The sine bypasses the filter, so the fundamental stays firm while the saw's cutoff
            // drops from 8 f towards 3 f (with `bright` at 1).
            const double body = std::sin(2 * kPi * ph) * 0.8;
            const float grit = lp.process(saw.next(f), f * (3.0 + 5.0 * note.bright * std::exp(-t * 10.0)));
            add(out, start + i, float((body + grit * 0.45) * v * 0.5 * env.at(t, gate)));
            ph += f / kRate;
        }
        break;
    }
    case Instrument::Organ: {
        double ph = 0;
        const Adsr env{0.01, 0.1, 0.9, 0.08};
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / kRate;
            const double trem = 1.0 + 0.08 * std::sin(2 * kPi * 6.0 * t);
            const double s = std::sin(2 * kPi * ph) + 0.5 * std::sin(4 * kPi * ph) + 0.25 * std::sin(6 * kPi * ph)
                + 0.12 * std::sin(8 * kPi * ph);
            add(out, start + i, float(s * v * 0.25 * trem * env.at(t, gate)));
            ph += f / kRate;
        }
        break;
    }
    case Instrument::Voice: {
        // A small creature singing "la": a glottal saw through three formants that move from the
        // dark "l" to the open "a" in the first 60 ms.
        Oscillator glottis(Wave::Saw, note.seed);
        Filter f1(FilterType::Bandpass, 6.0), f2(FilterType::Bandpass, 8.0), f3(FilterType::Bandpass, 10.0);
        const Adsr env{0.02, 0.1, 0.85, 0.06};
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / kRate;
            double freq = f;
            if (note.glideTo > 0.0) freq = f * std::pow(note.glideTo / f, std::min(t / gate, 1.0));
            const double vib = 1.0 + 0.012 * std::sin(2 * kPi * 7.0 * t);
            const float g = glottis.next(freq * vib);
            // Moves the first formant from 520 to 1105 Hz and the second from 1300 to 1625 Hz; the
            // third stays at 3510 Hz. They do not follow the note, so the vowel holds across
            // pitches. The common factor 1.3 raises all three, as in a smaller throat.
            const double k = std::min(t / 0.06, 1.0);
            const double s = f1.process(g, 1.3 * (400 + 450 * k)) * 1.0
                + f2.process(g, 1.3 * (1000 + 250 * k)) * 0.6 + f3.process(g, 1.3 * 2700) * 0.25;
            add(out, start + i, float(s * v * 0.9 * env.at(t, gate)));
        }
        break;
    }
    case Instrument::Kick: {
        double ph = 0;
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / kRate;
            // The pitch drops from 155 Hz towards 45 Hz, and is near 100 Hz after 25 ms.
            const double freq = 45.0 + 110.0 * std::exp(-t * 28.0);
            const double click = t < 0.004 ? (1.0 - t / 0.004) * 0.4 * rng.bipolar() : 0.0;
            // The click is added outside the envelope, so the 1 ms attack does not soften it. The
            // gate of 1.0 s here and in the other drums is longer than any drum's ring, so the
            // release never starts.
            const double s = std::sin(2 * kPi * ph) * decayEnvelope(t, 1.0, ring, 0.1, 0.001) + click;
            add(out, start + i, float(s * v * 0.65));
            ph += freq / kRate;
        }
        break;
    }
    case Instrument::Snare:
    case Instrument::Clap:
    case Instrument::Rim: {
        Filter bp(FilterType::Bandpass, inst == Instrument::Rim ? 4.0 : 0.9);
        double ph = 0;
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / kRate;
            const double centre = inst == Instrument::Snare ? 3200 : inst == Instrument::Clap ? 1400 : 1900;
            double noise = bp.process(float(rng.bipolar()), centre);
            double env = decayEnvelope(t, 1.0, ring, 0.1, 0.0008);
            if (inst == Instrument::Clap) {
                // Three quick claps smeared into one.
                const double bursts = t < 0.03 ? 0.5 + 0.5 * std::cos(2 * kPi * t / 0.01) : 1.0;
                // The cosine peaks at 0, 10, 20 and 30 ms, with silence halfway between. It is
                // back at 1 when the bursts end at 30 ms, so the tail joins without a step.
                env *= bursts;
            }
            double tone = 0.0;
            if (inst == Instrument::Snare) tone = std::sin(2 * kPi * ph) * std::exp(-t * 30.0) * 0.5;
            // The shared phase runs at 185 Hz, which puts the Rim's tone at 832.5 Hz. A Clap gets
            // no tone and is noise only.
            if (inst == Instrument::Rim) tone = std::sin(2 * kPi * ph * 4.5) * 0.5;
            add(out, start + i, float((noise * 1.4 + tone) * env * v * 2.1));
            ph += 185.0 / kRate;
        }
        break;
    }
    case Instrument::Hat:
    case Instrument::OpenHat:
    case Instrument::Shaker: {
        Filter hp(FilterType::Highpass, 0.8);
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / kRate;
            // Hat and OpenHat differ only in their ring, 0.06 against 0.32 s. The Shaker uses a
            // lower cutoff and a 15 ms attack, which turns the tick into a swish.
            const double s = hp.process(float(rng.bipolar()), inst == Instrument::Shaker ? 5000 : 7500);
            const double attack = inst == Instrument::Shaker ? 0.015 : 0.0005;
            add(out, start + i, float(s * decayEnvelope(t, 1.0, ring, 0.1, attack) * v * 1.1));
        }
        break;
    }
    case Instrument::Sleigh: {
        // Jingle bells: a cluster of high metallic partials, rattled by a fast amplitude shake.
        static const double kPartials[5] = {2637.0, 3520.0, 4186.0, 5274.0, 6271.0};
        double ph[5] = {0, 0.2, 0.4, 0.6, 0.8};
        Filter hp(FilterType::Highpass, 0.7);
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / kRate;
            double s = 0.0;
            for (int p = 0; p < 5; ++p) {
                s += std::sin(2 * kPi * ph[p]) * 0.2;
                // Pushes the partials progressively sharp, by 0.3 % per step, so the last one runs
                // at about 6346 instead of 6271 Hz. The note's own frequency is not used.
                ph[p] += kPartials[p] * (1.0 + 0.003 * p) / kRate;
            }
            // Swings the tones between 0.2 and 1.0, 38 times a second. The noise is added
            // afterwards and stays steady.
            const double shake = 0.6 + 0.4 * std::sin(2 * kPi * 38.0 * t);
            s = s * shake + hp.process(float(rng.bipolar()), 8000) * 0.3;
            add(out, start + i, float(s * decayEnvelope(t, 1.0, ring, 0.1, 0.003) * v * 0.4));
        }
        break;
    }
    case Instrument::Tom: {
        double ph = 0;
        // Follows the note only between 40 and 400 Hz; outside that range the drum falls back to
        // 110 Hz, where the sweep below starts at 165 Hz and settles back to 110.
        const double base = f > 40.0 && f < 400.0 ? f : 110.0;
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / kRate;
            const double freq = base * (1.0 + 0.5 * std::exp(-t * 20.0));
            add(out, start + i, float(std::sin(2 * kPi * ph) * decayEnvelope(t, 1.0, ring, 0.1, 0.001) * v * 0.8));
            ph += freq / kRate;
        }
        break;
    }
    }
}

}  // namespace synth

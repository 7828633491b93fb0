// Effect recipes: a sound effect is a sum of layers, each an oscillator (with pitch and filter sweeps,
// vibrato, tremolo, FM, repeats) or a crackle of random bursts or a sequence of instrument notes; then
// optional echo and reverb, loop folding or end fades, and normalisation.
//
//   effect
//   length 0.2          total seconds
//   loop 0.3            (optional) seamless loop; the number is the crossfade in seconds (0 for
//                       layers that are periodic over the length already)
//   peak -1             target peak dBFS;  rms -20  sets the level by RMS instead
//   echo 0.11 0.35      delay seconds, feedback
//   reverb 0.3 0.6 0.4  wet mix, room size, damping
//   layer sine at=0 dur=0.05 freq=900:1400 curve=exp attack=0.002 decay=0.03 sustain=0 release=0.05 vol=0.6
//   layer noise dur=1 lp=3000:400 q=0.8 repeat=3:0.25 jitter=0.1
//   layer crackle dur=1 rate=40 len=0.01 bp=2500
//   notes bell at=0.1 seq=e6:0.08,b6:0.2,r:0.1 vel=0.8 bright=0.6 legato=0.9 vol=0.7
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "dsp.h"
#include "instruments.h"
#include "render.h"

namespace synth {

namespace {

// Renders a sound effect recipe to a normalised mono buffer. renderEffect reads the recipe lines,
// and parseLayer turns each layer or notes line into a Layer whose fields keep their defaults
// until a setting overrides them. renderOscillator handles waves and crackle, renderNotes handles
// instrument sequences; both add into one shared buffer and lengthen it when a layer runs past the
// end. Echo, reverb, then loop folding or end fades, and lastly normalisation work on that sum, so
// their order shapes the sound. Random draws are seeded from the layer's seed.
struct Layer {
    enum class Kind { Oscillator, Crackle, Notes } kind = Kind::Oscillator;
    Wave wave = Wave::Sine;
    double at = 0.0, dur = 0.1;
    Adsr env{0.002, 0.05, 1.0, 0.05};
    // Pitch in Hz at the start of the layer and at the end of dur.
    double f0 = 440.0, f1 = 440.0;
    bool expCurve = true;
    double vol = 0.5;
    std::optional<FilterType> filter;
    double c0 = 1000.0, c1 = 1000.0, q = 0.7;
    // The depth is a fraction of the pitch: 0.01 swings it by 1 percent either way.
    double vibRate = 0.0, vibDepth = 0.0;
    double tremRate = 0.0, tremDepth = 0.0;
    // Modulator frequency as a multiple of the carrier's, and peak phase shift in radians. An
    // index above 0 switches an oscillator layer to a modulated sine, and wave is then not used.
    double fmRatio = 0.0, fmIndex = 0.0;
    double width = 0.5;
    int repeats = 1;
    // Seconds from the start of one repeat to the start of the next, not the gap between them.
    double interval = 0.0;
    double jitter = 0.0;
    uint32_t seed = 1;
    double crackleRate = 30.0, crackleLen = 0.01;
    // note sequences
    Instrument inst = Instrument::Bell;
    // freq stays 0 for a rest or a drum's "x", and glideTo stays 0 when the token names no second
    // note.
    struct Step { double freq, glideTo, dur; bool rest; };
    std::vector<Step> steps;
    double velocity = 0.8, bright = 0.5, legato = 0.9;
};

// Word 1 names the wave or instrument and the words after it are key=value settings. Settings are
// not matched to the layer's kind: one that its renderer does not read is accepted and has no
// effect.
Layer parseLayer(const Recipe& recipe, const RecipeLine& line) {
    Layer layer;
    if (line.words.size() < 2) fail(recipe, line, "layer needs a wave or an instrument");
    const std::string& what = line.words[1];
    if (line.words[0] == "notes") {
        layer.kind = Layer::Kind::Notes;
        if (!parseInstrument(what, layer.inst)) fail(recipe, line, "unknown instrument '" + what + "'");
    } else if (what == "crackle") {
        layer.kind = Layer::Kind::Crackle;
    } else if (!parseWave(what.c_str(), layer.wave)) {
        fail(recipe, line, "unknown wave '" + what + "'");
    }
    for (const auto& [key, value] : keyValues(recipe, line, 2)) {
        // Called only in the branches that want a single number, so values such as "exp" or a note
        // sequence are not parsed as one.
        auto num = [&] { return toNumber(recipe, line, value); };
        if (key == "at") layer.at = num();
        else if (key == "dur") layer.dur = num();
        else if (key == "attack") layer.env.attack = num();
        else if (key == "decay") layer.env.decay = num();
        else if (key == "sustain") layer.env.sustain = num();
        else if (key == "release") layer.env.release = num();
        else if (key == "freq") numberPair(recipe, line, value, layer.f0, layer.f1);
        else if (key == "curve") {
            if (value != "exp" && value != "lin") fail(recipe, line, "curve is exp or lin");
            layer.expCurve = value == "exp";
        }
        else if (key == "vol") layer.vol = num();
        else if (key == "lp" || key == "hp" || key == "bp" || key == "notch") {
            // A layer has one filter, so a later lp, hp, bp or notch replaces an earlier one.
            // parseFilter knows all four names passed here, so type is always set.
            FilterType type;
            parseFilter(key == "lp" ? "lowpass" : key == "hp" ? "highpass" : key == "bp" ? "bandpass" : "notch", type);
            layer.filter = type;
            numberPair(recipe, line, value, layer.c0, layer.c1);
        }
        else if (key == "q") layer.q = num();
        else if (key == "vib") numberPair(recipe, line, value, layer.vibRate, layer.vibDepth);
        else if (key == "trem") numberPair(recipe, line, value, layer.tremRate, layer.tremDepth);
        else if (key == "fm") numberPair(recipe, line, value, layer.fmRatio, layer.fmIndex);
        else if (key == "width") layer.width = num();
        else if (key == "repeat") {
            double n, gap;
            numberPair(recipe, line, value, n, gap);
            // The fraction is cut off and the layer plays at least once: 2.9 gives two repeats, 0
            // gives one.
            layer.repeats = std::max(1, int(n));
            layer.interval = gap;
        }
        else if (key == "jitter") layer.jitter = num();
        else if (key == "seed") layer.seed = static_cast<uint32_t>(num());
        else if (key == "rate") layer.crackleRate = num();
        else if (key == "len") layer.crackleLen = num();
        else if (key == "vel") layer.velocity = num();
        else if (key == "bright") layer.bright = num();
        else if (key == "legato") layer.legato = num();
        else if (key == "seq") {
            for (const std::string& token : split(value, ',')) {
                const size_t colon = token.find(':');
                if (colon == std::string::npos) fail(recipe, line, "sequence step needs note:seconds, got '" + token + "'");
                // "c5>g5:0.3" becomes freq 523.25, glideTo 783.99 and dur 0.3.
                Layer::Step step{0.0, 0.0, toNumber(recipe, line, token.substr(colon + 1)), false};
                const std::string pitch = token.substr(0, colon);
                const size_t arrow = pitch.find('>');
                if (pitch == "r") {
                    step.rest = true;
                } else if (!noteFrequency(pitch.substr(0, arrow).c_str(), step.freq)
                           || (arrow != std::string::npos && !noteFrequency(pitch.substr(arrow + 1).c_str(), step.glideTo))) {
                    // An "x" stands for an unpitched hit and is accepted only for drums. The
                    // instrument is already known here because it comes from word 1, ahead of the
                    // settings.
                    if (!isDrum(layer.inst) || pitch != "x") fail(recipe, line, "not a note: '" + pitch + "'");
                }
                layer.steps.push_back(step);
            }
        }
        else fail(recipe, line, "unknown layer setting '" + key + "'");
    }
    if (layer.kind == Layer::Kind::Notes && layer.steps.empty()) fail(recipe, line, "notes need seq=");
    return layer;
}

void renderOscillator(const Layer& layer, std::vector<float>& out) {
    // Created once outside the loop, so each repeat draws its own pitch offset, yet the same seed
    // gives the same offsets on the next render.
    Random jitterRng(layer.seed * 7919u + 3u);
    for (int rep = 0; rep < layer.repeats; ++rep) {
        const double start = layer.at + rep * layer.interval;
        const double pitch = 1.0 + layer.jitter * jitterRng.bipolar();
        // A new oscillator per repeat restarts the phase at 0, and the changed seed keeps noise
        // repeats from being identical copies.
        Oscillator osc(layer.wave, layer.seed + rep * 31u);
        osc.setWidth(layer.width);
        Oscillator crackleNoise(Wave::Noise, layer.seed + rep * 57u);
        Random crackleRng(layer.seed * 104729u + rep);
        double crackle = 0.0;
        // Per-sample factor that lets a burst fall to 1/e after crackleLen seconds: 0.01 s is 441
        // samples, so the factor is exp(-1/441), about 0.9977.
        const double crackleDecay = std::exp(-1.0 / (layer.crackleLen * kRate));
        std::unique_ptr<Filter> filter;
        if (layer.filter) filter = std::make_unique<Filter>(*layer.filter, layer.q);
        double modPhase = 0.0, carrier = 0.0;
        // Includes the release, so a layer sounds past at + dur.
        const double total = layer.env.length(layer.dur);
        const size_t first = static_cast<size_t>(start * kRate);
        const size_t count = static_cast<size_t>(total * kRate);
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / kRate;
            // Progress through dur from 0 to 1. It stays at 1 during the release, so sweeps hold
            // their end value there; the floor of 1e-6 prevents a division by zero.
            const double u = std::min(t / std::max(layer.dur, 1e-6), 1.0);
            auto sweep = [&](double a, double b) {
                // An exponential sweep needs both ends above zero, otherwise it falls back to
                // linear. From 900 to 1400 the halfway point is about 1122 exponentially and 1150
                // linearly.
                return layer.expCurve && a > 0 && b > 0 ? a * std::pow(b / a, u) : a + (b - a) * u;
            };
            double freq = sweep(layer.f0, layer.f1) * pitch;
            if (layer.vibDepth > 0) freq *= 1.0 + layer.vibDepth * std::sin(2 * kPi * layer.vibRate * t);
            float s;
            if (layer.kind == Layer::Kind::Crackle) {
                // Each sample starts a burst with probability rate / kRate, so rate=40 averages 40
                // bursts a second. Bursts start at a level of 0.3 to 1, and max keeps a weaker new
                // one from cutting down a louder one still ringing.
                if (crackleRng.uniform() < layer.crackleRate / kRate) crackle = std::max(crackle, 0.3 + 0.7 * crackleRng.uniform());
                // The noise wave ignores its frequency, so 0 will do.
                s = static_cast<float>(crackleNoise.next(0) * crackle);
                crackle *= crackleDecay;
            } else if (layer.fmIndex > 0) {
                // The modulation fades to 30 percent of its index by the end of dur, so the tone
                // gets plainer as it goes.
                const double mod = std::sin(2 * kPi * modPhase) * layer.fmIndex * (1.0 - 0.7 * u);
                modPhase += freq * layer.fmRatio / kRate;
                s = static_cast<float>(std::sin(2 * kPi * carrier + mod));
                // The phase is accumulated sample by sample; computing it as freq * t would make
                // it jump while freq is being swept.
                carrier += freq / kRate;
            } else {
                s = osc.next(freq);
            }
            // Jitter moves the cutoff along with the pitch, except for a low-pass, whose cutoff
            // stays as written.
            if (filter) s = filter->process(s, sweep(layer.c0, layer.c1) * (layer.filter == FilterType::Lowpass ? 1.0 : pitch));
            double amp = layer.env.at(t, layer.dur) * layer.vol;
            // The gain swings between 1 and 1 - tremDepth, so tremolo only lowers the level: depth
            // 0.4 gives 0.6 to 1.
            if (layer.tremDepth > 0) amp *= 1.0 - layer.tremDepth * (0.5 + 0.5 * std::sin(2 * kPi * layer.tremRate * t));
            const size_t index = first + i;
            if (index >= out.size()) out.resize(index + 1, 0.0f);
            out[index] += static_cast<float>(s * amp);
        }
    }
}

// Plays the steps one after another from at, once per repeat. Of the layer settings only at,
// repeat, seed, vol, vel, bright, legato and seq matter here; envelope, filter and jitter are not
// applied.
void renderNotes(const Layer& layer, std::vector<float>& out) {
    for (int rep = 0; rep < layer.repeats; ++rep) {
        double t = layer.at + rep * layer.interval;
        uint32_t seed = layer.seed + rep * 101u;
        for (const auto& step : layer.steps) {
            if (!step.rest) {
                NoteSpec note;
                note.freq = step.freq;
                note.glideTo = step.glideTo;
                // Legato is the share of the step for which the note is held: a 0.2 s step at 0.9
                // has a gate of 0.18 s.
                note.gate = step.dur * layer.legato;
                note.velocity = layer.velocity;
                note.bright = layer.bright;
                // Each note gets the next seed. Repeats start 101 apart, so sequences of up to 101
                // notes share no seed between them.
                note.seed = seed++;
                std::vector<float> voice;
                renderNote(layer.inst, note, 0, voice);
                const size_t first = static_cast<size_t>(t * kRate);
                // A voice may be longer than its step. It is added in full and overlaps the next
                // note, since t advances by the step alone.
                if (first + voice.size() > out.size()) out.resize(first + voice.size(), 0.0f);
                for (size_t i = 0; i < voice.size(); ++i) out[first + i] += static_cast<float>(voice[i] * layer.vol);
            }
            t += step.dur;
        }
    }
}

}  // namespace

Audio renderEffect(const Recipe& recipe) {
    // A loopFade of -1 means no loop; 0 cannot serve for that because it is a valid loop without a
    // crossfade.
    double length = 0.0, loopFade = -1.0, peakDb = -1.0, rmsDb = 0.0;
    double echoDelay = 0.0, echoFeedback = 0.0, revMix = 0.0, revRoom = 0.5, revDamp = 0.5;
    std::vector<Layer> layers;
    for (size_t i = 1; i < recipe.lines.size(); ++i) {
        const RecipeLine& line = recipe.lines[i];
        const std::string& key = line.words[0];
        auto arg = [&](size_t k) {
            if (line.words.size() <= k) fail(recipe, line, key + " needs " + std::to_string(k) + " value(s)");
            return toNumber(recipe, line, line.words[k]);
        };
        if (key == "length") length = arg(1);
        else if (key == "loop") loopFade = arg(1);
        else if (key == "peak") peakDb = arg(1);
        else if (key == "rms") rmsDb = arg(1);
        else if (key == "echo") { echoDelay = arg(1); echoFeedback = arg(2); }
        else if (key == "reverb") { revMix = arg(1); revRoom = arg(2); revDamp = arg(3); }
        else if (key == "layer" || key == "notes") layers.push_back(parseLayer(recipe, line));
        else fail(recipe, line, "unknown effect setting '" + key + "'");
    }
    // Checked only after all lines are read, because length may stand anywhere in the recipe.
    if (length <= 0.0) fail(recipe, recipe.lines[0], "effect needs a positive length");
    if (layers.empty()) fail(recipe, recipe.lines[0], "effect has no layers");

    const size_t frames = static_cast<size_t>(length * kRate);
    // A loop is rendered longer than its length by the crossfade, so there is material to fold
    // back: length 2 with loop 0.5 gives 88200 + 22050 samples.
    const size_t fade = loopFade >= 0 ? static_cast<size_t>(loopFade * kRate) : 0;
    std::vector<float> mono(frames + fade, 0.0f);
    for (const Layer& layer : layers) {
        if (layer.kind == Layer::Kind::Notes) renderNotes(layer, mono);
        else renderOscillator(layer, mono);
    }
    if (echoDelay > 0.0) {
        const size_t d = static_cast<size_t>(echoDelay * kRate);
        // Runs upwards in place, so mono[i - d] already holds earlier echoes and they repeat:
        // feedback 0.35 gives 0.35, then 0.1225. The buffer is not lengthened, so echoes past its
        // end are lost.
        for (size_t i = d; i < mono.size(); ++i) mono[i] += static_cast<float>(mono[i - d] * echoFeedback);
    }
    if (revMix > 0.0) {
        Reverb reverb(revRoom, revDamp);
        for (float& s : mono) {
            float l, r;
            reverb.process(s, l, r);
            // The two reverb channels are averaged back to mono, and the factor 4 lifts the wet
            // part, which Reverb::process takes in at only 0.05. A mix of 0.3 gives 0.7 * s + 0.6
            // * (l + r).
            s = static_cast<float>(s * (1.0 - revMix) + (l + r) * 0.5 * revMix * 4.0);
        }
    }
    Audio audio;
    audio.channels = 1;
    // A loop gets neither end fades nor leading silence, since either would be heard as a gap on
    // each pass.
    if (loopFade >= 0) {
        crossfadeLoop(mono, frames, fade);
        audio.samples = std::move(mono);
    } else {
        // Cuts off tails beyond length before the fade; fading first would put the fade on samples
        // that are then thrown away.
        mono.resize(frames);
        audio.samples = std::move(mono);
        // The second fade time shrinks for sounds under 0.15 s: a length of 0.1 gives 0.02 s. The
        // silence goes in after fading so that the fade acts on the sound itself, and it makes the
        // result 176 samples longer than length.
        fadeEnds(audio, 0.003, std::min(0.03, length * 0.2));
        // A few milliseconds of silence in front: the codec smears a sharp first attack into the
        // very first samples, which would be heard as a click.
        audio.samples.insert(audio.samples.begin(), kRate / 250, 0.0f);
    }
    // Comes last because echo, reverb, folding and fades all change the level.
    normalise(audio, peakDb, rmsDb);
    return audio;
}

}  // namespace synth

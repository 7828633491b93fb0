// Music recipes: a score of tracks, sections and a form. Each section has bars, a chord per bar (or
// several sharing a bar) and one line per track: a melody, a pattern of chord tones, held chords, or a
// drum pattern. The rendered piece wraps its ringing tail onto its start, so it loops without a seam.
//
//   music
//   tempo 104          beats per minute
//   beats 4            beats per bar
//   grid 2             melody and chord-pattern steps per beat
//   drumgrid 4         drum steps per beat
//   swing 0.1          delay of the off-beat eighth, as a fraction of an eighth
//   reverb 0.6 0.4     room size, damping
//   level -16          target RMS dBFS (the peak never passes -1 dBFS)
//   track lead epiano vol=0.3 pan=-0.2 rev=0.3 oct=4 bright=0.5 legato=0.9
//   section A 4
//   chords C | Am | F G | G7
//   lead  e5 - g5 - c6 - b5 a5 | ...      notes, '-' holds, '.' rests, '|' checks a bar line
//   bass  chord 1 - . 1 3 - 1 -           chord tones: 1 root, 2 next tone up, ... (per bar, cycled)
//   pad   hold                            the chord held, voiced close around the track's octave
//   kick  x...x...x...x...                drum hits per bar: X loud, x normal, o soft (cycled)
//   form A A B A
//
// FLUMO_SYNTH_RAW in the environment skips the final level step, to compare the tracks of a mix.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "dsp.h"
#include "instruments.h"
#include "render.h"

namespace synth {

namespace {

struct Track {
    std::string name;
    Instrument inst = Instrument::EPiano;
    double vol = 0.3, pan = 0.0, rev = 0.2, bright = 0.5, legato = 0.92;
    int octave = 4;
    std::vector<float> buffer;
};

struct Chord {
    int root = 0;                  // pitch class, c = 0
    std::vector<int> intervals;    // semitones above the root, ascending
};

struct Section {
    int bars = 0;
    std::vector<std::vector<Chord>> chords;   // per bar
    std::vector<const RecipeLine*> lines;     // track lines
};

struct Score {
    double tempo = 100.0, swing = 0.0, room = 0.5, damp = 0.5, levelDb = -16.0;
    int beats = 4, grid = 2, drumGrid = 4;
    std::vector<Track> tracks;
    std::map<std::string, Section> sections;
    std::vector<std::string> form;
};

bool parseChord(const std::string& text, Chord& chord) {
    const int n = noteNumber((text.substr(0, text.size() > 1 && (text[1] == '#' || text[1] == 'b') ? 2 : 1) + "4").c_str());
    if (n < 0) return false;
    chord.root = n % 12;
    const std::string quality = text.substr(text.size() > 1 && (text[1] == '#' || text[1] == 'b') ? 2 : 1);
    static const std::map<std::string, std::vector<int>> kQualities = {
        {"", {0, 4, 7}}, {"m", {0, 3, 7}}, {"7", {0, 4, 7, 10}}, {"m7", {0, 3, 7, 10}},
        {"maj7", {0, 4, 7, 11}}, {"dim", {0, 3, 6}}, {"sus4", {0, 5, 7}}, {"sus2", {0, 2, 7}},
        {"aug", {0, 4, 8}}, {"6", {0, 4, 7, 9}}, {"m6", {0, 3, 7, 9}}, {"add9", {0, 2, 4, 7}},
        {"dim7", {0, 3, 6, 9}}, {"m7b5", {0, 3, 6, 10}},
    };
    const auto it = kQualities.find(quality);
    if (it == kQualities.end()) return false;
    chord.intervals = it->second;
    return true;
}

Score parseScore(const Recipe& recipe) {
    Score score;
    Section* current = nullptr;
    for (size_t i = 1; i < recipe.lines.size(); ++i) {
        const RecipeLine& line = recipe.lines[i];
        const std::string& key = line.words[0];
        auto arg = [&](size_t k) {
            if (line.words.size() <= k) fail(recipe, line, key + " needs a value");
            return toNumber(recipe, line, line.words[k]);
        };
        if (key == "tempo") score.tempo = arg(1);
        else if (key == "beats") score.beats = int(arg(1));
        else if (key == "grid") score.grid = int(arg(1));
        else if (key == "drumgrid") score.drumGrid = int(arg(1));
        else if (key == "swing") score.swing = arg(1);
        else if (key == "reverb") { score.room = arg(1); score.damp = arg(2); }
        else if (key == "level") score.levelDb = arg(1);
        else if (key == "track") {
            if (line.words.size() < 3) fail(recipe, line, "track needs a name and an instrument");
            Track track;
            track.name = line.words[1];
            if (!parseInstrument(line.words[2], track.inst)) fail(recipe, line, "unknown instrument '" + line.words[2] + "'");
            for (const auto& [k, v] : keyValues(recipe, line, 3)) {
                const double value = toNumber(recipe, line, v);
                if (k == "vol") track.vol = value;
                else if (k == "pan") track.pan = value;
                else if (k == "rev") track.rev = value;
                else if (k == "oct") track.octave = int(value);
                else if (k == "bright") track.bright = value;
                else if (k == "legato") track.legato = value;
                else fail(recipe, line, "unknown track setting '" + k + "'");
            }
            score.tracks.push_back(std::move(track));
        }
        else if (key == "section") {
            if (line.words.size() != 3) fail(recipe, line, "section needs a name and a bar count");
            current = &score.sections[line.words[1]];
            current->bars = int(arg(2));
            if (current->bars < 1) fail(recipe, line, "a section needs bars");
        }
        else if (key == "chords") {
            if (!current) fail(recipe, line, "chords outside a section");
            std::vector<Chord> bar;
            for (size_t w = 1; w <= line.words.size(); ++w) {
                if (w == line.words.size() || line.words[w] == "|") {
                    if (bar.empty()) fail(recipe, line, "empty bar in chords");
                    current->chords.push_back(bar);
                    bar.clear();
                    continue;
                }
                Chord chord;
                if (!parseChord(line.words[w], chord)) fail(recipe, line, "unknown chord '" + line.words[w] + "'");
                bar.push_back(chord);
            }
            if (int(current->chords.size()) != current->bars) fail(recipe, line, "chords do not match the bar count");
        }
        else if (key == "form") {
            for (size_t w = 1; w < line.words.size(); ++w) score.form.push_back(line.words[w]);
        }
        else {
            if (!current) fail(recipe, line, "unknown setting '" + key + "'");
            const bool known = std::any_of(score.tracks.begin(), score.tracks.end(), [&](const Track& t) { return t.name == key; });
            if (!known) fail(recipe, line, "no track named '" + key + "'");
            current->lines.push_back(&line);
        }
    }
    if (score.form.empty()) fail(recipe, recipe.lines[0], "music needs a form");
    for (const std::string& name : score.form) {
        if (!score.sections.count(name)) fail(recipe, recipe.lines[0], "form names unknown section '" + name + "'");
        if (score.sections[name].chords.empty()) fail(recipe, recipe.lines[0], "section '" + name + "' has no chords");
    }
    return score;
}

struct Timing {
    double stepSeconds, drumStepSeconds, beatSeconds, swingSeconds;
    // Start time of step s on a grid of `perBeat` steps, with off-beat eighths pushed by the swing.
    double at(int s, int perBeat) const {
        const double t = s * beatSeconds / perBeat;
        const bool offEighth = (s * 2) % perBeat == 0 && (s * 2 / perBeat) % 2 == 1;
        return t + (offEighth ? swingSeconds : 0.0);
    }
};

double accent(int stepInBar, int perBeat, int beats, Random& rng) {
    double v = stepInBar == 0 ? 1.0 : stepInBar % perBeat == 0 ? (stepInBar / perBeat == beats / 2 ? 0.93 : 0.88) : 0.78;
    return v * (0.96 + 0.06 * rng.uniform());
}

const Chord& chordAt(const Section& section, int bar, double fractionOfBar) {
    const auto& chords = section.chords[bar];
    const size_t k = std::min(chords.size() - 1, static_cast<size_t>(fractionOfBar * chords.size()));
    return chords[k];
}

// The chord tone with 1-based index i, counting up from the root in the given octave.
int chordTone(const Chord& chord, int index, int octave) {
    const int per = int(chord.intervals.size());
    const int k = index - 1;
    return 12 * (octave + 1) + chord.root + chord.intervals[k % per] + 12 * (k / per);
}

void addNote(Track& track, double start, double gate, int midi, double velocity, uint32_t seed) {
    NoteSpec note;
    note.freq = midiToFreq(midi);
    note.gate = gate;
    note.velocity = velocity;
    note.bright = track.bright;
    note.seed = seed;
    renderNote(track.inst, note, static_cast<size_t>(start * kRate), track.buffer);
}

void renderLine(const Recipe& recipe, const RecipeLine& line, const Score& score, const Section& section,
                double offset, const Timing& timing, Track& track, Random& rng) {
    const std::vector<std::string> words(line.words.begin() + 1, line.words.end());
    if (words.empty()) fail(recipe, line, "empty track line");
    const int stepsPerBar = score.beats * score.grid;
    const int totalSteps = section.bars * stepsPerBar;
    uint32_t seed = rng.next();

    if (isDrum(track.inst)) {
        const int drumSteps = score.beats * score.drumGrid;
        for (const auto& w : words) {
            if (int(w.size()) != drumSteps) fail(recipe, line, "a drum bar needs " + std::to_string(drumSteps) + " steps");
        }
        for (int bar = 0; bar < section.bars; ++bar) {
            const std::string& pattern = words[bar % words.size()];
            for (int s = 0; s < drumSteps; ++s) {
                const char c = pattern[s];
                if (c == '.') continue;
                const double vel = c == 'X' ? 1.0 : c == 'x' ? 0.72 : c == 'o' ? 0.42 : -1.0;
                if (vel < 0) fail(recipe, line, std::string("unknown drum step '") + c + "'");
                const double t = offset + bar * score.beats * timing.beatSeconds + timing.at(s, score.drumGrid);
                addNote(track, t, 0.1, 48, vel * (0.94 + 0.08 * rng.uniform()), seed++);
            }
        }
        return;
    }

    if (words[0] == "hold") {
        for (int bar = 0; bar < section.bars; ++bar) {
            const auto& chords = section.chords[bar];
            const double barStart = offset + bar * score.beats * timing.beatSeconds;
            const double span = score.beats * timing.beatSeconds / chords.size();
            for (size_t k = 0; k < chords.size(); ++k) {
                // Close voicing: every chord tone folded into one octave from a G, so chords move smoothly.
                const int low = 12 * (track.octave + 1) + 7;
                for (int interval : chords[k].intervals) {
                    int midi = low + ((chords[k].root + interval - low) % 12 + 12) % 12;
                    addNote(track, barStart + k * span, span * track.legato, midi, 0.8, seed++);
                }
            }
        }
        return;
    }

    // Melodies and chord-tone patterns share the step grid: a token starts a note, '-' holds it, '.'
    // rests. A pattern repeats for every bar; a melody must fill the section exactly.
    const bool pattern = words[0] == "chord";
    std::vector<std::string> tokens;
    for (size_t i = pattern ? 1 : 0; i < words.size(); ++i) {
        if (words[i] == "|") {
            if (tokens.size() % stepsPerBar != 0) fail(recipe, line, "bar line after " + std::to_string(tokens.size() % stepsPerBar) + " steps of a bar");
            continue;
        }
        tokens.push_back(words[i]);
    }
    if (pattern) {
        if (tokens.empty() || (tokens.size() % stepsPerBar != 0 && stepsPerBar % tokens.size() != 0))
            fail(recipe, line, "a chord pattern must fill whole bars");
    } else if (int(tokens.size()) != totalSteps) {
        fail(recipe, line, "melody has " + std::to_string(tokens.size()) + " steps, the section " + std::to_string(totalSteps));
    }
    struct Pending { int step = -1, length = 0, midi = 0; double vel = 0; } note;
    auto flush = [&] {
        if (note.step < 0) return;
        const double start = offset + timing.at(note.step, score.grid);
        const double end = offset + timing.at(note.step + note.length, score.grid);
        addNote(track, start, (end - start) * track.legato, note.midi, note.vel, seed++);
        note.step = -1;
    };
    for (int s = 0; s < totalSteps; ++s) {
        const std::string& token = tokens[s % tokens.size()];
        const int bar = s / stepsPerBar, inBar = s % stepsPerBar;
        if (token == "-") {
            if (note.step < 0) fail(recipe, line, "'-' with no note to hold");
            ++note.length;
            continue;
        }
        flush();
        if (token == ".") continue;
        int midi;
        if (pattern) {
            const int index = std::atoi(token.c_str());
            if (index < 1 || index > 12) fail(recipe, line, "chord tone index 1..12, got '" + token + "'");
            midi = chordTone(chordAt(section, bar, double(inBar) / stepsPerBar), index, track.octave);
        } else {
            midi = noteNumber(token.c_str());
            if (midi < 0) fail(recipe, line, "not a note: '" + token + "'");
        }
        note = {s, 1, midi, accent(inBar, score.grid, score.beats, rng)};
    }
    flush();
}

}  // namespace

Audio renderMusic(const Recipe& recipe) {
    Score score = parseScore(recipe);
    Timing timing;
    timing.beatSeconds = 60.0 / score.tempo;
    timing.stepSeconds = timing.beatSeconds / score.grid;
    timing.drumStepSeconds = timing.beatSeconds / score.drumGrid;
    timing.swingSeconds = score.swing * timing.beatSeconds * 0.5;

    Random rng(0x5eed);
    double offset = 0.0;
    for (const std::string& name : score.form) {
        const Section& section = score.sections.at(name);
        for (const RecipeLine* line : section.lines) {
            Track& track = *std::find_if(score.tracks.begin(), score.tracks.end(), [&](const Track& t) { return t.name == line->words[0]; });
            renderLine(recipe, *line, score, section, offset, timing, track, rng);
        }
        offset += section.bars * score.beats * timing.beatSeconds;
    }
    const size_t length = static_cast<size_t>(std::lround(offset * kRate));
    size_t longest = length;
    for (const Track& t : score.tracks) longest = std::max(longest, t.buffer.size());
    const size_t total = longest + 3 * kRate;   // room for the reverb to die away

    Audio audio;
    audio.channels = 2;
    audio.samples.assign(total * 2, 0.0f);
    std::vector<float> send(total, 0.0f);
    for (const Track& t : score.tracks) {
        const double angle = (std::clamp(t.pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
        const float gl = static_cast<float>(std::cos(angle) * t.vol), gr = static_cast<float>(std::sin(angle) * t.vol);
        for (size_t i = 0; i < t.buffer.size(); ++i) {
            audio.samples[2 * i] += t.buffer[i] * gl;
            audio.samples[2 * i + 1] += t.buffer[i] * gr;
            send[i] += static_cast<float>(t.buffer[i] * t.vol * t.rev);
        }
    }
    Reverb reverb(score.room, score.damp);
    for (size_t i = 0; i < total; ++i) {
        float l, r;
        reverb.process(send[i], l, r);
        audio.samples[2 * i] += l;
        audio.samples[2 * i + 1] += r;
    }
    wrapTail(audio, length);
    if (std::getenv("FLUMO_SYNTH_RAW") == nullptr) normalise(audio, -1.0, score.levelDb);
    return audio;
}

}  // namespace synth

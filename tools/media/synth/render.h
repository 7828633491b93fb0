// Turning recipes into audio: effects (layers of oscillators and note sequences) and music (a score of
// sections, chords and tracks), plus the finishing steps shared by both.
#pragma once

#include <string>
#include <vector>

#include "recipe.h"

namespace synth {

struct Audio {
    int channels = 1;
    std::vector<float> samples;   // interleaved when stereo
    size_t frames() const { return samples.size() / channels; }
};

Audio renderEffect(const Recipe& recipe);
Audio renderMusic(const Recipe& recipe);

// Makes `mono` exactly `length` samples long and seamless when repeated, by crossfading the `fade`
// samples rendered past the end into the beginning (equal power: the layers it is used on are noisy).
void crossfadeLoop(std::vector<float>& mono, size_t length, size_t fade);

// Adds everything past `length` frames back onto the start (a periodic signal's ringing tail), then
// cuts to `length`: the result repeats without a seam.
void wrapTail(Audio& audio, size_t length);

// Scales to the target peak (dBFS); when rmsDb is given (< 0) the level is set by RMS instead and a
// limiter holds the peaks at the target.
void normalise(Audio& audio, double peakDb, double rmsDb);

// Smooth peak limiter: nothing passes the ceiling (dBFS).
void limit(Audio& audio, double ceilingDb);

// Short fades at both ends so a one-shot never clicks (not for loops).
void fadeEnds(Audio& audio, double inSeconds, double outSeconds);

void writeOgg(const Audio& audio, const std::string& path, float quality);
void writeWav(const Audio& audio, const std::string& path);

}  // namespace synth

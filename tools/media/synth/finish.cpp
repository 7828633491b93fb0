// Finishing steps shared by effects and music: loop folding, level, end fades, and writing OGG Vorbis
// (through libvorbisenc) or WAV.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <stdexcept>

#include <vorbis/vorbisenc.h>

#include "dsp.h"
#include "render.h"

namespace synth {

// Cuts the buffer to exactly `length` samples, so the blend only has real material if the caller
// rendered at least `fade` samples past the loop end. With length 1000 and fade 100, samples 1000
// to 1099 fade out over samples 0 to 99.
void crossfadeLoop(std::vector<float>& mono, size_t length, size_t fade) {
    if (mono.size() < length + fade) mono.resize(length + fade, 0.0f);
    // Keeps the writes below `length`, so no tail sample is overwritten before it is read. The
    // resize above used the unclamped fade, so the buffer is long enough either way.
    fade = std::min(fade, length);
    // Sample `length + i` is what would follow the end of the loop; blending it into sample i makes
    // the jump from the last sample back to the first as smooth as any other step.
    for (size_t i = 0; i < fade; ++i) {
        // The squares of the sine and cosine add up to 1, which holds the power steady when the
        // two parts are unrelated. With fade 4, x runs 0.125, 0.375, 0.625, 0.875.
        const double x = (i + 0.5) / fade;
        const double in = std::sin(0.5 * kPi * x), out = std::cos(0.5 * kPi * x);
        mono[i] = static_cast<float>(mono[i] * in + mono[length + i] * out);
    }
    mono.resize(length);
}

// Folds what rings on after `length` frames back onto the start. The modulo lets a tail longer
// than the loop go round again: with length 100, frame 250 lands on frame 50. `length` must be
// above zero.
void wrapTail(Audio& audio, size_t length) {
    const size_t ch = audio.channels;
    const size_t total = audio.frames();
    for (size_t f = length; f < total; ++f) {
        for (size_t c = 0; c < ch; ++c) audio.samples[((f - length) % length) * ch + c] += audio.samples[f * ch + c];
    }
    audio.samples.resize(length * ch);
    // Remove any offset so the wrapped signal sits on zero.
    for (size_t c = 0; c < ch; ++c) {
        double mean = 0.0;
        for (size_t f = 0; f < length; ++f) mean += audio.samples[f * ch + c];
        mean /= double(length);
        for (size_t f = 0; f < length; ++f) audio.samples[f * ch + c] -= static_cast<float>(mean);
    }
}

void normalise(Audio& audio, double peakDb, double rmsDb) {
    double peak = 0.0, sum = 0.0;
    for (float s : audio.samples) {
        peak = std::max(peak, double(std::fabs(s)));
        sum += double(s) * s;
    }
    // An empty buffer ends here too, so neither division below can be by zero.
    if (peak <= 0.0) throw std::runtime_error("the recipe renders silence");
    const double rms = std::sqrt(sum / audio.samples.size());
    // If dbToGain(peakDb) gives 0.8 and the loudest sample is 0.4, the gain is 2. With a negative
    // `rmsDb` it may rise to about 4, and limit() pulls the overshoot back down.
    double gain = dbToGain(peakDb) / peak;
    if (rmsDb < 0.0) {
        // Let a limiter take up to 6 dB off the loudest hits so that mixes with strong transients
        // reach the same loudness as the others.
        gain = std::min(dbToGain(rmsDb) / rms, gain * dbToGain(6.0));
    }
    for (float& s : audio.samples) s = static_cast<float>(s * gain);
    if (rmsDb < 0.0) limit(audio, peakDb);
}

void limit(Audio& audio, double ceilingDb) {
    const size_t frames = audio.frames();
    const int ch = audio.channels;
    const double ceiling = dbToGain(ceilingDb);
    const size_t look = kRate / 500;   // 2 ms: the gain is already down when a peak arrives
    std::vector<float> target(frames);
    for (size_t f = 0; f < frames; ++f) {
        float peak = 0.0f;
        for (int c = 0; c < ch; ++c) peak = std::max(peak, std::fabs(audio.samples[f * ch + c]));
        target[f] = peak > ceiling ? static_cast<float>(ceiling / peak) : 1.0f;
    }
    // Sliding minimum over +-look, then a centred box average of width look: the averaged gain at a
    // peak never exceeds that peak's own target, and it changes smoothly (no clicks).
    std::vector<float> lowest(frames);
    // Holds frame indices whose targets rise from front to back, so the front is the window's
    // minimum. A frame leaves from the back once a later one is as low, because it can no longer
    // be the minimum.
    std::deque<size_t> window;
    for (size_t i = 0, next = 0; i < frames; ++i) {
        while (next < frames && next <= i + look) {
            while (!window.empty() && target[window.back()] >= target[next]) window.pop_back();
            window.push_back(next++);
        }
        while (window.front() + look < i) window.pop_front();
        lowest[i] = target[window.front()];
    }
    double sum = 0.0;
    const size_t half = look / 2;
    std::vector<double> prefix(frames + 1, 0.0);
    for (size_t i = 0; i < frames; ++i) prefix[i + 1] = prefix[i] + lowest[i];
    double gain = 1.0;
    const double release = 1.0 - std::exp(-1.0 / (0.08 * kRate));
    for (size_t i = 0; i < frames; ++i) {
        const size_t a = i >= half ? i - half : 0, b = std::min(frames, i + half + 1);
        sum = (prefix[b] - prefix[a]) / double(b - a);
        // The gain falls at once with the average but climbs back towards 1 with a time constant
        // of 80 ms. Taking the minimum keeps it from rising above the average, which is what holds
        // the ceiling.
        gain = std::min(sum, gain + (1.0 - gain) * release);
        for (int c = 0; c < ch; ++c) audio.samples[i * ch + c] *= static_cast<float>(gain);
    }
}

// The ramps are linear and limited to half the length, so they do not overlap in short sounds.
// With `in` at 4 frames the gains start 0, 0.25, 0.5, 0.75, 1. A ramp of zero frames skips its
// division.
void fadeEnds(Audio& audio, double inSeconds, double outSeconds) {
    const size_t frames = audio.frames();
    const size_t in = std::min(frames / 2, static_cast<size_t>(inSeconds * kRate));
    const size_t out = std::min(frames / 2, static_cast<size_t>(outSeconds * kRate));
    for (size_t f = 0; f < frames; ++f) {
        double g = 1.0;
        if (f < in) g = double(f) / in;
        if (frames - 1 - f < out) g = std::min(g, double(frames - 1 - f) / out);
        for (int c = 0; c < audio.channels; ++c) audio.samples[f * audio.channels + c] *= static_cast<float>(g);
    }
}

void writeOgg(const Audio& audio, const std::string& path, float quality) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error(path + ": cannot write");
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, audio.channels, kRate, quality) != 0) {
        std::fclose(file);
        throw std::runtime_error("vorbis encoder refused the settings");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "flumo-synth");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x464c4d4f);   // fixed serial: identical input gives identical bytes
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    // The three headers must go in first and in this order. The flush below closes their last
    // page, so the audio starts on a fresh page as Vorbis in Ogg requires.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    bool ok = true;
    auto writePage = [&] {
        ok = ok && std::fwrite(page.header, 1, page.header_len, file) == size_t(page.header_len);
        ok = ok && std::fwrite(page.body, 1, page.body_len, file) == size_t(page.body_len);
    };
    while (ogg_stream_flush(&stream, &page) != 0) writePage();

    const size_t frames = audio.frames();
    const size_t chunk = 4096;
    // Runs one round past the last sample: reporting 0 samples tells the encoder that the stream
    // has ended and releases the final blocks. 10000 frames go in as 4096, 4096, 1808 and 0.
    for (size_t pos = 0;; pos += chunk) {
        const size_t n = pos < frames ? std::min(chunk, frames - pos) : 0;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t f = 0; f < n; ++f) {
                for (int c = 0; c < audio.channels; ++c) {
                    buffer[c][f] = std::clamp(audio.samples[(pos + f) * audio.channels + c], -1.0f, 1.0f);
                }
            }
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) writePage();
            }
        }
        if (n == 0) break;
    }
    while (ogg_stream_flush(&stream, &page) != 0) writePage();
    // The dsp state points to `info`, so `info` is cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // Closing flushes stdio's buffer, so a full disk may show up only here.
    if (std::fclose(file) != 0) ok = false;
    if (!ok) throw std::runtime_error(path + ": write failed");
}

void writeWav(const Audio& audio, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error(path + ": cannot write");
    const uint32_t dataBytes = static_cast<uint32_t>(audio.samples.size() * 2);
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, file); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, file); };
    std::fwrite("RIFF", 1, 4, file);
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk, 8 for the
    // data chunk's header, then the samples.
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    u32(16); u16(1); u16(static_cast<uint16_t>(audio.channels)); u32(kRate);
    u32(kRate * 2 * audio.channels); u16(static_cast<uint16_t>(2 * audio.channels)); u16(16);
    std::fwrite("data", 1, 4, file);
    u32(dataBytes);
    for (float s : audio.samples) {
        // Clamping first keeps the product within int16_t; -1 and 1 become -32767 and 32767.
        const int16_t v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        std::fwrite(&v, 2, 1, file);
    }
    if (std::fclose(file) != 0) throw std::runtime_error(path + ": write failed");
}

}  // namespace synth

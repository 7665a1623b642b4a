// Finding the game's sounds in a recording of what the sound server played: a recording is
// 16-bit mono at 44,100 Hz (what parec writes with --rate=44100 --channels=1 --format=s16le),
// a sound is one of the RIFF WAVE images (8-bit mono at 22,050 Hz), compared after resampling
// it to the recording's rate the way a server does, with a windowed sinc.
#pragma once

#include "platform/types.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace wave_match {

constexpr int RecordingRate = 44100;
// A sample of the recording louder than this is part of a sound (full scale is 32,768).
constexpr int Loud = 300;

using Recording = std::vector<std::int16_t>;

// As much of the recording as the file holds so far (it may still be growing).
inline Recording ReadRecording(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Recording samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                               (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
    }
    return samples;
}

// The samples of a game sound at twice their rate: the originals in the even places, the
// values between them interpolated with a Hann-windowed sinc of 16 samples each side.
inline std::vector<double> Upsampled(const BYTE* image)
{
    const std::uint32_t count =
        image[92] | (image[93] << 8) | (image[94] << 16) | (image[95] << 24);
    std::vector<double> x(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        x[i] = image[96 + i] - 128.0;
    }
    constexpr int Half = 16;
    std::vector<double> y(2 * x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        y[2 * i] = x[i];
        double sum = 0;
        for (int k = -Half + 1; k <= Half; ++k) {
            const long at = static_cast<long>(i) + k;
            if (at < 0 || at >= static_cast<long>(x.size())) {
                continue;
            }
            const double u = 0.5 - k;  // from sample `at` to the point half way after i
            const double pi = 3.14159265358979323846;
            const double sinc = std::sin(pi * u) / (pi * u);
            const double window = 0.5 + 0.5 * std::cos(pi * u / Half);
            sum += x[static_cast<std::size_t>(at)] * sinc * window;
        }
        y[2 * i + 1] = sum;
    }
    return y;
}

// The correlation coefficient of the recording from `at` with the sound's first `count` samples
// (all of them by default; 0 where the recording runs out).
inline double Correlation(const Recording& rec, std::size_t at, const std::vector<double>& sound,
                          std::size_t count = SIZE_MAX)
{
    count = std::min(count, sound.size());
    if (at + count > rec.size() || count == 0) {
        return 0;
    }
    double sr = 0, ss = 0, rr = 0, srr = 0, sss = 0;
    const double n = static_cast<double>(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double r = rec[at + i];
        sr += r;
        ss += sound[i];
        srr += r * r;
        sss += sound[i] * sound[i];
        rr += r * sound[i];
    }
    const double cov = rr - sr * ss / n;
    const double vr = srr - sr * sr / n;
    const double vs = sss - ss * ss / n;
    return vr > 0 && vs > 0 ? cov / std::sqrt(vr * vs) : 0;
}

// Where a sound was heard: the offset that matches best, the correlation there, and the length
// from its first to its last loud sample, in milliseconds.
struct Match {
    std::size_t at = 0;
    double correlation = 0;
    double lengthMs = 0;
};

// The first loud sample at or after `from`; rec.size() when none.
inline std::size_t NextLoud(const Recording& rec, std::size_t from)
{
    for (std::size_t i = from; i < rec.size(); ++i) {
        if (std::abs(rec[i]) > Loud) {
            return i;
        }
    }
    return rec.size();
}

// The span of loud samples starting at `onset` that no 5 ms of quiet interrupts, in ms.
inline double LoudSpanMs(const Recording& rec, std::size_t onset)
{
    constexpr std::size_t Gap = RecordingRate / 200;
    std::size_t last = onset;
    for (std::size_t i = onset; i < rec.size() && i <= last + Gap; ++i) {
        if (std::abs(rec[i]) > Loud) {
            last = i;
        }
    }
    return (last - onset + 1) * 1000.0 / RecordingRate;
}

// The sound that starts with the first loud sample at or after `from`, aligned by the best
// correlation within a few milliseconds of that onset.
inline Match MatchAt(const Recording& rec, std::size_t from, const std::vector<double>& sound,
                     std::size_t count = SIZE_MAX)
{
    Match best;
    const std::size_t onset = NextLoud(rec, from);
    if (onset == rec.size()) {
        return best;
    }
    // The sound's own first samples may be quiet: its onset can lie a little after its start.
    const std::size_t soundOnset = [&] {
        std::size_t i = 0;
        while (i < sound.size() && std::abs(sound[i]) * 256 <= Loud) {
            ++i;
        }
        return i;
    }();
    const std::size_t lo = onset > soundOnset + 200 ? onset - soundOnset - 200 : 0;
    for (std::size_t at = lo; at <= onset + 200; ++at) {
        const double c = Correlation(rec, at, sound, count);
        if (c > best.correlation) {
            best.correlation = c;
            best.at = at;
        }
    }
    best.lengthMs = LoudSpanMs(rec, onset);
    return best;
}

// The length of a game sound by the same measure, at the recording's rate and level.
inline double SoundLengthMs(const std::vector<double>& sound)
{
    Recording scaled(sound.size());
    for (std::size_t i = 0; i < sound.size(); ++i) {
        scaled[i] = static_cast<std::int16_t>(std::clamp(sound[i] * 256, -32768.0, 32767.0));
    }
    const std::size_t onset = NextLoud(scaled, 0);
    return onset < scaled.size() ? LoudSpanMs(scaled, onset) : 0;
}

}  // namespace wave_match

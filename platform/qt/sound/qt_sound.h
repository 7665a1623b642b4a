// Wave output through Qt Multimedia, built as a module of its own: the program loads it only when
// a sound is to be played, and a child process loads it at the start to answer whether there is
// a device, so that Qt Multimedia and the sound server's client stay out of the program until
// sound is used.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdint>

// The parts of a RIFF WAVE image that playing needs.
struct WaveImage {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    const BYTE* samples = nullptr;
    std::size_t sampleBytes = 0;
};

// False unless the image is a RIFF WAVE with an uncompressed 8- or 16-bit "fmt " chunk and a
// "data" chunk that lie wholly inside size bytes.
bool ParseWave(const BYTE* image, std::size_t size, WaveImage* wave);

// The default audio output, playing one sound at a time. It belongs to the thread that made it,
// which must run a Qt event loop (a QThread): Qt Multimedia's sink keeps timers there.
class WaveOutput {
public:
    virtual ~WaveOutput() = default;
    virtual UINT DeviceCount() const = 0;
    virtual bool Caps(WAVEOUTCAPS* caps) const = 0;
    // Stops the sound still playing and starts this one; false when it cannot be played.
    virtual bool Play(const BYTE* image, std::size_t size) = 0;
    virtual void Stop() = 0;
};

// Why the probe found no device, as far as it can tell.
enum class WaveProbeReason : std::uint32_t {
    Found = 0,
    NoServer,     // nothing listens where the sound server's socket should be
    Refused,      // the socket is there and refuses the connection
    NoDevice,     // the server answered with no output, or none could be asked
    NotAnswered,  // (the program's own finding) no answer within the probe's time-out
    NoProbe,      // (the program's own finding) the module could not be loaded or run
};

// What the probe writes to its pipe: first when it starts to ask the sound server (a time on
// CLOCK_MONOTONIC, in milliseconds, so that the program can tell how long the server has had),
// then the answer, each in one piece.
struct WaveProbeAsking {
    std::int64_t sinceMs;
};
struct WaveProbeAnswer {
    UINT devices;
    std::uint32_t haveCaps;
    WAVEOUTCAPS caps;
    WaveProbeReason reason;
    char server[108];  // the socket asked, when the reason names one
};

// The module's entry points, looked up by these names; the only symbols it exports.
#define BRISK_SOUND_ENTRY __attribute__((visibility("default")))
extern "C" {
// A new output on the default device; the caller deletes it.
BRISK_SOUND_ENTRY WaveOutput* BriskNewWaveOutput();
// In a process with no QCoreApplication yet: asks Qt Multimedia about the default output and
// writes a WaveProbeAnswer to fd. 0 when the answer was written.
BRISK_SOUND_ENTRY int BriskProbeWaveOutput(int fd);
}

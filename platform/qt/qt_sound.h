// Wave output through Qt Multimedia: RIFF WAVE images played from memory, one at a time.
#pragma once

#include "platform/types.h"

#include <QAudioFormat>
#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <memory>

class QAudioSink;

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

class WaveOutput {
public:
    WaveOutput();
    ~WaveOutput();
    WaveOutput(const WaveOutput&) = delete;
    WaveOutput& operator=(const WaveOutput&) = delete;

    UINT DeviceCount() const;
    bool Caps(WAVEOUTCAPS* caps) const;
    // Stops the sound still playing and starts this one; false when it cannot be played.
    bool Play(const BYTE* image, std::size_t size);
    void Stop();

private:
    std::unique_ptr<QAudioSink> sink_;
    QAudioFormat format_;
    QByteArray samples_;
    QBuffer buffer_;
};

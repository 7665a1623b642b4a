// The wave output as the backend sees it. Qt Multimedia and the sound server's client cost a few
// megabytes and some milliseconds at the start, and the game needs them only while its sound is
// on: a child process forked before Qt starts loads the sound module and answers whether there is
// a device, and this process loads the module only when a sound is first played.
#pragma once

#include "platform/qt/sound/qt_sound.h"
#include "platform/types.h"

#include <cstddef>
#include <memory>

// A probe running in a child process; pid and fd are -1 when none was started.
struct SoundProbe {
    int pid = -1;
    int fd = -1;
};

// Forks the probe. Only while the process has a single thread (before QApplication), since the
// child goes on to run Qt. Returns no probe when it cannot fork or the module is not there.
SoundProbe StartSoundProbe();

// The module's file: beside the installed program (../lib/games/brisk), else where the build put
// it.
const char* SoundModulePath();

class WaveDevice {
public:
    // A probe whose sound server does not answer within this time is ended, and the question
    // asked in this process.
    static constexpr int ProbeTimeoutMs = 3000;

    // Without a probe the module is loaded in this process at the first question.
    explicit WaveDevice(SoundProbe probe, int answerTimeoutMs = ProbeTimeoutMs);
    ~WaveDevice();
    WaveDevice(const WaveDevice&) = delete;
    WaveDevice& operator=(const WaveDevice&) = delete;

    UINT DeviceCount();
    bool Caps(WAVEOUTCAPS* caps);
    bool Play(const BYTE* image, std::size_t size);
    void Stop();
    // Whether the module is loaded in this process (for tests and measurements).
    bool PlayerLoaded() const { return player_ != nullptr; }

private:
    bool Answered();
    WaveOutput* Player();

    SoundProbe probe_;
    int answerTimeoutMs_;
    bool answered_ = false;
    WaveProbeAnswer answer_{};
    std::unique_ptr<WaveOutput> player_;
    bool loadFailed_ = false;
};

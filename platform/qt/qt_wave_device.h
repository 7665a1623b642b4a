// The wave output as the backend sees it. Qt Multimedia and the sound server's client cost a few
// megabytes and some milliseconds at the start, and the game needs them only while its sound is
// on: a child process forked before Qt starts loads the sound module and answers whether there is
// a device, and this process loads the module only once sound is switched on, on a thread of its
// own that plays every sound. The game's thread never waits on the server: the probe's answer is
// read as it arrives, from the event loop, and a sound is handed over to the output's thread.
#pragma once

#include "platform/qt/sound/qt_sound.h"
#include "platform/types.h"

#include <QByteArray>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class QObject;
class QSocketNotifier;
class QThread;
class QTimer;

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
    // How long the sound server has to answer the probe, from the moment the probe asks it. A
    // local server answers in milliseconds; one that has not answered by then counts as no
    // device, for good.
    static constexpr int ProbeTimeoutMs = 1000;
    // How long the probe may take to load Qt Multimedia before it asks: its own work, not the
    // server's, so only a hang ends it.
    static constexpr int ProbeStartTimeoutMs = 10000;

    // answered is called once the probe's answer is in, or is known never to come: from the event
    // loop of the constructing thread, or from the call that found it out first; not at all
    // when there is no probe.
    explicit WaveDevice(SoundProbe probe, int answerTimeoutMs = ProbeTimeoutMs,
                        std::function<void()> answered = {});
    ~WaveDevice();
    WaveDevice(const WaveDevice&) = delete;
    WaveDevice& operator=(const WaveDevice&) = delete;

    // Whether the probe has answered or is known never to; takes what it wrote so far and never
    // waits.
    bool HasAnswer();
    // The probe's answer, none until then; none without a probe, or when it gave none in time.
    // Never waits.
    UINT DeviceCount();
    bool Caps(WAVEOUTCAPS* caps);
    // Hands a copy of the sound to the output's thread, which cuts off the one playing and
    // plays it; false only when there is no device.
    bool Play(const BYTE* image, std::size_t size);
    void Stop();
    // Sound switched on: the output's thread loads the module and opens the output ahead of
    // the first sound. Off: it closes what it has open.
    void Prepare(bool on);
    // Why there is no device, in a few words; empty while there is one.
    std::string NoDeviceReason();

    // For tests and measurements: whether the module is loaded and on which thread (null before),
    // and a wait (at most timeoutMs) until the output's thread has done everything asked of it so
    // far.
    bool PlayerLoaded() const { return loadedOn_.load() != nullptr; }
    QThread* PlayerThread() const { return loadedOn_.load(); }
    bool Settle(int timeoutMs);

private:
    void ReadProbe();
    std::int64_t ProbeDeadlineMs() const;
    void EndProbe(bool answered);
    void Post(void (WaveDevice::*job)());
    // On the output's thread.
    WaveOutput* Player();
    void OpenPlayer();
    void PlayPending();
    void StopPlayer();

    SoundProbe probe_;
    int answerTimeoutMs_;
    std::int64_t constructedMs_;
    std::int64_t askingMs_ = -1;  // when the probe started asking the server
    std::size_t got_ = 0;
    char received_[sizeof(WaveProbeAsking) + sizeof(WaveProbeAnswer)] = {};
    bool ended_ = false;     // the probe answered, or will not
    bool answered_ = false;  // it did, and answer_ holds what it said
    WaveProbeAnswer answer_{};
    std::function<void()> tellAnswered_;
    // While the probe is asked, on the constructing thread: its pipe's readiness and its deadline.
    std::unique_ptr<QSocketNotifier> probeReady_;
    std::unique_ptr<QTimer> probeDeadline_;

    std::unique_ptr<QThread> thread_;
    QObject* context_ = nullptr;  // lives on thread_; owned by it
    std::mutex mutex_;
    QByteArray pending_;  // the sound the output's thread is to play next
    bool playPosted_ = false;
    // Only on the output's thread.
    std::unique_ptr<WaveOutput> player_;
    bool loadFailed_ = false;
    std::atomic<QThread*> loadedOn_ = nullptr;
};

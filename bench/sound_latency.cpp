// How long a sound takes from the call that plays it to its first sample at the sound server,
// through the game's wave device and, for reference, through paplay of the same wave; and how
// long the calling thread is held by the first sound of a run. Run by bench/sound_latency.sh,
// which starts a server of its own with a null sink.
//
// Usage: sound_latency latency N WAVE-FILE   N plays of the wall's click each way; prints the
//                                            median and the worst
//        sound_latency first new|old         the first sound of a fresh process: the time the
//                                            call holds its thread, through the wave device
//                                            (new) or by loading the module and opening the
//                                            output on the calling thread (old)
//
// When a sample reached the server is read from the null sink's monitor, recorded by parec with
// 5 ms fragments: each fragment's arrival is stamped, and a sample's time is its fragment's
// arrival less the samples that follow it in the fragment. The monitor's own delay is counted
// in both columns alike.
#include "platform/qt/qt_wave_device.h"
#include "res/sound_waves.h"

#include <QCoreApplication>

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Rate = 44100;
constexpr int Loud = 300;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// parec's output, each sample with the time it reached the server.
class Monitor {
public:
    Monitor()
    {
        pipe_ = popen(
            "exec parec -d brisk_null.monitor --rate=44100 --channels=1 "
            "--format=s16le --raw --latency-msec=5",
            "r");
        reader_ = std::thread([this] { Read(); });
    }
    ~Monitor()
    {
        stop_ = true;
        pclose(pipe_);
        reader_.join();
    }

    std::size_t Size()
    {
        const std::lock_guard lock(mutex_);
        return samples_.size();
    }

    // The time of the first loud sample at or after `from`, if there is one yet.
    bool FirstLoud(std::size_t from, Clock::time_point* when)
    {
        const std::lock_guard lock(mutex_);
        for (std::size_t i = from; i < samples_.size(); ++i) {
            if (std::abs(samples_[i]) > Loud) {
                *when = times_[i];
                return true;
            }
        }
        return false;
    }

    // Whether the last `ms` milliseconds were quiet.
    bool QuietFor(int ms)
    {
        const std::lock_guard lock(mutex_);
        const std::size_t n = static_cast<std::size_t>(ms) * Rate / 1000;
        if (samples_.size() < n) {
            return false;
        }
        return std::all_of(samples_.end() - static_cast<long>(n), samples_.end(),
                           [](std::int16_t s) { return std::abs(s) <= Loud; });
    }

private:
    void Read()
    {
        std::int16_t chunk[256];
        while (!stop_) {
            const std::size_t n = std::fread(chunk, sizeof chunk[0], 256, pipe_);
            if (n == 0) {
                break;
            }
            const Clock::time_point arrived = Clock::now();
            const std::lock_guard lock(mutex_);
            for (std::size_t i = 0; i < n; ++i) {
                samples_.push_back(chunk[i]);
                times_.push_back(arrived - std::chrono::microseconds((n - 1 - i) * 1000000 / Rate));
            }
        }
    }

    FILE* pipe_ = nullptr;
    std::thread reader_;
    std::atomic<bool> stop_ = false;
    std::mutex mutex_;
    std::vector<std::int16_t> samples_;
    std::vector<Clock::time_point> times_;
};

template <typename Condition>
bool WaitFor(Condition condition, int seconds = 10)
{
    const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (Clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// One play's latency, or a negative number when it was not heard within 10 s.
template <typename Play>
double Latency(Monitor& monitor, Play play)
{
    WaitFor([&] { return monitor.QuietFor(150); });
    const std::size_t from = monitor.Size();
    const Clock::time_point called = Clock::now();
    play();
    Clock::time_point heard;
    if (!WaitFor([&] { return monitor.FirstLoud(from, &heard); })) {
        return -1;
    }
    return Ms(heard - called);
}

void Report(const char* what, std::vector<double> ms)
{
    const std::size_t lost = static_cast<std::size_t>(std::count(ms.begin(), ms.end(), -1.0));
    std::erase(ms, -1.0);
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) {
        std::printf("%-28s nothing heard\n", what);
        return;
    }
    std::printf(
        "%-28s median %6.1f ms   worst %6.1f ms   best %6.1f ms   (%zu plays, %zu not heard)\n",
        what, ms[ms.size() / 2], ms.back(), ms.front(), ms.size(), lost);
}

// A device as the program has it after a probe that found one output.
WaveDevice* NewDevice()
{
    int fds[2];
    if (pipe(fds) != 0) {
        std::abort();
    }
    const WaveProbeAsking asking{0};
    WaveProbeAnswer answer{};
    answer.devices = 1;
    if (write(fds[1], &asking, sizeof asking) != sizeof asking ||
        write(fds[1], &answer, sizeof answer) != sizeof answer) {
        std::abort();
    }
    close(fds[1]);
    return new WaveDevice(SoundProbe{-1, fds[0]}, 1 << 30);
}

int LatencyRun(int plays, const char* waveFile)
{
    Monitor monitor;
    if (!WaitFor([&] { return monitor.Size() > Rate / 10; })) {
        std::fprintf(stderr, "sound_latency: parec records nothing\n");
        return 1;
    }
    WaveDevice* device = NewDevice();
    device->Prepare(true);
    device->Settle(10000);
    std::vector<double> call, game, reference;
    for (int i = 0; i < plays; ++i) {
        game.push_back(Latency(monitor, [&] {
            const Clock::time_point start = Clock::now();
            device->Play(WallHitWave, WallHitWaveSize);
            call.push_back(Ms(Clock::now() - start));
        }));
        reference.push_back(Latency(monitor, [&] {
            pid_t pid;
            char name[] = "paplay";
            char* argv[] = {name, const_cast<char*>(waveFile), nullptr};
            if (posix_spawnp(&pid, "paplay", nullptr, nullptr, argv, environ) == 0) {
                std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
            }
        }));
    }
    Report("sndPlaySound (wave device)", game);
    Report("paplay of the same wave", reference);
    std::sort(call.begin(), call.end());
    std::printf("%-28s median %6.3f ms   worst %6.3f ms\n", "the call itself",
                call[call.size() / 2], call.back());
    delete device;
    return 0;
}

int FirstRun(bool old)
{
    const Clock::time_point start = Clock::now();
    if (old) {
        // What the first sound cost the game's thread before: the module loaded, the output made
        // and a stream opened on the calling thread.
        void* module = dlopen(SoundModulePath(), RTLD_NOW | RTLD_LOCAL);
        auto create = module != nullptr
                          ? reinterpret_cast<WaveOutput* (*)()>(dlsym(module, "BriskNewWaveOutput"))
                          : nullptr;
        WaveOutput* output = create != nullptr ? create() : nullptr;
        if (output == nullptr || !output->Play(WallHitWave, WallHitWaveSize)) {
            std::fprintf(stderr, "sound_latency: no output\n");
            return 1;
        }
        std::printf("first sound, old way: the call held its thread %.1f ms\n",
                    Ms(Clock::now() - start));
        return 0;
    }
    WaveDevice* device = NewDevice();
    const Clock::time_point called = Clock::now();
    device->Play(WallHitWave, WallHitWaveSize);
    std::printf("first sound, wave device: the call held its thread %.3f ms\n",
                Ms(Clock::now() - called));
    device->Settle(10000);
    delete device;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "latency" && argc == 4) {
        return LatencyRun(std::atoi(argv[2]), argv[3]);
    }
    if (mode == "first" && argc == 3) {
        return FirstRun(std::string(argv[2]) == "old");
    }
    std::fprintf(stderr, "usage: sound_latency latency N WAVE-FILE | first new|old\n");
    return 2;
}

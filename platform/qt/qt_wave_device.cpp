// The sound probe in a child process, its answer taken as it comes, and the sound module on a
// thread of its own once sound is on.
#include "platform/qt/qt_wave_device.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QtGlobal>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace {

constexpr const char* ModuleName = "brisk-sound.so";

std::string FindModule()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path installed =
            program.parent_path() / "../lib/games/brisk" / ModuleName;
        if (std::filesystem::exists(installed, error)) {
            return installed.string();
        }
    }
#ifdef BRISK_SOUND_MODULE_BUILD_PATH
    return BRISK_SOUND_MODULE_BUILD_PATH;
#else
    return std::string();
#endif
}

std::int64_t NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void* OpenModule()
{
    const char* path = SoundModulePath();
    return *path != '\0' ? dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr;
}

}  // namespace

const char* SoundModulePath()
{
    static const std::string path = FindModule();
    return path.c_str();
}

SoundProbe StartSoundProbe()
{
    if (*SoundModulePath() == '\0') {
        return {};
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        void* module = OpenModule();
        auto probe = module != nullptr
                         ? reinterpret_cast<int (*)(int)>(dlsym(module, "BriskProbeWaveOutput"))
                         : nullptr;
        // No exit handlers and no stdio flushing: those belong to the parent.
        _exit(probe != nullptr && probe(fds[1]) == 0 ? 0 : 1);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return {};
    }
    return {pid, fds[0]};
}

WaveDevice::WaveDevice(SoundProbe probe, int answerTimeoutMs, std::function<void()> answered)
    : probe_(probe), answerTimeoutMs_(answerTimeoutMs), constructedMs_(NowMs())
{
    answer_.reason = WaveProbeReason::NoProbe;
    if (probe_.fd < 0) {
        EndProbe(false);
        return;
    }
    tellAnswered_ = std::move(answered);
    // Without an event loop the answer is taken only when asked for.
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    probeReady_ = std::make_unique<QSocketNotifier>(probe_.fd, QSocketNotifier::Read);
    QObject::connect(probeReady_.get(), &QSocketNotifier::activated, [this] { HasAnswer(); });
    probeDeadline_ = std::make_unique<QTimer>();
    probeDeadline_->setSingleShot(true);
    QObject::connect(probeDeadline_.get(), &QTimer::timeout, [this] { HasAnswer(); });
    probeDeadline_->start(ProbeStartTimeoutMs);
}

WaveDevice::~WaveDevice()
{
    if (thread_) {
        // The player goes on its own thread, which then ends; the module stays loaded, as Qt
        // Multimedia keeps threads and global objects.
        QMetaObject::invokeMethod(
            context_,
            [this] {
                player_.reset();
                QThread::currentThread()->quit();
            },
            Qt::QueuedConnection);
        // A server that stopped answering may hold the thread: the program does not wait for
        // it, and the thread ends with the process.
        if (thread_->wait(QDeadlineTimer(2000))) {
            delete context_;
        } else {
            static_cast<void>(thread_.release());
        }
    }
    probeReady_.reset();  // before its descriptor goes
    if (probe_.pid >= 0) {
        kill(probe_.pid, SIGKILL);
        waitpid(probe_.pid, nullptr, 0);
    }
    if (probe_.fd >= 0) {
        close(probe_.fd);
    }
}

// Takes what the probe has written so far, without waiting for more.
void WaveDevice::ReadProbe()
{
    while (probe_.fd >= 0 && got_ < sizeof received_) {
        pollfd waiting{probe_.fd, POLLIN, 0};
        const int ready = poll(&waiting, 1, 0);
        if (ready == 0) {
            return;
        }
        const ssize_t n =
            ready > 0 ? read(probe_.fd, received_ + got_, sizeof received_ - got_) : -1;
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {  // the probe ended without its answer
            close(probe_.fd);
            probe_.fd = -1;
            return;
        }
        got_ += static_cast<std::size_t>(n);
        if (askingMs_ < 0 && got_ >= sizeof(WaveProbeAsking)) {
            WaveProbeAsking asking;
            std::memcpy(&asking, received_, sizeof asking);
            askingMs_ = asking.sinceMs;
        }
    }
}

// The server's time runs from the moment the probe asks it, once the probe has said so; until
// then the probe has its own time to load Qt Multimedia, from the program's start.
std::int64_t WaveDevice::ProbeDeadlineMs() const
{
    return askingMs_ >= 0 ? askingMs_ + answerTimeoutMs_ : constructedMs_ + ProbeStartTimeoutMs;
}

bool WaveDevice::HasAnswer()
{
    if (ended_) {
        return true;
    }
    ReadProbe();
    const std::int64_t left = ProbeDeadlineMs() - NowMs();
    if (got_ == sizeof received_) {
        EndProbe(true);
    } else if (probe_.fd < 0) {
        EndProbe(false);
    } else if (left <= 0) {
        answer_.reason = WaveProbeReason::NotAnswered;
        EndProbe(false);
    } else if (probeDeadline_) {
        // The deadline moves once the probe says it asks; a timer that fired early looks again.
        probeDeadline_->start(static_cast<int>(std::min<std::int64_t>(left, 1 << 30)));
    }
    return ended_;
}

void WaveDevice::EndProbe(bool answered)
{
    ended_ = true;
    answered_ = answered;
    if (answered) {
        std::memcpy(&answer_, received_ + sizeof(WaveProbeAsking), sizeof answer_);
    }
    // Kept until the device goes: this may run inside the notifier's own signal.
    if (probeReady_) {
        probeReady_->setEnabled(false);
    }
    if (probeDeadline_) {
        probeDeadline_->stop();
    }
    if (probe_.fd >= 0) {
        close(probe_.fd);
        probe_.fd = -1;
    }
    if (!answered && probe_.pid >= 0) {
        kill(probe_.pid, SIGKILL);
    }
    // Reaped now if it has ended, else by the destructor: an answered probe's end is never
    // waited for, and a killed one's is at hand.
    if (probe_.pid >= 0 && waitpid(probe_.pid, nullptr, answered ? WNOHANG : 0) != 0) {
        probe_.pid = -1;
    }
    if (DeviceCount() == 0) {
        // Among Qt's messages, which --verbose shows: where a player who wonders looks.
        qInfo("brisk: no sound: %s", NoDeviceReason().c_str());
    }
    if (tellAnswered_) {
        tellAnswered_();
    }
}

UINT WaveDevice::DeviceCount()
{
    return HasAnswer() && answered_ ? answer_.devices : 0;
}

bool WaveDevice::Caps(WAVEOUTCAPS* caps)
{
    if (!HasAnswer() || !answered_ || answer_.haveCaps == 0) {
        return false;
    }
    *caps = answer_.caps;
    return true;
}

std::string WaveDevice::NoDeviceReason()
{
    if (!HasAnswer()) {
        return "the sound server has not answered yet";
    }
    if (answered_ && answer_.devices > 0) {
        return std::string();
    }
    const std::string server(answer_.server, strnlen(answer_.server, sizeof answer_.server));
    switch (answer_.reason) {
        case WaveProbeReason::NoServer:
            return "no sound server at " + server;
        case WaveProbeReason::Refused:
            return "the sound server at " + server + " refused the connection";
        case WaveProbeReason::NotAnswered:
            return "the sound server did not answer within " + std::to_string(answerTimeoutMs_) +
                   " ms";
        case WaveProbeReason::NoProbe:
            return *SoundModulePath() == '\0'
                       ? std::string("the sound module was not found")
                       : "the sound module " + std::string(SoundModulePath()) +
                             " could not be loaded or asked";
        case WaveProbeReason::Found:
        case WaveProbeReason::NoDevice:
            break;
    }
    return "the sound server has no output device";
}

bool WaveDevice::Play(const BYTE* image, std::size_t size)
{
    if (DeviceCount() == 0) {
        return false;
    }
    bool post = false;
    {
        const std::lock_guard lock(mutex_);
        // A copy: the image may be released while the sound still plays. A sound handed over
        // before the thread took the last one replaces it, as it would cut it off anyway.
        pending_ = QByteArray(reinterpret_cast<const char*>(image), static_cast<qsizetype>(size));
        post = !std::exchange(playPosted_, true);
    }
    if (post) {
        Post(&WaveDevice::PlayPending);
    }
    return true;
}

void WaveDevice::Stop()
{
    if (!thread_) {
        return;  // nothing was ever played
    }
    {
        const std::lock_guard lock(mutex_);
        pending_.clear();
    }
    Post(&WaveDevice::StopPlayer);
}

void WaveDevice::Prepare(bool on)
{
    if (!on) {
        Stop();
    } else if (DeviceCount() > 0) {
        Post(&WaveDevice::OpenPlayer);
    }
}

bool WaveDevice::Settle(int timeoutMs)
{
    if (!thread_) {
        return true;
    }
    struct Done {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
    };
    auto done = std::make_shared<Done>();
    QMetaObject::invokeMethod(
        context_,
        [done] {
            const std::lock_guard lock(done->mutex);
            done->done = true;
            done->changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(done->mutex);
    return done->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return done->done; });
}

// Starts the output's thread at the first request and hands it the job.
void WaveDevice::Post(void (WaveDevice::*job)())
{
    if (!thread_) {
        thread_ = std::make_unique<QThread>();
        thread_->setObjectName(QStringLiteral("brisk-sound"));
        context_ = new QObject;
        context_->moveToThread(thread_.get());
        thread_->start();
    }
    QMetaObject::invokeMethod(
        context_, [this, job] { (this->*job)(); }, Qt::QueuedConnection);
}

WaveOutput* WaveDevice::Player()
{
    if (!player_ && !loadFailed_) {
        void* module = OpenModule();
        auto create = module != nullptr
                          ? reinterpret_cast<WaveOutput* (*)()>(dlsym(module, "BriskNewWaveOutput"))
                          : nullptr;
        player_.reset(create != nullptr ? create() : nullptr);
        loadFailed_ = !player_;
        loadedOn_ = loadFailed_ ? nullptr : QThread::currentThread();
        if (player_) {
            // Opening Qt Multimedia's connection to the server now spares the first sound.
            player_->DeviceCount();
        }
    }
    return player_.get();
}

void WaveDevice::OpenPlayer()
{
    Player();
}

void WaveDevice::PlayPending()
{
    QByteArray sound;
    {
        const std::lock_guard lock(mutex_);
        sound = std::exchange(pending_, QByteArray());
        playPosted_ = false;
    }
    WaveOutput* player = Player();
    if (player != nullptr && !sound.isEmpty()) {
        player->Play(reinterpret_cast<const BYTE*>(sound.constData()),
                     static_cast<std::size_t>(sound.size()));
    }
}

void WaveDevice::StopPlayer()
{
    if (player_) {
        player_->Stop();
    }
}

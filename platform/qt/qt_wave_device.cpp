// The sound probe in a child process, and the sound module loaded at the first sound.
#include "platform/qt/qt_wave_device.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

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

WaveDevice::WaveDevice(SoundProbe probe, int answerTimeoutMs)
    : probe_(probe), answerTimeoutMs_(answerTimeoutMs)
{
}

WaveDevice::~WaveDevice()
{
    if (player_) {
        player_->Stop();
    }
    // The player goes, the module stays loaded: Qt Multimedia keeps threads and global objects.
    player_.reset();
    if (probe_.pid >= 0) {
        kill(probe_.pid, SIGKILL);
        waitpid(probe_.pid, nullptr, 0);
    }
    if (probe_.fd >= 0) {
        close(probe_.fd);
    }
}

// Waits for the probe's answer the first time; false when there was no probe or it gave none.
bool WaveDevice::Answered()
{
    if (probe_.fd >= 0) {
        std::size_t got = 0;
        auto* bytes = reinterpret_cast<char*>(&answer_);
        pollfd waiting{probe_.fd, POLLIN, 0};
        while (got < sizeof answer_) {
            const int ready = poll(&waiting, 1, answerTimeoutMs_);
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready <= 0) {
                break;  // timed out, or the pipe cannot be polled
            }
            const ssize_t n = read(probe_.fd, bytes + got, sizeof answer_ - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        answered_ = got == sizeof answer_;
        close(probe_.fd);
        probe_.fd = -1;
        if (!answered_ && probe_.pid >= 0) {
            kill(probe_.pid, SIGKILL);
        }
        // Reaped now if it has ended, else by the destructor: its end is never waited for.
        if (probe_.pid >= 0 && waitpid(probe_.pid, nullptr, answered_ ? WNOHANG : 0) != 0) {
            probe_.pid = -1;
        }
    }
    return answered_;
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
    }
    return player_.get();
}

UINT WaveDevice::DeviceCount()
{
    if (Answered()) {
        return answer_.devices;
    }
    WaveOutput* player = Player();
    return player != nullptr ? player->DeviceCount() : 0;
}

bool WaveDevice::Caps(WAVEOUTCAPS* caps)
{
    if (Answered()) {
        if (answer_.haveCaps != 0) {
            *caps = answer_.caps;
        }
        return answer_.haveCaps != 0;
    }
    WaveOutput* player = Player();
    return player != nullptr && player->Caps(caps);
}

bool WaveDevice::Play(const BYTE* image, std::size_t size)
{
    // No device by the probe's word: nothing to load the player for.
    if (Answered() && answer_.devices == 0) {
        return false;
    }
    WaveOutput* player = Player();
    return player != nullptr && player->Play(image, size);
}

void WaveDevice::Stop()
{
    if (player_) {
        player_->Stop();
    }
}

// RIFF WAVE parsing and playing through the default audio output; the sound module's entry points.
#include "platform/qt/sound/qt_sound.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QByteArray>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QTimer>

#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

std::uint32_t Read32(const BYTE* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t Read16(const BYTE* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

constexpr std::uint16_t FormatPcm = 1;
// The server's target fill of a stream. A sound is written whole at once, so this does not delay
// it; it is what a stream must hold before the server starts it, and so the least it is padded to.
constexpr int BufferMs = 30;
// A stream is closed once its sound has surely played out, so that a silent game holds nothing
// open on the server; the margin covers the server's own latency.
constexpr int CloseMarginMs = 400;
// Silence ahead of each sound: the server's resampler swallows the first millisecond or so of
// a stream while its filter fills, which would take the attack off the shortest sounds.
constexpr int LeadInUs = 3000;

class QtWaveOutput : public WaveOutput {
public:
    QtWaveOutput();
    ~QtWaveOutput() override;
    QtWaveOutput(const QtWaveOutput&) = delete;
    QtWaveOutput& operator=(const QtWaveOutput&) = delete;

    UINT DeviceCount() const override;
    bool Caps(WAVEOUTCAPS* caps) const override;
    bool Play(const BYTE* image, std::size_t size) override;
    void Stop() override;

private:
    std::unique_ptr<QAudioSink> sink_;
    QAudioFormat format_;
    QTimer played_;
};

}  // namespace

bool ParseWave(const BYTE* image, std::size_t size, WaveImage* wave)
{
    if (image == nullptr || size < 12 || std::memcmp(image, "RIFF", 4) != 0 ||
        std::memcmp(image + 8, "WAVE", 4) != 0) {
        return false;
    }
    // The RIFF length may claim less than the image holds (trailing bytes are not ours).
    size = std::min<std::size_t>(size, 8 + static_cast<std::size_t>(Read32(image + 4)));
    bool haveFormat = false;
    bool haveData = false;
    WaveImage found;
    std::size_t at = 12;
    while (at + 8 <= size && !(haveFormat && haveData)) {
        const BYTE* chunk = image + at;
        const std::size_t length = Read32(chunk + 4);
        if (length > size - at - 8) {
            return false;
        }
        const BYTE* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || Read16(body) != FormatPcm) {
                return false;
            }
            found.channels = Read16(body + 2);
            found.sampleRate = static_cast<int>(std::min<std::uint32_t>(Read32(body + 4), 1000000));
            found.bitsPerSample = Read16(body + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            found.samples = body;
            found.sampleBytes = length;
            haveData = true;
        }
        at += 8 + length + (length & 1);  // chunks start on even offsets
    }
    if (!haveFormat || !haveData || found.channels < 1 || found.channels > 2 ||
        found.sampleRate <= 0 || (found.bitsPerSample != 8 && found.bitsPerSample != 16)) {
        return false;
    }
    *wave = found;
    return true;
}

QtWaveOutput::QtWaveOutput()
{
    played_.setSingleShot(true);
    QObject::connect(&played_, &QTimer::timeout, [this] { Stop(); });
}

QtWaveOutput::~QtWaveOutput()
{
    Stop();
}

UINT QtWaveOutput::DeviceCount() const
{
    return static_cast<UINT>(QMediaDevices::audioOutputs().size());
}

bool QtWaveOutput::Caps(WAVEOUTCAPS* caps) const
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        return false;
    }
    std::memset(caps, 0, sizeof *caps);
    const QByteArray name = device.description().toUtf8().left(sizeof caps->szPname - 1);
    std::memcpy(caps->szPname, name.constData(), static_cast<std::size_t>(name.size()));
    caps->vDriverVersion = 0x0100;
    caps->wChannels = static_cast<WORD>(std::clamp(device.maximumChannelCount(), 1, 2));
    // The classic format bits: 11, 22 and 44 kHz, each mono/stereo at 8 and 16 bits.
    const int rates[] = {11025, 22050, 44100};
    for (int r = 0; r < 3; ++r) {
        for (int wide = 0; wide < 2; ++wide) {
            for (int stereo = 0; stereo < 2; ++stereo) {
                QAudioFormat format;
                format.setSampleRate(rates[r]);
                format.setChannelCount(stereo + 1);
                format.setSampleFormat(wide ? QAudioFormat::Int16 : QAudioFormat::UInt8);
                if (device.isFormatSupported(format)) {
                    caps->dwFormats |= 1u << (r * 4 + wide * 2 + stereo);
                }
            }
        }
    }
    // Playing never blocks the caller, so no WAVECAPS_SYNC.
    caps->dwSupport = WAVECAPS_VOLUME;
    return true;
}

// Each sound gets a stream of its own, written whole in one go: closing the stream of a sound
// still playing cuts it off at once, which is the rule, and nothing waits for a timer to feed it.
// (Qt's pulled mode feeds a stream 20 ms at a time and only while a whole period fits, and the
// server starts a stream only once its pre-buffer is full: a sound longer than one period but
// shorter than the pre-buffer was never started at all.)
bool QtWaveOutput::Play(const BYTE* image, std::size_t size)
{
    WaveImage wave;
    if (!ParseWave(image, size, &wave)) {
        return false;
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(wave.sampleRate);
    format.setChannelCount(wave.channels);
    format.setSampleFormat(wave.bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);

    Stop();
    if (!sink_ || format != format_) {
        sink_ = std::make_unique<QAudioSink>(device, format);
        format_ = format;
    }
    // Again each time: the sink keeps what the server granted last, which may be less.
    sink_->setBufferSize(format.bytesForDuration(BufferMs * 1000));
    QIODevice* stream = sink_->start();
    if (stream == nullptr || sink_->error() != QAudio::NoError) {
        Stop();
        return false;
    }
    const char silence = wave.bitsPerSample == 8 ? static_cast<char>(0x80) : '\0';
    QByteArray samples(format.bytesForDuration(LeadInUs), silence);
    samples.append(reinterpret_cast<const char*>(wave.samples),
                   static_cast<qsizetype>(wave.sampleBytes));
    // Silence after the sound up to the stream's whole buffer, so that the server starts it now:
    // it waits for a full pre-buffer, and the shortest sound is far less than that.
    const qsizetype frame = format.bytesPerFrame();
    const qsizetype least = std::max<qsizetype>(sink_->bufferSize(), samples.size());
    samples.append((least - samples.size()) / frame * frame, silence);
    if (stream->write(samples) != samples.size()) {
        Stop();
        return false;
    }
    played_.start(
        static_cast<int>(format.durationForBytes(static_cast<qint32>(samples.size())) / 1000) +
        CloseMarginMs);
    return true;
}

void QtWaveOutput::Stop()
{
    played_.stop();
    if (sink_) {
        sink_->stop();
    }
}

WaveOutput* BriskNewWaveOutput()
{
    return new QtWaveOutput;
}

namespace {

bool WriteWhole(int fd, const void* data, std::size_t size)
{
    ssize_t written;
    do {
        written = write(fd, data, size);
    } while (written < 0 && errno == EINTR);
    return written == static_cast<ssize_t>(size);
}

// Where the sound server's client looks for it first: the first of $PULSE_SERVER's servers when
// that is a local socket, else the user's runtime folder. Empty when it is not a local socket.
std::string ServerSocket()
{
    if (const char* servers = std::getenv("PULSE_SERVER"); servers != nullptr && *servers != '\0') {
        std::string first(servers, std::strcspn(servers, " "));
        if (first.starts_with('{')) {  // a machine id the client checks first
            const std::size_t end = first.find('}');
            first = end != std::string::npos ? first.substr(end + 1) : std::string();
        }
        if (first.starts_with("unix:")) {
            first.erase(0, 5);
        }
        return first.starts_with('/') ? first : std::string();
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime != nullptr && *runtime != '\0' ? std::string(runtime) + "/pulse/native"
                                                  : std::string();
}

// Why asking the server found no output, told apart by connecting to its socket: nothing there,
// a refusal, or a server that is there but offers no device.
WaveProbeReason NoDeviceReason(const std::string& path)
{
    if (path.empty() || path.size() >= sizeof(sockaddr_un::sun_path)) {
        return WaveProbeReason::NoDevice;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return WaveProbeReason::NoDevice;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const int connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int error = errno;
    close(fd);
    if (connected == 0) {
        return WaveProbeReason::NoDevice;
    }
    if (error == ENOENT || error == ENOTDIR) {
        return WaveProbeReason::NoServer;
    }
    return error == ECONNREFUSED ? WaveProbeReason::Refused : WaveProbeReason::NoDevice;
}

}  // namespace

int BriskProbeWaveOutput(int fd)
{
    static int argc = 1;
    static char name[] = "brisk-sound-probe";
    static char* argv[] = {name, nullptr};
    // Never deleted: the process ends as soon as the answer is out, and Qt Multimedia's teardown
    // (the sound server's thread) would only keep the program waiting for its child.
    new QCoreApplication(argc, argv);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const WaveProbeAsking asking{static_cast<std::int64_t>(now.tv_sec) * 1000 +
                                 now.tv_nsec / 1000000};
    if (!WriteWhole(fd, &asking, sizeof asking)) {
        return 1;
    }
    const QtWaveOutput* output = new QtWaveOutput;
    WaveProbeAnswer answer;
    std::memset(&answer, 0, sizeof answer);
    answer.devices = output->DeviceCount();
    answer.haveCaps = answer.devices > 0 && output->Caps(&answer.caps) ? 1 : 0;
    if (answer.devices == 0) {
        const std::string server = ServerSocket();
        answer.reason = NoDeviceReason(server);
        std::strncpy(answer.server, server.c_str(), sizeof answer.server - 1);
    }
    return WriteWhole(fd, &answer, sizeof answer) ? 0 : 1;
}

// RIFF WAVE parsing and playing through the default audio output; the sound module's entry points.
#include "platform/qt/sound/qt_sound.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QMediaDevices>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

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
// Enough audio ahead to ride out a busy moment, short enough that a hit is heard at once.
constexpr int BufferMs = 60;

class QtWaveOutput : public WaveOutput {
public:
    QtWaveOutput() = default;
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
    QByteArray samples_;
    QBuffer buffer_;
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
        sink_->setBufferSize(format.bytesForDuration(BufferMs * 1000));
        format_ = format;
    }
    // A copy: the image may be released while the sound still plays.
    samples_ = QByteArray(reinterpret_cast<const char*>(wave.samples),
                          static_cast<qsizetype>(wave.sampleBytes));
    buffer_.setData(samples_);
    buffer_.open(QIODevice::ReadOnly);
    sink_->start(&buffer_);
    return sink_->error() == QAudio::NoError;
}

void QtWaveOutput::Stop()
{
    if (sink_) {
        sink_->stop();
    }
    if (buffer_.isOpen()) {
        buffer_.close();
    }
}

WaveOutput* BriskNewWaveOutput()
{
    return new QtWaveOutput;
}

int BriskProbeWaveOutput(int fd)
{
    static int argc = 1;
    static char name[] = "brisk-sound-probe";
    static char* argv[] = {name, nullptr};
    // Never deleted: the process ends as soon as the answer is out, and Qt Multimedia's teardown
    // (the sound server's thread) would only keep the program waiting for its child.
    new QCoreApplication(argc, argv);
    const QtWaveOutput* output = new QtWaveOutput;
    WaveProbeAnswer answer;
    std::memset(&answer, 0, sizeof answer);
    answer.devices = output->DeviceCount();
    answer.haveCaps = answer.devices > 0 && output->Caps(&answer.caps) ? 1 : 0;
    ssize_t written;
    do {
        written = write(fd, &answer, sizeof answer);
    } while (written < 0 && errno == EINTR);
    return written == static_cast<ssize_t>(sizeof answer) ? 0 : 1;
}

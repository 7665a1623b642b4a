// Wave images as the sound resources hold them, wave output with and without an audio device,
// and the wave device taking the start's probe at its word.
#include "qt_test_support.h"

#include "platform/qt/qt_wave_device.h"
#include "platform/qt/sound/qt_sound.h"

#include <QAudioDevice>
#include <QMediaDevices>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>

namespace qt_test {
namespace {

void Put32(std::string* s, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        s->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}
void Put16(std::string* s, std::uint16_t v)
{
    s->push_back(static_cast<char>(v & 0xFF));
    s->push_back(static_cast<char>(v >> 8));
}
std::string Chunk(const char* id, const std::string& body)
{
    std::string s(id, 4);
    Put32(&s, static_cast<std::uint32_t>(body.size()));
    s += body;
    if (body.size() % 2 != 0) {
        s.push_back('\0');
    }
    return s;
}
std::string Format(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                   std::uint16_t bits)
{
    std::string s;
    Put16(&s, tag);
    Put16(&s, channels);
    Put32(&s, rate);
    Put32(&s, rate * channels * bits / 8);
    Put16(&s, static_cast<std::uint16_t>(channels * bits / 8));
    Put16(&s, bits);
    return s;
}
std::string Riff(const std::string& chunks)
{
    std::string s("RIFF");
    Put32(&s, static_cast<std::uint32_t>(4 + chunks.size()));
    return s + "WAVE" + chunks;
}

const std::string Samples(147, '\x80');
// The layout of the program's sounds: an INFO list first, an odd data chunk and its pad byte.
const std::string GameSound = Riff(Chunk("LIST", "INFO" + Chunk("ISFT", std::string(31, 'x'))) +
                                   Chunk("fmt ", Format(1, 1, 22050, 8)) + Chunk("data", Samples));

TEST(ParseWaveTest, ReadsTheFormatAndSamplesOfTheGamesSounds)
{
    ASSERT_EQ(GameSound.size(), 244u);  // the RIFF length 236 of the wall sound, plus 8
    const BYTE* image = reinterpret_cast<const BYTE*>(GameSound.data());
    WaveImage wave;
    ASSERT_TRUE(ParseWave(image, GameSound.size(), &wave));
    EXPECT_EQ(wave.channels, 1);
    EXPECT_EQ(wave.sampleRate, 22050);
    EXPECT_EQ(wave.bitsPerSample, 8);
    EXPECT_EQ(wave.sampleBytes, 147u);
    EXPECT_EQ(wave.samples, image + 96);
}

TEST(ParseWaveTest, RefusesImagesItCannotPlay)
{
    const std::string fmt = Chunk("fmt ", Format(1, 1, 22050, 8));
    std::string shortData = Riff(fmt + Chunk("data", Samples));
    shortData.resize(shortData.size() - 10);
    struct Case {
        const char* name;
        std::string image;
    };
    const Case cases[] = {
        {"not RIFF", "RIFX" + GameSound.substr(4)},
        {"not WAVE", GameSound.substr(0, 8) + "AVI " + GameSound.substr(12)},
        {"no fmt chunk", Riff(Chunk("data", Samples))},
        {"no data chunk", Riff(fmt)},
        {"compressed", Riff(Chunk("fmt ", Format(2, 1, 22050, 4)) + Chunk("data", Samples))},
        {"24-bit", Riff(Chunk("fmt ", Format(1, 1, 22050, 24)) + Chunk("data", Samples))},
        {"six channels", Riff(Chunk("fmt ", Format(1, 6, 22050, 16)) + Chunk("data", Samples))},
        {"short fmt chunk",
         Riff(Chunk("fmt ", Format(1, 1, 22050, 8).substr(0, 14)) + Chunk("data", Samples))},
        {"data runs past the end", shortData},
        {"header only", GameSound.substr(0, 12)},
        {"too short for a header", GameSound.substr(0, 11)},
    };
    for (const Case& c : cases) {
        WaveImage wave;
        EXPECT_FALSE(
            ParseWave(reinterpret_cast<const BYTE*>(c.image.data()), c.image.size(), &wave))
            << c.name;
    }
}

TEST(ParseWaveTest, StopsAtTheRiffLength)
{
    // Bytes after the RIFF's own length are not part of the image.
    std::string image = Riff(Chunk("fmt ", Format(1, 2, 44100, 16)));
    const std::string extra = Chunk("data", Samples);
    WaveImage wave;
    std::string padded = image + extra;
    EXPECT_FALSE(ParseWave(reinterpret_cast<const BYTE*>(padded.data()), padded.size(), &wave));
    image = Riff(Chunk("fmt ", Format(1, 2, 44100, 16)) + extra);
    ASSERT_TRUE(ParseWave(reinterpret_cast<const BYTE*>(image.data()), image.size(), &wave));
    EXPECT_EQ(wave.channels, 2);
    EXPECT_EQ(wave.bitsPerSample, 16);
}

TEST(WaveOutputTest, NoAudioOutputMeansNoWaveDevice)
{
    if (!QMediaDevices::audioOutputs().isEmpty()) {
        GTEST_SKIP() << "this machine has an audio output";
    }
    QtBackend backend;
    SetBackend(&backend);
    EXPECT_EQ(waveOutGetNumDevs(), 0u);
    WAVEOUTCAPS caps;
    EXPECT_EQ(waveOutGetDevCaps(0, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
    EXPECT_FALSE(sndPlaySound(GameSound.data(), SND_ASYNC | SND_MEMORY));
    sndPlaySound(nullptr, 0);  // stopping nothing is harmless
    SetBackend(nullptr);
}

TEST(WaveOutputTest, AnAudioOutputPlaysTheGamesSoundsAsynchronously)
{
    if (QMediaDevices::audioOutputs().isEmpty()) {
        GTEST_SKIP() << "this machine has no audio output";
    }
    QtBackend backend;
    SetBackend(&backend);
    EXPECT_GE(waveOutGetNumDevs(), 1u);
    WAVEOUTCAPS caps{};
    ASSERT_EQ(waveOutGetDevCaps(0, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_EQ(caps.dwSupport & WAVECAPS_SYNC, 0u);
    EXPECT_NE(caps.szPname[0], '\0');
    EXPECT_TRUE(sndPlaySound(GameSound.data(), SND_ASYNC | SND_MEMORY));
    EXPECT_TRUE(sndPlaySound(GameSound.data(), SND_ASYNC | SND_MEMORY));  // cuts the first
    sndPlaySound(nullptr, 0);
    SetBackend(nullptr);
}

// A probe as the start leaves it: the read end of a pipe holding what the child wrote (nothing,
// when it died first). Its process is gone already.
SoundProbe FinishedProbe(const WaveProbeAnswer* answer)
{
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    if (answer != nullptr) {
        EXPECT_EQ(write(fds[1], answer, sizeof *answer), static_cast<ssize_t>(sizeof *answer));
    }
    close(fds[1]);
    return {-1, fds[0]};
}

TEST(WaveDeviceTest, TakesTheProbesAnswerWithoutLoadingThePlayer)
{
    WaveProbeAnswer none{};
    WaveProbeAnswer one{};
    one.devices = 1;
    one.haveCaps = 1;
    std::strcpy(one.caps.szPname, "Probed output");
    one.caps.dwFormats = 0x0FFF;
    {
        WaveDevice device(FinishedProbe(&none));
        EXPECT_EQ(device.DeviceCount(), 0u);
        WAVEOUTCAPS caps{};
        EXPECT_FALSE(device.Caps(&caps));
        EXPECT_FALSE(
            device.Play(reinterpret_cast<const BYTE*>(GameSound.data()), GameSound.size()));
        device.Stop();
        EXPECT_FALSE(device.PlayerLoaded()) << "no device: nothing to play it on";
    }
    WaveDevice device(FinishedProbe(&one));
    EXPECT_EQ(device.DeviceCount(), 1u);
    WAVEOUTCAPS caps{};
    ASSERT_TRUE(device.Caps(&caps));
    EXPECT_STREQ(caps.szPname, "Probed output");
    EXPECT_EQ(caps.dwFormats, 0x0FFFu);
    EXPECT_FALSE(device.PlayerLoaded()) << "the Sound item needs only the answer";
}

TEST(WaveDeviceTest, TheFirstSoundLoadsThePlayer)
{
    // Played before anything was asked, as a game whose sound was on at the start may: it waits
    // for the answer, then plays if this machine can.
    WaveProbeAnswer one{};
    one.devices = 1;
    WaveDevice device(FinishedProbe(&one));
    const bool canPlay = !QMediaDevices::audioOutputs().isEmpty();
    EXPECT_EQ(device.Play(reinterpret_cast<const BYTE*>(GameSound.data()), GameSound.size()),
              canPlay);
    EXPECT_TRUE(device.PlayerLoaded());
    device.Stop();
    EXPECT_EQ(device.DeviceCount(), 1u) << "the probe's answer stands";
}

TEST(WaveDeviceTest, WithoutAnAnswerAsksQtMultimediaHere)
{
    const UINT outputs = static_cast<UINT>(QMediaDevices::audioOutputs().size());
    for (const bool probeDied : {true, false}) {
        WaveDevice device(probeDied ? FinishedProbe(nullptr) : SoundProbe{});
        EXPECT_EQ(device.DeviceCount(), outputs) << (probeDied ? "probe died" : "no probe");
        EXPECT_TRUE(device.PlayerLoaded());
    }
}

// A sound server that hangs leaves the probe without an answer: the program does not wait on it
// past the time-out, ends it, and asks in this process instead.
TEST(WaveDeviceTest, AProbeThatDoesNotAnswerIsEndedAndTheQuestionAskedHere)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        pause();  // holds the pipe open and never writes
        _exit(0);
    }
    close(fds[1]);
    const UINT outputs = static_cast<UINT>(QMediaDevices::audioOutputs().size());
    {
        WaveDevice device(SoundProbe{child, fds[0]}, 50);
        EXPECT_EQ(device.DeviceCount(), outputs);
        EXPECT_TRUE(device.PlayerLoaded());
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, WNOHANG), -1) << "the probe was ended and reaped";
    }
    EXPECT_EQ(kill(child, 0), -1);
}

}  // namespace
}  // namespace qt_test

// Wave images as the sound resources hold them, the wave device taking the start's probe at its
// word, and the game's sounds played through the sound module into a sound server of the test's
// own and recorded from what it played.
#include "qt_test_support.h"

#include "platform/qt/qt_wave_device.h"
#include "platform/qt/sound/qt_sound.h"
#include "res/sound_waves.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/wave_match.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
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

// A probe as the start leaves it: the read end of a pipe holding what the child wrote (nothing,
// when it died first). Its process is gone already.
SoundProbe FinishedProbe(const WaveProbeAnswer* answer, bool asked = true)
{
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    if (asked) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const WaveProbeAsking asking{static_cast<std::int64_t>(now.tv_sec) * 1000};
        EXPECT_EQ(write(fds[1], &asking, sizeof asking), static_cast<ssize_t>(sizeof asking));
    }
    if (answer != nullptr) {
        EXPECT_EQ(write(fds[1], answer, sizeof *answer), static_cast<ssize_t>(sizeof *answer));
    }
    close(fds[1]);
    return {-1, fds[0]};
}

WaveProbeAnswer OneDevice()
{
    WaveProbeAnswer one{};
    one.devices = 1;
    one.haveCaps = 1;
    std::strcpy(one.caps.szPname, "Probed output");
    one.caps.dwFormats = 0x0FFF;
    one.caps.dwSupport = WAVECAPS_VOLUME;
    return one;
}

TEST(WaveDeviceTest, TakesTheProbesAnswerWithoutLoadingThePlayer)
{
    const WaveProbeAnswer one = OneDevice();
    WaveDevice device(FinishedProbe(&one));
    EXPECT_EQ(device.DeviceCount(), 1u);
    WAVEOUTCAPS caps{};
    ASSERT_TRUE(device.Caps(&caps));
    EXPECT_STREQ(caps.szPname, "Probed output");
    EXPECT_EQ(caps.dwFormats, 0x0FFFu);
    EXPECT_EQ(device.NoDeviceReason(), "");
    EXPECT_FALSE(device.PlayerLoaded()) << "the Sound item needs only the answer";
}

// No device, by the probe's word or for want of it: the reason is kept for --verbose, nothing is
// played, and the module is never loaded into the program to ask again.
TEST(WaveDeviceTest, NoDeviceIsToldWithItsReasonAndNeverAskedAgain)
{
    WaveProbeAnswer refused{};
    refused.reason = WaveProbeReason::Refused;
    std::strcpy(refused.server, "/run/user/1000/pulse/native");
    WaveProbeAnswer noServer = refused;
    noServer.reason = WaveProbeReason::NoServer;
    WaveProbeAnswer noDevice{};
    noDevice.reason = WaveProbeReason::NoDevice;
    struct Case {
        const char* name;
        SoundProbe probe;
        std::string reason;
    };
    const Case cases[] = {
        {"no server", FinishedProbe(&noServer), "no sound server at /run/user/1000/pulse/native"},
        {"refused", FinishedProbe(&refused),
         "the sound server at /run/user/1000/pulse/native refused the connection"},
        {"no device", FinishedProbe(&noDevice), "the sound server has no output device"},
        {"probe died asking", FinishedProbe(nullptr), ""},
        {"probe died loading", FinishedProbe(nullptr, false), ""},
        {"no probe", SoundProbe{}, ""},
    };
    for (const Case& c : cases) {
        WaveDevice device(c.probe);
        EXPECT_EQ(device.DeviceCount(), 0u) << c.name;
        WAVEOUTCAPS caps{};
        EXPECT_FALSE(device.Caps(&caps)) << c.name;
        EXPECT_FALSE(device.Play(WallHitWave, WallHitWaveSize)) << c.name;
        device.Prepare(true);
        device.Stop();
        const std::string reason = device.NoDeviceReason();
        if (!c.reason.empty()) {
            EXPECT_EQ(reason, c.reason) << c.name;
        } else {
            EXPECT_NE(reason.find("sound module"), std::string::npos) << c.name << ": " << reason;
        }
        EXPECT_FALSE(device.PlayerLoaded()) << c.name;
    }
}

std::int64_t NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Runs Qt's event loop, as the game's pump does, until done says so or a hang guard ends it.
bool RunEventsUntil(const std::function<bool()>& done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.elapsed() > HangGuardMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 100);
    }
    return true;
}

// A sound server that hangs leaves the probe without an answer: the device says "none yet" at
// once, however often asked, and its time-out, counted from the moment the probe asked, ends the
// probe from the event loop and tells that the answer is in: no device.
TEST(WaveDeviceTest, AProbeThatDoesNotAnswerIsEndedAndMeansNoDevice)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        const WaveProbeAsking asking{NowMs()};
        static_cast<void>(write(fds[1], &asking, sizeof asking));
        pause();  // holds the pipe open and never answers
        _exit(0);
    }
    close(fds[1]);
    {
        int told = 0;
        WaveDevice device(SoundProbe{child, fds[0]}, 50, [&told] { ++told; });
        EXPECT_EQ(device.DeviceCount(), 0u);
        EXPECT_EQ(device.NoDeviceReason(), "the sound server has not answered yet");
        ASSERT_TRUE(RunEventsUntil([&] { return told > 0; })) << "the time-out never ended it";
        EXPECT_EQ(told, 1);
        EXPECT_TRUE(device.HasAnswer());
        EXPECT_EQ(device.DeviceCount(), 0u);
        EXPECT_EQ(device.NoDeviceReason(), "the sound server did not answer within 50 ms");
        EXPECT_FALSE(device.PlayerLoaded());
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, WNOHANG), -1) << "the probe was ended and reaped";
    }
    EXPECT_EQ(kill(child, 0), -1);
}

// A probe that has asked the sound server and holds its answer (one device) until the test lets
// it go. Its asking is stamped an hour ahead, so that no time-out ends the hold: the test decides
// when the answer comes. Should the program never let the test go on, the probe answers after the
// hang guard by itself.
class HeldProbe {
public:
    HeldProbe()
    {
        int answer[2];
        int release[2];
        if (pipe(answer) != 0 || pipe(release) != 0) {
            ADD_FAILURE() << "no pipes";
            return;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(answer[0]);
            close(release[1]);
            const WaveProbeAsking asking{NowMs() + 3600 * 1000};
            static_cast<void>(write(answer[1], &asking, sizeof asking));
            pollfd go{release[0], POLLIN, 0};
            static_cast<void>(poll(&go, 1, HangGuardMs));
            const WaveProbeAnswer one = OneDevice();
            static_cast<void>(write(answer[1], &one, sizeof one));
            _exit(0);
        }
        close(answer[1]);
        close(release[0]);
        probe = SoundProbe{pid, answer[0]};
        release_ = release[1];
    }
    ~HeldProbe() { Release(); }
    HeldProbe(const HeldProbe&) = delete;
    HeldProbe& operator=(const HeldProbe&) = delete;

    void Release()
    {
        if (release_ >= 0) {
            close(release_);  // the probe's poll wakes to the closed pipe
            release_ = -1;
        }
    }

    SoundProbe probe;  // ended and reaped by the device that takes it

private:
    int release_ = -1;
};

class HeldAnswerTest : public QtPlatformTest {
protected:
    void SetUp() override
    {
        soundProbe = held.probe;
        QtPlatformTest::SetUp();
    }

    HeldProbe held;
};

// The game's loop runs on while the answer is out: it polls, finds the queue empty and posts a
// tick, and each tick asks for the wave device as the game's first does. The answer is let go
// only after some ticks have come without it; then the window is told and the device is there.
TEST_F(HeldAnswerTest, TicksComeWhileTheAnswerIsOutAndTheWindowIsToldWhenItComes)
{
    ShowAndSettle();
    constexpr int TicksBeforeAnswer = 20;
    int ticks = 0;
    int ticksWithoutDevice = 0;
    UINT devicesWhenTold = 0;
    bool told = false;
    QElapsedTimer guard;
    guard.start();
    while (!told && guard.elapsed() < HangGuardMs) {
        MSG msg;
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            PostMessage(hwnd, WM_TIMER, 1, 0);
            continue;
        }
        DispatchMessage(&msg);
        if (msg.message == WM_TIMER) {
            ++ticks;
            ticksWithoutDevice += waveOutGetNumDevs() == 0 ? 1 : 0;
            if (ticks == TicksBeforeAnswer) {
                held.Release();
            }
        } else if (msg.message == WM_DEVICECHANGE && msg.hwnd == hwnd) {
            told = true;
            devicesWhenTold = waveOutGetNumDevs();
            EXPECT_EQ(msg.wParam, DBT_DEVNODES_CHANGED);
        }
    }
    ASSERT_TRUE(told) << "no WM_DEVICECHANGE after " << ticks << " ticks";
    EXPECT_GE(ticksWithoutDevice, TicksBeforeAnswer) << "a tick waited for the answer";
    EXPECT_EQ(devicesWhenTold, 1u);
    WAVEOUTCAPS caps{};
    EXPECT_EQ(waveOutGetDevCaps(0, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_STREQ(caps.szPname, "Probed output");
}

// --- Through a sound server of the test's own ---

std::string SourceDir()
{
    return BRISK_SOURCE_DIR;
}

// tests/e2e/pulse.sh's server with its null sink, for the whole suite; every sound client of
// this process and its children finds it through PULSE_SERVER. A machine where it cannot start
// skips these tests, saying why.
class SoundServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new TemporaryDirectory("brisk-sound-test");
        const std::string command =
            SourceDir() + "/tests/e2e/pulse.sh start " + dir_->path() + " 2>&1";
        FILE* out = popen(command.c_str(), "r");
        std::string said;
        char line[512];
        while (out != nullptr && std::fgets(line, sizeof line, out) != nullptr) {
            said += line;
        }
        const int status = out != nullptr ? pclose(out) : -1;
        while (!said.empty() && said.back() == '\n') {
            said.pop_back();
        }
        if (status == 0) {
            setenv("PULSE_SERVER", said.c_str(), 1);
        } else {
            why_ = "no sound server could be started: " + said;
        }
    }
    static void TearDownTestSuite()
    {
        std::system((SourceDir() + "/tests/e2e/pulse.sh stop " + dir_->path()).c_str());
        unsetenv("PULSE_SERVER");
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override
    {
        if (!why_.empty()) {
            GTEST_SKIP() << why_;
        }
    }
    void TearDown() override
    {
        if (recorder_.state() != QProcess::NotRunning) {
            recorder_.terminate();
            recorder_.waitForFinished(10000);
        }
    }

    // Records the null sink's monitor into a file of its own until the test ends; returns once
    // the recording runs, so that nothing played after it is missed.
    void StartRecording(const char* name)
    {
        recording_ = dir_->path() + "/" + name + ".raw";
        recorder_.setStandardOutputFile(QString::fromStdString(recording_));
        recorder_.start(QStringLiteral("parec"),
                        {QStringLiteral("-d"), QStringLiteral("brisk_null.monitor"),
                         QStringLiteral("--rate=44100"), QStringLiteral("--channels=1"),
                         QStringLiteral("--format=s16le"), QStringLiteral("--raw"),
                         QStringLiteral("--latency-msec=5")});
        ASSERT_TRUE(recorder_.waitForStarted(10000)) << "parec does not start";
        ASSERT_TRUE(WaitFor([&] {
            return QFileInfo(QString::fromStdString(recording_)).size() > 0;
        })) << "parec records nothing";
    }

    // Waits for the recording to hold a whole sound (loud, then 50 ms quiet) after sample `from`.
    wave_match::Recording RecordedSound(std::size_t from = 0)
    {
        wave_match::Recording rec;
        WaitFor([&] {
            rec = wave_match::ReadRecording(recording_);
            const std::size_t onset = wave_match::NextLoud(rec, from);
            if (onset == rec.size()) {
                return false;
            }
            const double span = wave_match::LoudSpanMs(rec, onset);
            return rec.size() > onset + static_cast<std::size_t>((span + 50) * 44.1);
        });
        return rec;
    }

    static bool WaitFor(const std::function<bool()>& condition)
    {
        QElapsedTimer guard;
        guard.start();
        while (!condition()) {
            if (guard.elapsed() > 20000) {
                return false;
            }
            QThread::msleep(10);
        }
        return true;
    }

    static std::string SinkInputs()
    {
        FILE* out = popen("pactl list short sink-inputs 2>&1", "r");
        std::string said;
        char line[512];
        while (out != nullptr && std::fgets(line, sizeof line, out) != nullptr) {
            said += line;
        }
        if (out != nullptr) {
            pclose(out);
        }
        return said;
    }

    static inline TemporaryDirectory* dir_ = nullptr;
    static inline std::string why_;
    QProcess recorder_;
    std::string recording_;
};

struct EffectWave {
    const char* name;
    const BYTE* image;
    std::size_t size;
};
const EffectWave EffectWaves[] = {
    {"PaddleHit", PaddleHitWave, PaddleHitWaveSize},
    {"WallHit", WallHitWave, WallHitWaveSize},
    {"PuckGoal", PuckGoalWave, PuckGoalWaveSize},
};

// Each sound alone comes out whole: the recording matches the wave, and is as long.
TEST_F(SoundServerTest, EachSoundIsHeardWhole)
{
    for (const EffectWave& sound : EffectWaves) {
        const WaveProbeAnswer one = OneDevice();
        WaveDevice device(FinishedProbe(&one));
        StartRecording(sound.name);
        ASSERT_TRUE(device.Play(sound.image, sound.size)) << sound.name;
        const wave_match::Recording rec = RecordedSound();
        // The first sound loaded the module, on the output's thread: the caller's is the game's.
        EXPECT_NE(device.PlayerThread(), nullptr) << sound.name;
        EXPECT_NE(device.PlayerThread(), QThread::currentThread()) << sound.name;
        const std::vector<double> wave = wave_match::Upsampled(sound.image);
        const wave_match::Match heard = wave_match::MatchAt(rec, 0, wave);
        EXPECT_GE(heard.correlation, 0.9) << sound.name;
        EXPECT_NEAR(heard.lengthMs, wave_match::SoundLengthMs(wave), 3.0) << sound.name;
        std::printf("%s: correlation %.3f, %.1f ms heard of %.1f ms\n", sound.name,
                    heard.correlation, heard.lengthMs, wave_match::SoundLengthMs(wave));
        EXPECT_EQ(wave_match::NextLoud(rec, heard.at + wave.size() + 441), rec.size())
            << sound.name << ": something more was heard after it";
        recorder_.terminate();
        recorder_.waitForFinished(10000);
    }
}

// A sound played while another still plays cuts it off: the goal's tune, then a knock 3 ms
// later; the knock comes out whole and nothing of the tune follows it.
TEST_F(SoundServerTest, ASecondSoundCutsOffTheFirst)
{
    const WaveProbeAnswer one = OneDevice();
    WaveDevice device(FinishedProbe(&one));
    device.Prepare(true);
    ASSERT_TRUE(device.Settle(20000));
    StartRecording("cut");
    ASSERT_TRUE(device.Play(PuckGoalWave, PuckGoalWaveSize));
    QThread::usleep(3000);
    ASSERT_TRUE(device.Play(PaddleHitWave, PaddleHitWaveSize));
    const std::vector<double> knock = wave_match::Upsampled(PaddleHitWave);
    const std::vector<double> goal = wave_match::Upsampled(PuckGoalWave);
    // Whatever of the tune was heard comes first; the knock starts where it ends.
    wave_match::Recording rec = RecordedSound();
    const std::size_t onset = wave_match::NextLoud(rec, 0);
    ASSERT_LT(onset, rec.size()) << "nothing was heard";
    wave_match::Match best;
    for (std::size_t from = onset; from < rec.size();) {
        const wave_match::Match m = wave_match::MatchAt(rec, from, knock);
        if (m.correlation > best.correlation) {
            best = m;
        }
        const std::size_t next = wave_match::NextLoud(rec, from);
        if (next >= rec.size() || next > onset + 44100 / 5) {
            break;
        }
        from = next + 1;
    }
    EXPECT_GE(best.correlation, 0.9) << "the knock is not heard whole";
    std::printf("the knock: correlation %.3f, %.1f ms after the first sound began\n",
                best.correlation, (best.at - std::min(best.at, onset)) / 44.1);
    EXPECT_LT(wave_match::MatchAt(rec, 0, goal).correlation, 0.5) << "the tune was heard whole";
    // The rest of the tune would follow at once: 300 ms after the knock are enough to see.
    const std::size_t after = best.at + knock.size() + 441;
    ASSERT_TRUE(WaitFor([&] {
        rec = wave_match::ReadRecording(recording_);
        return rec.size() > after + 300 * 44;
    }));
    EXPECT_EQ(wave_match::NextLoud(rec, after), rec.size()) << "the tune goes on after the knock";
}

// Sound on but silent: once a sound has played out its stream is closed, so that a quiet game
// holds nothing open on the server.
TEST_F(SoundServerTest, AStreamIsClosedOnceItsSoundHasPlayedOut)
{
    const WaveProbeAnswer one = OneDevice();
    WaveDevice device(FinishedProbe(&one));
    ASSERT_TRUE(device.Play(WallHitWave, WallHitWaveSize));
    EXPECT_TRUE(WaitFor([] { return !SinkInputs().empty(); })) << "no stream was opened";
    EXPECT_TRUE(WaitFor([] { return SinkInputs().empty(); })) << SinkInputs();
}

}  // namespace
}  // namespace qt_test

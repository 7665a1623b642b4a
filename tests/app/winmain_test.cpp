// Start-up and the polling loop: the processor test, the settings read before the window
// exists, a second copy of the program, the quit message while the loop polls, and the loop
// asleep while the match cannot advance or stands at rest.
#include "opponent/opponent.h"
#include "opponent/opponent_internal.h"
#include "settings/settings.h"
#include "tests/app/app_scenario.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Ends the test program, naming what it was doing, when that never ends: a start that blocks on
// its settings file or reads it without end would otherwise hang the whole run. The limit is a
// hang guard only, far beyond a sanitizer build on a loaded machine; time is no verdict here.
class HangGuard {
public:
    explicit HangGuard(std::string what)
        : watcher_([this, what = std::move(what)] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!ended_.wait_for(lock, Limit, [this] { return done_; })) {
                  std::fprintf(stderr, "%s: still running after %lld s\n", what.c_str(),
                               static_cast<long long>(Limit.count()));
                  std::abort();
              }
          })
    {
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
    ~HangGuard()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        ended_.notify_one();
        watcher_.join();
    }

private:
    static constexpr std::chrono::seconds Limit{300};
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread watcher_;  // last: it starts once the rest is there
};

TEST(WinMainTest, FirstStartWithoutSettingsUsesDefaultsAndWritesNothing)
{
    AppScenario app;
    RECT client{};
    std::optional<GameTable> table;
    WindowView view{};
    std::vector<MenuItemView> menu;
    app.At(200, [&] {
        GetClientRect(TestShell().mainWindow, &client);
        table = *MainTable();
        GetWindowView(TestShell().mainWindow, &view);
        menu = GetMenuView(GetMenu(TestShell().mainWindow));
    });
    app.ExitAt(300);

    EXPECT_EQ(app.Run(), 0);

    EXPECT_EQ(client, (RECT{0, 0, 300, 300}));
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->viewAngle, 30);
    EXPECT_EQ(table->viewDistance, 15000000);
    EXPECT_EQ(table->match.pointsToWin, 11);
    EXPECT_EQ(table->match.scores[0], 0);
    EXPECT_EQ(table->match.scores[1], 0);
    EXPECT_EQ(view.title, "Brisk!");
    EXPECT_EQ(view.className, "ZiroveWClass");
    EXPECT_NE(view.icon, nullptr);
    EXPECT_EQ(TestShell().computerOpponent.quickness, 50);
    EXPECT_EQ(TestShell().computerOpponent.aggression, 50);
    EXPECT_EQ(TestShell().sound.on, 0);
    ASSERT_EQ(menu.size(), 3u);
    ASSERT_EQ(menu[1].popup.size(), 5u);
    EXPECT_EQ(menu[1].popup[4].id, IDM_SOUND);
    EXPECT_FALSE(menu[1].popup[4].checked);
    EXPECT_FALSE(menu[1].popup[4].grayed);
    EXPECT_EQ(0, std::memcmp(&TestShell().colorScheme, &DefaultColorScheme,
                             sizeof TestShell().colorScheme));
    EXPECT_TRUE(app.backend.messageBoxes.empty());
    EXPECT_FALSE(app.driver.ConfigFileExists("zirove.ini"));
    AppScenario::ExpectNothingLeft();
}

TEST(WinMainTest, RemembersClientSizeAndOpponentSettings)
{
    struct Case {
        const char* name;
        const char* settings;
        int width, height;
        int quickness, aggression;
    };
    const Case cases[] = {
        {"both sizes", "WindowWidth=420\nWindowHeight=250\n", 420, 250, 50, 50},
        {"width only", "WindowWidth=420\n", 420, 300, 50, 50},
        {"zero height", "WindowWidth=0\nWindowHeight=0\n", 300, 300, 50, 50},
        {"opponent in range", "OppQuickness=1\nOppAggression=100\n", 300, 300, 1, 100},
        {"opponent zero and too big", "OppQuickness=0\nOppAggression=101\n", 300, 300, 50, 50},
        {"opponent text", "OppQuickness=abc\nOppAggression=fast\n", 300, 300, 50, 50},
    };
    for (const Case& c : cases) {
        AppScenario app;
        app.driver.WriteConfigFile("zirove.ini", std::string("[Zirove]\n") + c.settings);
        RECT client{};
        app.At(20, [&] { GetClientRect(TestShell().mainWindow, &client); });
        app.ExitAt(30);
        EXPECT_EQ(app.Run(), 0) << c.name;
        EXPECT_EQ(client, (RECT{0, 0, c.width, c.height})) << c.name;
        EXPECT_EQ(TestShell().computerOpponent.quickness, c.quickness) << c.name;
        EXPECT_EQ(TestShell().computerOpponent.aggression, c.aggression) << c.name;
        // Nothing the program read is written back.
        EXPECT_EQ(app.Settings(), std::string("[Zirove]\n") + c.settings) << c.name;
        SetOppQuickness(&TestShell().computerOpponent, 50);
        SetOppAggression(&TestShell().computerOpponent, 50);
    }
}

TEST(WinMainTest, MaximizeSettingIgnoresSizeAndRestoresToBuiltInSize)
{
    AppScenario app;
    app.driver.WriteConfigFile("zirove.ini",
                               "[Zirove]\nMaximize=1\nWindowWidth=500\nWindowHeight=400\n");
    RECT maximized{};
    RECT restored{};
    app.At(20, [&] { GetClientRect(TestShell().mainWindow, &maximized); });
    app.At(30, [&] { app.backend.Restore(TestShell().mainWindow); });
    app.At(40, [&] { GetClientRect(TestShell().mainWindow, &restored); });
    app.ExitAt(50);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(maximized.right, app.backend.screenWidth);
    EXPECT_EQ(restored, (RECT{0, 0, 300, 300}));
}

// What a hostile or unlucky user may leave as the settings file. Every start must take the
// defaults for what it cannot use, keep what it can, and leave the file as it found it.
TEST(WinMainTest, HostileSettingsFilesStartWithDefaultsAndStayUnchanged)
{
    namespace fs = std::filesystem;
    struct Case {
        std::string name;
        std::function<void(const std::string& path)> make;  // null: write content
        std::string content;
        int width, height, points;
    };
    auto ini = [](const std::string& keys) { return "[Zirove]\n" + keys; };
    std::vector<Case> cases = {
        {"FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "", 300, 300,
         11},
        {"link to /dev/zero",
         [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); }, "", 300, 300,
         11},
        {"directory", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }, "", 300,
         300, 11},
        {"quoted values", nullptr,
         ini("WindowWidth=\"420\"\nWindowHeight='250'\nPointsToWin=\"5\"\n"), 420, 250, 5},
    };
    // 50 MB of comment lines after the keys: read as usual.
    std::string big = ini("WindowWidth=420\nWindowHeight=250\nPointsToWin=5\n");
    const std::string filler = "; " + std::string(97, '-') + "\n";
    while (big.size() < 50u << 20) {
        big += filler;
    }
    cases.push_back({"50 MB file", nullptr, big, 420, 250, 5});
    std::string garbage(1 << 16, '\0');
    std::mt19937 random(15);
    for (char& c : garbage) {
        c = static_cast<char>(random());
    }
    cases.push_back({"binary garbage", nullptr, garbage, 300, 300, 11});
    // Sizes outside 1..32767, wrapped ones included, give the built-in size.
    for (const char* size :
         {"-5", "32768", "40000", "99999", "2147483647", "2147483648", "4294967295", "4294967296",
          "4294967297", "4294967716", "99999999999999999999"}) {
        cases.push_back({std::string("size ") + size, nullptr,
                         ini(std::string("WindowWidth=") + size + "\nWindowHeight=" + size + "\n"),
                         300, 300, 11});
    }
    // PointsToWin is read as 32 bits and capped at the largest 16-bit count.
    const std::pair<const char*, int> points[] = {
        {"32767", 32767},      {"32768", 32767},  {"100000", 32767}, {"2147483648", 32767},
        {"4294967295", 32767}, {"4294967301", 5}, {"0", 0},          {"-3", 0}};
    for (const auto& [text, expected] : points) {
        cases.push_back({std::string("PointsToWin ") + text, nullptr,
                         ini(std::string("PointsToWin=") + text + "\n"), 300, 300, expected});
    }

    for (const Case& c : cases) {
        AppScenario app;
        const std::string path = app.driver.ConfigPath("zirove.ini");
        if (c.make) {
            fs::create_directories(fs::path(path).parent_path());
            c.make(path);
        } else {
            app.driver.WriteConfigFile("zirove.ini", c.content);
        }
        struct stat before;
        ASSERT_EQ(lstat(path.c_str(), &before), 0) << c.name;
        RECT client{};
        int pointsToWin = -1;
        app.At(20, [&] {
            GetClientRect(TestShell().mainWindow, &client);
            pointsToWin = MainTable()->match.pointsToWin;
        });
        app.ExitAt(30);
        {
            const HangGuard guard("the start with the settings file \"" + c.name + "\"");
            EXPECT_EQ(app.Run(), 0) << c.name;
        }

        EXPECT_EQ(client, (RECT{0, 0, c.width, c.height})) << c.name;
        EXPECT_EQ(pointsToWin, c.points) << c.name;
        EXPECT_TRUE(app.backend.messageBoxes.empty()) << c.name;
        struct stat after;
        ASSERT_EQ(lstat(path.c_str(), &after), 0) << c.name;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
        if (!c.make) {
            EXPECT_TRUE(app.Settings() == c.content) << c.name;
        }
    }
}

TEST(WinMainTest, RefusesA286)
{
    AppScenario app;
    app.backend.winFlags = WF_PMODE | WF_CPU286;
    EXPECT_EQ(app.Run(), 1);
    ASSERT_EQ(app.backend.messageBoxes.size(), 1u);
    EXPECT_EQ(app.backend.messageBoxes[0].text, "This program requires a 386 or better CPU.");
    EXPECT_EQ(app.backend.messageBoxes[0].owner, nullptr);
    EXPECT_EQ(app.backend.messageBoxes[0].type, MB_OK);
    EXPECT_EQ(GetPlatformCounts().windows, 0);
    // Nothing was registered: the class name is still free.
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "ZiroveWClass";
    EXPECT_TRUE(RegisterClass(&wc));
}

TEST(WinMainTest, ASecondCopyUsesTheFirstCopysClassesAndSkipsTheProcessorTest)
{
    AppScenario app;
    app.ExitAt(20);
    EXPECT_EQ(app.Run(), 0);

    // The second copy would be refused on a 286 if it tested the processor.
    app.backend.winFlags = WF_PMODE | WF_CPU286;
    app.driver.WriteConfigFile("zirove.ini", "[Zirove]\nWindowWidth=320\n");
    RECT client{};
    app.At(app.backend.now + 20, [&] { GetClientRect(TestShell().mainWindow, &client); });
    app.ExitAt(app.backend.now + 30);
    EXPECT_EQ(app.Run(FakeInstance(1)), 0);
    EXPECT_TRUE(app.backend.messageBoxes.empty());
    EXPECT_EQ(client.right, 320);
    AppScenario::ExpectNothingLeft();
}

// No message, but the exit code tells a script or a launcher that the start failed.
TEST(WinMainTest, EndsQuietlyWhenNoWindowCanBeMade)
{
    // A second copy without a first finds no class.
    AppScenario second;
    EXPECT_EQ(second.Run(FakeInstance(1)), 1);
    EXPECT_TRUE(second.backend.messageBoxes.empty());
    EXPECT_EQ(GetPlatformCounts().windows, 0);

    // A first copy whose class is already taken fails to register it.
    AppScenario first;
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "ZiroveWClass";
    ASSERT_TRUE(RegisterClass(&wc));
    EXPECT_EQ(first.Run(), 1);
    EXPECT_TRUE(first.backend.messageBoxes.empty());
    EXPECT_EQ(GetPlatformCounts().windows, 0);
}

TEST(WinMainTest, QuitMessageWhilePollingEndsAtOnce)
{
    AppScenario app;
    app.At(100, [] { AppScenario::PlacePuck(0, 0, 45, 2000); });
    Body puckAtQuit{};
    app.At(203, [&] {
        puckAtQuit = MainTable()->match.puck;
        PostQuitMessage(7);
    });
    EXPECT_EQ(app.Run(), 7);
    EXPECT_NE(puckAtQuit.y, 0);  // the puck was in play
    // No tick ran after the quit message: the puck is where it was and no later tick counted.
    ASSERT_NE(MainTable(), nullptr);
    EXPECT_EQ(MainTable()->match.puck.x, puckAtQuit.x);
    EXPECT_EQ(MainTable()->match.puck.y, puckAtQuit.y);
    EXPECT_LE(MainTable()->match.lastTickTime, 203u);
    EXPECT_EQ(TestShell().gameRunning, 1);
    // The window still stands; closing it now releases everything.
    DestroyWindow(TestShell().mainWindow);
    AppScenario::ExpectNothingLeft();
}

// While the match cannot advance the loop sleeps until the user acts: ten seconds of a menu,
// a minimised window or a dialog cost one wait and no tick; afterwards ticks resume with the
// 5 ms step, not the ten seconds.
TEST(WinMainTest, LoopSleepsWhileTheMatchCannotAdvanceAndResumesWithoutAJump)
{
    struct Case {
        const char* name;
        std::function<void(AppScenario&)> enter;
        std::function<void(AppScenario&)> leave;
    };
    const Case cases[] = {
        {"menu", [](AppScenario& app) { app.driver.OpenMenu(TestShell().mainWindow); },
         [](AppScenario& app) { app.driver.CloseMenu(TestShell().mainWindow); }},
        // The restored window waits for the player, who resumes with P.
        {"minimised", [](AppScenario& app) { app.backend.Minimize(TestShell().mainWindow); },
         [](AppScenario& app) {
             app.backend.Restore(TestShell().mainWindow);
             app.driver.PressKey(TestShell().mainWindow, 'P');
         }},
        {"dialog",
         [](AppScenario& app) { app.driver.ChooseMenuItem(TestShell().mainWindow, IDM_OPPONENT); },
         [](AppScenario& app) { InputKey(app.backend.dialogsShown.back(), VK_ESCAPE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppScenario app;
        app.At(100, [] { AppScenario::PlacePuck(0, -2000000, 90, 400); });
        app.At(200, [&] { c.enter(app); });
        int waitsAsleep = 0;
        DWORD tickBefore = 0;
        DWORD tickAsleep = 0;
        std::int32_t yAsleep = 0;
        // Looked at just before the user acts again; this action is what ends the one wait.
        app.At(10200, [&] {
            waitsAsleep = app.backend.waits;
            tickAsleep = MainTable()->match.lastTickTime;
            yAsleep = MainTable()->match.puck.y;
            c.leave(app);
        });
        app.At(210, [&] {
            tickBefore = MainTable()->match.lastTickTime;
            app.backend.waits = 0;
        });
        std::vector<std::pair<DWORD, std::int32_t>> after;  // accepted ticks: interval, puck y
        app.Every(10201, 1, [&] {
            const Match& t = MainTable()->match;
            if (t.lastTickTime > 10200 && (after.empty() || t.lastTickTime != after.back().first)) {
                after.emplace_back(t.lastTickTime, t.puck.y);
                EXPECT_EQ(t.tickElapsedMs, 5) << "at " << t.lastTickTime;
            }
            return app.backend.now < 10300;
        });
        app.ExitAt(10400);
        EXPECT_EQ(app.Run(), 0);

        EXPECT_EQ(waitsAsleep, 1);  // the scripted action at 210, then nothing until 10,200
        EXPECT_EQ(tickAsleep, tickBefore);
        ASSERT_GE(after.size(), 15u);
        EXPECT_LE(after.front().first, 10206u);
        EXPECT_LE(after.front().second - yAsleep, 5 * 400);
    }
}

// With the puck and both paddles at rest and the opponent waiting, a tick would change nothing:
// the loop sleeps until the user acts, and the first move plays at once, one step long.
TEST(WinMainTest, LoopSleepsWhileTheMatchStandsAtRestAndTheFirstMovePlaysAtOnce)
{
    AppScenario app;
    app.At(50, [&] { app.driver.Click(TestShell().mainWindow, 150, 150); });
    // Time for the opponent to settle, whatever an earlier match left it doing.
    DWORD tickSettled = 0;
    Body paddleAsleep{};
    app.At(2000, [&] {
        tickSettled = MainTable()->match.lastTickTime;
        app.backend.waits = 0;
    });
    int waitsAsleep = 0;
    DWORD tickAsleep = 0;
    std::uint32_t randomAsleep = 0;
    app.At(12000, [&] {
        waitsAsleep = app.backend.waits;
        tickAsleep = MainTable()->match.lastTickTime;
        paddleAsleep = MainTable()->match.playerPaddle;
        randomAsleep = TestShell().computerOpponent.randomState;
        app.driver.MoveMouse(TestShell().mainWindow, 150, 140);
    });
    std::optional<Match> firstTick;
    app.Every(12000, 1, [&] {
        if (MainTable()->match.lastTickTime >= 12000) {
            firstTick = MainTable()->match;
            return false;
        }
        return true;
    });
    app.ExitAt(12100);
    EXPECT_EQ(app.Run(), 0);

    EXPECT_EQ(waitsAsleep, 1);  // the scripted look at 2,000, then nothing until 12,000
    EXPECT_EQ(tickAsleep, tickSettled);
    EXPECT_EQ(randomAsleep, TestShell().computerOpponent.randomState);
    ASSERT_TRUE(firstTick.has_value());
    EXPECT_EQ(firstTick->lastTickTime, 12000u);  // at once
    EXPECT_EQ(firstTick->tickElapsedMs, 5);
    EXPECT_EQ(firstTick->playerPaddle.y, paddleAsleep.y + 10 * MouseScale);
}

// A puck at rest in the computer's half is no rest: the opponent goes for it, tick by tick.
TEST(WinMainTest, APuckAtRestInTheComputersHalfKeepsTheTicksComing)
{
    AppScenario app;
    Body computerBefore{};
    app.At(100, [&] {
        computerBefore = MainTable()->match.computerPaddle;
        AppScenario::PlacePuck(0, 2000000, 0, 0);
    });
    DWORD tickLater = 0;
    Body computerLater{};
    app.At(1500, [&] {
        tickLater = MainTable()->match.lastTickTime;
        computerLater = MainTable()->match.computerPaddle;
    });
    app.ExitAt(1510);
    EXPECT_EQ(app.Run(), 0);

    EXPECT_GE(tickLater, 1495u);
    EXPECT_NE(computerLater.y, computerBefore.y);
}

}  // namespace

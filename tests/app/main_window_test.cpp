// The main window: rebuilding the table for a new size and what that writes, failed builds,
// pausing for menus and boxes, New and Exit, and a clean end.
#include "settings/settings.h"
#include "tests/app/app_scenario.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Positions of keys in the settings text, to check the order they were written in.
std::size_t Where(const std::string& text, const std::string& line)
{
    // A line that is absent gives npos, the largest size_t, so it compares as later than a line
    // that was found. The last line in a chain of comparisons therefore needs its own check
    // against npos.
    return text.find(line);
}

// Counts the times a file of a directory was replaced by renaming another onto it.
class ReplacementCounter {
public:
    // The watch collects events from here on, so the counter has to be built before the run whose
    // writes it counts.
    explicit ReplacementCounter(const std::string& dir)
    {
        // inotify can watch only a path that exists, and the settings folder may not have been
        // made yet when a test begins.
        std::filesystem::create_directories(dir);
        // Non-blocking, because Count reads until the queue is empty; a blocking descriptor would
        // hang the test at that last read.
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        EXPECT_GE(fd_, 0);
        EXPECT_GE(inotify_add_watch(fd_, dir.c_str(), IN_MOVED_FROM | IN_MOVED_TO), 0);
    }
    // Closing the descriptor drops its watch too. A copy would close the same descriptor a second
    // time, so copying is ruled out below.
    ~ReplacementCounter() { close(fd_); }
    ReplacementCounter(const ReplacementCounter&) = delete;
    ReplacementCounter& operator=(const ReplacementCounter&) = delete;

    // Drains the events queued since the last call and adds the matches to count_, so the result
    // is the total since construction, not the number since the previous call.
    int Count(const std::string& name)
    {
        // The records are read in place through a cast, so the bytes need the alignment of
        // inotify_event.
        alignas(inotify_event) char buffer[65536];
        for (;;) {
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            // With nothing left in the queue, read returns -1 (EAGAIN) on this non-blocking
            // descriptor; that is the normal way out.
            if (n <= 0) {
                return count_;
            }
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // The name is present only when len is not zero. It is padded with null bytes, and
                // the comparison stops at the first of them. The old name of a renamed file
                // arrives as IN_MOVED_FROM and is passed over.
                if ((event->mask & IN_MOVED_TO) && event->len > 0 && name == event->name) {
                    ++count_;
                }
                // Records differ in length: len covers the name with its padding, so header plus
                // len leads to the next record.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int fd_ = -1;
    int count_ = 0;
};

// With no write shortly before it, a size goes to the file inside the resize call. Exit then finds
// nothing waiting and the count stays at one; a replacement for each key would make it three.
TEST(MainWindowTest, OneResizeIsOneReplacementWithAllItsKeys)
{
    AppScenario app;
    ReplacementCounter replacements(app.backend.configDirectory);
    std::string atOnce;
    app.At(100, [&] {
        app.backend.ResizeClient(TestShell().mainWindow, 400, 350);
        // Read in the same callback as the resize, before the loop runs again, so a delayed write
        // would show up here as missing text.
        atOnce = app.Settings();
    });
    app.ExitAt(500);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(atOnce, "[Zirove]\nMaximize=0\nWindowWidth=400\nWindowHeight=350\n");
    EXPECT_EQ(replacements.Count("zirove.ini"), 1);
}

// A user dragging the window's edge: 100 sizes in 2 seconds.
TEST(MainWindowTest, ALiveResizeReplacesTheFileAtMostEveryQuarterSecond)
{
    AppScenario app;
    ReplacementCounter replacements(app.backend.configDirectory);
    // Sizes 0 to 99 arrive at 100, 120 and so on up to 2080 ms, with widths 400 to 499 and heights
    // 300 to 399, so a width found in the file tells when it was set.
    constexpr DWORD start = 100;
    for (int i = 0; i < 100; ++i) {
        app.At(start + 20 * i,
               [&app, i] { app.backend.ResizeClient(TestShell().mainWindow, 400 + i, 300 + i); });
    }
    const DWORD lastResize = start + 20 * 99;
    std::string duringDrag;
    // 1110 ms lies between the sizes sent at 1100 (width 450) and 1120 (width 451), so no resize
    // shares this moment with the reading.
    constexpr DWORD midway = start + 1010;
    app.At(midway, [&] { duringDrag = app.Settings(); });
    std::string soonAfter;
    // The last size has had one full interval by now, and exit is still far off, so a write made
    // by the exit cannot be what is seen here.
    app.At(lastResize + SizeWriteIntervalMs, [&] { soonAfter = app.Settings(); });
    int replacedBeforeExit = 0;
    // The exit is scheduled for the same moment, so the count is taken in a callback registered
    // before it; a write made by the exit would otherwise be counted as part of the drag.
    app.At(lastResize + 1000, [&] { replacedBeforeExit = replacements.Count("zirove.ini"); });
    app.ExitAt(lastResize + 1000);
    EXPECT_EQ(app.Run(), 0);

    // The drag lasts 1980 ms. At one write every 250 ms that is one at its start and about eight
    // more, nine together; the limits allow one more or one less.
    EXPECT_LE(replacedBeforeExit, 10);
    EXPECT_GE(replacedBeforeExit, 8);  // written all along the drag, not only at its end
    // The size on disk in the middle of the drag is at most a quarter second old.
    EXPECT_NE(duringDrag.find("WindowWidth=4"), std::string::npos);
    // 12 is the length of "WindowWidth=", so atoi starts at the first digit and stops at the end
    // of the line.
    const int widthMidway = std::atoi(duringDrag.c_str() + duringDrag.find("WindowWidth=") + 12);
    // With an interval of 250 ms this is (1110 - 250 - 100) / 20 = 38, so the file must hold at
    // least width 438, the size sent at 860 ms.
    EXPECT_GE(widthMidway, 400 + static_cast<int>(midway - SizeWriteIntervalMs - start) / 20)
        << duringDrag;
    EXPECT_EQ(soonAfter, "[Zirove]\nMaximize=0\nWindowWidth=499\nWindowHeight=399\n");
    // Exit changes nothing once the last size is on disk.
    EXPECT_EQ(app.Settings(), soonAfter);
}

// The write at 100 starts an interval, so the size of 120 and the maximising of 130 have to wait,
// and the exit at 140 comes before they are due. The file must still show the first size just
// before that exit.
TEST(MainWindowTest, AWaitingSizeIsWrittenBeforeTheProgramEnds)
{
    AppScenario app;
    ReplacementCounter replacements(app.backend.configDirectory);
    app.At(100, [&] { app.backend.ResizeClient(TestShell().mainWindow, 400, 350); });
    app.At(120, [&] { app.backend.ResizeClient(TestShell().mainWindow, 500, 420); });
    // Maximised while that size still waits: both reach the file, in one replacement.
    app.At(130, [&] { app.backend.Maximize(TestShell().mainWindow); });
    std::string waiting;
    app.At(140, [&] { waiting = app.Settings(); });
    app.ExitAt(140);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(waiting, "[Zirove]\nMaximize=0\nWindowWidth=400\nWindowHeight=350\n");
    // The size beside Maximize=1 is the one the window had before it was maximised, not the size
    // of the maximised window.
    EXPECT_EQ(app.Settings(), "[Zirove]\nMaximize=1\nWindowWidth=500\nWindowHeight=420\n");
    // One replacement at 100 for 400 by 350, and one at the exit for the second size and the
    // maximised state together.
    EXPECT_EQ(replacements.Count("zirove.ini"), 2);
}

// The loop sleeps without ticks while the match stands still, but not past a waiting size.
TEST(MainWindowTest, AWaitingSizeIsWrittenOnTimeWhileTheMatchIsPaused)
{
    AppScenario app;
    app.At(100, [&] { app.backend.ResizeClient(TestShell().mainWindow, 400, 350); });
    app.At(120, [&] { app.backend.ResizeClient(TestShell().mainWindow, 500, 420); });
    // Pausing takes away the ticks that would otherwise wake the loop, so the waiting size itself
    // has to limit how long it sleeps.
    app.At(130, [&] { app.driver.PressKey(TestShell().mainWindow, 'P'); });
    std::string late;
    // The reading leaves 50 ms of slack after a full interval from the second size. The exit at
    // 1000 is much later, so its write cannot satisfy the check.
    app.At(120 + SizeWriteIntervalMs + 50, [&] { late = app.Settings(); });
    app.ExitAt(1000);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(late, "[Zirove]\nMaximize=0\nWindowWidth=500\nWindowHeight=420\n");
}

// A write that fails is told once, after the action that caused it; the game goes on.
TEST(MainWindowTest, TheFirstFailedWriteIsToldOnce)
{
    struct Case {
        const char* name;
        // Takes the path by reference because one case changes the path itself, by clearing it,
        // and not what is on disk.
        std::function<void(std::string& dir)> spoil;
        std::string reason;
    };
    const Case cases[] = {
        {"a file where the folder should be", [](std::string& dir) { std::ofstream(dir) << "x"; },
         "Not a directory"},
        {"a directory as the settings file",
         [](std::string& dir) { std::filesystem::create_directories(dir + "/zirove.ini"); },
         "zirove.ini is not a regular file"},
        {"a read-only settings file",
         [](std::string& dir) {
             std::filesystem::create_directories(dir);
             std::ofstream(dir + "/zirove.ini") << "[Zirove]\n";
             // The folder stays writable, so a rename onto this file could still succeed; the
             // refusal expected here rests on the mode of the file itself.
             chmod((dir + "/zirove.ini").c_str(), 0444);
         },
         "zirove.ini is read-only"},
        {"no settings folder", [](std::string& dir) { dir.clear(); },
         "no settings folder: neither XDG_CONFIG_HOME nor HOME is set"},
    };
    for (const Case& c : cases) {
        AppScenario app;
        // Spoiling comes before the path is copied: the last case empties it, and the expected
        // text is built from what is left.
        c.spoil(app.backend.configDirectory);
        const std::string dir = app.backend.configDirectory;
        // -1 means that no box came up, as distinct from sound off (0) and on (1).
        int soundWhenTold = -1;
        HWND owner = nullptr;
        // Runs while the box is up. The sound is switched again at 200, so a reading after the run
        // could not tell whether the first command had been carried out when the box appeared.
        app.backend.onMessageBox = [&](const HeadlessBackend::MessageBoxCall& box) {
            soundWhenTold = TestShell().sound.on;
            owner = TestShell().mainWindow;
            EXPECT_EQ(box.owner, TestShell().mainWindow);
        };
        app.At(50, [] { AppScenario::PlacePuck(0, -2000000, 90, 400); });  // ticks to watch
        app.ChooseAt(100, IDM_SOUND);
        std::uint32_t tickAfterBox = 0;
        app.At(150, [&] { tickAfterBox = MainTable()->match.lastTickTime; });
        // Two more writes that fail, one for a menu setting and one for a size. The single box
        // expected below shows that they stay silent.
        app.ChooseAt(200, IDM_SOUND);
        app.At(300, [&] { app.backend.ResizeClient(TestShell().mainWindow, 400, 350); });
        app.ExitAt(400);
        EXPECT_EQ(app.Run(), 0) << c.name;

        ASSERT_EQ(app.backend.messageBoxes.size(), 1u) << c.name;
        const HeadlessBackend::MessageBoxCall& box = app.backend.messageBoxes[0];
        // Without a folder there is no place to name, so the " in ..." part drops out and the
        // colon follows "settings" directly.
        const std::string where = dir.empty() ? "" : " in " + dir;
        EXPECT_EQ(box.text, "Brisk can't save its settings" + where + ": " + c.reason + ".")
            << c.name;
        EXPECT_EQ(box.caption, "Brisk!") << c.name;
        EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONEXCLAMATION)) << c.name;
        EXPECT_EQ(soundWhenTold, 1) << c.name;  // after the menu command was carried out
        EXPECT_NE(owner, nullptr) << c.name;
        EXPECT_GT(tickAfterBox, 100u) << c.name;  // the game went on
    }
}

TEST(MainWindowTest, ResizeDuringAMatchKeepsScoresAndBodiesAndWritesTheSize)
{
    AppScenario app;
    GameTable* before = nullptr;
    // These are copies, since the resize replaces the table that the bodies live in. The old
    // table's pointer is kept for comparing addresses and is not followed after the resize.
    Body bodies[3]{};
    std::uint32_t lastTick = 0;
    app.At(100, [] { AppScenario::PlacePuck(600000, -2000000, 60, 700); });
    app.At(300, [&] {
        GameTable* t = MainTable();
        t->match.scores[0] = 3;
        t->match.scores[1] = 5;
        before = t;
        lastTick = t->match.lastTickTime;
        bodies[0] = t->match.puck;
        bodies[1] = t->match.playerPaddle;
        bodies[2] = t->match.computerPaddle;
        // The rebuild takes place inside this call, so the new table can be compared with the
        // values saved above without a tick in between.
        app.backend.ResizeClient(TestShell().mainWindow, 400, 350);
        // Checked at once, before another tick moves anything.
        GameTable* now = MainTable();
        EXPECT_NE(now, before);
        EXPECT_EQ(now->frameSurface->width, 400);
        EXPECT_EQ(now->frameSurface->height, 350);
        EXPECT_EQ(now->match.scores[0], 3);
        EXPECT_EQ(now->match.scores[1], 5);
        EXPECT_EQ(now->match.matchState, 0);
        EXPECT_EQ(now->match.lastTickTime, lastTick);
        const Body* after[3] = {&now->match.puck, &now->match.playerPaddle,
                                &now->match.computerPaddle};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(after[i]->x, bodies[i].x) << "body " << i;
            EXPECT_EQ(after[i]->y, bodies[i].y) << "body " << i;
            EXPECT_EQ(after[i]->speed, bodies[i].speed) << "body " << i;
            // The new frame does not show the bodies yet; the flag makes the next tick draw them
            // even where they have not moved.
            EXPECT_EQ(after[i]->redraw, 1) << "body " << i;
        }
        EXPECT_EQ(now->window, TestShell().mainWindow);
        // The user's resize of a match in play waits for him.
        EXPECT_EQ(MatchPaused(TestShell()), 1);
        // Resumes the match. Left paused, it would have no tick by 320 and the redraw flags would
        // still be set.
        app.driver.PressKey(TestShell().mainWindow, 'P');
    });
    // The next tick draws all three bodies on the new frame.
    app.At(320, [&] {
        const GameTable* t = MainTable();
        EXPECT_EQ(
            t->match.puck.redraw + t->match.playerPaddle.redraw + t->match.computerPaddle.redraw,
            0);
        // The paddle's colour at the paddle's own position shows that drawing took place, and not
        // just that the flag was cleared.
        EXPECT_EQ(PixelAt(app.driver, t->match.playerPaddle.x, t->match.playerPaddle.y, 0),
                  TestShell().colorScheme.paddleColor);
    });
    app.ExitAt(400);
    EXPECT_EQ(app.Run(), 0);
    const std::string settings = app.Settings();
    EXPECT_LT(Where(settings, "Maximize=0"), Where(settings, "WindowWidth=400"));
    EXPECT_LT(Where(settings, "WindowWidth=400"), Where(settings, "WindowHeight=350"));
    EXPECT_NE(Where(settings, "WindowHeight=350"), std::string::npos);
}

// "PointsToWin" is read at every build of the main table: an edit of the file while the program
// runs counts from the next resize.
TEST(MainWindowTest, PointsToWinIsReadAtEveryBuild)
{
    AppScenario app;
    // Written before Run, so the first build of the table already finds it.
    app.driver.WriteConfigFile("zirove.ini", "[Zirove]\nPointsToWin=5\n");
    int atStart = -1;
    int afterEdit = -1;
    int afterResize = -1;
    app.At(20, [&] {
        atStart = MainTable()->match.pointsToWin;
        app.driver.WriteConfigFile("zirove.ini", "[Zirove]\nPointsToWin=7\n");
    });
    app.At(40, [&] {
        // A match keeps the number it was built with: the file says 7 by now, yet this still reads
        // 5. The resize on the next line is what brings in the 7.
        afterEdit = MainTable()->match.pointsToWin;
        app.backend.ResizeClient(TestShell().mainWindow, 400, 320);
        afterResize = MainTable()->match.pointsToWin;
    });
    app.ExitAt(60);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(atStart, 5);
    EXPECT_EQ(afterEdit, 5);
    EXPECT_EQ(afterResize, 7);
}

TEST(MainWindowTest, TableAngleIsKeptWithinZeroToNinety)
{
    struct Case {
        const char* value;
        int angle;
    };
    // Both limits, a value just past the upper one and values far outside: 91 and 400 become 90,
    // -20 becomes 0, while 0, 45 and 90 pass unchanged.
    const Case cases[] = {{"45", 45}, {"0", 0}, {"90", 90}, {"91", 90}, {"400", 90}, {"-20", 0}};
    for (const Case& c : cases) {
        AppScenario app;
        app.driver.WriteConfigFile("zirove.ini",
                                   std::string("[Zirove]\nTableAngle=") + c.value + "\n");
        int built = -1;
        int rebuilt = -1;
        app.At(20, [&] {
            built = MainTable()->viewAngle;
            // The window opens at 300 by 300, so a width of 310 is a real change and causes a
            // rebuild, which must keep the angle within the same limits.
            app.backend.ResizeClient(TestShell().mainWindow, 310, 300);
            rebuilt = MainTable()->viewAngle;
        });
        app.ExitAt(30);
        EXPECT_EQ(app.Run(), 0) << c.value;
        EXPECT_EQ(built, c.angle) << c.value;
        EXPECT_EQ(rebuilt, c.angle) << c.value;
        // The shell, too, holds the limited angle and not the number from the file: for "400" it
        // holds 90.
        EXPECT_EQ(TestShell().tableAngle, c.angle) << c.value;
    }
}

TEST(MainWindowTest, MaximiseWritesOnlyMaximizeAndRestoreWritesTheSize)
{
    AppScenario app;
    std::string afterMaximize;
    int widthMaximized = 0;
    app.At(50, [&] { app.backend.Maximize(TestShell().mainWindow); });
    app.At(60, [&] {
        // Read before the restore at 70, which sets the flag back and brings the size keys in.
        afterMaximize = app.Settings();
        widthMaximized = MainTable()->frameSurface->width;
    });
    app.At(70, [&] { app.backend.Restore(TestShell().mainWindow); });
    app.ExitAt(80);
    EXPECT_EQ(app.Run(), 0);
    // The table was rebuilt at the full width of the screen, though that width is kept out of the
    // file.
    EXPECT_EQ(widthMaximized, app.backend.screenWidth);
    EXPECT_NE(afterMaximize.find("Maximize=1"), std::string::npos);
    EXPECT_EQ(afterMaximize.find("WindowWidth"), std::string::npos);
    EXPECT_EQ(afterMaximize.find("WindowHeight"), std::string::npos);
    // Read after the run, so a write that was held back after the one at 50 and made at the exit
    // is included.
    const std::string settings = app.Settings();
    EXPECT_NE(settings.find("Maximize=0"), std::string::npos);
    EXPECT_NE(settings.find("WindowWidth=300"), std::string::npos);
    EXPECT_NE(settings.find("WindowHeight=300"), std::string::npos);
}

// The table's address is the evidence: a rebuild puts another table in place, so an unchanged
// pointer means that nothing was built. The zero sizes go straight to InputResize and not through
// the backend's ResizeClient.
TEST(MainWindowTest, MinimiseAndRestoreAndZeroSizesBuildNothingAndWriteNothing)
{
    struct Case {
        const char* name;
        std::function<void(HeadlessBackend&)> change;
    };
    const Case cases[] = {
        {"minimise", [](HeadlessBackend& b) { b.Minimize(TestShell().mainWindow); }},
        // A window manager that does not keep to the smallest size.
        {"zero width",
         [](HeadlessBackend&) { InputResize(TestShell().mainWindow, 0, 300, SIZE_RESTORED); }},
        {"zero height",
         [](HeadlessBackend&) { InputResize(TestShell().mainWindow, 300, 0, SIZE_RESTORED); }},
    };
    for (const Case& c : cases) {
        AppScenario app;
        GameTable* before = nullptr;
        GameTable* during = nullptr;
        GameTable* after = nullptr;
        app.At(50, [&] {
            before = MainTable();
            c.change(app.backend);
        });
        // Taken before the restore at 70, which may bring a usable size again. The zero-size cases
        // therefore make no claim about the table after it.
        app.At(60, [&] { during = MainTable(); });
        app.At(70, [&] { app.backend.Restore(TestShell().mainWindow); });
        app.At(80, [&] { after = MainTable(); });
        app.ExitAt(90);
        EXPECT_EQ(app.Run(), 0) << c.name;
        EXPECT_EQ(during, before) << c.name;
        EXPECT_TRUE(app.backend.messageBoxes.empty()) << c.name;
        if (std::string(c.name) == "minimise") {
            // The restore finds the size unchanged.
            EXPECT_EQ(after, before) << c.name;
            // No file exists even after the exit, so minimising, restoring and ending the program
            // wrote nothing between them.
            EXPECT_FALSE(app.driver.ConfigFileExists("zirove.ini")) << c.name;
        } else {
            // In these cases the restore may write a size; what is ruled out is a zero in it.
            EXPECT_EQ(app.Settings().find("WindowWidth=0"), std::string::npos) << c.name;
            EXPECT_EQ(app.Settings().find("WindowHeight=0"), std::string::npos) << c.name;
        }
        AppScenario::ExpectNothingLeft();
    }
}

TEST(MainWindowTest, FailedRebuildKeepsTheOldTableAndWritesNothing)
{
    AppScenario app;
    GameTable* before = nullptr;
    GameTable* afterFailure = nullptr;
    std::int16_t recordedWidth = 0;
    app.At(50, [&] {
        before = MainTable();
        // 0 makes the first bitmap fail, 1 lets one through and fails the second, and -1 turns
        // failing off. It is turned off straight after the resize so that bitmaps made later are
        // not affected.
        SetBitmapFailureAfter(0);
        app.backend.ResizeClient(TestShell().mainWindow, 500, 400);
        SetBitmapFailureAfter(-1);
        afterFailure = MainTable();
        recordedWidth = TestShell().clientWidth;
    });
    // "unread" differs from the empty text expected below, so a callback that did not run cannot
    // pass for a file without settings.
    std::string settingsAfterFailure = "unread";
    app.At(60, [&] { settingsAfterFailure = app.Settings(); });
    // The second bitmap (the background) failing leaves a usable table.
    app.At(70, [&] {
        SetBitmapFailureAfter(1);
        app.backend.ResizeClient(TestShell().mainWindow, 450, 380);
        SetBitmapFailureAfter(-1);
    });
    app.ExitAt(80);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(afterFailure, before);
    // The shell records the window's real width, 500, although the table keeps its earlier size.
    EXPECT_EQ(recordedWidth, 500);
    EXPECT_EQ(settingsAfterFailure, "");
    // One box for two failures: the second resize still ends with a table, so the user is told
    // nothing and the width of 450 is written.
    ASSERT_EQ(app.backend.messageBoxes.size(), 1u);
    EXPECT_EQ(app.backend.messageBoxes[0].text, "Not enough memory for a table this big.");
    EXPECT_EQ(app.backend.messageBoxes[0].type, MB_ICONEXCLAMATION);
    EXPECT_NE(app.Settings().find("WindowWidth=450"), std::string::npos);
    AppScenario::ExpectNothingLeft();
}

TEST(MainWindowTest, FailedFirstTableEndsTheProgram)
{
    AppScenario app;
    // Set before Run, because the first table is built while the program starts.
    SetBitmapFailureAfter(0);
    const int code = app.Run();
    // Turned off before the checks: a failing ASSERT leaves the test at once, and the setting
    // would carry over into later tests.
    SetBitmapFailureAfter(-1);
    // No exit is scheduled here. The program ends by itself, and 1 sets this end apart from the 0
    // of a normal one.
    EXPECT_EQ(code, 1);
    ASSERT_EQ(app.backend.messageBoxes.size(), 1u);
    EXPECT_EQ(app.backend.messageBoxes[0].text, "Not enough memory to run BRISK!");
    EXPECT_EQ(app.backend.messageBoxes[0].caption, "Brisk!");
    EXPECT_EQ(app.backend.messageBoxes[0].type, MB_ICONEXCLAMATION);
    EXPECT_EQ(TestShell().gameRunning, 0);
    AppScenario::ExpectNothingLeft();
}

TEST(MainWindowTest, OpenMenuStopsTimeAndItsCloseResumesWithoutAJump)
{
    AppScenario app;
    app.At(100, [] { AppScenario::PlacePuck(-1000000, -2000000, 80, 500); });
    Body atOpen{};
    bool movedWhileOpen = false;
    app.At(200, [&] {
        app.driver.OpenMenu(TestShell().mainWindow);
        // Taken after the menu has opened, so this is the position that must hold for as long as
        // the menu stays open.
        atOpen = MainTable()->match.puck;
    });
    app.Every(201, 1, [&] {
        const Body& p = MainTable()->match.puck;
        // Sampled every millisecond while the menu is open; one comparison at the end would miss a
        // puck that moved and came back.
        movedWhileOpen = movedWhileOpen || p.x != atOpen.x || p.y != atOpen.y;
        return app.backend.now < 700;
    });
    app.At(700, [&] { app.driver.CloseMenu(TestShell().mainWindow); });
    int longestTick = 0;
    std::int32_t longestStep = 0;
    std::int32_t lastY = 0;
    // From the close on: the resume stores the paused interval without moving anything, and
    // every tick after it measures from the close.
    app.Every(700, 1, [&] {
        const GameTable* t = MainTable();
        // The first sample, at 700, has no earlier position to be measured against and just sets
        // lastY.
        if (app.backend.now > 700) {
            longestStep = std::max(longestStep, t->match.puck.y - lastY);
        }
        if (t->match.lastTickTime > 700) {
            longestTick = std::max<int>(longestTick, t->match.tickElapsedMs);
        }
        lastY = t->match.puck.y;
        return app.backend.now < 800;
    });
    app.ExitAt(810);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(movedWhileOpen);
    // If the time under the menu counted as game time, a tick of about 500 ms would show up here.
    EXPECT_EQ(longestTick, 5);
    // 500 units a ms towards the far end: a tick of 5 ms moves the puck at most 2,500 in y.
    EXPECT_GT(longestStep, 0);
    // The lower limit above matters as much as this one: a puck that stayed still after the menu
    // closed would pass this check.
    EXPECT_LE(longestStep, 2500);
}

TEST(MainWindowTest, NewResetsAtOnceAndExitEndsWithZero)
{
    AppScenario app;
    const std::int32_t markX = 2550000;
    const std::int32_t markY = -4790000;
    const std::int32_t markZ = 100000;
    COLORREF markBefore = 0;
    COLORREF markAfterGoal = 0;
    COLORREF markAfterNew = 0;
    app.At(50, [&] {
        markBefore = PixelAt(app.driver, markX, markY, markZ);
        // Gives the computer points as well, so that New has both scores to clear.
        MainTable()->match.scores[1] = 4;
        AppScenario::ShootIntoComputerGoal();
    });
    app.At(150, [&] { markAfterGoal = PixelAt(app.driver, markX, markY, markZ); });
    // A fast puck away from its starting place, so that the position and speed checked after New
    // cannot be left over from a puck at rest.
    app.At(200, [] { AppScenario::PlacePuck(1000000, 1000000, 200, 3000); });
    app.At(250, [&] {
        app.driver.ChooseMenuItem(TestShell().mainWindow, IDM_NEW);
        // The menu command is only queued at first. Dispatching it here carries it out within this
        // callback, so the checks below see the reset before another tick.
        app.driver.DispatchPending();
        const GameTable* t = MainTable();
        EXPECT_EQ(t->match.scores[0], 0);
        EXPECT_EQ(t->match.scores[1], 0);
        EXPECT_EQ(t->match.matchState, 0);
        EXPECT_EQ(t->match.puck.x, 0);
        EXPECT_EQ(t->match.puck.y, -1500000);
        EXPECT_EQ(t->match.puck.speed, 0);
        EXPECT_EQ(t->match.playerPaddle.y, -4680000);
        EXPECT_EQ(t->match.computerPaddle.y, 4680000);
        markAfterNew = PixelAt(app.driver, markX, markY, markZ);
    });
    app.ExitAt(300);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_NE(markBefore, TestShell().colorScheme.scoreColor);
    EXPECT_EQ(markAfterGoal, TestShell().colorScheme.scoreColor);
    // New has to repaint the wall too: the mark drawn for the goal is gone and the earlier colour
    // is back.
    EXPECT_EQ(markAfterNew, markBefore);
    EXPECT_TRUE(app.backend.messageBoxes.empty());
    AppScenario::ExpectNothingLeft();
}

// One modal dialog at a time: input that was queued behind the command that opened a dialog (a
// fast typist, a flood of events) is dropped, not carried out inside the dialog's loop; once the
// dialog is closed, commands work again.
TEST(MainWindowTest, InputQueuedBehindADialogsCommandIsDropped)
{
    struct Case {
        const char* name;
        std::function<void(HeadlessDriver&)> then;
    };
    const Case cases[] = {
        {"the same command again",
         [](HeadlessDriver& d) { d.ChooseMenuItem(TestShell().mainWindow, IDM_OPPONENT); }},
        {"another dialog's command",
         [](HeadlessDriver& d) { d.ChooseMenuItem(TestShell().mainWindow, IDM_VIEWANGLE); }},
        {"F1 for help", [](HeadlessDriver& d) { d.PressKey(TestShell().mainWindow, VK_F1); }},
        {"a right click on the table",
         [](HeadlessDriver& d) { d.RightClick(TestShell().mainWindow, 150, 150); }},
        {"a left click on the table",
         [](HeadlessDriver& d) { d.Click(TestShell().mainWindow, 150, 150); }},
    };
    for (const Case& c : cases) {
        AppScenario app;
        std::vector<std::string> titles;
        bool mouseControlInDialog = false;
        app.backend.onDialog = [&](HWND dialog) {
            char title[64] = "";
            GetWindowText(dialog, title, sizeof title);
            titles.emplace_back(title);
            // Scheduled from inside the dialog's opening, so it fires while the dialog waits. The
            // handle is captured by value because the parameter is gone by then. Mouse control is
            // sampled before Escape closes the dialog.
            app.backend.After(100, [&, dialog] {
                mouseControlInDialog = mouseControlInDialog || TestShell().mouse.control;
                InputKey(dialog, VK_ESCAPE);
            });
        };
        // Both in one pass of the queue, before the first is dispatched.
        app.At(100, [&] {
            app.driver.ChooseMenuItem(TestShell().mainWindow, IDM_OPPONENT);
            c.then(app.driver);
        });
        // The first dialog was closed by Escape about 100 ms after it opened, so this command
        // shows that input works again.
        app.ChooseAt(500, IDM_OPPONENT);
        app.ExitAt(1000);
        EXPECT_EQ(app.Run(), 0) << c.name;
        // One title from the command at 100 and one from that at 500. A second dialog opened by
        // the queued input would add a third.
        EXPECT_EQ(titles, (std::vector<std::string>{"Opponent Options", "Opponent Options"}))
            << c.name;
        // Help and the colour chooser are recorded in lists of their own and would not show up
        // among the titles.
        EXPECT_TRUE(app.backend.helpCalls.empty()) << c.name;
        EXPECT_TRUE(app.backend.colorChoosers.empty()) << c.name;
        EXPECT_FALSE(mouseControlInDialog) << c.name;
        EXPECT_FALSE(TestShell().mouse.control) << c.name;
    }
}

// Closing the main window while a dialog waits for an answer ends the program at once, the
// dialog with it.
TEST(MainWindowTest, ClosingTheWindowUnderADialogEndsTheProgram)
{
    for (UINT command : {IDM_OPPONENT, IDM_VIEWANGLE, IDM_COLORS, IDM_ABOUT}) {
        AppScenario app;
        app.backend.onDialog = [&](HWND) {
            app.backend.After(50, [] { InputClose(TestShell().mainWindow); });
        };
        app.ChooseAt(100, command);
        // Set beforehand, so that if Run throws, the check below compares -1 and not an undefined
        // value.
        int result = -1;
        EXPECT_NO_THROW(result = app.Run()) << command;  // a program left waiting stalls
        EXPECT_EQ(result, 0) << command;
        EXPECT_EQ(app.backend.dialogsShown.size(), 1u) << command;
        // The command comes at 100 and the close 50 ms later, so an immediate end falls near 150,
        // before 200.
        EXPECT_LT(app.backend.now, 200u) << command;
        AppScenario::ExpectNothingLeft();
    }
}

// The size still waiting when the main window goes is its last write; if that fails, the
// window is gone and so is any box: the failure is said on standard error.
TEST(MainWindowTest, AWriteThatFailsAtTheEndIsSaidOnStandardErrorOnly)
{
    AppScenario app;
    const std::string dir = app.backend.configDirectory;
    app.At(100, [&] { app.backend.ResizeClient(TestShell().mainWindow, 400, 350); });
    app.At(120, [&] { app.backend.ResizeClient(TestShell().mainWindow, 500, 420); });
    app.At(130, [&] {
        // By now the first size has been written and the second waits. Putting a file in the
        // folder's place makes just that last write fail.
        std::filesystem::remove_all(dir);
        std::ofstream(dir) << "x";
    });
    app.ExitAt(140);
    testing::internal::CaptureStderr();
    const int result = app.Run();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(app.backend.messageBoxes.empty());
    // The whole captured text is compared, so a second message or a repeated one would fail the
    // test as well.
    EXPECT_EQ(said, "brisk: Brisk can't save its settings in " + dir + ": Not a directory.\n");
    // The path now names a plain file made by this test, so the test removes it itself.
    std::filesystem::remove(dir);
}

// When the process must end without its windows (the display is gone), the main window keeps
// the size still waiting.
TEST(MainWindowTest, TheEndOfTheSessionWritesTheWaitingSize)
{
    AppScenario app;
    app.At(100, [&] { app.backend.ResizeClient(TestShell().mainWindow, 400, 350); });
    app.At(120, [&] { app.backend.ResizeClient(TestShell().mainWindow, 500, 420); });
    std::string waiting;
    std::string atTheEnd;
    app.At(130, [&] {
        waiting = app.Settings();
        // The file is read just before and just after this call in one callback, so a write made
        // on time by the loop cannot account for the difference.
        InputEndSession();
        atTheEnd = app.Settings();
    });
    app.ExitAt(140);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(waiting, "[Zirove]\nMaximize=0\nWindowWidth=400\nWindowHeight=350\n");
    EXPECT_EQ(atTheEnd, "[Zirove]\nMaximize=0\nWindowWidth=500\nWindowHeight=420\n");
}

}  // namespace

// A maximised window on a large screen holds two buffers of its size, the table's frame (which
// the window shows) and its background, and no copy: after the first table and after a rebuild
// for a new size.
TEST(MainWindowTest, ALargeWindowHoldsTwoBuffersOfItsSize)
{
    AppScenario app;
    // The screen's size is set before Run, so it is in place when the window is created and when
    // it is maximised.
    app.backend.screenWidth = 3840;
    app.backend.screenHeight = 2160;
    auto count = [&](const char* when) {
        RECT client;
        GetClientRect(TestShell().mainWindow, &client);
        // A client rectangle starts at 0, 0, so right and bottom are its width and height; a pixel
        // takes 4 bytes. The first factor is widened to 64 bits so that the product cannot
        // overflow an int.
        const std::int64_t windowBytes = std::int64_t{client.right} * client.bottom * 4;
        std::int64_t bytes = 0;
        int windowSized = 0;
        for (const PixelBufferView& b : GetPixelBuffers()) {
            const std::int64_t size = std::int64_t{b.width} * b.height * 4;
            bytes += size;
            // Counts buffers at least as large as the client area. For 3000 by 2000 that is
            // 24,000,000 bytes, so a full copy of the frame would be a third one.
            windowSized += size >= windowBytes ? 1 : 0;
        }
        EXPECT_GE(client.right, 3000) << when;
        EXPECT_EQ(windowSized, 2) << when;
        // Nothing else of any size: a few kilobytes at most (the preview, icons).
        EXPECT_LE(bytes, 2 * windowBytes + 65536) << when;
    };
    app.At(100, [&] {
        app.backend.Maximize(TestShell().mainWindow);
        // Handles what the size change has queued, so that the buffers are counted once the window
        // has settled.
        app.driver.DispatchPending();
        count("maximised");
    });
    app.At(200, [&] {
        app.backend.ResizeClient(TestShell().mainWindow, 3000, 2000);
        app.driver.DispatchPending();
        count("rebuilt for a new size");
    });
    app.ExitAt(300);
    EXPECT_EQ(app.Run(), 0);
}

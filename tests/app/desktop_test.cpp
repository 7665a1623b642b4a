// The main window among other programs: losing and regaining the focus, window moves and
// resizes under mouse control, the keys, full screen, and window sizes at another screen scale.
#include "tests/app/app_scenario.h"

#include <string>

namespace {

// Drives the main window through focus changes, moves, resizes, keys, full screen and screen
// scales, and checks pause state, title, notice, mouse control and stored sizes. A test schedules
// actions by time on an AppScenario, with the exit last, and then calls Run; some checks sit
// inside the actions, others use values the actions left in captured variables. DispatchPending
// between an input and a check lets the program work off queued messages first. The helpers here
// read the live scenario's shell, so they need an AppScenario in existence and, for title and
// notice, a main window.
std::string Title()
{
    char title[64] = "";
    GetWindowText(TestShell().mainWindow, title, sizeof title);
    return title;
}

// Mouse control is off and the pointer is the user's again.
void ExpectPointerFree(const HeadlessBackend& backend, const char* when)
{
    // The program's own flag and the backend's state are checked separately, because capture, a
    // hidden cursor or a clip rectangle could be left behind even though the flag is already 0.
    EXPECT_EQ(TestShell().mouse.control, 0) << when;
    EXPECT_EQ(backend.capture, nullptr) << when;
    EXPECT_TRUE(backend.cursorVisible) << when;
    EXPECT_FALSE(backend.cursorClip.has_value()) << when;
}

// The result is a string of its own, so it stays valid after the local view is gone. It is empty
// while the window shows no notice.
std::string Notice()
{
    WindowView view{};
    GetWindowView(TestShell().mainWindow, &view);
    return view.notice;
}

const char* const PausedNotice = "Paused \u2014 click to play";

// Each way the window stops being the player's, then each way it can come back to him, then each
// way he resumes: the match stands still (no tick accepted, the puck where it was) through every
// step until he clicks the table or presses P, and then goes on without a jump in time.
TEST(DesktopTest, AMatchLeftWaitsForThePlayerWhateverBringsTheWindowBack)
{
    using Step = std::function<void(AppScenario&)>;
    struct Loss {
        const char* name;
        Step lose;
        Step comeBack;  // what gives the window back to the player without his resuming
    };
    // Stands in where the window never left the player. The step must be callable, since comeBack
    // is called without a check and an empty std::function would throw.
    const Step nothing = [](AppScenario&) {};
    // Seven losses with two ways to resume make fourteen runs. In the help row F1 alone has to
    // pause the match: the deactivation follows two seconds later, as part of comeBack. In the
    // rows without a way back, the pause must simply last until the player resumes.
    const Loss losses[] = {
        {"another program",
         [](AppScenario& a) { a.backend.Activate(TestShell().mainWindow, false); },
         [](AppScenario& a) { a.backend.Activate(TestShell().mainWindow, true); }},
        {"the help window",
         [](AppScenario& a) { a.driver.PressKey(TestShell().mainWindow, VK_F1); },
         [](AppScenario& a) {
             // The help window takes the activation and gives it back when closed.
             a.backend.Activate(TestShell().mainWindow, false);
             a.backend.Activate(TestShell().mainWindow, true);
         }},
        {"minimise", [](AppScenario& a) { a.backend.Minimize(TestShell().mainWindow); },
         [](AppScenario& a) { a.backend.Restore(TestShell().mainWindow); }},
        {"moved", [](AppScenario& a) { a.backend.MoveWindow(TestShell().mainWindow, 40, 60); },
         nothing},
        {"resized",
         [](AppScenario& a) { a.backend.ResizeClient(TestShell().mainWindow, 400, 320); }, nothing},
        {"full screen", [](AppScenario& a) { a.driver.PressKey(TestShell().mainWindow, VK_F11); },
         [](AppScenario& a) { a.driver.PressKey(TestShell().mainWindow, VK_F11); }},
        {"P", [](AppScenario& a) { a.driver.PressKey(TestShell().mainWindow, 'P'); }, nothing},
    };
    struct Resume {
        const char* name;
        Step act;
        // A click resumes and also starts steering again; P resumes but leaves the pointer with
        // the user.
        bool takesControl;
    };
    const Resume resumes[] = {
        {"a click", [](AppScenario& a) { a.driver.Click(TestShell().mainWindow, 150, 150); }, true},
        {"P", [](AppScenario& a) { a.driver.PressKey(TestShell().mainWindow, 'P'); }, false},
    };
    for (const Loss& loss : losses) {
        for (const Resume& resume : resumes) {
            const std::string name = std::string(loss.name) + ", resumed by " + resume.name;
            AppScenario app;
            app.At(100, [&] {
                app.driver.Click(TestShell().mainWindow, 150, 150);
                app.driver.DispatchPending();
                // ASSERT returns from this lambda alone, so after a failure here the later actions
                // of the run still take place.
                ASSERT_EQ(TestShell().mouse.control, 1) << name;
            });
            // A rally: the puck crosses the table.
            app.At(150, [] { AppScenario::PlacePuck(0, 0, 80, 40000); });
            // Written by the action at 300 and compared by those at 2300 and 4300. They are
            // declared before the lambdas that capture them by reference, and stay in scope until
            // Run has returned.
            Body held{};
            DWORD lastTick = 0;
            // After each step: still paused, nothing moved and no tick taken.
            const auto expectStill = [&](const char* step) {
                EXPECT_EQ(MatchPaused(TestShell()), 1) << name << ", " << step;
                EXPECT_EQ(Title(), "Brisk! (paused)") << name << ", " << step;
                EXPECT_EQ(Notice(), PausedNotice) << name << ", " << step;
                EXPECT_EQ(MainTable()->match.lastTickTime, lastTick) << name << ", " << step;
                EXPECT_EQ(MainTable()->match.puck.x, held.x) << name << ", " << step;
                EXPECT_EQ(MainTable()->match.puck.y, held.y) << name << ", " << step;
            };
            app.At(300, [&] {
                loss.lose(app);
                app.driver.DispatchPending();
                ExpectPointerFree(app.backend, name.c_str());
                // The reference values are taken after the loss has been dispatched, since the
                // puck may move until then. The call just below therefore really tests pause,
                // title and notice; the comparisons of puck and tick time count from 2300 on.
                held = MainTable()->match.puck;
                lastTick = MainTable()->match.lastTickTime;
                expectStill("at once");
            });
            app.At(2300, [&] {
                // Checked before comeBack, and again at 4300 before the player acts, so that
                // neither waiting nor the window's return can have set the match going unnoticed.
                expectStill("two seconds later");
                loss.comeBack(app);
                app.driver.DispatchPending();
            });
            app.At(4300, [&] {
                expectStill("two seconds after the window came back");
                resume.act(app);
                app.driver.DispatchPending();
                EXPECT_EQ(MatchPaused(TestShell()), 0) << name;
                EXPECT_EQ(Title(), "Brisk!") << name;
                EXPECT_EQ(Notice(), "") << name;
                EXPECT_EQ(TestShell().mouse.control, resume.takesControl ? 1 : 0) << name;
            });
            std::uint16_t firstTickAfter = 0;
            Body puckAfter{};
            app.At(4320, [&] {
                firstTickAfter = MainTable()->match.tickElapsedMs;
                puckAfter = MainTable()->match.puck;
            });
            app.ExitAt(4330);
            EXPECT_EQ(app.Run(), 0) << name;
            // The match resumes at 4300 and the tick is read at 4320, so it must cover more than 0
            // and at most 20 ms. Had the clock kept counting from the loss at 300, the first tick
            // would span about 4000 ms and the puck would leap.
            EXPECT_GT(firstTickAfter, 0) << name;
            EXPECT_LE(firstTickAfter, 20) << name;
            // One changed coordinate is enough: it shows that the rally goes on after the resume
            // and that the small tick was not merely a match still at rest.
            EXPECT_TRUE(puckAfter.x != held.x || puckAfter.y != held.y) << name;
        }
    }
}

// Moving or resizing a window whose match stands still and is not steered changes nothing the
// player could miss: it does not pause, and the window opens unpaused.
TEST(DesktopTest, AWindowChangedWhileNothingMovesIsNotPaused)
{
    // Neither a click nor PlacePuck comes first, so the mouse does not steer and the puck has not
    // been set in motion. The same move and resize do pause the match in the test before, where a
    // rally is on.
    AppScenario app;
    app.At(100, [&] {
        EXPECT_EQ(MatchPaused(TestShell()), 0);
        EXPECT_EQ(Notice(), "");
        app.backend.MoveWindow(TestShell().mainWindow, 40, 60);
        app.backend.ResizeClient(TestShell().mainWindow, 400, 320);
        app.driver.DispatchPending();
        EXPECT_EQ(MatchPaused(TestShell()), 0);
        EXPECT_EQ(Title(), "Brisk!");
    });
    app.ExitAt(200);
    EXPECT_EQ(app.Run(), 0);
}

// Focus comes back while the box is still open, and that must not lift the pause the dialog holds.
// Once the box has closed, the switch away and back must not leave a pause of its own behind
// either.
TEST(DesktopTest, FocusLostDuringADialogKeepsTheDialogPause)
{
    AppScenario app;
    // While the About box is up the user switches away and back; the match must stay still
    // until the box is closed.
    int pausedInDialog = -1;
    app.backend.onDialog = [&](HWND dialog) {
        app.backend.Activate(TestShell().mainWindow, false);
        app.backend.Activate(TestShell().mainWindow, true);
        pausedInDialog = MatchPaused(TestShell());
        // The hook closes the box itself; the action at 200 then finds the program back in its
        // normal message loop.
        EndDialog(dialog, 1);
    };
    app.ChooseAt(100, IDM_ABOUT);
    int pausedAfter = -1;
    app.At(200, [&] { pausedAfter = MatchPaused(TestShell()); });
    app.ExitAt(210);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(pausedInDialog, 1);
    EXPECT_EQ(pausedAfter, 0);
}

TEST(DesktopTest, MovingOrResizingTheWindowEndsMouseControl)
{
    struct Case {
        const char* name;
        std::function<void(HeadlessBackend&)> act;
    };
    // These go through the backend, as changes made by the user or the window manager, not through
    // the program's keys. Maximising is tried here though it is missing from the table of losses
    // above.
    const Case cases[] = {
        {"moved", [](HeadlessBackend& b) { b.MoveWindow(TestShell().mainWindow, 40, 60); }},
        {"resized", [](HeadlessBackend& b) { b.ResizeClient(TestShell().mainWindow, 400, 320); }},
        {"maximised", [](HeadlessBackend& b) { b.Maximize(TestShell().mainWindow); }},
        {"minimised", [](HeadlessBackend& b) { b.Minimize(TestShell().mainWindow); }},
    };
    for (const Case& c : cases) {
        AppScenario app;
        app.At(100, [&] {
            app.driver.Click(TestShell().mainWindow, 150, 150);
            app.driver.DispatchPending();
            // Without control to begin with, the check for a free pointer would pass whatever the
            // action did.
            ASSERT_EQ(TestShell().mouse.control, 1) << c.name;
            c.act(app.backend);
            app.driver.DispatchPending();
            ExpectPointerFree(app.backend, c.name);
        });
        app.ExitAt(200);
        EXPECT_EQ(app.Run(), 0) << c.name;
    }
}

TEST(DesktopTest, EscapeEndsMouseControlAndThenFullScreen)
{
    AppScenario app;
    app.At(100, [&] {
        app.driver.PressKey(TestShell().mainWindow, VK_ESCAPE);  // nothing to end: nothing happens
        app.driver.DispatchPending();
        EXPECT_EQ(TestShell().mouse.control, 0);
        app.driver.Click(TestShell().mainWindow, 150, 150);
        app.driver.DispatchPending();
        ASSERT_EQ(TestShell().mouse.control, 1);
        app.driver.PressKey(TestShell().mainWindow, VK_ESCAPE);
        app.driver.DispatchPending();
        ExpectPointerFree(app.backend, "after Escape");
        // Escape gives back the pointer without pausing, unlike P or a loss of the window.
        EXPECT_EQ(MatchPaused(TestShell()), 0);

        // In full screen the first Escape gives the cursor back, the second the window.
        app.driver.PressKey(TestShell().mainWindow, VK_F11);
        // Steering is started again inside full screen, so that both states are there to end. One
        // Escape must end just one of them, mouse control first.
        app.driver.Click(TestShell().mainWindow, 150, 150);
        app.driver.DispatchPending();
        ASSERT_TRUE(IsFullScreen(TestShell().mainWindow));
        ASSERT_EQ(TestShell().mouse.control, 1);
        app.driver.PressKey(TestShell().mainWindow, VK_ESCAPE);
        app.driver.DispatchPending();
        EXPECT_EQ(TestShell().mouse.control, 0);
        EXPECT_TRUE(IsFullScreen(TestShell().mainWindow));
        app.driver.PressKey(TestShell().mainWindow, VK_ESCAPE);
        app.driver.DispatchPending();
        EXPECT_FALSE(IsFullScreen(TestShell().mainWindow));
        // 300 is the built-in client width at the normal scale, so leaving full screen has
        // restored the old size and not just cleared a flag.
        EXPECT_EQ(TestShell().clientWidth, 300);
    });
    app.ExitAt(200);
    EXPECT_EQ(app.Run(), 0);
}

TEST(DesktopTest, PAndPausePauseAndResumeTheMatchThroughMenus)
{
    // Both keys go through the same steps in a run of their own, pausing with the key and resuming
    // with the same one.
    for (const WPARAM key : {WPARAM{'P'}, VK_PAUSE}) {
        AppScenario app;
        app.At(100, [] { AppScenario::PlacePuck(0, 0, 80, 40000); });
        Body held{};
        app.At(150, [&] {
            app.driver.PressKey(TestShell().mainWindow, key);
            app.driver.DispatchPending();
            EXPECT_EQ(MatchPaused(TestShell()), 1) << key;
            EXPECT_EQ(Title(), "Brisk! (paused)") << key;
            held = MainTable()->match.puck;
            // A menu opened and closed meanwhile does not end the player's pause.
            app.driver.OpenMenu(TestShell().mainWindow);
            app.driver.CloseMenu(TestShell().mainWindow);
            EXPECT_EQ(MatchPaused(TestShell()), 1) << key;
        });
        app.At(2150, [&] {
            // Two seconds lie between pause and resume, long enough for a puck at this speed to
            // have moved visibly if ticks were still accepted.
            EXPECT_EQ(MainTable()->match.puck.x, held.x) << key;
            EXPECT_EQ(MainTable()->match.puck.y, held.y) << key;
            app.driver.PressKey(TestShell().mainWindow, key);
            app.driver.DispatchPending();
            EXPECT_EQ(MatchPaused(TestShell()), 0) << key;
            EXPECT_EQ(Title(), "Brisk!") << key;
        });
        std::uint16_t firstTickAfter = 0;
        app.At(2170, [&] { firstTickAfter = MainTable()->match.tickElapsedMs; });
        app.ExitAt(2200);
        EXPECT_EQ(app.Run(), 0);
        // Resumed at 2150 and read at 2170, the tick can cover 20 ms at most; one counted from the
        // pause at 150 would cover about 2000.
        EXPECT_LE(firstTickAfter, 20) << key;
    }
}

TEST(DesktopTest, F1OpensHelpAndFreesThePointer)
{
    AppScenario app;
    app.At(100, [&] {
        app.driver.Click(TestShell().mainWindow, 150, 150);
        app.driver.DispatchPending();
        app.driver.PressKey(TestShell().mainWindow, VK_F1);
        app.driver.DispatchPending();
        ExpectPointerFree(app.backend, "after F1");
    });
    app.ExitAt(200);
    EXPECT_EQ(app.Run(), 0);
    // Guards the call to front() below, which is undefined on an empty vector. Looking at the
    // first call alone leaves room for further help calls before the program ends.
    ASSERT_FALSE(app.backend.helpCalls.empty());
    EXPECT_EQ(app.backend.helpCalls.front().command, static_cast<UINT>(HELP_INDEX));
    EXPECT_EQ(TestShell().helpOpened, 1);
}

TEST(DesktopTest, F11FillsTheScreenAndGoesBackWithoutTouchingTheSettings)
{
    struct Case {
        const char* name;
        bool maximised;
        int width;  // the client area before and after
        int height;
    };
    const Case cases[] = {{"from a normal window", false, 300, 300},
                          {"from a maximised one", true, 0, 0}};
    for (const Case& c : cases) {
        AppScenario app;
        // The maximised case starts from a stored Maximize=1. Its width and height stay 0 in the
        // table because they are not compared; IsZoomed decides there instead.
        app.driver.WriteConfigFile("zirove.ini", c.maximised ? "[Zirove]\nMaximize=1\n" : "");
        const std::string before = app.driver.ReadConfigFile("zirove.ini");
        int fullWidth = 0;
        int fullHeight = 0;
        int tableWidth = 0;
        app.At(100, [&] {
            app.driver.PressKey(TestShell().mainWindow, VK_F11);
            app.driver.DispatchPending();
            fullWidth = TestShell().clientWidth;
            fullHeight = TestShell().clientHeight;
            // The frame surface is measured as well as the client area, because the table has to
            // be rebuilt at the screen's size and not merely shown in a larger window.
            tableWidth = MainTable()->frameSurface->width;
            app.driver.PressKey(TestShell().mainWindow, VK_F11);
            app.driver.DispatchPending();
        });
        bool zoomed = false;
        int width = 0;
        int height = 0;
        app.At(200, [&] {
            zoomed = IsZoomed(TestShell().mainWindow) != FALSE;
            width = TestShell().clientWidth;
            height = TestShell().clientHeight;
        });
        app.ExitAt(210);
        EXPECT_EQ(app.Run(), 0);
        EXPECT_EQ(fullWidth, app.backend.screenWidth) << c.name;
        EXPECT_EQ(fullHeight, app.backend.screenHeight) << c.name;
        EXPECT_EQ(tableWidth, app.backend.screenWidth) << c.name;
        EXPECT_EQ(zoomed, c.maximised) << c.name;
        if (!c.maximised) {
            EXPECT_EQ(width, c.width) << c.name;
            EXPECT_EQ(height, c.height) << c.name;
        }
        // Entering and leaving full screen both resize the window, yet neither the screen's size
        // nor a changed Maximize may end up in the file.
        EXPECT_EQ(app.driver.ReadConfigFile("zirove.ini"), before) << c.name;
    }
}

TEST(DesktopTest, WindowSizesAreKeptAtTheNormalScale)
{
    struct Case {
        const char* name;
        UINT dpi;
        const char* file;
        int width;  // the client area in the screen's pixels
        int height;
    };
    // Sizes in the file count at 96 dpi and are scaled by dpi / 96 on opening: at 192, 400 by 350
    // becomes 800 by 700; at 144 it becomes 600 by 525. The built-in 300 by 300 is scaled the same
    // way, to 600 by 600.
    const Case cases[] = {
        {"built-in size at twice the scale", 192, "", 600, 600},
        {"a file written at scale 1, opened at twice the scale", 192,
         "[Zirove]\nWindowWidth=400\nWindowHeight=350\n", 800, 700},
        {"a file written at scale 1, opened at scale 1", 96,
         "[Zirove]\nWindowWidth=400\nWindowHeight=350\n", 400, 350},
        {"a file written at scale 1, opened at one and a half", 144,
         "[Zirove]\nWindowWidth=400\nWindowHeight=350\n", 600, 525},
    };
    for (const Case& c : cases) {
        AppScenario app;
        // Set before Run, because the window gets its opening size during the run.
        app.backend.dpi = c.dpi;
        app.driver.WriteConfigFile("zirove.ini", c.file);
        int width = 0;
        int height = 0;
        app.At(100, [&] {
            width = TestShell().clientWidth;
            height = TestShell().clientHeight;
        });
        app.ExitAt(110);
        EXPECT_EQ(app.Run(), 0);
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }

    // A resize at twice the scale writes the size as it would be at scale 1.
    AppScenario app;
    // The way back divides by the same factor: 900 by 640 at 192 dpi is stored as 450 by 320.
    app.backend.dpi = 192;
    app.At(100, [&] { app.backend.ResizeClient(TestShell().mainWindow, 900, 640); });
    app.ExitAt(200);
    EXPECT_EQ(app.Run(), 0);
    const std::string settings = app.Settings();
    EXPECT_NE(settings.find("WindowWidth=450"), std::string::npos) << settings;
    EXPECT_NE(settings.find("WindowHeight=320"), std::string::npos) << settings;
}

// The window is never smaller than 160 by 120 at the normal scale: the window manager is told,
// a size it makes anyway is not written smaller, and a smaller stored size opens at least so
// large.
TEST(DesktopTest, TheWindowKeepsItsSmallestSize)
{
    struct Case {
        const char* name;
        UINT dpi;
        const char* file;
        std::function<void(HeadlessBackend&)> resize;  // null: none
        int width;  // the client area afterwards, in the screen's pixels
        int height;
        const char* stored;  // the size keys written; null: none
    };
    // Shrinking through the backend respects the announced minimum, so 2 by 60 ends as 160 by 120,
    // or 320 by 240 at 192 dpi. InputResize reports 2 by 41 to the program directly: the client
    // area really is that small, but the stored size is still raised to 160 by 120.
    const Case cases[] = {
        {"the user shrinks it to 2 by 60", 96, "",
         [](HeadlessBackend& b) { b.ResizeClient(TestShell().mainWindow, 2, 60); }, 160, 120,
         "WindowWidth=160\nWindowHeight=120"},
        {"the user shrinks it at twice the scale", 192, "",
         [](HeadlessBackend& b) { b.ResizeClient(TestShell().mainWindow, 2, 60); }, 320, 240,
         "WindowWidth=160\nWindowHeight=120"},
        {"a window manager that does not keep to it", 96, "",
         [](HeadlessBackend&) { InputResize(TestShell().mainWindow, 2, 41, SIZE_RESTORED); }, 2, 41,
         "WindowWidth=160\nWindowHeight=120"},
        {"a stored sliver", 96, "[Zirove]\nWindowWidth=2\nWindowHeight=41\n", nullptr, 160, 120,
         nullptr},
        {"a stored 1 by 1 at twice the scale", 192, "[Zirove]\nWindowWidth=1\nWindowHeight=1\n",
         nullptr, 320, 240, nullptr},
        {"a stored size just large enough", 96, "[Zirove]\nWindowWidth=160\nWindowHeight=120\n",
         nullptr, 160, 120, nullptr},
    };
    for (const Case& c : cases) {
        AppScenario app;
        app.backend.dpi = c.dpi;
        app.driver.WriteConfigFile("zirove.ini", c.file);
        WindowView view{};
        int width = 0;
        int height = 0;
        app.At(100, [&] {
            // Read before any resize, so the minimum has to be announced from the start.
            GetWindowView(TestShell().mainWindow, &view);
            if (c.resize) {
                c.resize(app.backend);
            }
            width = TestShell().clientWidth;
            height = TestShell().clientHeight;
        });
        app.ExitAt(200);
        EXPECT_EQ(app.Run(), 0) << c.name;
        // Multiplying before dividing keeps the integer result exact: 160 * 192 / 96 is 320, and a
        // fractional scale would not be cut down to a whole one first.
        EXPECT_EQ(view.minClientWidth, 160 * static_cast<int>(c.dpi) / 96) << c.name;
        EXPECT_EQ(view.minClientHeight, 120 * static_cast<int>(c.dpi) / 96) << c.name;
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
        const std::string settings = app.Settings();
        if (c.stored != nullptr) {
            // The two keys are searched for as one text, so they must stand next to each other,
            // width first.
            EXPECT_NE(settings.find(c.stored), std::string::npos) << c.name << "\n" << settings;
        } else {
            // Opening alone writes nothing: a stored 2 by 41 gives a window of 160 by 120, while
            // the file keeps its 2 by 41.
            EXPECT_EQ(settings, c.file) << c.name;
        }
    }
}

}  // namespace

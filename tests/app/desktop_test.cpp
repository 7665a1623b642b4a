// The main window among other programs: losing and regaining the focus, window moves and
// resizes under mouse control, the keys, full screen, and window sizes at another screen scale.
#include "tests/app/app_scenario.h"

#include <string>

namespace {

std::string Title()
{
    char title[64] = "";
    GetWindowText(mainWindow, title, sizeof title);
    return title;
}

// Mouse control is off and the pointer is the user's again.
void ExpectPointerFree(const HeadlessBackend& backend, const char* when)
{
    EXPECT_EQ(mouseControl, 0) << when;
    EXPECT_EQ(backend.capture, nullptr) << when;
    EXPECT_TRUE(backend.cursorVisible) << when;
    EXPECT_FALSE(backend.cursorClip.has_value()) << when;
}

TEST(DesktopTest, LosingTheFocusFreesThePointerAndPausesUntilItComesBack)
{
    AppScenario app;
    app.At(100, [&] {
        app.driver.Click(mainWindow, 150, 150);
        app.driver.DispatchPending();
        ASSERT_EQ(mouseControl, 1);
    });
    // A rally: the puck crosses the table.
    app.At(150, [] { AppScenario::PlacePuck(0, 0, 80, 40000); });
    Body puckAtDeactivation{};
    app.At(300, [&] {
        app.backend.Activate(mainWindow, false);
        ExpectPointerFree(app.backend, "after deactivation");
        EXPECT_EQ(paused, 1);
        EXPECT_EQ(Title(), "Brisk! (paused)");
        puckAtDeactivation = MainTable()->match.puck;
        // Mouse moves over the inactive window reach no paddle.
        app.driver.MoveMouse(mainWindow, 10, 10);
    });
    // Ten seconds elsewhere: nothing moves.
    app.At(10300, [&] {
        const Body& puck = MainTable()->match.puck;
        EXPECT_EQ(puck.x, puckAtDeactivation.x);
        EXPECT_EQ(puck.y, puckAtDeactivation.y);
        EXPECT_EQ(MainTable()->match.playerPaddle.nextX, 0);
        EXPECT_EQ(MainTable()->match.playerPaddle.nextY, -4680000);
        app.backend.Activate(mainWindow, true);
        EXPECT_EQ(paused, 0);
        EXPECT_EQ(Title(), "Brisk!");
    });
    // The match goes on from where it stood, in ticks of a few milliseconds; control stays off.
    std::uint16_t firstTickAfter = 0;
    Body puckAfter{};
    app.At(10320, [&] {
        firstTickAfter = MainTable()->match.tickElapsedMs;
        puckAfter = MainTable()->match.puck;
        ExpectPointerFree(app.backend, "after reactivation");
    });
    app.ExitAt(10330);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_GT(firstTickAfter, 0);
    EXPECT_LE(firstTickAfter, 20);
    EXPECT_TRUE(puckAfter.x != puckAtDeactivation.x || puckAfter.y != puckAtDeactivation.y);
}

TEST(DesktopTest, FocusLostDuringADialogKeepsTheDialogPause)
{
    AppScenario app;
    // While the About box is up the user switches away and back; the match must stay still
    // until the box is closed.
    int pausedInDialog = -1;
    app.backend.onDialog = [&](HWND dialog) {
        app.backend.Activate(mainWindow, false);
        app.backend.Activate(mainWindow, true);
        pausedInDialog = paused;
        EndDialog(dialog, 1);
    };
    app.ChooseAt(100, IDM_ABOUT);
    int pausedAfter = -1;
    app.At(200, [&] { pausedAfter = paused; });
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
    const Case cases[] = {
        {"moved", [](HeadlessBackend& b) { b.MoveWindow(mainWindow, 40, 60); }},
        {"resized", [](HeadlessBackend& b) { b.ResizeClient(mainWindow, 400, 320); }},
        {"maximised", [](HeadlessBackend& b) { b.Maximize(mainWindow); }},
        {"minimised", [](HeadlessBackend& b) { b.Minimize(mainWindow); }},
    };
    for (const Case& c : cases) {
        AppScenario app;
        app.At(100, [&] {
            app.driver.Click(mainWindow, 150, 150);
            app.driver.DispatchPending();
            ASSERT_EQ(mouseControl, 1) << c.name;
            c.act(app.backend);
            app.driver.DispatchPending();
            ExpectPointerFree(app.backend, c.name);
        });
        app.ExitAt(200);
        EXPECT_EQ(app.Run(), 0) << c.name;
    }
}

TEST(DesktopTest, EscapeEndsMouseControl)
{
    AppScenario app;
    app.At(100, [&] {
        app.driver.PressKey(mainWindow, VK_ESCAPE);  // nothing to end: nothing happens
        app.driver.DispatchPending();
        EXPECT_EQ(mouseControl, 0);
        app.driver.Click(mainWindow, 150, 150);
        app.driver.DispatchPending();
        ASSERT_EQ(mouseControl, 1);
        app.driver.PressKey(mainWindow, VK_ESCAPE);
        app.driver.DispatchPending();
        ExpectPointerFree(app.backend, "after Escape");
        EXPECT_EQ(paused, 0);
    });
    app.ExitAt(200);
    EXPECT_EQ(app.Run(), 0);
}

TEST(DesktopTest, PAndPausePauseAndResumeTheMatchThroughMenus)
{
    for (const WPARAM key : {WPARAM{'P'}, VK_PAUSE}) {
        AppScenario app;
        app.At(100, [] { AppScenario::PlacePuck(0, 0, 80, 40000); });
        Body held{};
        app.At(150, [&] {
            app.driver.PressKey(mainWindow, key);
            app.driver.DispatchPending();
            EXPECT_EQ(paused, 1) << key;
            EXPECT_EQ(Title(), "Brisk! (paused)") << key;
            held = MainTable()->match.puck;
            // A menu opened and closed meanwhile does not end the player's pause.
            app.driver.OpenMenu(mainWindow);
            app.driver.CloseMenu(mainWindow);
            EXPECT_EQ(paused, 1) << key;
        });
        app.At(2150, [&] {
            EXPECT_EQ(MainTable()->match.puck.x, held.x) << key;
            EXPECT_EQ(MainTable()->match.puck.y, held.y) << key;
            app.driver.PressKey(mainWindow, key);
            app.driver.DispatchPending();
            EXPECT_EQ(paused, 0) << key;
            EXPECT_EQ(Title(), "Brisk!") << key;
        });
        std::uint16_t firstTickAfter = 0;
        app.At(2170, [&] { firstTickAfter = MainTable()->match.tickElapsedMs; });
        app.ExitAt(2200);
        EXPECT_EQ(app.Run(), 0);
        EXPECT_LE(firstTickAfter, 20) << key;
    }
}

TEST(DesktopTest, F1OpensHelpAndFreesThePointer)
{
    AppScenario app;
    app.At(100, [&] {
        app.driver.Click(mainWindow, 150, 150);
        app.driver.DispatchPending();
        app.driver.PressKey(mainWindow, VK_F1);
        app.driver.DispatchPending();
        ExpectPointerFree(app.backend, "after F1");
    });
    app.ExitAt(200);
    EXPECT_EQ(app.Run(), 0);
    ASSERT_FALSE(app.backend.helpCalls.empty());
    EXPECT_EQ(app.backend.helpCalls.front().command, static_cast<UINT>(HELP_INDEX));
    EXPECT_EQ(helpOpened, 1);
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
        app.driver.WriteConfigFile("zirove.ini", c.maximised ? "[Zirove]\nMaximize=1\n" : "");
        const std::string before = app.driver.ReadConfigFile("zirove.ini");
        int fullWidth = 0;
        int fullHeight = 0;
        int tableWidth = 0;
        app.At(100, [&] {
            app.driver.PressKey(mainWindow, VK_F11);
            app.driver.DispatchPending();
            fullWidth = clientWidth;
            fullHeight = clientHeight;
            tableWidth = MainTable()->frameSurface->width;
            app.driver.PressKey(mainWindow, VK_F11);
            app.driver.DispatchPending();
        });
        bool zoomed = false;
        int width = 0;
        int height = 0;
        app.At(200, [&] {
            zoomed = IsZoomed(mainWindow) != FALSE;
            width = clientWidth;
            height = clientHeight;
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
        app.backend.dpi = c.dpi;
        app.driver.WriteConfigFile("zirove.ini", c.file);
        int width = 0;
        int height = 0;
        app.At(100, [&] {
            width = clientWidth;
            height = clientHeight;
        });
        app.ExitAt(110);
        EXPECT_EQ(app.Run(), 0);
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }

    // A resize at twice the scale writes the size as it would be at scale 1.
    AppScenario app;
    app.backend.dpi = 192;
    app.At(100, [&] { app.backend.ResizeClient(mainWindow, 900, 640); });
    app.ExitAt(200);
    EXPECT_EQ(app.Run(), 0);
    const std::string settings = app.Settings();
    EXPECT_NE(settings.find("WindowWidth=450"), std::string::npos) << settings;
    EXPECT_NE(settings.find("WindowHeight=320"), std::string::npos) << settings;
}

}  // namespace

// The main window resized and maximised while a modal loop runs over it (a dialog, a message box,
// the colour chooser), as a window manager that does not respect the owner's disabled state
// would do it; then the loop ends each way. The program must come out with a table of the
// window's final size, the scores and bodies as they were, and no memory error.
#include "tests/app/dialog_scenario.h"

#include <functional>
#include <string>

namespace {

constexpr COLORREF Red = RGB(255, 0, 0);

// A table point in the player's half that only the playing surface covers.
constexpr std::int32_t SurfaceX = -1800000;
constexpr std::int32_t SurfaceY = -3000000;
constexpr std::int32_t PuckX = 1000000;
constexpr std::int32_t PuckY = -2000000;

// What a hostile window manager does to the owner while the loop runs.
void ResizeAndMaximize(AppScenario& app)
{
    app.backend.ResizeClient(TestShell().mainWindow, 520, 410);
    app.backend.Maximize(TestShell().mainWindow);
}

// The user's turn in a dialog: the window manager acts, then the user ends the dialog by key.
void ResizeThenKey(AppScenario& app, HWND dialog, WPARAM key)
{
    app.backend.After(10, [&app] { app.backend.ResizeClient(TestShell().mainWindow, 520, 410); });
    app.backend.After(20, [&app] { app.backend.Maximize(TestShell().mainWindow); });
    app.backend.After(30, [dialog, key] { InputKey(dialog, key); });
}

struct Case {
    const char* name;
    // Opens the loop at time 100 (and arranges the window manager's acts and the loop's end).
    std::function<void(AppScenario&)> open;
    std::string settings = "";
    // Scores the table must show after the loop.
    int scores[2] = {3, 2};
    COLORREF surface = RGB(0, 128, 0);
    bool programEnds = false;
};

TEST(ModalResizeTest, WindowResizedAndMaximisedInsideEveryModalLoop)
{
    const auto dialog = [](UINT command, WPARAM key) {
        return [command, key](AppScenario& app) {
            app.backend.onDialog = [&app, key](HWND d) { ResizeThenKey(app, d, key); };
            app.driver.ChooseMenuItem(TestShell().mainWindow, command);
        };
    };
    const auto chooser = [](std::optional<COLORREF> color) {
        return [color](AppScenario& app) {
            app.backend.colorChoices = {{color, {}}};
            app.backend.onColorChooser = [&app](const auto&) { ResizeAndMaximize(app); };
            const POINT p = ProjectPoint(MainTable(), SurfaceX, SurfaceY, 0);
            app.driver.RightClick(TestShell().mainWindow, p.x, p.y);
        };
    };
    const auto colorsQuestion = [](int answer) {
        return [answer](AppScenario& app) {
            app.backend.onDialog = [&app, answer](HWND d) {
                app.backend.messageBoxAnswers = {answer};
                app.backend.onMessageBox = [&app](const auto&) { ResizeAndMaximize(app); };
                app.backend.After(10, [d] { InputButtonClick(GetDlgItem(d, IDC_MONO_COLORS)); });
                app.backend.After(20, [d] { InputKey(d, VK_ESCAPE); });
            };
            app.driver.ChooseMenuItem(TestShell().mainWindow, IDM_COLORS);
        };
    };
    const auto gameOver = [](int answer) {
        return [answer](AppScenario& app) {
            app.backend.messageBoxAnswers = {answer};
            app.backend.onMessageBox = [&app](const auto&) { ResizeAndMaximize(app); };
            AppScenario::ShootIntoPlayerGoal();
        };
    };
    const Case cases[] = {
        {"colour chooser, colour picked", chooser(Red), "", {3, 2}, Red},
        {"colour chooser, cancelled", chooser(std::nullopt)},
        {"Colors dialog, OK", dialog(IDM_COLORS, VK_RETURN)},
        {"Colors dialog, Escape", dialog(IDM_COLORS, VK_ESCAPE)},
        {"View Angle dialog, OK", dialog(IDM_VIEWANGLE, VK_RETURN)},
        {"View Angle dialog, Escape", dialog(IDM_VIEWANGLE, VK_ESCAPE)},
        {"Opponent dialog, OK", dialog(IDM_OPPONENT, VK_RETURN)},
        {"Opponent dialog, Escape", dialog(IDM_OPPONENT, VK_ESCAPE)},
        {"About box, OK", dialog(IDM_ABOUT, VK_RETURN)},
        {"About box, Escape", dialog(IDM_ABOUT, VK_ESCAPE)},
        // The Colors dialog's question, a box inside a dialog.
        {"Colors dialog's question, Yes",
         colorsQuestion(IDYES),
         "",
         {3, 2},
         MonochromeColorScheme.tableSurfaceColor},
        {"Colors dialog's question, No", colorsQuestion(IDNO)},
        {"Opponent dialog's range box",
         [](AppScenario& app) {
             app.backend.onDialog = [&app](HWND d) {
                 app.backend.onMessageBox = [&app](const auto&) { ResizeAndMaximize(app); };
                 app.backend.After(10, [d] {
                     InputEditText(GetDlgItem(d, IDC_QUICKNESS), "0");
                     InputKey(d, VK_RETURN);
                 });
                 app.backend.After(20, [d] { InputKey(d, VK_ESCAPE); });
             };
             app.driver.ChooseMenuItem(TestShell().mainWindow, IDM_OPPONENT);
         }},
        {"help missing box",
         [](AppScenario& app) {
             app.backend.helpAvailable = false;
             app.backend.onMessageBox = [&app](const auto&) { ResizeAndMaximize(app); };
             app.driver.ChooseMenuItem(TestShell().mainWindow, IDM_HELP);
         }},
        // The rebuild's own box: its table could not be made, and the window manager changes the
        // size again before the user reads it.
        {"table too big box",
         [](AppScenario& app) {
             app.backend.onMessageBox = [&app](const auto&) {
                 SetBitmapFailureAfter(-1);
                 ResizeAndMaximize(app);
             };
             SetBitmapFailureAfter(0);
             app.backend.ResizeClient(TestShell().mainWindow, 600, 500);
         }},
        // The computer's goal ends the match at 3 : 3; Yes starts a new one.
        {"game-over box, Yes", gameOver(IDYES), "[Zirove]\nPointsToWin=3\n", {0, 0}},
        {"game-over box, No",
         gameOver(IDNO),
         "[Zirove]\nPointsToWin=3\n",
         {3, 3},
         RGB(0, 128, 0),
         true},
    };
    for (const Case& c : cases) {
        AppScenario app;
        if (!c.settings.empty()) {
            app.driver.WriteConfigFile("zirove.ini", c.settings);
        }
        app.At(50, [] {
            MainTable()->match.scores[0] = 3;
            MainTable()->match.scores[1] = 2;
            AppScenario::PlacePuck(PuckX, PuckY, 0, 0);
        });
        app.At(100, [&] { c.open(app); });
        bool checked = false;
        app.At(400, [&] {
            checked = true;
            GameTable* table = MainTable();
            ASSERT_NE(table, nullptr) << c.name;
            RECT client;
            GetClientRect(TestShell().mainWindow, &client);
            const NonClientMetrics m = GetNonClientMetrics();
            EXPECT_EQ(client.right, app.backend.screenWidth) << c.name;
            EXPECT_EQ(client.bottom, app.backend.screenHeight - m.caption - m.menuBar) << c.name;
            EXPECT_EQ(table->frameSurface->width, client.right) << c.name;
            EXPECT_EQ(table->frameSurface->height, client.bottom) << c.name;
            EXPECT_EQ(table->match.scores[0], c.scores[0]) << c.name;
            EXPECT_EQ(table->match.scores[1], c.scores[1]) << c.name;
            if (c.scores[0] != 0) {
                EXPECT_EQ(table->match.puck.x, PuckX) << c.name;
                EXPECT_EQ(table->match.puck.y, PuckY) << c.name;
            }
            EXPECT_TRUE(FrameClipSelected(table)) << c.name;
            const POINT p = ProjectPoint(table, SurfaceX, SurfaceY, 0);
            EXPECT_EQ(app.driver.Pixel(TestShell().mainWindow, p.x, p.y), c.surface) << c.name;
            EXPECT_EQ(MatchPaused(TestShell()), 0) << c.name;
        });
        app.ExitAt(450);
        EXPECT_EQ(app.Run(), 0) << c.name;
        EXPECT_EQ(checked, !c.programEnds) << c.name;
        AppScenario::ExpectNothingLeft();
    }
}

}  // namespace

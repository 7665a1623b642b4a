// Recolouring by a right click in the whole program: which element a click picks, the chooser's
// caption, initial colour and custom colours, what is written and repainted, cancelling, and the
// right button under mouse control.
#include "tests/app/dialog_scenario.h"

#include <string>

namespace {

constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Red = RGB(255, 0, 0);

// A table point in the player's half that only the playing surface covers.
constexpr std::int32_t SurfaceX = -1800000;
constexpr std::int32_t SurfaceY = -3000000;

// Reads MainTable() when called, so it belongs inside a scheduled action, while the program runs
// and the table exists. Calling it while a test is still being set up would be too early.
POINT Project(std::int32_t x, std::int32_t y, std::int32_t z)
{
    return ProjectPoint(MainTable(), x, y, z);
}

// Each case runs a fresh program, clicks one pixel and cancels the chooser. The picked element is
// then read back from the recorded chooser call, through its title and initial colour.
TEST(RecolorTest, ClickPicksTheLowestElementUnderThePixel)
{
    struct Case {
        const char* name;
        // Both are functions because they need the running table: setup is called at time 100 and
        // where at 150. A point computed while the array is built would have no table to project
        // through.
        std::function<void()> setup;
        std::function<POINT()> where;
        ColorElement element;
    };
    const Case cases[] = {
        {"playing surface", [] {}, [] { return Project(SurfaceX, SurfaceY, 0); }, TableSurface},
        // The centre line comes before the puck in element order.
        {"puck on the centre line", [] { AppScenario::PlacePuck(1000000, 0, 0, 0); },
         [] { return Project(1000000, 0, 0); }, TableLine},
        {"puck on the surface", [] { AppScenario::PlacePuck(1000000, -2000000, 0, 0); },
         [] { return Project(1000000, -2000000, 0); }, Puck},
        // The player's first score mark lies on top of the right wall.
        {"score mark", [] { MainTable()->match.scores[0] = 1; },
         [] { return Project(2550000, -4790000, 100000); }, TopWall},
        {"outside the table", [] {},
         [] {
             return POINT{2, 2};
         },
         Background},
    };
    for (const Case& c : cases) {
        AppScenario app;
        // No colour means the user cancels. The scheme therefore keeps its colours, and the
        // comparison of the chooser's initial colour after the run still uses the colour in force
        // at the click.
        app.backend.colorChoices = {{std::nullopt, {}}};
        COLORREF shown = 0;
        // Setup may assign a score directly, which draws nothing by itself. Invalidating the
        // window and leaving 50 ms before the click lets the new state reach the screen.
        app.At(100, [&] {
            c.setup();
            InvalidateRect(TestShell().mainWindow, nullptr, FALSE);
        });
        app.At(150, [&] {
            const POINT p = c.where();
            // Read before the click, so it is the pixel the user aimed at, not one affected by the
            // handling of the click.
            shown = app.driver.Pixel(TestShell().mainWindow, p.x, p.y);
            app.driver.RightClick(TestShell().mainWindow, p.x, p.y);
        });
        app.ExitAt(200);
        EXPECT_EQ(app.Run(), 0) << c.name;
        // Asserted, not merely expected, because the next line takes element 0 of this list.
        ASSERT_EQ(app.backend.colorChoosers.size(), 1u) << c.name;
        const HeadlessBackend::ColorChooserCall& chooser = app.backend.colorChoosers[0];
        EXPECT_EQ(chooser.title, ColorKeyName(c.element)) << c.name;
        EXPECT_EQ(chooser.initial, GetSchemeColor(&TestShell().colorScheme, c.element)) << c.name;
        if (c.element == TopWall) {
            // The click really was on the mark.
            EXPECT_EQ(shown, TestShell().colorScheme.scoreColor) << c.name;
        }
        // Cancelled: nothing is written.
        EXPECT_FALSE(app.driver.ConfigFileExists("zirove.ini")) << c.name;
        AppScenario::ExpectNothingLeft();
    }
}

// Follows a picked colour to the scheme, the screen, the background surface and the settings file.
// The file starts with one custom colour, to show that it is both loaded and left in place.
TEST(RecolorTest, NewColourIsStoredWrittenAndPainted)
{
    AppScenario app;
    app.driver.WriteConfigFile("zirove.ini", "[Zirove]\nCustomColor5=1 2 3\n");
    // Starts true, so the later check for false also fails if the chooser's callback never runs.
    bool waitCursorInChooser = true;
    app.backend.colorChoices = {
        {Red, [&](COLORREF*) { waitCursorInChooser = app.backend.waitCursor; }}};
    app.At(100, [&] {
        const POINT p = Project(SurfaceX, SurfaceY, 0);
        app.driver.RightClick(TestShell().mainWindow, p.x, p.y);
    });
    COLORREF onScreen = 0;
    COLORREF inBackground = 0;
    bool clipSelected = false;
    app.At(150, [&] {
        GameTable* t = MainTable();
        const POINT p = Project(SurfaceX, SurfaceY, 0);
        onScreen = app.driver.Pixel(TestShell().mainWindow, p.x, p.y);
        inBackground = GetPixel(t->backgroundSurface->dc, p.x, p.y);
        clipSelected = FrameClipSelected(t);
    });
    app.ExitAt(200);
    EXPECT_EQ(app.Run(), 0);
    ASSERT_EQ(app.backend.colorChoosers.size(), 1u);
    // The number in the key is a zero-based slot: CustomColor5 fills customs[5], the sixth of
    // sixteen. The slots without a key are expected to be white.
    std::vector<COLORREF> customs(16, White);
    customs[5] = RGB(1, 2, 3);
    EXPECT_EQ(app.backend.colorChoosers[0].customBefore, customs);
    EXPECT_FALSE(waitCursorInChooser);
    EXPECT_FALSE(app.backend.waitCursor);
    EXPECT_EQ(TestShell().colorScheme.tableSurfaceColor, Red);
    EXPECT_EQ(onScreen, Red);
    // Kept in the background too, so erasing a body shows the new colour.
    EXPECT_EQ(inBackground, Red);
    EXPECT_TRUE(clipSelected);
    // The existing line stays first and the new colour is added after it; the fifteen white slots
    // are not written.
    EXPECT_EQ(app.Settings(), "[Zirove]\nCustomColor5=1 2 3\nTableSurfaceColor=255 0 0\n");
    AppScenario::ExpectNothingLeft();
}

TEST(RecolorTest, SameColourWritesOnlyTheChangedCustomColours)
{
    AppScenario app;
    const COLORREF surface = DefaultColorScheme.tableSurfaceColor;
    // The picked colour equals the current one, while the callback changes custom slot 2. Only the
    // slot differs, so no TableSurfaceColor line may appear in the file.
    app.backend.colorChoices = {{surface, [](COLORREF* custom) { custom[2] = RGB(7, 8, 9); }}};
    RECT update{};
    RECT client{};
    app.At(100, [&] {
        const POINT p = Project(SurfaceX, SurfaceY, 0);
        // Sent, so that the update region can be read before the next paint.
        ValidateRect(TestShell().mainWindow, nullptr);
        // SendMessage returns only once the window has handled the click, chooser included. With
        // the region emptied just before, GetUpdateRect then reports what this click invalidated.
        SendMessage(TestShell().mainWindow, WM_RBUTTONDOWN, MK_RBUTTON,
                    MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
        GetUpdateRect(TestShell().mainWindow, &update, FALSE);
        GetClientRect(TestShell().mainWindow, &client);
    });
    app.ExitAt(200);
    EXPECT_EQ(app.Run(), 0);
    ASSERT_EQ(app.backend.colorChoosers.size(), 1u);
    // This is the state on opening, before the callback changed slot 2, so all sixteen are still
    // white.
    EXPECT_EQ(app.backend.colorChoosers[0].customBefore, std::vector<COLORREF>(16, White));
    EXPECT_EQ(app.Settings(), "[Zirove]\nCustomColor2=7 8 9\n");
    // Only the bodies' places, not the whole window.
    EXPECT_FALSE(update == client);
    AppScenario::ExpectNothingLeft();
}

TEST(RecolorTest, CancelWritesNothingAndRestoresTheFrame)
{
    AppScenario app;
    // The callback changes slot 0 and the user then cancels, so the missing file below shows that
    // custom colours are dropped too.
    app.backend.colorChoices = {{std::nullopt, [](COLORREF* custom) { custom[0] = Red; }}};
    COLORREF frameAfter = 0;
    bool clipSelected = false;
    app.At(100, [&] {
        const POINT p = Project(SurfaceX, SurfaceY, 0);
        app.driver.RightClick(TestShell().mainWindow, p.x, p.y);
        // Handles the queued click here, so the frame surface is read straight after the chooser
        // closes.
        app.driver.DispatchPending();
        frameAfter = GetPixel(MainTable()->frameSurface->dc, p.x, p.y);
        clipSelected = FrameClipSelected(MainTable());
    });
    app.ExitAt(200);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.backend.colorChoosers.size(), 1u);
    EXPECT_FALSE(app.driver.ConfigFileExists("zirove.ini"));
    EXPECT_EQ(TestShell().colorScheme.tableSurfaceColor, DefaultColorScheme.tableSurfaceColor);
    // The hit test's white-on-black pictures are gone.
    EXPECT_EQ(frameAfter, DefaultColorScheme.tableSurfaceColor);
    EXPECT_TRUE(clipSelected);
}

TEST(RecolorTest, RightClickUnderMouseControlDoesNothing)
{
    AppScenario app;
    // A colour is ready to be picked, so a chooser opened by mistake would turn the surface red
    // and write the file.
    app.backend.colorChoices = {{Red, {}}};
    std::int16_t controlled = 0;
    app.At(100, [&] { app.driver.Click(TestShell().mainWindow, 150, 250); });
    app.At(150, [&] {
        // Sampled during the run, since the window's destruction ends mouse control and the value
        // would be lost afterwards.
        controlled = TestShell().mouse.control;
        app.driver.RightClick(TestShell().mainWindow, 150, 200);
    });
    app.ExitAt(200);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(controlled, 1);
    EXPECT_TRUE(app.backend.colorChoosers.empty());
    EXPECT_EQ(TestShell().colorScheme.tableSurfaceColor, DefaultColorScheme.tableSurfaceColor);
    EXPECT_FALSE(app.driver.ConfigFileExists("zirove.ini"));
}

TEST(RecolorTest, GameStandsStillWhileTheChooserIsOpen)
{
    AppScenario app;
    // The watch spans the chooser: Opened and Closing bracket a clock jump from 200 to 500, and
    // the exit at 700 leaves 200 ms of play afterwards.
    PauseWatch watch(app, 100);
    // The user takes 300 ms over the chooser.
    app.backend.colorChoices = {{std::nullopt, [&](COLORREF*) {
                                     watch.Opened();
                                     app.backend.now += 300;
                                     watch.Closing();
                                 }}};
    // A corner point outside the table, which picks the background.
    app.At(200, [&] { app.driver.RightClick(TestShell().mainWindow, 2, 2); });
    app.ExitAt(700);
    EXPECT_EQ(app.Run(), 0);
    watch.Expect("colour chooser");
}

}  // namespace

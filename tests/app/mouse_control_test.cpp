// Mouse control: taking the mouse without moving the paddle, the origins and cursor clip, one
// pixel as 7,000 table units at any window size, and giving the mouse back.
#include "tests/app/app_scenario.h"

#include <string>

namespace {

POINT Screen(POINT client)
{
    ClientToScreen(TestShell().mainWindow, &client);
    return client;
}

TEST(MouseControlTest, ClickTakesControlWithoutMovingThePaddle)
{
    AppScenario app;
    POINT expectedCursor{};
    app.At(100, [&] {
        app.driver.Click(TestShell().mainWindow, 37, 220);
        expectedCursor = Screen(POINT{150, 150});
    });
    Body paddle{};
    app.At(300, [&] { paddle = MainTable()->match.playerPaddle; });
    app.ExitAt(310);
    EXPECT_EQ(app.Run(), 0);

    EXPECT_EQ(TestShell().mouse.originX, -1050000);
    EXPECT_EQ(TestShell().mouse.originY, -3630000);
    EXPECT_EQ(paddle.x, 0);
    EXPECT_EQ(paddle.y, -4680000);
    EXPECT_EQ(paddle.nextX, 0);
    EXPECT_EQ(paddle.nextY, -4680000);
    EXPECT_EQ(app.backend.cursorPos, expectedCursor);
}

TEST(MouseControlTest, ControlHidesCentresAndClipsTheCursorUntilTheSecondClick)
{
    AppScenario app;
    app.At(100, [&] {
        app.driver.Click(TestShell().mainWindow, 150, 150);
        app.driver.DispatchPending();
        EXPECT_EQ(TestShell().mouse.control, 1);
        EXPECT_EQ(app.backend.capture, TestShell().mainWindow);
        EXPECT_FALSE(app.backend.cursorVisible);
        EXPECT_EQ(ShowCursor(TRUE), 0);  // the display count had gone just below zero
        ShowCursor(FALSE);
        const POINT topLeft = Screen(POINT{-161, -440});
        const POINT bottomRight = Screen(POINT{461, 150});
        ASSERT_TRUE(app.backend.cursorClip.has_value());
        EXPECT_EQ(*app.backend.cursorClip,
                  (RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}));
        EXPECT_EQ(app.backend.cursorPos, Screen(POINT{150, 150}));
    });
    // The second click lands outside the client area; the capture still delivers it.
    app.At(200, [&] {
        app.driver.Click(TestShell().mainWindow, -40, 420);
        app.driver.DispatchPending();
        EXPECT_EQ(TestShell().mouse.control, 0);
        EXPECT_EQ(app.backend.capture, nullptr);
        EXPECT_TRUE(app.backend.cursorVisible);
        EXPECT_FALSE(app.backend.cursorClip.has_value());
        app.driver.MoveMouse(TestShell().mainWindow, 10, 10);
    });
    Body paddle{};
    app.At(300, [&] { paddle = MainTable()->match.playerPaddle; });
    app.ExitAt(310);
    EXPECT_EQ(app.Run(), 0);
    // Moves after control ended did not reach the paddle.
    EXPECT_EQ(paddle.x, 0);
    EXPECT_EQ(paddle.y, -4680000);
}

TEST(MouseControlTest, OnePixelMovesTheTargetSevenThousandUnitsAtAnySize)
{
    struct Case {
        const char* name;
        bool maximize;
    };
    const Case cases[] = {{"300 by 300", false}, {"maximised", true}};
    for (const Case& c : cases) {
        AppScenario app;
        if (c.maximize) {
            app.At(50, [&] { app.backend.Maximize(TestShell().mainWindow); });
        }
        std::int32_t targets[3][2]{};
        std::int32_t drawnX = 0;
        std::int32_t drawnY = 0;
        app.At(100, [&] {
            app.driver.Click(TestShell().mainWindow, 5, 5);
            app.driver.DispatchPending();
            const std::int32_t cx = static_cast<std::uint16_t>(TestShell().clientWidth) >> 1;
            const std::int32_t cy = static_cast<std::uint16_t>(TestShell().clientHeight) >> 1;
            const Body& p = MainTable()->match.playerPaddle;
            drawnX = p.x;
            drawnY = p.y;
            const POINT moves[3] = {{cx, cy}, {cx + 1, cy}, {cx + 1, cy - 1}};
            for (int i = 0; i < 3; ++i) {
                app.driver.MoveMouse(TestShell().mainWindow, moves[i].x, moves[i].y);
                app.driver.DispatchPending();
                targets[i][0] = p.nextX;
                targets[i][1] = p.nextY;
            }
        });
        Body later{};
        app.At(300, [&] { later = MainTable()->match.playerPaddle; });
        app.ExitAt(310);
        EXPECT_EQ(app.Run(), 0) << c.name;
        // The centre maps to where the paddle was drawn; right is +x, up is towards the far end.
        EXPECT_EQ(targets[0][0], drawnX) << c.name;
        EXPECT_EQ(targets[0][1], drawnY) << c.name;
        EXPECT_EQ(targets[1][0] - targets[0][0], 7000) << c.name;
        EXPECT_EQ(targets[1][1], targets[0][1]) << c.name;
        EXPECT_EQ(targets[2][1] - targets[1][1], 7000) << c.name;
        // The paddle moved there on the following ticks.
        EXPECT_EQ(later.x, targets[2][0]) << c.name;
        EXPECT_EQ(later.y, targets[2][1]) << c.name;
    }
}

// The clip was made for the old size and place, so a resize ends control; moves no longer
// steer until the next click, and the window's destruction ends control taken again.
TEST(MouseControlTest, AResizeEndsControlAndDestructionEndsItToo)
{
    AppScenario app;
    app.At(100, [&] { app.driver.Click(TestShell().mainWindow, 5, 5); });
    app.At(150, [&] { app.backend.ResizeClient(TestShell().mainWindow, 500, 200); });
    std::int32_t targetX = -1;
    app.At(200, [&] {
        EXPECT_EQ(TestShell().mouse.control, 0);
        app.driver.MoveMouse(TestShell().mainWindow, 160, 150);
        app.driver.DispatchPending();
        targetX = MainTable()->match.playerPaddle.nextX;
        app.driver.Click(TestShell().mainWindow, 5, 5);
    });
    app.ExitAt(210);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(targetX, 0);
    EXPECT_EQ(TestShell().mouse.control, 0);
    EXPECT_TRUE(app.backend.cursorVisible);
    EXPECT_EQ(app.backend.capture, nullptr);
    AppScenario::ExpectNothingLeft();
}

// The mouse speed scales the paddle's movement for the same pointer movement; 100 is the 7,000
// units a pixel of old, and a file without the key or with a value out of range gives 100 or
// the nearest end of 25..400.
TEST(MouseControlTest, MouseSpeedScalesThePaddlesMovement)
{
    struct Case {
        const char* file;
        int speed;
    };
    const Case cases[] = {
        {"", 100},
        {"[Zirove]\nMouseSpeed=25\n", 25},
        {"[Zirove]\nMouseSpeed=100\n", 100},
        {"[Zirove]\nMouseSpeed=400\n", 400},
        {"[Zirove]\nMouseSpeed=10\n", 25},
        {"[Zirove]\nMouseSpeed=1000\n", 400},
        {"[Zirove]\nMouseSpeed=fast\n", 25},
    };
    for (const Case& c : cases) {
        AppScenario app;
        app.driver.WriteConfigFile("zirove.ini", c.file);
        std::int32_t dx = 0;
        std::int32_t dy = 0;
        RECT clip{};
        app.At(100, [&] {
            app.driver.Click(TestShell().mainWindow, 5, 5);
            app.driver.DispatchPending();
            const Body& p = MainTable()->match.playerPaddle;
            const std::int32_t x0 = p.x;
            const std::int32_t y0 = p.y;
            app.driver.MoveMouse(TestShell().mainWindow, 150 + 4, 150 - 3);
            app.driver.DispatchPending();
            dx = p.nextX - x0;
            dy = p.nextY - y0;
            clip = app.backend.cursorClip.value_or(RECT{});
        });
        app.ExitAt(200);
        EXPECT_EQ(app.Run(), 0) << c.file;
        EXPECT_EQ(TestShell().mouse.speed, c.speed) << c.file;
        EXPECT_EQ(dx, 4 * 7000 * c.speed / 100) << c.file;
        EXPECT_EQ(dy, 3 * 7000 * c.speed / 100) << c.file;
        // The clip still keeps the paddle on the player's half: its width is the half's
        // 4,360,000 units in pixels of this speed.
        EXPECT_NEAR(clip.right - clip.left, 4360000 / (7000 * c.speed / 100), 1) << c.file;
        // Nothing is written by reading.
        EXPECT_EQ(app.Settings(), c.file) << c.file;
    }
}

// F5 and F6 change the speed in steps of 25 within 25..400 and keep it; under mouse control the
// paddle stays where it is and the next pixel moves it by the new step.
TEST(MouseControlTest, F5AndF6StepTheSpeed)
{
    struct Case {
        const char* name;
        int start;
        WPARAM key;
        int presses;
        int speed;
    };
    const Case cases[] = {
        {"F6 from 100", 100, VK_F6, 1, 125},
        {"F5 from 100", 100, VK_F5, 1, 75},
        {"F5 below 25", 50, VK_F5, 3, 25},
        {"F6 above 400", 350, VK_F6, 4, 400},
    };
    for (const Case& c : cases) {
        AppScenario app;
        app.driver.WriteConfigFile("zirove.ini",
                                   "[Zirove]\nMouseSpeed=" + std::to_string(c.start) + "\n");
        Body before{};
        Body after{};
        std::int32_t step = 0;
        app.At(100, [&] {
            app.driver.Click(TestShell().mainWindow, 5, 5);
            app.driver.MoveMouse(TestShell().mainWindow, 170, 140);
            app.driver.DispatchPending();
        });
        app.At(150, [&] {
            before = MainTable()->match.playerPaddle;
            for (int i = 0; i < c.presses; ++i) {
                app.driver.PressKey(TestShell().mainWindow, c.key);
            }
            app.driver.DispatchPending();
            EXPECT_EQ(TestShell().mouse.control, 1) << c.name;
            after = MainTable()->match.playerPaddle;
            // The cursor was centred again: one pixel from the centre is one new step.
            app.driver.MoveMouse(TestShell().mainWindow, 151, 150);
            app.driver.DispatchPending();
            step = MainTable()->match.playerPaddle.nextX - after.x;
        });
        app.ExitAt(200);
        EXPECT_EQ(app.Run(), 0) << c.name;
        EXPECT_EQ(TestShell().mouse.speed, c.speed) << c.name;
        EXPECT_EQ(after.nextX, before.nextX) << c.name;
        EXPECT_EQ(after.nextY, before.nextY) << c.name;
        EXPECT_EQ(step, 7000 * c.speed / 100) << c.name;
        EXPECT_NE(app.Settings().find("MouseSpeed=" + std::to_string(c.speed)), std::string::npos)
            << c.name;
    }
}

}  // namespace

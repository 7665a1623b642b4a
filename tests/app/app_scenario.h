// Running the whole program under the headless backend, from WinMain to its return, with a
// script of timed user actions; shared by the application shell's tests.
#pragma once

#include "app/app.h"
#include "colors/color_scheme.h"
#include "platform/backend.h"
#include "platform/headless/driver.h"
#include "render/render.h"
#include "res/resources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

inline HINSTANCE FakeInstance(std::uintptr_t n)
{
    return reinterpret_cast<HINSTANCE>(n);
}

class AppScenario;
// The scenario that lives now; a test has one at a time.
inline AppScenario* liveScenario = nullptr;

class AppScenario {
public:
    explicit AppScenario(const ResourceScript* resources = BriskResources())
        : driver(resources), backend(driver.backend), outer_(std::exchange(liveScenario, this))
    {
    }
    ~AppScenario() { liveScenario = outer_; }
    AppScenario(const AppScenario&) = delete;
    AppScenario& operator=(const AppScenario&) = delete;

    HeadlessDriver driver;
    HeadlessBackend& backend;
    // The program's state, the test's own as WinMain's is the program's: read during a run and
    // after it. It stays current after a run, for a window the run left standing.
    Shell shell;
    const ShellInUse inUse{&shell};

    // Runs the program as WinMain does, on the scenario's shell.
    int Run(HINSTANCE prevInstance = nullptr)
    {
        return RunShell(&shell, FakeInstance(prevInstance == nullptr ? 1 : 2), prevInstance,
                        SW_SHOWNORMAL);
    }

    void At(DWORD time, std::function<void()> action) { backend.At(time, std::move(action)); }

    // Calls probe every period ms from start on while the main window lives and probe says
    // to go on.
    void Every(DWORD start, DWORD period, std::function<bool()> probe)
    {
        backend.At(start, [this, start, period, probe] {
            if (shell.mainWindow != nullptr && probe()) {
                Every(start + period, period, probe);
            }
        });
    }

    void ChooseAt(DWORD time, UINT command)
    {
        At(time, [this, command] { driver.ChooseMenuItem(shell.mainWindow, command); });
    }
    void ExitAt(DWORD time) { ChooseAt(time, IDM_EXIT); }

    // Moves the puck as if it had been drawn there, in motion at angle and speed.
    static void PlacePuck(std::int32_t x, std::int32_t y, std::int16_t angle, std::int32_t speed)
    {
        GameTable* table = MainTable();
        ErasePuck(&table->match.puck, table);
        table->match.puck.x = table->match.puck.nextX = x;
        table->match.puck.y = table->match.puck.nextY = y;
        table->match.puck.angle = angle;
        table->match.puck.speed = speed;
        table->match.puck.redraw = true;
    }

    // A goal for the player (into the computer's goal) or for the computer, a few ticks away;
    // the goals' pockets lie beyond every paddle's reach.
    static void ShootIntoComputerGoal() { PlacePuck(0, 5300000, 90, 20000); }
    static void ShootIntoPlayerGoal() { PlacePuck(0, -5300000, 270, 20000); }

    std::string Settings() const { return driver.ReadConfigFile("zirove.ini"); }

    // Whether the program's last run left a window, GDI object, DC or resource behind.
    static void ExpectNothingLeft()
    {
        const PlatformCounts counts = GetPlatformCounts();
        EXPECT_EQ(counts.windows, 0);
        EXPECT_EQ(counts.gdiObjects, 0);
        EXPECT_EQ(counts.deviceContexts, 0);
        EXPECT_EQ(counts.procInstances, 0);
        EXPECT_EQ(LoadedResourceCount(), 0);
        EXPECT_EQ(MainTable(), nullptr);
    }

private:
    AppScenario* outer_;
};

// A pixel of the window where a table point shows.
// The live scenario's shell.
inline Shell& TestShell()
{
    return liveScenario->shell;
}

inline COLORREF PixelAt(HeadlessDriver& driver, std::int32_t x, std::int32_t y, std::int32_t z)
{
    const POINT p = ProjectPoint(MainTable(), x, y, z);
    return driver.Pixel(TestShell().mainWindow, p.x, p.y);
}

// The entry point: the processor test, the main window's class, the settings needed before the
// window exists, and the message loop that is also the game's clock.
#include "app/app.h"
#include "opponent/opponent.h"
#include "settings/settings.h"
#include "sim/fixed_point.h"
#include "sim/frame_timing.h"

#include <algorithm>
#include <utility>

HINSTANCE appInstance = nullptr;
HWND mainWindow = nullptr;
std::int16_t clientWidth = 300;
std::int16_t clientHeight = 300;
bool gameRunning = false;

namespace {

constexpr std::int16_t DefaultClientSize = 300;
// The exit code of a start that ends before play, so that a script or a launcher can tell.
constexpr int FailedStart = 1;

bool RegisterMainClass()
{
    WNDCLASS wc{};
    wc.style = 0;
    wc.lpfnWndProc = MainWndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = appInstance;
    wc.hIcon = LoadIcon(appInstance, "AppIcon");
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszMenuName = "ZiroveMenu";
    wc.lpszClassName = "ZiroveWClass";
    return RegisterClass(&wc) != FALSE;
}

// The view-angle dialog's preview control: no icon and no cursor of its own.
bool RegisterPreviewClass()
{
    WNDCLASS wc{};
    wc.style = 0;
    wc.lpfnWndProc = AnglePreviewWndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = appInstance;
    wc.hIcon = nullptr;
    wc.hCursor = nullptr;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = "WBRangle";
    return RegisterClass(&wc) != FALSE;
}

// Each copy of the program starts from its own fresh state.
void ResetShellState(HINSTANCE instance)
{
    appInstance = instance;
    mainWindow = nullptr;
    clientWidth = DefaultClientSize;
    clientHeight = DefaultClientSize;
    gameRunning = false;
    paused = false;
    ResetDesktopState();
    helpOpened = false;
    mouseControl = false;
    soundOn = false;
    ResetSettingsState();
}

// Whether a tick could move anything: not while paused (menus, dialogs, game over) or
// minimised, when offering ticks would only wake the program to drop them.
bool MatchCanAdvance()
{
    return gameRunning && !paused && !IsIconic(mainWindow);
}

// Why the loop last slept, which decides when the first tick after it is due.
enum class Slept { No, Paused, AtRest };

void RestartClockAfter(Slept slept)
{
    GameTable* table = MainTable();
    if (table == nullptr) {
        return;
    }
    if (slept == Slept::Paused) {
        // The time spent in a pause is not game time: the next tick is a full step away.
        AcceptTick(&table->match, timeGetTime());
    } else if (slept == Slept::AtRest) {
        // Ticks in the meantime would have changed nothing: the next one is due now.
        ResumeTickClock(&table->match, timeGetTime());
    }
}

// Polls while the match can advance, posting a tick whenever the queue is empty (the poll
// sleeps until the next tick is due). Otherwise, and while the match stands at rest, it sleeps
// until input comes, then looks again: the input may have let the match go on without queuing
// anything (a menu closed, the paddle moved).
int RunMessageLoop()
{
    MSG msg;
    Slept slept = Slept::No;
    for (;;) {
        const bool canAdvance = MatchCanAdvance();
        if (!canAdvance || MatchAtRest()) {
            if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
                WaitMessage();
                // A pause at any point of a sleep makes it a pause.
                slept = canAdvance && slept != Slept::Paused ? Slept::AtRest : Slept::Paused;
                continue;
            }
        } else {
            RestartClockAfter(std::exchange(slept, Slept::No));
            if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                PostMessage(mainWindow, WM_TIMER, TickTimerId, 0);
                continue;
            }
        }
        if (msg.message == WM_QUIT) {
            return static_cast<int>(msg.wParam);
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        TellSettingsFailure();
    }
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE prevInstance, const char*, int cmdShow)
{
    ResetShellState(instance);

    if (prevInstance == nullptr) {
        if (GetWinFlags() & WF_CPU286) {
            MessageBox(nullptr, "This program requires a 386 or better CPU.", nullptr, MB_OK);
            return FailedStart;
        }
        if (!RegisterMainClass() || !RegisterPreviewClass()) {
            return FailedStart;
        }
    }

    // The setters refuse anything outside 1..100 and keep their built-in 50.
    SetOppAggression(&computerOpponent, ReadIntSetting("OppAggression", 50));
    SetOppQuickness(&computerOpponent, ReadIntSetting("OppQuickness", 50));

    // The built-in size and the file's are at the normal scale; zero keeps the built-in one.
    clientWidth = ScreenWindowSize(DefaultClientSize);
    clientHeight = ScreenWindowSize(DefaultClientSize);
    if (ReadIntSetting("Maximize", 0) != 0) {
        cmdShow = SW_SHOWMAXIMIZED;
    } else {
        // The built-in size stands in for 0 and for anything a 16-bit count of pixels cannot be;
        // a size below the smallest one is raised to it.
        const int width = ReadIntSettingInRange("WindowWidth", 0, 1, INT16_MAX);
        if (width != 0) {
            clientWidth = ScreenWindowSize(std::max(width, MinStoredWidth));
        }
        const int height = ReadIntSettingInRange("WindowHeight", 0, 1, INT16_MAX);
        if (height != 0) {
            clientHeight = ScreenWindowSize(std::max(height, MinStoredHeight));
        }
    }

    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, TRUE);
    HWND window = CreateWindow("ZiroveWClass", "Brisk!", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                               CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                               nullptr, nullptr, appInstance, nullptr);
    if (window == nullptr) {
        return FailedStart;  // the main window has said why, if it could
    }
    ShowWindow(window, cmdShow);
    UpdateWindow(window);
    return RunMessageLoop();
}

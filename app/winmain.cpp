// The entry point: the processor test, the main window's class, the settings needed before the
// window exists, and the message loop that is also the game's clock.
#include "app/app.h"
#include "app/settings.h"
#include "opponent/opponent.h"
#include "sim/fixed_point.h"
#include "sim/frame_timing.h"

#include <algorithm>
#include <utility>

HINSTANCE appInstance = nullptr;
HWND mainWindow = nullptr;
std::int16_t clientWidth = 300;
std::int16_t clientHeight = 300;
std::int16_t gameRunning = 0;

namespace {

constexpr std::int16_t DefaultClientSize = 300;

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
    gameRunning = 0;
    paused = 0;
    helpOpened = 0;
    mouseControl = 0;
    soundOn = 0;
}

// Whether a tick could move anything: not while paused (menus, dialogs, game over) or
// minimised, when offering ticks would only wake the program to drop them.
bool MatchCanAdvance()
{
    return gameRunning != 0 && paused == 0 && !IsIconic(mainWindow);
}

// Polls while the match can advance, posting a tick whenever the queue is empty (the poll
// sleeps until the next tick is due). Otherwise it sleeps until input comes, then looks again:
// the input may have let the match go on without queuing anything (a menu closed).
int RunMessageLoop()
{
    MSG msg;
    bool waited = false;
    for (;;) {
        if (!MatchCanAdvance()) {
            if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
                WaitMessage();
                waited = true;
                continue;
            }
        } else {
            if (std::exchange(waited, false) && MainTable() != nullptr) {
                // Back from a wait: the time spent in it is not game time.
                AcceptTick(MainTable());
            }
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
    }
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE prevInstance, const char*, int cmdShow)
{
    ResetShellState(instance);

    if (prevInstance == nullptr) {
        if (GetWinFlags() & WF_CPU286) {
            MessageBox(nullptr, "This program requires a 386 or better CPU.", nullptr, MB_OK);
            return 0;
        }
        if (!RegisterMainClass() || !RegisterPreviewClass()) {
            return 0;
        }
    }

    BuildAngleTables();
    SetTickClock(timeGetTime);
    SetSoundPlayer(PlaySoundEffect);

    // The setters refuse anything outside 1..100 and keep their built-in 50.
    SetOppAggression(ReadIntSetting("OppAggression", 50));
    SetOppQuickness(ReadIntSetting("OppQuickness", 50));

    if (ReadIntSetting("Maximize", 0) != 0) {
        cmdShow = SW_SHOWMAXIMIZED;
    } else {
        // Zero keeps the built-in size; the size is a 16-bit count of pixels.
        const int width = std::min(ReadIntSetting("WindowWidth", 0), INT16_MAX);
        if (width != 0) {
            clientWidth = static_cast<std::int16_t>(width);
        }
        const int height = std::min(ReadIntSetting("WindowHeight", 0), INT16_MAX);
        if (height != 0) {
            clientHeight = static_cast<std::int16_t>(height);
        }
    }

    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, TRUE);
    HWND window = CreateWindow("ZiroveWClass", "Brisk!", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                               CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                               nullptr, nullptr, appInstance, nullptr);
    if (window == nullptr) {
        return 0;
    }
    ShowWindow(window, cmdShow);
    UpdateWindow(window);
    return RunMessageLoop();
}

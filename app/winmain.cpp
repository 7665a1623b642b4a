// The entry point: the processor test, the main window's class, the settings needed before the
// window exists, and the message loop that is also the game's clock.
#include "app/app.h"
#include "opponent/opponent.h"
#include "settings/settings.h"
#include "sim/fixed_point.h"
#include "sim/frame_timing.h"

#include <algorithm>
#include <utility>

namespace {

// The window API calls the procedures with no pointer of ours: they find the shell here.
Shell* currentShell = nullptr;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

constexpr std::int16_t DefaultClientSize = 300;
// The exit code of a start that ends before play, so that a script or a launcher can tell.
constexpr int FailedStart = 1;

bool RegisterMainClass(HINSTANCE appInstance)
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
bool RegisterPreviewClass(HINSTANCE appInstance)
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

// Whether a tick could move anything: not while paused (menus, dialogs, game over) or
// minimised, when offering ticks would only wake the program to drop them.
bool MatchCanAdvance(const Shell& shell)
{
    return shell.gameRunning && !MatchPaused(shell) && !IsIconic(shell.mainWindow);
}

// Why the loop last slept, which decides when the first tick after it is due.
enum class Slept { No, Paused, AtRest };

void RestartClockAfter(Shell& shell, Slept slept)
{
    GameTable* table = shell.mainTable;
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
int RunMessageLoop(Shell& shell)
{
    MSG msg;
    Slept slept = Slept::No;
    for (;;) {
        const bool canAdvance = MatchCanAdvance(shell);
        if (!canAdvance || MatchAtRest(shell)) {
            if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
                WaitMessage();
                // A pause at any point of a sleep makes it a pause.
                slept = canAdvance && slept != Slept::Paused ? Slept::AtRest : Slept::Paused;
                continue;
            }
        } else {
            RestartClockAfter(shell, std::exchange(slept, Slept::No));
            if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                PostMessage(shell.mainWindow, WM_TIMER, TickTimerId, 0);
                continue;
            }
        }
        if (msg.message == WM_QUIT) {
            return static_cast<int>(msg.wParam);
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        TellSettingsFailure(shell);
    }
}

// The window's size and show command from the settings file: the built-in size and the file's
// are at the normal scale, and zero keeps the built-in one.
int ReadStartSize(Shell& shell, int cmdShow)
{
    shell.clientWidth = ScreenWindowSize(DefaultClientSize);
    shell.clientHeight = ScreenWindowSize(DefaultClientSize);
    if (ReadIntSetting("Maximize", 0) != 0) {
        return SW_SHOWMAXIMIZED;
    }
    // The built-in size stands in for 0 and for anything a 16-bit count of pixels cannot be; a
    // size below the smallest one is raised to it.
    const int width = ReadIntSettingInRange("WindowWidth", 0, 1, INT16_MAX);
    if (width != 0) {
        shell.clientWidth = ScreenWindowSize(std::max(width, MinStoredWidth));
    }
    const int height = ReadIntSettingInRange("WindowHeight", 0, 1, INT16_MAX);
    if (height != 0) {
        shell.clientHeight = ScreenWindowSize(std::max(height, MinStoredHeight));
    }
    return cmdShow;
}

}  // namespace

Shell* CurrentShell()
{
    return currentShell;
}

ShellInUse::ShellInUse(Shell* shell) : previous_(std::exchange(currentShell, shell)) {}

ShellInUse::~ShellInUse()
{
    currentShell = previous_;
}

int WinMain(HINSTANCE instance, HINSTANCE prevInstance, const char*, int cmdShow)
{
    Shell shell;
    return RunShell(&shell, instance, prevInstance, cmdShow);
}

int RunShell(Shell* shell, HINSTANCE instance, HINSTANCE prevInstance, int cmdShow)
{
    // Each copy of the program starts from its own fresh state.
    *shell = Shell{};
    shell->appInstance = instance;
    const ShellInUse inUse(shell);

    if (prevInstance == nullptr) {
        if (GetWinFlags() & WF_CPU286) {
            MessageBox(nullptr, "This program requires a 386 or better CPU.", nullptr, MB_OK);
            return FailedStart;
        }
        if (!RegisterMainClass(instance) || !RegisterPreviewClass(instance)) {
            return FailedStart;
        }
    }

    // The setters refuse anything outside 1..100 and keep their built-in 50.
    SetOppAggression(&shell->computerOpponent, ReadIntSetting("OppAggression", 50));
    SetOppQuickness(&shell->computerOpponent, ReadIntSetting("OppQuickness", 50));
    cmdShow = ReadStartSize(*shell, cmdShow);

    RECT frame{0, 0, shell->clientWidth, shell->clientHeight};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, TRUE);
    HWND window = CreateWindow("ZiroveWClass", "Brisk!", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                               CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                               nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return FailedStart;  // the main window has said why, if it could
    }
    ShowWindow(window, cmdShow);
    UpdateWindow(window);
    return RunMessageLoop(*shell);
}

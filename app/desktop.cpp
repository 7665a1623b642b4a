// The main window on a desktop shared with other programs: the pauses and what holds them,
// losing and regaining the focus, the keys, full screen, and window sizes kept in the settings
// file independent of the screen's scale.
#include "app/app.h"
#include "colors/color_scheme.h"
#include "sim/frame_timing.h"
#include "sim/match.h"

#include <algorithm>
#include <utility>

namespace {

constexpr WPARAM KeyP = 'P';
constexpr UINT NormalDpi = 96;
constexpr const char* PausedNotice = "Paused \u2014 click to play";

// The title shows a pause that waits for the player; menus and dialogs show themselves.
void ShowPause(Shell& shell)
{
    if (shell.mainWindow == nullptr) {
        return;
    }
    const bool userPaused = shell.pause.userPaused;
    // Over the table as well as in the title: in full screen there is no title to read.
    SetWindowNotice(shell.mainWindow, userPaused ? PausedNotice : nullptr,
                    shell.colorScheme.scoreColor);
    if (userPaused != shell.pause.titleShown) {
        shell.pause.titleShown = userPaused;
        SetWindowText(shell.mainWindow, userPaused ? "Brisk! (paused)" : "Brisk!");
    }
}

// After a change to what holds the match: it resumes only when nothing does, and then without
// counting the time it stood still.
void UpdatePause(Shell& shell)
{
    if (!MatchPaused(shell) && shell.mainTable != nullptr) {
        AcceptTick(&shell.mainTable->match, timeGetTime());
    }
    ShowPause(shell);
}

// Whether the match would go on without the player: the puck moves or a goal is on its way, or
// the computer is about to serve; or the player steers. A puck waiting for the player to leave
// his serve spot waits for him anyway.
bool MatchInPlay(const Shell& shell)
{
    const GameTable* table = shell.mainTable;
    if (shell.mouse.control) {
        return true;
    }
    if (table == nullptr || table->match.matchState == WaitingForServe) {
        return false;
    }
    return table->match.puck.speed != 0 || table->match.matchState == GoalScored ||
           table->match.serveDelay != 0;
}

void ToggleFullScreen(Shell& shell, HWND hwnd)
{
    FullScreenState& full = shell.fullScreen;
    if (IsFullScreen(hwnd)) {
        full.leaving = true;
        SetFullScreen(hwnd, FALSE);
        return;
    }
    full.leaving = false;
    full.kindBefore = IsZoomed(hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    full.widthBefore = shell.clientWidth;
    full.heightBefore = shell.clientHeight;
    SetFullScreen(hwnd, TRUE);
}

// P and Pause: a paused match goes on, one in play waits for the player.
void SwitchUserPause(Shell& shell)
{
    if (shell.pause.userPaused) {
        LiftUserPause(shell);
    } else {
        // A click must resume the match, not give the mouse back.
        AwaitPlayer(shell);
    }
}

}  // namespace

bool MatchPaused(const Shell& shell)
{
    return shell.pause.held || shell.pause.userPaused;
}

void HoldPause(Shell& shell)
{
    shell.pause.held = true;
    UpdatePause(shell);
}

void ResumeAfterPause(Shell& shell)
{
    shell.pause.held = false;
    UpdatePause(shell);
}

void LiftUserPause(Shell& shell)
{
    shell.pause.userPaused = false;
    UpdatePause(shell);
}

void EndMouseControl(Shell& shell)
{
    if (shell.mouse.control) {
        ReleaseMouseControl(shell);
    }
}

void AwaitPlayer(Shell& shell)
{
    EndMouseControl(shell);
    shell.pause.userPaused = true;
    UpdatePause(shell);
}

void ActivateApp(Shell& shell, bool active)
{
    shell.appInactive = !active;
    if (active) {
        return;  // the player comes back to a paused match and resumes it himself
    }
    // The pointer must be free to reach the window that took the focus. A menu, dialog or box
    // of the game's own holds the match already, and the player ends it himself.
    EndMouseControl(shell);
    if (!shell.pause.held) {
        AwaitPlayer(shell);
    }
}

void WindowChangedByUser(Shell& shell)
{
    // The cursor clip was made for the old size and place.
    const bool inPlay = MatchInPlay(shell);
    EndMouseControl(shell);
    if (inPlay) {
        AwaitPlayer(shell);
    }
}

void ClickTable(Shell& shell)
{
    if (shell.mouse.control) {
        ReleaseMouseControl(shell);
        return;
    }
    if (shell.pause.userPaused) {
        LiftUserPause(shell);
    }
    TakeMouseControl(shell);
}

LRESULT RunKey(Shell& shell, HWND hwnd, WPARAM key, LPARAM lParam)
{
    switch (key) {
        case VK_ESCAPE:
            if (shell.mouse.control) {
                ReleaseMouseControl(shell);
            } else if (IsFullScreen(hwnd)) {
                ToggleFullScreen(shell, hwnd);
            }
            return 0;
        case KeyP:
        case VK_PAUSE:
            SwitchUserPause(shell);
            return 0;
        case VK_F1:
            SendMessage(hwnd, WM_COMMAND, IDM_HELP, 0);
            return 0;
        case VK_F5:
            SetMouseSpeed(shell, shell.mouse.speed - MouseSpeedStep);
            return 0;
        case VK_F6:
            SetMouseSpeed(shell, shell.mouse.speed + MouseSpeedStep);
            return 0;
        case VK_F11:
            ToggleFullScreen(shell, hwnd);
            return 0;
        default:
            return DefWindowProc(hwnd, WM_KEYDOWN, key, lParam);
    }
}

bool SizeIsStored(Shell& shell, HWND hwnd, WPARAM kind)
{
    if (IsFullScreen(hwnd)) {
        return false;
    }
    const FullScreenState& full = shell.fullScreen;
    if (std::exchange(shell.fullScreen.leaving, false) && kind == full.kindBefore &&
        (kind == SIZE_MAXIMIZED ||
         (shell.clientWidth == full.widthBefore && shell.clientHeight == full.heightBefore))) {
        return false;
    }
    return true;
}

// The file holds sizes at the desktop's normal scale (96 pixels per inch), so that a file
// written at one scale opens the window just as large on a screen of another.
int StoredWindowSize(const Shell& shell, int pixels)
{
    const UINT dpi = GetDpiForWindow(shell.mainWindow);
    return dpi == 0 ? pixels : MulDiv(pixels, static_cast<int>(NormalDpi), static_cast<int>(dpi));
}

void KeepMinimumSize(HWND hwnd)
{
    const UINT dpi = GetDpiForWindow(hwnd);
    const auto scaled = [dpi](int size) {
        return dpi == 0 ? size : MulDiv(size, static_cast<int>(dpi), static_cast<int>(NormalDpi));
    };
    SetMinClientSize(hwnd, scaled(MinStoredWidth), scaled(MinStoredHeight));
}

std::int16_t ScreenWindowSize(int stored)
{
    const UINT dpi = GetDpiForWindow(nullptr);
    const int pixels =
        dpi == 0 ? stored : MulDiv(stored, static_cast<int>(dpi), static_cast<int>(NormalDpi));
    return static_cast<std::int16_t>(std::clamp(pixels, 0, static_cast<int>(INT16_MAX)));
}

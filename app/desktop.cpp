// The main window on a desktop shared with other programs: the pauses and what holds them,
// losing and regaining the focus, the keys, full screen, and window sizes kept in the settings
// file independent of the screen's scale.
#include "app/app.h"
#include "colors/color_scheme.h"
#include "sim/frame_timing.h"
#include "sim/match.h"

#include <algorithm>
#include <utility>

bool pauseHeld = false;
bool userPaused = false;
bool appInactive = false;

namespace {

constexpr WPARAM KeyP = 'P';
constexpr UINT NormalDpi = 96;
constexpr const char* PausedNotice = "Paused \u2014 click to play";

// The title shows a pause that waits for the player; menus and dialogs show themselves.
bool titlePaused = false;

// Where the window was before it filled the screen, so that the way back is not taken for a
// size the user chose.
bool leavingFullScreen = false;
WPARAM kindBeforeFullScreen = SIZE_RESTORED;
std::int16_t widthBeforeFullScreen = 0;
std::int16_t heightBeforeFullScreen = 0;

void ShowPause()
{
    if (mainWindow == nullptr) {
        return;
    }
    // Over the table as well as in the title: in full screen there is no title to read.
    SetWindowNotice(mainWindow, userPaused ? PausedNotice : nullptr, colorScheme.scoreColor);
    if (userPaused != titlePaused) {
        titlePaused = userPaused;
        SetWindowText(mainWindow, userPaused ? "Brisk! (paused)" : "Brisk!");
    }
}

// Sets paused from what holds it; the match resumes only when nothing does, and then without
// counting the time it stood still.
void UpdatePause()
{
    paused = pauseHeld || userPaused;
    if (!paused && MainTable() != nullptr) {
        AcceptTick(&MainTable()->match, timeGetTime());
    }
    ShowPause();
}

// Whether the match would go on without the player: the puck moves or a goal is on its way, or
// the computer is about to serve; or the player steers. A puck waiting for the player to leave
// his serve spot waits for him anyway.
bool MatchInPlay()
{
    const GameTable* table = MainTable();
    if (mouseControl) {
        return true;
    }
    if (table == nullptr || table->match.matchState == WaitingForServe) {
        return false;
    }
    return table->match.puck.speed != 0 || table->match.matchState == GoalScored ||
           table->match.serveDelay != 0;
}

void ToggleFullScreen(HWND hwnd)
{
    if (IsFullScreen(hwnd)) {
        leavingFullScreen = true;
        SetFullScreen(hwnd, FALSE);
        return;
    }
    leavingFullScreen = false;
    kindBeforeFullScreen = IsZoomed(hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    widthBeforeFullScreen = clientWidth;
    heightBeforeFullScreen = clientHeight;
    SetFullScreen(hwnd, TRUE);
}

}  // namespace

void ResetDesktopState()
{
    pauseHeld = false;
    userPaused = false;
    appInactive = false;
    titlePaused = false;
    leavingFullScreen = false;
}

void HoldPause()
{
    pauseHeld = true;
    UpdatePause();
}

void ResumeAfterPause()
{
    pauseHeld = false;
    UpdatePause();
}

void EndMouseControl()
{
    if (mouseControl) {
        ReleaseMouseControl();
    }
}

void AwaitPlayer()
{
    EndMouseControl();
    userPaused = true;
    UpdatePause();
}

void ActivateApp(bool active)
{
    appInactive = !active;
    if (active) {
        return;  // the player comes back to a paused match and resumes it himself
    }
    // The pointer must be free to reach the window that took the focus. A menu, dialog or box
    // of the game's own holds the match already, and the player ends it himself.
    EndMouseControl();
    if (!pauseHeld) {
        AwaitPlayer();
    }
}

void WindowChangedByUser()
{
    // The cursor clip was made for the old size and place.
    const bool inPlay = MatchInPlay();
    EndMouseControl();
    if (inPlay) {
        AwaitPlayer();
    }
}

void ClickTable()
{
    if (mouseControl) {
        ReleaseMouseControl();
        return;
    }
    if (userPaused) {
        userPaused = false;
        UpdatePause();
    }
    TakeMouseControl();
}

LRESULT RunKey(HWND hwnd, WPARAM key, LPARAM lParam)
{
    switch (key) {
        case VK_ESCAPE:
            if (mouseControl) {
                ReleaseMouseControl();
            } else if (IsFullScreen(hwnd)) {
                ToggleFullScreen(hwnd);
            }
            return 0;
        case KeyP:
        case VK_PAUSE:
            if (userPaused) {
                userPaused = false;
                UpdatePause();
            } else {
                // A click must resume the match, not give the mouse back.
                AwaitPlayer();
            }
            return 0;
        case VK_F1:
            SendMessage(hwnd, WM_COMMAND, IDM_HELP, 0);
            return 0;
        case VK_F5:
            SetMouseSpeed(mouseSpeed - MouseSpeedStep);
            return 0;
        case VK_F6:
            SetMouseSpeed(mouseSpeed + MouseSpeedStep);
            return 0;
        case VK_F11:
            ToggleFullScreen(hwnd);
            return 0;
        default:
            return DefWindowProc(hwnd, WM_KEYDOWN, key, lParam);
    }
}

bool SizeIsStored(HWND hwnd, WPARAM kind)
{
    if (IsFullScreen(hwnd)) {
        return false;
    }
    if (std::exchange(leavingFullScreen, false) && kind == kindBeforeFullScreen &&
        (kind == SIZE_MAXIMIZED ||
         (clientWidth == widthBeforeFullScreen && clientHeight == heightBeforeFullScreen))) {
        return false;
    }
    return true;
}

// The file holds sizes at the desktop's normal scale (96 pixels per inch), so that a file
// written at one scale opens the window just as large on a screen of another.
int StoredWindowSize(int pixels)
{
    const UINT dpi = GetDpiForWindow(mainWindow);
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

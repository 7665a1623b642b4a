// The main window on a desktop shared with other programs: the pauses and what holds them,
// losing and regaining the focus, the keys, full screen, and window sizes kept in the settings
// file independent of the screen's scale.
#include "app/app.h"
#include "sim/frame_timing.h"

#include <algorithm>
#include <utility>

bool pauseHeld = false;
bool userPaused = false;
bool appInactive = false;

namespace {

constexpr WPARAM KeyP = 'P';
constexpr UINT NormalDpi = 96;

// The title shows a pause the player gave or a lost focus caused; menus and dialogs show
// themselves.
bool titlePaused = false;

// Where the window was before it filled the screen, so that the way back is not taken for a
// size the user chose.
bool leavingFullScreen = false;
WPARAM kindBeforeFullScreen = SIZE_RESTORED;
std::int16_t widthBeforeFullScreen = 0;
std::int16_t heightBeforeFullScreen = 0;

void ShowPauseInTitle()
{
    const bool wanted = userPaused || appInactive;
    if (wanted == titlePaused || mainWindow == nullptr) {
        return;
    }
    titlePaused = wanted;
    SetWindowText(mainWindow, wanted ? "Brisk! (paused)" : "Brisk!");
}

// Sets paused from what holds it; the match resumes only when nothing does, and then without
// counting the time it stood still.
void UpdatePause()
{
    paused = pauseHeld || userPaused || appInactive;
    if (!paused && MainTable() != nullptr) {
        AcceptTick(&MainTable()->match, timeGetTime());
    }
    ShowPauseInTitle();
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

void ActivateApp(bool active)
{
    if (!active) {
        // The pointer must be free to reach the window that took the focus.
        EndMouseControl();
    }
    appInactive = !active;
    UpdatePause();
}

LRESULT RunKey(HWND hwnd, WPARAM key, LPARAM lParam)
{
    switch (key) {
        case VK_ESCAPE:
            EndMouseControl();
            return 0;
        case KeyP:
        case VK_PAUSE:
            userPaused = !userPaused;
            UpdatePause();
            return 0;
        case VK_F1:
            SendMessage(hwnd, WM_COMMAND, IDM_HELP, 0);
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

std::int16_t ScreenWindowSize(int stored)
{
    const UINT dpi = GetDpiForWindow(nullptr);
    const int pixels =
        dpi == 0 ? stored : MulDiv(stored, static_cast<int>(dpi), static_cast<int>(NormalDpi));
    return static_cast<std::int16_t>(std::clamp(pixels, 0, static_cast<int>(INT16_MAX)));
}

// The mouse cursor: stock shapes, the display count, position, confinement and capture.
#include "platform/core.h"

#include <strings.h>

using namespace core;

// Tracks the cursor's shape, display count and capture in the shared State and passes changes on
// to the backend. Shape handles are made on first request and then kept, so SetCursor can
// recognise the wait cursor by comparing handles. Position and confinement are not stored here but
// go straight through.
HCURSOR LoadCursor(HINSTANCE, const char* name)
{
    State& s = S();
    if (name == IDC_ARROW || (name != nullptr && strcasecmp(name, IDC_ARROW) == 0)) {
        if (s.arrowCursor == nullptr) {
            s.arrowCursor = NewHandle<HCURSOR>();
        }
        return s.arrowCursor;
    }
    if (name == IDC_WAIT || (name != nullptr && strcasecmp(name, IDC_WAIT) == 0)) {
        if (s.waitCursor == nullptr) {
            s.waitCursor = NewHandle<HCURSOR>();
        }
        return s.waitCursor;
    }
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    State& s = S();
    HCURSOR previous = s.cursor;
    s.cursor = cursor;
    s.backend->SetWaitCursor(cursor != nullptr && cursor == s.waitCursor);
    return previous;
}

int ShowCursor(BOOL show)
{
    State& s = S();
    // The count moves on each call, but the backend hears only of crossings between 0 and -1: two
    // hides from 0 give -1 and -2 and one backend call.
    const bool wasVisible = s.cursorCount >= 0;
    s.cursorCount += show ? 1 : -1;
    const bool visible = s.cursorCount >= 0;
    if (visible != wasVisible) {
        s.backend->SetCursorVisible(visible);
    }
    return s.cursorCount;
}

BOOL SetCursorPos(int x, int y)
{
    S().backend->SetCursorPos(x, y);
    return TRUE;
}

BOOL GetCursorPos(POINT* point)
{
    if (point == nullptr) {
        return FALSE;
    }
    *point = S().backend->GetCursorPos();
    return TRUE;
}

BOOL ClipCursor(const RECT* rect)
{
    S().backend->ClipCursor(rect);
    return TRUE;
}

HWND SetCapture(HWND hwnd)
{
    State& s = S();
    HWND previous = s.capture;
    // A handle that FindWindow does not know leaves the current capture alone; ReleaseCapture
    // clears it.
    if (FindWindow(hwnd) != nullptr) {
        s.capture = hwnd;
        s.backend->SetCapture(hwnd);
    }
    return previous;
}

BOOL ReleaseCapture()
{
    State& s = S();
    if (s.capture != nullptr) {
        s.capture = nullptr;
        s.backend->SetCapture(nullptr);
    }
    return TRUE;
}

HWND GetCapture()
{
    return S().capture;
}

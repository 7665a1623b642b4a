// Update regions and the device contexts of windows: invalidation, BeginPaint/EndPaint, GetDC.
#include "platform/core.h"

#include <algorithm>

using namespace core;

namespace {

// Past this many rectangles an update region is kept as its bounding box.
constexpr std::size_t MaxUpdateRects = 32;

std::int64_t Area(const RECT& r)
{
    return static_cast<std::int64_t>(r.right - r.left) *
           static_cast<std::int64_t>(r.bottom - r.top);
}

RECT Bounds(const std::vector<RECT>& rects)
{
    RECT bounds{0, 0, 0, 0};
    for (const RECT& r : rects) {
        bounds = UnionRects(bounds, r);
    }
    return bounds;
}

}  // namespace

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL)
{
    Window* window = FindWindow(hwnd);
    if (window == nullptr) {
        return FALSE;
    }
    const RECT client{0, 0, window->clientWidth, window->clientHeight};
    RECT r;
    if (!IntersectRects(rect != nullptr ? *rect : client, client, &r)) {
        return TRUE;
    }
    // An overlapping rectangle merges with the new one when their bounding box is no larger
    // than the two together: a body's old and new places are then repainted in one copy.
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = window->update.begin(); it != window->update.end(); ++it) {
            RECT overlap;
            const RECT both = UnionRects(*it, r);
            if (IntersectRects(*it, r, &overlap) && Area(both) <= Area(*it) + Area(r)) {
                r = both;
                window->update.erase(it);
                merged = true;
                break;
            }
        }
    }
    window->update.push_back(r);
    if (window->update.size() > MaxUpdateRects) {
        window->update = {Bounds(window->update)};
    }
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    Window* window = FindWindow(hwnd);
    if (window == nullptr) {
        return FALSE;
    }
    if (rect == nullptr) {
        window->update.clear();
        return TRUE;
    }
    // Only rectangles wholly inside the validated one go; partial overlaps are kept whole.
    std::erase_if(window->update, [rect](const RECT& r) {
        RECT inside;
        return IntersectRects(r, *rect, &inside) && inside == r;
    });
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL)
{
    Window* window = FindWindow(hwnd);
    if (window == nullptr) {
        return FALSE;
    }
    const RECT bounds = Bounds(window->update);
    if (rect != nullptr) {
        *rect = bounds;
    }
    return IsEmpty(bounds) ? FALSE : TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps)
{
    Window* window = FindWindow(hwnd);
    if (window == nullptr || ps == nullptr) {
        return nullptr;
    }
    std::vector<RECT> area = std::move(window->update);
    window->update.clear();
    ps->rcPaint = Bounds(area);
    ps->fErase = FALSE;
    ps->hdc = CreateWindowDC(hwnd, area, true);
    return ps->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps)
{
    if (ps == nullptr || FindDC(ps->hdc) == nullptr) {
        return FALSE;
    }
    DestroyDCRecord(ps->hdc);
    return TRUE;
}

HDC GetDC(HWND hwnd)
{
    Window* window = FindWindow(hwnd);
    if (window == nullptr) {
        return nullptr;
    }
    return CreateWindowDC(hwnd, {RECT{0, 0, window->clientWidth, window->clientHeight}}, false);
}

int ReleaseDC(HWND, HDC dc)
{
    DeviceContext* record = FindDC(dc);
    if (record == nullptr || record->window == nullptr || record->paint) {
        return 0;
    }
    DestroyDCRecord(dc);
    return 1;
}

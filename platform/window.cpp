// Window classes and windows: creation, destruction, geometry, text, and the input that a
// backend feeds back for them.
#include "platform/core.h"

#include <strings.h>
#include <algorithm>
#include <cstring>
#include <new>

using namespace core;

namespace {

bool SameName(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// The procedure of the built-in controls: it adds nothing to the default handling, and
// CreateWindow gives it to each built-in class except DialogClass.
LRESULT ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

const char* const BuiltInClasses[] = {"STATIC", "EDIT", "BUTTON", "SCROLLBAR", DialogClass};

bool IsBuiltInClass(const char* name)
{
    for (const char* builtIn : BuiltInClasses) {
        if (strcasecmp(builtIn, name) == 0) {
            return true;
        }
    }
    return false;
}

// Finds a registered class without regard to case. The pointer leads into the class list, which
// RegisterClass appends to, so it should not be kept across code that may register a class.
const WindowClassEntry* FindClass(const char* name)
{
    for (const WindowClassEntry& entry : S().classes) {
        if (SameName(entry.name, name)) {
            return &entry;
        }
    }
    return nullptr;
}

// A brush that is not found, or one marked empty, counts as black, so a window without a class
// background starts with black pixels.
COLORREF BrushColor(HBRUSH brush)
{
    GdiObject* object = FindGdi(brush, GdiKind::Brush);
    return object != nullptr && !object->empty ? object->color : RGB(0, 0, 0);
}

// A client area whose pixels cannot be had shows nothing rather than ending the program.
void ResizePixels(Window& window, int width, int height)
{
    try {
        window.pixels.Resize(width, height, ToPixel(BrushColor(window.background)));
    } catch (const std::bad_alloc&) {
        window.pixels.Resize(0, 0, Pixel{});
    }
}

// Takes down a window and everything below it. The order matters: the window is hidden, told with
// WM_DESTROY while its children still exist, then the children go, and only at the end is its
// entry erased. Code running in between can therefore still look the window up.
void DestroyTree(HWND hwnd)
{
    Window* window = FindWindow(hwnd);
    if (window == nullptr || window->destroying) {
        return;
    }
    // Set before any message goes out, so a handler that calls DestroyWindow again on this window
    // returns at once instead of starting a second teardown.
    window->destroying = true;
    if (window->visible) {
        window->visible = false;
        S().backend->ShowWindow(hwnd, SW_HIDE);
    }
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    window = FindWindow(hwnd);
    // A copy, because each destroyed child erases itself from its parent's list. It is taken after
    // WM_DESTROY, so children added or removed by the handler are accounted for.
    std::vector<HWND> children = window->children;
    for (HWND child : children) {
        DestroyTree(child);
    }
    State& s = S();
    // Capture and focus must not keep naming a window that is about to disappear; InputMouse would
    // otherwise send all mouse input to it.
    if (s.capture == hwnd) {
        s.capture = nullptr;
        s.backend->SetCapture(nullptr);
    }
    if (s.focus == hwnd) {
        s.focus = nullptr;
    }
    // Messages still waiting for the window are dropped, including those its own WM_DESTROY
    // handler has just posted.
    std::erase_if(s.queue, [hwnd](const QueuedMessage& q) { return q.msg.hwnd == hwnd; });
    // The backend is told while the entry is still in the table, so it can still find the window
    // during this call.
    s.backend->WindowDestroyed(hwnd);
    window = FindWindow(hwnd);
    // A window without a parent takes its menu with it, whether CreateWindow was handed the menu
    // or loaded it from the class's menu name.
    if (window->parent == nullptr && window->menu != nullptr) {
        DestroyMenuTree(window->menu);
    }
    if (Window* parent = FindWindow(window->parent)) {
        std::erase(parent->children, hwnd);
    }
    s.windows.erase(Key(hwnd));
}

}  // namespace

namespace core {

// Decides which pixels stand for the client area: the shown bitmap if there is one, else the
// window's own buffer. Null means there is nothing to draw into, either because the window is a
// built-in control or dialog or because the shown bitmap can no longer be found.
Bitmap* ClientPixels(Window& window)
{
    if (!window.ownPixels) {
        return nullptr;
    }
    if (window.shown != nullptr) {
        GdiObject* bitmap = FindGdi(window.shown, GdiKind::Bitmap);
        return bitmap != nullptr ? &bitmap->bitmap : nullptr;
    }
    return &window.pixels;
}

// Puts each window that shows this bitmap back on its own pixels. ShowBitmapInWindow changes
// fields of the entry but adds or removes no window, so calling it inside the loop is fine.
void StopShowingBitmap(HBITMAP bitmap)
{
    for (auto& [key, window] : S().windows) {
        if (window.shown == bitmap) {
            ShowBitmapInWindow(window.handle, nullptr);
        }
    }
}

// Looks the handle up in the window table, so null or an erased window gives null. A window being
// destroyed is still found until DestroyTree erases it. The pointer dies with that entry, which is
// why callers look again after sending a message.
Window* FindWindow(HWND hwnd)
{
    if (hwnd == nullptr) {
        return nullptr;
    }
    auto found = S().windows.find(Key(hwnd));
    return found == S().windows.end() ? nullptr : &found->second;
}

}  // namespace core

// Refuses a name already taken, by a registered or a built-in class, without regard to case: after
// "Main", "MAIN" fails. The record's menu name is read again by CreateWindow, so that string must
// live as long as the class is used.
BOOL RegisterClass(const WNDCLASS* wc)
{
    if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr ||
        FindClass(wc->lpszClassName) != nullptr || IsBuiltInClass(wc->lpszClassName)) {
        return FALSE;
    }
    S().classes.push_back(WindowClassEntry{wc->lpszClassName, *wc});
    return TRUE;
}

// Builds the record first, enters it in the table, links it to its parent, tells the backend and
// only then sends WM_CREATE, so the handler can already use the handle. Stored x and y are the
// client area's corner, not the frame's. The class entry is not used after WM_CREATE, whose
// handler may register classes.
HWND CreateWindow(const char* className, const char* title, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    if (className == nullptr) {
        return nullptr;
    }
    const WindowClassEntry* entry = FindClass(className);
    const bool builtIn = entry == nullptr && IsBuiltInClass(className);
    if (entry == nullptr && !builtIn) {
        return nullptr;
    }
    Window* parentWindow = FindWindow(parent);
    // Only WS_CHILD demands a living parent. Other windows may also name one, but their position
    // is on the screen.
    const bool child = (style & WS_CHILD) != 0;
    if (child && parentWindow == nullptr) {
        return nullptr;
    }

    Window window;
    window.handle = NewHandle<HWND>();
    window.className = entry != nullptr ? entry->name : className;
    if (entry != nullptr) {
        window.proc = entry->wc.lpfnWndProc;
    } else if (strcasecmp(className, DialogClass) == 0) {
        window.proc = &DialogWindowProc;
    } else {
        window.proc = &ControlProc;
    }
    window.parent = parent;
    window.title = title != nullptr ? title : "";
    window.style = style;
    window.background = entry != nullptr ? entry->wc.hbrBackground : nullptr;
    window.icon = entry != nullptr ? entry->wc.hIcon : nullptr;
    // Only windows of registered classes get a pixel buffer; built-in controls and dialogs have
    // none, and ClientPixels returns null for them.
    window.ownPixels = !builtIn;

    if (child) {
        // A child has no menu, so the menu argument carries its control number instead.
        window.id = static_cast<int>(reinterpret_cast<std::intptr_t>(menu));
        window.x = x;
        window.y = y;
        window.clientWidth = std::max(width, 0);
        window.clientHeight = std::max(height, 0);
    } else {
        if (menu == nullptr && entry != nullptr && entry->wc.lpszMenuName != nullptr) {
            menu = LoadMenu(instance, entry->wc.lpszMenuName);
        }
        window.menu = menu;
        RECT frame{0, 0, 0, 0};
        // Growing an empty rectangle yields the frame's thickness on each side: left and top come
        // out zero or negative, right and bottom zero or positive. Subtracting frame.left
        // therefore moves from the outer edge to the client's edge. With a 4-pixel frame, x = 100
        // gives a client x of 104.
        AdjustWindowRect(&frame, style, menu != nullptr);
        const int placed = 100;
        window.x = (x == CW_USEDEFAULT ? placed : x) - frame.left;
        window.y = (y == CW_USEDEFAULT ? placed : y) - frame.top;
        const int defaultWidth = 400;
        const int defaultHeight = 300;
        int w = width == CW_USEDEFAULT ? defaultWidth : width;
        int h = height == CW_USEDEFAULT ? defaultHeight : height;
        // A new top-level window fits the screen's work area, whatever size it asks for (one
        // remembered from a larger screen, say); placed by default, it lies inside it, so that
        // its caption can be reached.
        const RECT area = S().backend->WorkArea();
        // An empty work area sets no limit, and the requested size stands.
        if (area.right > area.left && area.bottom > area.top) {
            w = std::min(w, static_cast<int>(area.right - area.left));
            h = std::min(h, static_cast<int>(area.bottom - area.top));
            if (x == CW_USEDEFAULT) {
                // The clamp works on the outer edge, so frame.left is added before and taken off
                // after. The upper limit is never below the lower one, since w was cut to the
                // area's width above. For an area from 0 to 450 and w = 400, a left edge of 100
                // becomes 50.
                window.x = std::clamp(window.x + frame.left, static_cast<int>(area.left),
                                      static_cast<int>(area.right) - w) -
                           frame.left;
            }
            if (y == CW_USEDEFAULT) {
                window.y = std::clamp(window.y + frame.top, static_cast<int>(area.top),
                                      static_cast<int>(area.bottom) - h) -
                           frame.top;
            }
        }
        // The size asked for is the outer one, so the frame is taken off to get the client area; a
        // size smaller than the frame gives 0.
        window.clientWidth = std::max(w - (frame.right - frame.left), 0);
        window.clientHeight = std::max(h - (frame.bottom - frame.top), 0);
    }
    if (window.ownPixels) {
        ResizePixels(window, window.clientWidth, window.clientHeight);
    }

    HWND hwnd = window.handle;
    S().windows.emplace(Key(hwnd), std::move(window));
    // Any window with a parent is listed there, not just a WS_CHILD one, so it is destroyed
    // together with that parent.
    if (parentWindow != nullptr) {
        FindWindow(parent)->children.push_back(hwnd);
    }
    S().backend->WindowCreated(hwnd);

    // A handler refuses the window by returning -1; it is then destroyed like any other,
    // WM_DESTROY included, and the caller gets null.
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(param)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (FindWindow(hwnd) == nullptr) {
        return nullptr;  // the window destroyed itself while it was being created
    }
    if (style & WS_VISIBLE) {
        // The bit is cleared so that the style does not claim a visible window before ShowWindow
        // sets it again.
        FindWindow(hwnd)->style &= ~WS_VISIBLE;
        ShowWindow(hwnd, SW_SHOW);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd)
{
    if (FindWindow(hwnd) == nullptr) {
        return FALSE;
    }
    DestroyTree(hwnd);
    return TRUE;
}

// Says no as soon as destruction begins, although FindWindow still finds the entry until the end.
BOOL IsWindow(HWND hwnd)
{
    Window* window = FindWindow(hwnd);
    return window != nullptr && !window->destroying;
}

BOOL IsIconic(HWND hwnd)
{
    Window* window = FindWindow(hwnd);
    return window != nullptr && window->minimized;
}

// Covers the messages with a default action: WM_CLOSE destroys the window, and WM_PAINT runs an
// empty BeginPaint and EndPaint pair. Anything else is answered with 0, which WM_CREATE takes as
// consent.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM, LPARAM)
{
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        default:
            return 0;
    }
}

// Returns whether the window was visible before, not whether the call worked. A minimised window
// counts as visible; only SW_HIDE clears the flag.
BOOL ShowWindow(HWND hwnd, int cmdShow)
{
    Window* window = FindWindow(hwnd);
    if (window == nullptr) {
        return FALSE;
    }
    const bool wasVisible = window->visible;
    window->visible = cmdShow != SW_HIDE;
    if (window->visible) {
        window->style |= WS_VISIBLE;
    } else {
        window->style &= ~WS_VISIBLE;
    }
    S().backend->ShowWindow(hwnd, cmdShow);
    // The backend may have called back into the window code, so the entry is looked up again. If
    // it reported a size through InputResize, sizeSent is already set and no second WM_SIZE
    // follows.
    window = FindWindow(hwnd);
    if (window != nullptr && window->visible && !window->sizeSent && window->parent == nullptr &&
        cmdShow != SW_SHOWMAXIMIZED && cmdShow != SW_SHOWMINIMIZED && cmdShow != SW_MINIMIZE) {
        // The first showing tells the window the size it was created with.
        window->sizeSent = true;
        SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
                    MAKELPARAM(static_cast<WORD>(window->clientWidth),
                               static_cast<WORD>(window->clientHeight)));
    }
    return wasVisible ? TRUE : FALSE;
}

// Sends WM_PAINT directly, past the queue, and only if something is waiting to be repainted.
BOOL UpdateWindow(HWND hwnd)
{
    Window* window = FindWindow(hwnd);
    if (window == nullptr) {
        return FALSE;
    }
    if (!window->update.empty()) {
        SendMessage(hwnd, WM_PAINT, 0, 0);
    }
    return TRUE;
}

// A minimised window reports an empty area, though its last client size stays stored for when it
// comes back.
BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    Window* window = FindWindow(hwnd);
    if (window == nullptr || rect == nullptr) {
        return FALSE;
    }
    if (window->minimized) {
        *rect = RECT{0, 0, 0, 0};
    } else {
        *rect = RECT{0, 0, window->clientWidth, window->clientHeight};
    }
    return TRUE;
}

// Adds up the origins from the window outward, stopping after the first one that is not a
// WS_CHILD. Point (5, 5) in a child at (10, 20), inside a window whose client area is at (100,
// 150), becomes (115, 175).
BOOL ClientToScreen(HWND hwnd, POINT* point)
{
    Window* window = FindWindow(hwnd);
    if (window == nullptr || point == nullptr) {
        return FALSE;
    }
    // A child's origin is inside its parent; anything else is placed on the screen.
    for (; window != nullptr;
         window = (window->style & WS_CHILD) ? FindWindow(window->parent) : nullptr) {
        point->x += window->x;
        point->y += window->y;
    }
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point)
{
    // Converting (0, 0) gives the client area's place on the screen, and taking that off the point
    // reverses ClientToScreen.
    POINT origin{0, 0};
    if (!ClientToScreen(hwnd, &origin) || point == nullptr) {
        return FALSE;
    }
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    Window* window = FindWindow(hwnd);
    if (window == nullptr || rect == nullptr) {
        return FALSE;
    }
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    // Starts from the client area on the screen; a window without a parent then has frame, caption
    // and menu bar added, the reverse of what CreateWindow took off.
    RECT r{origin.x, origin.y, origin.x + window->clientWidth, origin.y + window->clientHeight};
    if (window->parent == nullptr) {
        AdjustWindowRect(&r, window->style, window->menu != nullptr);
    }
    *rect = r;
    return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL hasMenu)
{
    if (rect == nullptr) {
        return FALSE;
    }
    // Any style without WS_POPUP has a frame, even if it names no border. WS_CAPTION is WS_BORDER
    // and WS_DLGFRAME together, so both bits must be set for a caption; a border alone gives only
    // the frame.
    const bool framed =
        (style & (WS_THICKFRAME | WS_DLGFRAME | WS_BORDER)) != 0 || (style & WS_POPUP) == 0;
    const int frame = framed ? FrameSize : 0;
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? CaptionSize : 0;
    rect->left -= frame;
    rect->right += frame;
    rect->top -= frame + caption + (hasMenu ? MenuBarSize : 0);
    rect->bottom += frame;
    return TRUE;
}

BOOL SetWindowText(HWND hwnd, const char* text)
{
    Window* window = FindWindow(hwnd);
    if (window == nullptr) {
        return FALSE;
    }
    window->title = text != nullptr ? text : "";
    S().backend->WindowChanged(hwnd);
    return TRUE;
}

int GetWindowText(HWND hwnd, char* buffer, int size)
{
    Window* window = FindWindow(hwnd);
    if (window == nullptr || buffer == nullptr || size <= 0) {
        return 0;
    }
    // One byte is kept for the closing zero. "Hello" into a buffer of 5 stores "Hell" and returns
    // 4.
    const std::size_t count = std::min(window->title.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, window->title.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

HWND GetParent(HWND hwnd)
{
    Window* window = FindWindow(hwnd);
    return window != nullptr ? window->parent : nullptr;
}

// Null clears the focus, while an unknown handle leaves it as it was; both return the previous
// holder. No message is sent about the change.
HWND SetFocus(HWND hwnd)
{
    HWND previous = S().focus;
    if (hwnd == nullptr || FindWindow(hwnd) != nullptr) {
        S().focus = hwnd;
    }
    return previous;
}

HWND GetFocus()
{
    return S().focus;
}

// Returns whether the window was disabled before. The flag is what makes InputMouse, InputKeyDown
// and InputMenuCommand drop their input.
BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    Window* window = FindWindow(hwnd);
    if (window == nullptr) {
        return FALSE;
    }
    const bool wasDisabled = !window->enabled;
    window->enabled = enable != FALSE;
    S().backend->WindowChanged(hwnd);
    return wasDisabled ? TRUE : FALSE;
}

// --- Input from the backend ---

void InputMouse(HWND hwnd, UINT message, int x, int y, WPARAM keys)
{
    // A window that has captured the mouse gets all of its messages. The position then goes
    // through screen coordinates into the capturing window's own, and it may be negative there.
    HWND target = S().capture != nullptr ? S().capture : hwnd;
    if (target != hwnd) {
        POINT p{x, y};
        ClientToScreen(hwnd, &p);
        ScreenToClient(target, &p);
        x = p.x;
        y = p.y;
    }
    Window* window = FindWindow(target);
    // It is the receiving window that must be enabled, not the one under the mouse.
    if (window == nullptr || !window->enabled) {
        return;
    }
    // Each coordinate is packed as a signed 16-bit value, so -5 travels as 0xFFFB and the receiver
    // must read the word back as signed.
    PostInput(target, message, keys,
              MAKELPARAM(static_cast<WORD>(static_cast<std::int16_t>(x)),
                         static_cast<WORD>(static_cast<std::int16_t>(y))));
}

// Takes over a size the backend reports for the client area. State and pixels are updated before
// WM_SIZE is sent, so the handler sees the new size and can draw at once.
void InputResize(HWND hwnd, int width, int height, WPARAM kind)
{
    Window* window = FindWindow(hwnd);
    if (window == nullptr) {
        return;
    }
    // Stops ShowWindow from also sending the creation size later.
    window->sizeSent = true;
    // The stored client size and the pixels are left alone here, so a return at the same size
    // needs no new buffer.
    if (kind == SIZE_MINIMIZED) {
        window->minimized = true;
        SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
        return;
    }
    if (window->minimized) {
        // A window back from its icon is painted afresh; the paint also wakes a loop that
        // waited while the window was minimised.
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    window->minimized = false;
    window->maximized = kind == SIZE_MAXIMIZED;
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width != window->clientWidth || height != window->clientHeight) {
        window->clientWidth = width;
        window->clientHeight = height;
        // While a bitmap is shown the own buffer stays empty; ShowBitmapInWindow makes it anew at
        // the current size when the bitmap goes.
        if (window->ownPixels && window->shown == nullptr) {
            ResizePixels(*window, width, height);
        }
        // Areas still waiting were measured in the old size; the whole new client area takes their
        // place.
        window->update.clear();
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    SendMessage(hwnd, WM_SIZE, kind,
                MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
}

void InputMove(HWND hwnd, int x, int y)
{
    Window* window = FindWindow(hwnd);
    if (window == nullptr) {
        return;
    }
    // The position is stored for every window, but WM_MOVE goes only to one without a parent whose
    // position really changed.
    const bool moved = window->x != x || window->y != y;
    window->x = x;
    window->y = y;
    if (moved && window->parent == nullptr) {
        SendMessage(hwnd, WM_MOVE, 0,
                    MAKELPARAM(static_cast<WORD>(static_cast<std::int16_t>(x)),
                               static_cast<WORD>(static_cast<std::int16_t>(y))));
    }
}

void InputActivate(HWND hwnd, bool active)
{
    Window* window = FindWindow(hwnd);
    // Only windows without a parent are told, and only on a change, so repeated reports from the
    // backend send nothing.
    if (window == nullptr || window->parent != nullptr || window->active == active) {
        return;
    }
    window->active = active;
    SendMessage(hwnd, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

void InputKeyDown(HWND hwnd, WPARAM virtualKey)
{
    Window* window = FindWindow(hwnd);
    if (window != nullptr && window->enabled) {
        PostInput(hwnd, WM_KEYDOWN, virtualKey, 0);
    }
}

// Posted, so the window closes when its loop gets to the message rather than inside the backend's
// call. Unlike keys and menu commands, it also reaches a disabled window.
void InputClose(HWND hwnd)
{
    if (FindWindow(hwnd) != nullptr) {
        PostMessage(hwnd, WM_CLOSE, 0, 0);
    }
}

void InputEndSession()
{
    // The handles are collected first because a WM_ENDSESSION handler may create or destroy
    // windows, which would upset a loop running over the table.
    std::vector<HWND> topLevel;
    for (const auto& [key, window] : S().windows) {
        if (window.parent == nullptr && !window.destroying) {
            topLevel.push_back(window.handle);
        }
    }
    for (HWND hwnd : topLevel) {
        SendMessage(hwnd, WM_ENDSESSION, TRUE, 0);
    }
}

void InputWaveDevicesChanged()
{
    for (const auto& [key, window] : S().windows) {
        if (window.parent == nullptr && !window.destroying) {
            // Posting runs no window procedure here, so the table can be walked directly, unlike
            // in InputEndSession.
            PostMessage(window.handle, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
        }
    }
}

void InputMenuSelect(HWND hwnd, UINT item, UINT flags, HMENU menu)
{
    if (FindWindow(hwnd) != nullptr) {
        // The flags go in the low word and the lower 16 bits of the menu handle in the high word.
        SendMessage(hwnd, WM_MENUSELECT, item,
                    MAKELPARAM(static_cast<WORD>(flags), static_cast<WORD>(Key(menu) & 0xFFFF)));
    }
}

void InputMenuClosed(HWND hwnd)
{
    if (FindWindow(hwnd) != nullptr) {
        // Flags of 0xFFFF with no menu are the classic sign that the menu has closed.
        SendMessage(hwnd, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
    }
}

void InputMenuCommand(HWND hwnd, UINT id)
{
    Window* window = FindWindow(hwnd);
    if (window != nullptr && window->enabled) {
        // An lParam of 0 marks the command as coming from the menu, not from a control.
        PostInput(hwnd, WM_COMMAND, id, 0);
    }
}

// --- What a backend reads ---

bool GetWindowView(HWND hwnd, WindowView* view)
{
    Window* window = FindWindow(hwnd);
    if (window == nullptr || view == nullptr) {
        return false;
    }
    view->hwnd = hwnd;
    view->parent = window->parent;
    view->className = window->className;
    view->title = window->title;
    view->style = window->style;
    view->id = window->id;
    // This is the client area without its frame, relative to the parent's client area for a
    // WS_CHILD window and to the screen otherwise.
    view->rect = RECT{window->x, window->y, window->x + window->clientWidth,
                      window->y + window->clientHeight};
    view->clientWidth = window->clientWidth;
    view->clientHeight = window->clientHeight;
    view->visible = window->visible;
    view->enabled = window->enabled;
    view->menu = window->menu;
    view->icon = window->icon;
    view->ownPixels = window->ownPixels;
    view->notice = window->notice;
    view->noticeColor = window->noticeColor;
    view->minClientWidth = window->minClientWidth;
    view->minClientHeight = window->minClientHeight;
    return true;
}

// Returns a copy, so the caller can go on walking it while children are created or destroyed.
std::vector<HWND> GetChildWindows(HWND parent)
{
    Window* window = FindWindow(parent);
    return window != nullptr ? window->children : std::vector<HWND>{};
}

// Gives the pixels that ClientPixels chooses, which may belong to a shown bitmap. With a null
// result width and height are not written; otherwise both must point to valid integers. The
// pointer should be fetched again after a resize or a change of bitmap.
const Pixel* GetWindowPixels(HWND hwnd, int* width, int* height)
{
    Window* window = FindWindow(hwnd);
    Bitmap* pixels = window != nullptr ? ClientPixels(*window) : nullptr;
    if (pixels == nullptr) {
        return nullptr;
    }
    *width = pixels->width;
    *height = pixels->height;
    return pixels->pixels.data();
}

// Without any client pixels the answer is -1; otherwise it is the id of the buffer, which
// ShowBitmapInWindow shares if the backend supports that.
int GetWindowSharedPixels(HWND hwnd)
{
    Window* window = FindWindow(hwnd);
    Bitmap* pixels = window != nullptr ? ClientPixels(*window) : nullptr;
    return pixels != nullptr ? pixels->pixels.SharedId() : -1;
}

NonClientMetrics GetNonClientMetrics()
{
    // The same constants AdjustWindowRect uses, so a backend that draws the frame agrees with the
    // sizes computed here.
    return NonClientMetrics{FrameSize, CaptionSize, MenuBarSize};
}

BOOL IsZoomed(HWND hwnd)
{
    const Window* window = FindWindow(hwnd);
    return window != nullptr && window->maximized ? TRUE : FALSE;
}

UINT GetDpiForWindow(HWND hwnd)
{
    // No window: the screen where new windows open.
    return hwnd == nullptr || FindWindow(hwnd) != nullptr ? S().backend->Dpi(hwnd) : 0;
}

BOOL SetFullScreen(HWND hwnd, BOOL fullScreen)
{
    Window* window = FindWindow(hwnd);
    if (window == nullptr || window->parent != nullptr) {
        return FALSE;
    }
    const bool wanted = fullScreen != FALSE;
    // The backend is called only on a real change. The flag is set first, so IsFullScreen already
    // gives the new answer during that call.
    if (window->fullScreen != wanted) {
        window->fullScreen = wanted;
        S().backend->SetFullScreen(hwnd, wanted);
    }
    return TRUE;
}

BOOL IsFullScreen(HWND hwnd)
{
    const Window* window = FindWindow(hwnd);
    return window != nullptr && window->fullScreen ? TRUE : FALSE;
}

BOOL SetWindowNotice(HWND hwnd, const char* text, COLORREF color)
{
    Window* window = FindWindow(hwnd);
    if (window == nullptr || window->parent != nullptr) {
        return FALSE;
    }
    // Null and an empty string are the same notice. Setting the same text and colour again does
    // not trouble the backend.
    const std::string wanted = text != nullptr ? text : "";
    if (window->notice != wanted || window->noticeColor != color) {
        window->notice = wanted;
        window->noticeColor = color;
        S().backend->WindowChanged(hwnd);
    }
    return TRUE;
}

// The limits are only stored and passed on through GetWindowView; neither CreateWindow nor
// InputResize applies them.
BOOL SetMinClientSize(HWND hwnd, int width, int height)
{
    Window* window = FindWindow(hwnd);
    if (window == nullptr || window->parent != nullptr || width < 0 || height < 0) {
        return FALSE;
    }
    if (window->minClientWidth != width || window->minClientHeight != height) {
        window->minClientWidth = width;
        window->minClientHeight = height;
        S().backend->WindowChanged(hwnd);
    }
    return TRUE;
}

// Makes a bitmap stand for the client area, or with null returns to the window's own pixels.
// Refused for windows without pixels of their own, for handles that are not bitmaps, and for stock
// bitmaps.
BOOL ShowBitmapInWindow(HWND hwnd, HBITMAP bitmap)
{
    Window* window = FindWindow(hwnd);
    GdiObject* object = FindGdi(bitmap, GdiKind::Bitmap);
    if (window == nullptr || !window->ownPixels || (bitmap != nullptr && object == nullptr) ||
        (object != nullptr && object->stock)) {
        return FALSE;
    }
    if (bitmap == window->shown) {
        return TRUE;
    }
    window->shown = bitmap;
    if (bitmap != nullptr) {
        // The window's own buffer is given up while the bitmap is shown, since ClientPixels no
        // longer uses it.
        window->pixels.Resize(0, 0, Pixel{});
        if (S().backend != nullptr && S().backend->SharesShownPixels()) {
            object->bitmap.pixels.Share();
        }
    } else {
        // The client area may have changed size while the bitmap was shown, so the new buffer
        // takes the current size.
        ResizePixels(*window, window->clientWidth, window->clientHeight);
    }
    // Its DCs draw into other pixels now.
    for (auto& [key, dc] : S().dcs) {
        if (dc.window == hwnd) {
            UpdateEffectiveClip(dc);
        }
    }
    return TRUE;
}

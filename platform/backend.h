// The line between the platform core, which owns every window, message and pixel, and a
// backend, which only shows that state and feeds the user's input back in.
#pragma once

#include "platform/raster.h"
#include "platform/types.h"

#include <cstddef>
#include <string>
#include <vector>

// What a backend shows and asks. The core calls these; a backend never changes core state
// except through the input functions below.
class Backend {
public:
    virtual ~Backend() = default;

    // Milliseconds since some fixed start; wraps at 2^32.
    virtual DWORD Now() = 0;
    // Turns pending native events into input calls. With wait set and none pending, blocks
    // until at least one event arrived (or timeoutMs passed, when it is not negative). With
    // Doze, the only places where the program sleeps.
    virtual void Pump(bool wait, int timeoutMs) = 0;
    // The pause of a polling loop until its next poll is due, a few milliseconds: what arrives
    // meanwhile can change nothing before that poll. A backend may sleep through it and take in
    // the native events that came at its end; by default it waits as Pump(true, ms) does.
    virtual void Doze(int ms) { Pump(true, ms); }

    // Top-level windows and controls that have their own native view.
    virtual void WindowCreated(HWND hwnd) = 0;
    virtual void WindowDestroyed(HWND hwnd) = 0;
    virtual void WindowChanged(HWND hwnd) = 0;  // title, icon, visibility or menu states
    virtual void ShowWindow(HWND hwnd, int cmdShow) = 0;
    // Pixels of the window's client area inside rect changed; show them.
    virtual void Present(HWND hwnd, const RECT& rect) = 0;
    // Whether the bitmaps windows show are to lie in shared memory, from which the display
    // reads them (GetWindowSharedPixels); if so, the core calls PixelsToChange before it draws
    // into such pixels, and the backend returns once its display has read what it was given.
    virtual bool SharesShownPixels() { return false; }
    virtual void PixelsToChange() {}
    // Fills the screen with the window or gives it back its previous placement; the new size
    // comes back through InputResize.
    virtual void SetFullScreen(HWND hwnd, bool fullScreen) = 0;
    // Pixels per inch of the screen the window is on, 96 at the normal scale.
    virtual UINT Dpi(HWND hwnd) = 0;

    // Modal dialogs: the core runs the loop, the backend mirrors the dialog while it is open.
    virtual void DialogStarted(HWND dialog) = 0;
    virtual void DialogEnded(HWND dialog) = 0;
    virtual int MessageBox(HWND owner, const char* text, const char* caption, UINT type) = 0;
    // The chooser's core window (titled by the hook) is given; false when cancelled.
    virtual bool ChooseColor(HWND owner, HWND chooser, COLORREF* color, COLORREF custom[16]) = 0;

    // Cursor.
    virtual void SetCapture(HWND hwnd) = 0;  // null releases
    virtual void SetCursorVisible(bool visible) = 0;
    virtual void SetCursorPos(int x, int y) = 0;
    virtual POINT GetCursorPos() = 0;
    virtual void ClipCursor(const RECT* rect) = 0;  // screen coordinates; null frees
    virtual void SetWaitCursor(bool wait) = 0;

    // Sound: complete RIFF WAVE images played from memory. The count never waits: a backend that
    // is still finding out answers 0 and calls InputWaveDevicesChanged once it knows.
    virtual UINT WaveDeviceCount() = 0;
    virtual bool WaveDeviceCaps(WAVEOUTCAPS* caps) = 0;
    virtual bool PlayWave(const BYTE* image, std::size_t size) = 0;
    virtual void StopWave() = 0;
    // Sound switched on or off: a backend may get its output ready ahead of the first sound,
    // or let it go, without the caller waiting.
    virtual void PrepareWave(bool /*on*/) {}

    // Help: HELP_INDEX opens the document, HELP_QUIT closes it.
    virtual bool Help(HWND owner, const char* file, UINT command) = 0;

    // The part of the screen a window may cover (without panels), in screen coordinates of the
    // screen's own pixels.
    virtual RECT WorkArea() = 0;

    // The directory that holds the settings file, without a trailing slash.
    virtual std::string ConfigDirectory() = 0;
    // The processor flags GetWinFlags reports.
    virtual DWORD WinFlags() = 0;
};

// Installs the backend the core talks to; the caller keeps ownership and must keep it alive
// until the core is reset or another backend is installed.
void SetBackend(Backend* backend);
Backend& CurrentBackend();

// Forgets every window, class, queued message, GDI object and resource, so that a test can
// run a program from scratch. Does not touch the backend.
void ResetPlatform();

// --- Input from a backend ---
// Mouse in client coordinates of hwnd (or of the capture window); message is one of the
// WM_ mouse messages.
void InputMouse(HWND hwnd, UINT message, int x, int y, WPARAM keys);
// The native client area of a top-level window changed size (kind is a SIZE_ value).
void InputResize(HWND hwnd, int width, int height, WPARAM kind);
// The window moved: its client origin is now at (x, y) on the screen; a top-level window gets
// WM_MOVE.
void InputMove(HWND hwnd, int x, int y);
// The program became the active one (true) or another program's window, a minimise or the
// screen lock took that from it (false).
void InputActivate(HWND hwnd, bool active);
// A key went down while the top-level window had the keyboard (repeats are not reported).
void InputKeyDown(HWND hwnd, WPARAM virtualKey);
// The user asked to close the window (system menu, close button).
void InputClose(HWND hwnd);
// The wave output's count changed (a backend learnt it after the start): every top-level window
// gets WM_DEVICECHANGE posted.
void InputWaveDevicesChanged();
// The display is gone and the process ends now: every top-level window gets WM_ENDSESSION
// (TRUE) to keep what it must, and none is destroyed.
void InputEndSession();
// Menu tracking: an item or popup highlighted (flags MF_ bits, item id or popup index), and
// the menu closing (reported as flags 0xFFFF with no menu).
void InputMenuSelect(HWND hwnd, UINT item, UINT flags, HMENU menu);
void InputMenuClosed(HWND hwnd);
void InputMenuCommand(HWND hwnd, UINT id);
// Dialog controls.
void InputKey(HWND hwnd, WPARAM virtualKey);      // Enter, Escape, Tab to the focused dialog
void InputEditText(HWND edit, const char* text);  // the user changed an edit's text
void InputButtonClick(HWND button);
void InputScroll(HWND scrollBar, WPARAM code, int position);

// --- What a backend reads to show core state ---
struct WindowView {
    HWND hwnd;
    HWND parent;
    std::string className;
    std::string title;
    DWORD style;
    int id;     // control number, -1 for none
    RECT rect;  // client-relative to the parent for children; screen for top level
    int clientWidth;
    int clientHeight;
    bool visible;
    bool enabled;
    HMENU menu;
    HICON icon;
    bool ownPixels;      // the window shows its own pixel buffer (top level, custom controls)
    std::string notice;  // shown over the middle of the client area on a dark band; "" for none
    COLORREF noticeColor;
    int minClientWidth;  // the smallest client area the window manager is to allow; 0 for any
    int minClientHeight;
};
bool GetWindowView(HWND hwnd, WindowView* view);
std::vector<HWND> GetChildWindows(HWND parent);
// The window's client pixels, row by row, width x height (see Pixel).
const Pixel* GetWindowPixels(HWND hwnd, int* width, int* height);
// The System V id of the shared memory that holds them, or -1 while they are private.
int GetWindowSharedPixels(HWND hwnd);
// The nonclient sizes AdjustWindowRect uses: frame each side, caption, menu bar.
struct NonClientMetrics {
    int frame;
    int caption;
    int menuBar;
};
NonClientMetrics GetNonClientMetrics();

struct MenuItemView {
    std::string text;
    UINT id;
    bool separator;
    bool checked;
    bool grayed;
    std::vector<MenuItemView> popup;
};
std::vector<MenuItemView> GetMenuView(HMENU menu);

struct IconView {
    int width;
    int height;
    const COLORREF* pixels;  // IconTransparent marks a clear pixel
};
bool GetIconView(HICON icon, IconView* view);

// What Escape or the window's close button answers in a message box of this type: OK for a box
// with only OK, 0 for one with only Yes and No, which offers no way out but its buttons.
int MessageBoxDismissAnswer(UINT type);

struct ScrollView {
    int minPos;
    int maxPos;
    int pos;
};
bool GetScrollView(HWND scrollBar, ScrollView* view);
// Dialog units to pixels for a dialog's font (average character width and height).
POINT GetDialogBaseUnits(HWND dialog);

// --- For tests and soaks ---
struct PlatformCounts {
    int gdiObjects;      // bitmaps, brushes, pens and regions not yet deleted (stock ones excluded)
    int deviceContexts;  // memory DCs and window DCs not yet deleted or released
    int windows;
    int procInstances;  // MakeProcInstance calls not yet matched by FreeProcInstance
};
PlatformCounts GetPlatformCounts();
// The pixel buffers the core holds: every bitmap but the stock one, and the buffers of windows
// that show pixels of their own.
struct PixelBufferView {
    int width;
    int height;
};
std::vector<PixelBufferView> GetPixelBuffers();
// After this many more successful CreateCompatibleBitmap calls, the next ones fail (as when
// memory runs out); a negative value, the state after ResetPlatform, turns the failure off.
void SetBitmapFailureAfter(int successes);
// Resources loaded with LoadResource and not yet freed.
int LoadedResourceCount();

// State the platform core keeps for windows, messages, GDI objects and device contexts;
// shared by the core's own files only.
#pragma once

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/raster.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace core {

// Pixel memory. Large buffers ask for transparent huge pages, so that a full-screen bitmap
// costs a few hundred page faults instead of thousands when it is first filled. Pixels a window
// shows can move into System V shared memory, which the display server reads them from.
class PixelStorage {
public:
    PixelStorage() = default;
    PixelStorage(PixelStorage&& other) noexcept;
    PixelStorage& operator=(PixelStorage&& other) noexcept;
    PixelStorage(const PixelStorage&) = delete;
    PixelStorage& operator=(const PixelStorage&) = delete;
    ~PixelStorage();

    // Throws std::bad_alloc when the memory cannot be had.
    void Assign(std::size_t count, Pixel fill);
    Pixel* data() { return data_; }
    const Pixel* data() const { return data_; }
    std::size_t size() const { return size_; }
    Pixel& operator[](std::size_t i) { return data_[i]; }
    // Moves the pixels into shared memory; false, with them left where they were, when that
    // memory cannot be had.
    bool Share();
    // The shared memory's System V id, or -1 while the pixels are private.
    int SharedId() const { return sharedId_; }

private:
    void Release();
    Pixel* data_ = nullptr;
    std::size_t size_ = 0;
    int sharedId_ = -1;
};

struct Bitmap {
    int width = 0;
    int height = 0;
    PixelStorage pixels;

    PixelBuffer Buffer() { return PixelBuffer{pixels.data(), width, height, width}; }
    void Resize(int w, int h, Pixel fill);
};

enum class GdiKind { Bitmap, Brush, Pen, Region };

struct GdiObject {
    GdiKind kind;
    bool stock = false;
    bool empty = false;  // null brush or null pen
    COLORREF color = 0;
    Bitmap bitmap;
    std::vector<RECT> rects;  // a region: the union of these
    int selectedIn = 0;       // how many DCs hold it selected
};

struct DeviceContext {
    HWND window = nullptr;  // a window DC draws into the window's own pixels
    bool paint = false;     // handed out by BeginPaint
    HBITMAP bitmap = nullptr;
    HBRUSH brush = nullptr;
    HPEN pen = nullptr;
    bool hasClipRegion = false;
    std::vector<RECT> clipRegion;  // the selected clip region, in DC coordinates
    std::vector<RECT> visible;     // a window DC's drawable area: client or update region
    std::vector<RECT> effective;   // what drawing is clipped to, kept up to date
    bool dirty = false;            // a window DC: pixels changed since the last present
    RECT dirtyRect{};
};

struct Menu {
    struct Item {
        std::string text;
        UINT id = 0;
        bool separator = false;
        UINT state = 0;  // MF_CHECKED | MF_GRAYED
        HMENU popup = nullptr;
    };
    std::vector<Item> items;
};

struct Window {
    HWND handle = nullptr;
    std::string className;
    WNDPROC proc = nullptr;
    HWND parent = nullptr;
    std::string title;
    DWORD style = 0;
    int id = -1;
    int x = 0;  // client origin: on the screen for a top-level window, else in the parent
    int y = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    bool visible = false;
    bool enabled = true;
    bool minimized = false;
    bool maximized = false;
    bool fullScreen = false;
    bool active = true;  // the last activation reported to a top-level window
    bool sizeSent = false;
    bool destroying = false;
    HMENU menu = nullptr;
    HICON icon = nullptr;
    HBRUSH background = nullptr;
    bool ownPixels = false;
    HBITMAP shown = nullptr;  // a bitmap shown in place of pixels of the window's own
    // A line shown over the middle of the client area, outside its pixels; empty for none.
    std::string notice;
    COLORREF noticeColor = 0;
    int minClientWidth = 0;  // the smallest client area the user may make; 0 for no limit
    int minClientHeight = 0;
    Bitmap pixels;
    std::vector<RECT> update;  // the update region as a union of rectangles
    // Dialog state.
    DLGPROC dialogProc = nullptr;
    bool dialogEnded = false;
    int dialogResult = 0;
    POINT dialogUnits{8, 16};  // average character width and height of the dialog's font
    // Control state.
    int scrollMin = 0;
    int scrollMax = 100;
    int scrollPos = 0;
    std::vector<HWND> children;
};

struct WindowClassEntry {
    std::string name;
    WNDCLASS wc;
};

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapseMs;
    DWORD due;
    TIMERPROC proc;
};

// A posted message, and whether it is user input a backend reported: input goes to a window
// only while it is enabled, also input that was queued before a modal dialog disabled it.
struct QueuedMessage {
    MSG msg;
    bool input = false;
};

struct State {
    Backend* backend = nullptr;
    std::uintptr_t nextHandle = 0x100;
    std::vector<WindowClassEntry> classes;
    std::map<std::uintptr_t, Window> windows;  // ordered by creation
    std::deque<QueuedMessage> queue;
    std::unordered_map<std::uintptr_t, GdiObject> gdi;
    std::unordered_map<std::uintptr_t, DeviceContext> dcs;
    std::unordered_map<std::uintptr_t, Menu> menus;
    std::unordered_map<std::uintptr_t, int> icons;  // icon handle -> index in the script
    HGDIOBJ stock[9]{};
    HBITMAP stockBitmap = nullptr;  // the 1x1 bitmap a new memory DC starts with
    HWND capture = nullptr;
    HWND focus = nullptr;
    int cursorCount = 0;
    HCURSOR cursor = nullptr;
    HCURSOR arrowCursor = nullptr;
    HCURSOR waitCursor = nullptr;
    int procInstances = 0;
    int modalDepth = 0;
    std::vector<Timer> timers;
    // The first profile write that failed and was not yet taken by the program.
    bool profileWriteFailed = false;
    std::string profileFailureFolder;
    std::string profileFailureReason;
    // When a poll that finds the queue empty next lets the caller go on without sleeping.
    DWORD pollDue = 0;
    const ResourceScript* resources = nullptr;
    int bitmapFailureCountdown = -1;  // see SetBitmapFailureAfter; negative: no failure
};

State& S();

std::uintptr_t NewHandleValue();
template <typename H>
H NewHandle()
{
    return reinterpret_cast<H>(NewHandleValue());
}
template <typename H>
std::uintptr_t Key(H handle)
{
    return reinterpret_cast<std::uintptr_t>(handle);
}

Window* FindWindow(HWND hwnd);
// The pixels a window's client area shows: its own, or the bitmap it shows; null for none.
Bitmap* ClientPixels(Window& window);
// A window that showed the bitmap gets pixels of its own again.
void StopShowingBitmap(HBITMAP bitmap);
// Queues input from a backend for hwnd (mouse, keys, menu commands).
void PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// How long a wait for input may last before a timer is due: -1 when no timer runs.
int MsUntilNextTimer();
DeviceContext* FindDC(HDC dc);
GdiObject* FindGdi(HGDIOBJ object, GdiKind kind);
GdiObject* FindGdiAny(HGDIOBJ object);

// Window DCs (paint.cpp and gdi.cpp share these).
HDC CreateWindowDC(HWND hwnd, const std::vector<RECT>& visible, bool paint);
void FlushDC(DeviceContext& dc);  // present what a window DC drew
void DestroyDCRecord(HDC dc);
void UpdateEffectiveClip(DeviceContext& dc);

// Rectangle helpers.
bool IntersectRects(const RECT& a, const RECT& b, RECT* out);
bool IsEmpty(const RECT& r);
RECT UnionRects(const RECT& a, const RECT& b);

// Nonclient sizes used by AdjustWindowRect and CreateWindow.
constexpr int FrameSize = 4;
constexpr int CaptionSize = 20;
constexpr int MenuBarSize = 20;

void DestroyMenuTree(HMENU menu);

// The class of dialogs and of the colour chooser's stand-in window, and its procedure.
constexpr const char* DialogClass = "#32770";
LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void CreateStockObjects(State& state);

}  // namespace core

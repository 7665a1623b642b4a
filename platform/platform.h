// The window API the game is written against: windows, messages, painting, GDI, profiles,
// resources, time, sound, cursor, dialogs and help. The core implements it over a Backend.
#pragma once

#include "platform/resource.h"
#include "platform/types.h"

// --- Windows and classes (platform/window.cpp) ---
BOOL RegisterClass(const WNDCLASS* wc);
HWND CreateWindow(const char* className, const char* title, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsIconic(HWND hwnd);  // minimised
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL ShowWindow(HWND hwnd, int cmdShow);
BOOL UpdateWindow(HWND hwnd);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL hasMenu);
BOOL SetWindowText(HWND hwnd, const char* text);
int GetWindowText(HWND hwnd, char* buffer, int size);
HWND GetParent(HWND hwnd);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsZoomed(HWND hwnd);
// Pixels per inch of the screen the window is on: 96 at the desktop's normal scale, 192 at
// twice that; null asks about the screen where new windows open. Window sizes, mouse positions
// and bitmaps are always in the screen's own pixels.
UINT GetDpiForWindow(HWND hwnd);
// Fills the whole screen with the top-level window's client area (no frame, no menu bar), or
// gives it back its previous placement; the window gets WM_SIZE for either change.
BOOL SetFullScreen(HWND hwnd, BOOL fullScreen);
BOOL IsFullScreen(HWND hwnd);
// A line of text shown over the middle of the top-level window's client area, in color on a dark
// band. It is not part of the window's pixels: painting and GetPixel never see it. Null or ""
// takes it away.
BOOL SetWindowNotice(HWND hwnd, const char* text, COLORREF color);
// The smallest client area, in the screen's pixels, the user may give the top-level window; the
// window manager is asked to keep to it. 0 by 0 lifts the limit.
BOOL SetMinClientSize(HWND hwnd, int width, int height);

// --- Messages (platform/queue.cpp) ---
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
// Sleeps until input arrives. The input may have been handled by a sent message and left the
// queue empty, so a caller looks at its own state again before it waits once more.
void WaitMessage();
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
void PostQuitMessage(int exitCode);
// WM_TIMER (wParam id) for hwnd every elapseMs, when the queue has nothing else; a proc is
// called by DispatchMessage in place of the window procedure. Setting an id again restarts it.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// --- Painting (platform/paint.cpp) ---
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);

// --- GDI, regions included (platform/gdi.cpp, platform/raster.cpp) ---
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// The window's client area shows the bitmap's pixels from now on instead of a buffer of its own:
// what is drawn on either is drawn on both, and the window keeps no copy. A window that shows
// the frame it is painted from saves a buffer of its size. Null, or deleting the bitmap, gives
// the window a buffer of its own again, filled with its class's background.
BOOL ShowBitmapInWindow(HWND hwnd, HBITMAP bitmap);
HBRUSH CreateSolidBrush(COLORREF color);
HPEN CreatePen(int style, int width, COLORREF color);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
HGDIOBJ GetStockObject(int object);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HBRUSH SelectObject(HDC dc, HBRUSH brush);
HPEN SelectObject(HDC dc, HPEN pen);
HBITMAP SelectObject(HDC dc, HBITMAP bitmap);
BOOL DeleteObject(HGDIOBJ object);
int SelectClipRgn(HDC dc, HRGN region);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL FillRect(HDC dc, const RECT* rect, HBRUSH brush);
COLORREF GetPixel(HDC dc, int x, int y);
int MulDiv(int number, int numerator, int denominator);

// --- Menus (platform/menu.cpp) ---
HMENU LoadMenu(HINSTANCE instance, const char* name);
HMENU GetMenu(HWND hwnd);
DWORD CheckMenuItem(HMENU menu, UINT id, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT id, UINT flags);
UINT GetMenuState(HMENU menu, UINT id, UINT flags);

// --- Cursor and mouse (platform/cursor.cpp) ---
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
HCURSOR SetCursor(HCURSOR cursor);
int ShowCursor(BOOL show);
BOOL SetCursorPos(int x, int y);
BOOL GetCursorPos(POINT* point);
BOOL ClipCursor(const RECT* rect);
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// --- Dialogs, message boxes and the colour chooser (platform/dialog.cpp) ---
int DialogBox(HINSTANCE instance, const char* templateName, HWND parent, DLGPROC proc);
BOOL EndDialog(HWND dialog, int result);
HWND GetDlgItem(HWND dialog, int id);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size);
int SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
BOOL ChooseColor(CHOOSECOLOR* cc);

// Procedure instances: thunks on the original system, here the procedure itself. The core
// counts them so a missing FreeProcInstance shows in tests.
void* MakeProcInstanceRaw(void* proc, HINSTANCE instance);
void FreeProcInstanceRaw(void* proc);
template <typename Proc>
Proc MakeProcInstance(Proc proc, HINSTANCE instance)
{
    return reinterpret_cast<Proc>(MakeProcInstanceRaw(reinterpret_cast<void*>(proc), instance));
}
template <typename Proc>
void FreeProcInstance(Proc proc)
{
    FreeProcInstanceRaw(reinterpret_cast<void*>(proc));
}

// --- Private profile files (platform/profile.cpp) ---
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file);
int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                            char* buffer, int size, const char* file);
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file);
// Not in the classic set. Several keys of one section in one replacement of the file: keys[i]
// gets values[i], a null value removes it; nothing changes when one cannot be stored.
BOOL WritePrivateProfileKeys(const char* section, const char* const* keys,
                             const char* const* values, int count, const char* file);
// Not in the classic set. The folder and the reason of the oldest profile write that failed
// since the last call, so that a program can tell its user; FALSE when none failed.
BOOL TakeProfileWriteFailure(char* folder, int folderSize, char* reason, int reasonSize);

// --- Resources (platform/resources.cpp) ---
void SetResourceScript(const ResourceScript* script);
HRSRC FindResource(HINSTANCE instance, const char* name, const char* type);
HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource);
const void* LockResource(HGLOBAL resource);
BOOL GlobalUnlock(HGLOBAL resource);
BOOL FreeResource(HGLOBAL resource);
HICON LoadIcon(HINSTANCE instance, const char* name);

// --- System, time, sound, help (platform/system.cpp) ---
DWORD GetWinFlags();
DWORD timeGetTime();
// Never waits: while the backend has yet to learn whether there is a device it answers 0, and
// every top-level window gets WM_DEVICECHANGE once it knows.
UINT waveOutGetNumDevs();
UINT waveOutGetDevCaps(UINT device, WAVEOUTCAPS* caps, UINT size);
BOOL sndPlaySound(const void* sound, UINT flags);
// Not in the classic set. The program's sound switched on (TRUE) or off: the wave output may get
// ready ahead of the first sound, or let go of what it holds; the call never waits on it.
void PrepareSound(BOOL on);
BOOL WinHelp(HWND hwnd, const char* file, UINT command, DWORD data);

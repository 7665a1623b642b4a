// The main window: creating and destroying the game, rebuilding the table for a new size,
// painting, the menu commands, help, recolouring by right click, and the pauses while a menu, a
// dialog or the colour chooser is open.
#include "app/app.h"
#include "colors/color_scheme.h"
#include "render/render.h"
#include "settings/settings.h"
#include "sim/body.h"
#include "sim/frame_timing.h"
#include "sim/physics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

bool paused = false;
bool helpOpened = false;
std::int16_t tableAngle = 30;
ColorScheme colorScheme{};

namespace {

GameTable* mainTable = nullptr;

constexpr int MaxTableAngle = 90;

// Builds a table for the current client size; null when the record or its frame surface could
// not be made (both count as running out of memory).
GameTable* BuildMainTable(HWND hwnd)
{
    GameTable* table = new (std::nothrow) GameTable{};
    if (table == nullptr) {
        return nullptr;
    }
    HDC dc = GetDC(hwnd);
    BuildGameTable(dc, clientWidth, clientHeight, tableAngle, MainViewDistance, TableKind::Main,
                   &colorScheme, table);
    ReleaseDC(hwnd, dc);
    if (!TableIsUsable(table)) {
        DestroyGameTable(table);
        delete table;
        return nullptr;
    }
    return table;
}

void FreeTable(GameTable* table)
{
    DestroyGameTable(table);
    delete table;
}

// The closed menu is reported as flags 0xFFFF with no menu handle.
bool MenuClosed(LPARAM lParam)
{
    return LOWORD(lParam) == 0xFFFF && HIWORD(lParam) == 0;
}

// Runs a modal dialog under the pause; the time spent in it is not game time.
void RunDialogPaused(HWND hwnd, const char* templateName, DLGPROC proc, bool rebuildOnOk)
{
    HoldPause();
    DLGPROC instance = MakeProcInstance(proc, appInstance);
    const int result = DialogBox(appInstance, templateName, hwnd, instance);
    FreeProcInstance(instance);
    if (rebuildOnOk && result != 0) {
        PostMessage(hwnd, WM_SIZE, 0, RebuildRequest);
    }
    ResumeAfterPause();
}

void OpenHelp(HWND hwnd)
{
    // The help window must be reachable with the pointer.
    EndMouseControl();
    helpOpened = WinHelp(hwnd, "ZIROVE.HLP", HELP_INDEX, 0) != 0;
    if (!helpOpened) {
        MessageBox(hwnd, "Unable to execute Help program.", "Brisk!", MB_ICONEXCLAMATION);
        return;
    }
    // The help window takes the activation; the match waits for the player whatever the
    // window manager reports.
    AwaitPlayer();
}

void RecolorAt(HWND hwnd, LPARAM lParam)
{
    if (mouseControl || mainTable == nullptr) {
        return;
    }
    HoldPause();
    RecolorByClick(hwnd, static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                   static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam))),
                   &colorScheme, MainTable);
    ResumeAfterPause();
}

std::int16_t ReadTableAngle()
{
    int angle = ReadIntSetting("TableAngle", 30);
    // Only an edited file holds anything else; the projection is made for 0..90.
    if (angle < 0) {
        angle = 0;
    }
    if (angle > MaxTableAngle) {
        angle = MaxTableAngle;
    }
    return static_cast<std::int16_t>(angle);
}

LRESULT CreateMainWindow(HWND hwnd)
{
    mainWindow = hwnd;
    KeepMinimumSize(hwnd);
    mouseSpeed = ReadMouseSpeed();
    // The sound is settled later (SettleSound), off the way to the first frame.

    RECT client;
    GetClientRect(hwnd, &client);
    clientWidth = static_cast<std::int16_t>(client.right);
    clientHeight = static_cast<std::int16_t>(client.bottom);
    tableAngle = ReadTableAngle();
    LoadColorScheme(&colorScheme);

    mainTable = clientWidth > 0 && clientHeight > 0 ? BuildMainTable(hwnd) : nullptr;
    if (mainTable == nullptr) {
        MessageBox(hwnd, "Not enough memory to run BRISK!", "Brisk!", MB_ICONEXCLAMATION);
        DestroyWindow(hwnd);
        return 0;
    }
    mainTable->window = hwnd;
    StartNewGame(TRUE);
    return 0;
}

void DestroyMainWindow(HWND hwnd)
{
    if (mouseControl) {
        SendMessage(hwnd, WM_LBUTTONDOWN, 0, 0);
    }
    gameRunning = false;
    FlushWindowSize();
    if (helpOpened) {
        WinHelp(hwnd, "ZIROVE.HLP", HELP_QUIT, 0);
    }
    if (mainTable != nullptr) {
        FreeTable(mainTable);
        mainTable = nullptr;
    }
    ReleaseSoundEffects();
    mainWindow = nullptr;
    PostQuitMessage(0);
}

void PaintMainWindow(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (mainTable != nullptr) {
        PaintTable(dc, 0, 0, mainTable);
    }
    EndPaint(hwnd, &ps);
}

LRESULT RunCommand(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
        case IDM_NEW:
            PostMessage(hwnd, WM_NEWGAME, 0, 0);
            return 0;
        case IDM_EXIT:
            PostMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case IDM_OPPONENT:
            RunDialogPaused(hwnd, "OpponentBox", OpponentDlgProc, false);
            return 0;
        case IDM_VIEWANGLE:
            RunDialogPaused(hwnd, "AngleBox", AngleDlgProc, true);
            return 0;
        case IDM_MOUSESPEED:
            RunDialogPaused(hwnd, "SpeedBox", SpeedDlgProc, false);
            return 0;
        case IDM_COLORS:
            SetColorsDialogTarget(hwnd, MainTable);
            RunDialogPaused(hwnd, "ColorBox", ColorsDlgProc, false);
            return 0;
        case IDM_HELP:
            OpenHelp(hwnd);
            return 0;
        case IDM_ABOUT:
            RunDialogPaused(hwnd, "AboutBox", AboutDlgProc, false);
            return 0;
        case IDM_SOUND:
            SwitchSound();
            return 0;
        default:
            return DefWindowProc(hwnd, WM_COMMAND, wParam, lParam);
    }
}

}  // namespace

GameTable* MainTable()
{
    return mainTable;
}

void RebuildTable(HWND hwnd, WPARAM kind, LPARAM lParam)
{
    if (kind == SIZE_MINIMIZED) {
        return;
    }
    RECT client;
    GetClientRect(hwnd, &client);
    const std::int16_t oldWidth = clientWidth;
    const std::int16_t oldHeight = clientHeight;
    clientWidth = static_cast<std::int16_t>(client.right);
    clientHeight = static_cast<std::int16_t>(client.bottom);
    const bool forced = lParam == RebuildRequest;
    if (!forced && clientWidth == oldWidth && clientHeight == oldHeight) {
        return;
    }
    // A table of no width or height has no scale: keep showing the old one.
    if (clientWidth <= 0 || clientHeight <= 0) {
        return;
    }

    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    GameTable* table = BuildMainTable(hwnd);
    SetCursor(previous);
    if (table == nullptr) {
        MessageBox(hwnd, "Not enough memory for a table this big.", nullptr, MB_ICONEXCLAMATION);
        return;
    }

    if (mainTable != nullptr) {
        CarryMatchOver(mainTable->match, &table->match);
        table->window = mainTable->window;
        FreeTable(mainTable);
    }
    mainTable = table;
    mainTable->match.puck.redraw = true;
    mainTable->match.playerPaddle.redraw = true;
    mainTable->match.computerPaddle.redraw = true;
    InvalidateRect(hwnd, nullptr, FALSE);

    if (!forced && SizeIsStored(hwnd, kind)) {
        // A window manager may not keep to the smallest size; the file does.
        WriteWindowSize(hwnd, kind == SIZE_MAXIMIZED,
                        std::max(StoredWindowSize(clientWidth), MinStoredWidth),
                        std::max(StoredWindowSize(clientHeight), MinStoredHeight));
    }
}

void TellSettingsFailure()
{
    char text[800];
    if (!TakeSettingsFailureText(text, sizeof text)) {
        return;
    }
    if (!IsWindow(mainWindow)) {
        // Found by the last write at exit: no box after the window is gone, and none that could
        // keep the program from ending.
        std::fprintf(stderr, "brisk: %s\n", text);
        return;
    }
    // The box is a pause like any other: its time is not game time.
    const bool wasHeld = pauseHeld;
    HoldPause();
    MessageBox(mainWindow, text, "Brisk!", MB_ICONEXCLAMATION);
    if (!wasHeld) {
        ResumeAfterPause();
    }
}

LRESULT MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_CREATE:
            return CreateMainWindow(hwnd);
        case WM_DESTROY:
            DestroyMainWindow(hwnd);
            return 0;
        case WM_ENDSESSION:
            // The process ends without a destruction: the size still waiting is all there is
            // to keep.
            if (wParam != FALSE) {
                FlushWindowSize();
            }
            return 0;
        case WM_SIZE:
            if (lParam != RebuildRequest && wParam != SIZE_MINIMIZED) {
                WindowChangedByUser();
            }
            RebuildTable(hwnd, wParam, lParam);
            return 0;
        case WM_MOVE:
            WindowChangedByUser();
            return 0;
        case WM_ACTIVATEAPP:
            ActivateApp(wParam != FALSE);
            return 0;
        case WM_KEYDOWN:
            return RunKey(hwnd, wParam, lParam);
        case WM_PAINT:
            PaintMainWindow(hwnd);
            return 0;
        case WM_COMMAND:
            SettleSound(hwnd);
            return RunCommand(hwnd, wParam, lParam);
        case WM_TIMER:
            SettleSound(hwnd);
            RunTick(wParam);
            return 0;
        case WM_MENUSELECT:
            if (MenuClosed(lParam)) {
                ResumeAfterPause();
            } else {
                SettleSound(hwnd);  // before the popup shows the Sound item
                HoldPause();
            }
            return 0;
        case WM_MOUSEMOVE:
            if (mouseControl) {
                MapMouseToPaddle(lParam);
            }
            return 0;
        case WM_LBUTTONDOWN:
            ClickTable();
            return 0;
        case WM_RBUTTONDOWN:
            RecolorAt(hwnd, lParam);
            return 0;
        case WM_NEWGAME:
            StartNewGame(FALSE);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

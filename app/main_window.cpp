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

namespace {

constexpr int MaxTableAngle = 90;

// Whether a modal dialog's OK asks for the table to be built again (a new angle).
enum class AfterOk { Nothing, RebuildTable };

// Builds a table for the current client size; null when the record or its frame surface could
// not be made (both count as running out of memory).
GameTable* BuildMainTable(Shell& shell, HWND hwnd)
{
    GameTable* table = new (std::nothrow) GameTable{};
    if (table == nullptr) {
        return nullptr;
    }
    HDC dc = GetDC(hwnd);
    BuildGameTable(dc, shell.clientWidth, shell.clientHeight, shell.tableAngle, MainViewDistance,
                   TableKind::Main, &shell.colorScheme, table);
    ReleaseDC(hwnd, dc);
    if (!TableIsUsable(table)) {
        DestroyGameTable(table);
        delete table;
        return nullptr;
    }
    // Read at every build, so that an edit of the file counts from the next one. Beyond 16 bits
    // it would wrap to a match that ends at the first goal.
    table->match.pointsToWin = static_cast<std::int16_t>(
        ReadIntSettingAtMost("PointsToWin", DefaultPointsToWin, INT16_MAX));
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
void RunDialogPaused(Shell& shell, HWND hwnd, const char* templateName, DLGPROC proc,
                     AfterOk afterOk)
{
    HoldPause(shell);
    DLGPROC instance = MakeProcInstance(proc, shell.appInstance);
    const int result = DialogBox(shell.appInstance, templateName, hwnd, instance);
    FreeProcInstance(instance);
    if (afterOk == AfterOk::RebuildTable && result != 0) {
        PostMessage(hwnd, WM_SIZE, 0, RebuildRequest);
    }
    ResumeAfterPause(shell);
}

void OpenHelp(Shell& shell, HWND hwnd)
{
    // The help window must be reachable with the pointer.
    EndMouseControl(shell);
    shell.helpOpened = WinHelp(hwnd, "ZIROVE.HLP", HELP_INDEX, 0) != 0;
    if (!shell.helpOpened) {
        MessageBox(hwnd, "Unable to execute Help program.", "Brisk!", MB_ICONEXCLAMATION);
        return;
    }
    // The help window takes the activation; the match waits for the player whatever the
    // window manager reports.
    AwaitPlayer(shell);
}

void RecolorAt(Shell& shell, HWND hwnd, LPARAM lParam)
{
    if (shell.mouse.control || shell.mainTable == nullptr) {
        return;
    }
    HoldPause(shell);
    RecolorByClick(hwnd, static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                   static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam))),
                   &shell.colorScheme, MainTable);
    ResumeAfterPause(shell);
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

LRESULT CreateMainWindow(Shell& shell, HWND hwnd)
{
    shell.mainWindow = hwnd;
    KeepMinimumSize(hwnd);
    shell.mouse.speed = ReadMouseSpeed();
    // The sound is settled later (SettleSound), off the way to the first frame.

    RECT client;
    GetClientRect(hwnd, &client);
    shell.clientWidth = static_cast<std::int16_t>(client.right);
    shell.clientHeight = static_cast<std::int16_t>(client.bottom);
    shell.tableAngle = ReadTableAngle();
    LoadColorScheme(&shell.colorScheme);

    shell.mainTable =
        shell.clientWidth > 0 && shell.clientHeight > 0 ? BuildMainTable(shell, hwnd) : nullptr;
    if (shell.mainTable == nullptr) {
        MessageBox(hwnd, "Not enough memory to run BRISK!", "Brisk!", MB_ICONEXCLAMATION);
        DestroyWindow(hwnd);
        return 0;
    }
    shell.mainTable->window = hwnd;
    // The window shows the frame itself rather than a copy of it.
    ShowBitmapInWindow(hwnd, shell.mainTable->frameSurface->bitmap);
    StartNewGame(shell, GameStart::FirstOfWindow);
    return 0;
}

void DestroyMainWindow(Shell& shell, HWND hwnd)
{
    if (shell.mouse.control) {
        SendMessage(hwnd, WM_LBUTTONDOWN, 0, 0);
    }
    shell.gameRunning = false;
    FlushWindowSize(&shell.settingsWriter);
    if (shell.helpOpened) {
        WinHelp(hwnd, "ZIROVE.HLP", HELP_QUIT, 0);
    }
    if (shell.mainTable != nullptr) {
        FreeTable(shell.mainTable);
        shell.mainTable = nullptr;
    }
    ReleaseSoundEffects(shell);
    shell.mainWindow = nullptr;
    PostQuitMessage(0);
}

void PaintMainWindow(const Shell& shell, HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (shell.mainTable != nullptr) {
        PaintTable(dc, 0, 0, shell.mainTable);
    }
    EndPaint(hwnd, &ps);
}

LRESULT RunCommand(Shell& shell, HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
        case IDM_NEW:
            PostMessage(hwnd, WM_NEWGAME, 0, 0);
            return 0;
        case IDM_EXIT:
            PostMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case IDM_OPPONENT:
            RunDialogPaused(shell, hwnd, "OpponentBox", OpponentDlgProc, AfterOk::Nothing);
            return 0;
        case IDM_VIEWANGLE:
            RunDialogPaused(shell, hwnd, "AngleBox", AngleDlgProc, AfterOk::RebuildTable);
            return 0;
        case IDM_MOUSESPEED:
            RunDialogPaused(shell, hwnd, "SpeedBox", SpeedDlgProc, AfterOk::Nothing);
            return 0;
        case IDM_COLORS:
            shell.colorsDialog.window = hwnd;
            RunDialogPaused(shell, hwnd, "ColorBox", ColorsDlgProc, AfterOk::Nothing);
            return 0;
        case IDM_HELP:
            OpenHelp(shell, hwnd);
            return 0;
        case IDM_ABOUT:
            RunDialogPaused(shell, hwnd, "AboutBox", AboutDlgProc, AfterOk::Nothing);
            return 0;
        case IDM_SOUND:
            SwitchSound(shell);
            return 0;
        default:
            return DefWindowProc(hwnd, WM_COMMAND, wParam, lParam);
    }
}

}  // namespace

GameTable* MainTable()
{
    const Shell* shell = CurrentShell();
    return shell != nullptr ? shell->mainTable : nullptr;
}

namespace {

// The client size the window has now; false when it is what the table was built for and the
// rebuild was not asked for, or when it has no area (a table of no width or height has no scale:
// the old one stays).
bool TakeClientSize(Shell& shell, HWND hwnd, bool forced)
{
    RECT client;
    GetClientRect(hwnd, &client);
    const std::int16_t oldWidth = shell.clientWidth;
    const std::int16_t oldHeight = shell.clientHeight;
    shell.clientWidth = static_cast<std::int16_t>(client.right);
    shell.clientHeight = static_cast<std::int16_t>(client.bottom);
    if (!forced && shell.clientWidth == oldWidth && shell.clientHeight == oldHeight) {
        return false;
    }
    return shell.clientWidth > 0 && shell.clientHeight > 0;
}

void ReplaceMainTable(Shell& shell, HWND hwnd, GameTable* table)
{
    if (shell.mainTable != nullptr) {
        CarryMatchOver(shell.mainTable->match, &table->match);
        table->window = shell.mainTable->window;
        FreeTable(shell.mainTable);
    }
    shell.mainTable = table;
    ShowBitmapInWindow(hwnd, table->frameSurface->bitmap);
    table->match.puck.redraw = true;
    table->match.playerPaddle.redraw = true;
    table->match.computerPaddle.redraw = true;
    InvalidateRect(hwnd, nullptr, FALSE);
}

}  // namespace

void RebuildTable(Shell& shell, HWND hwnd, WPARAM kind, LPARAM lParam)
{
    if (kind == SIZE_MINIMIZED) {
        return;
    }
    const bool forced = lParam == RebuildRequest;
    if (!TakeClientSize(shell, hwnd, forced)) {
        return;
    }

    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    GameTable* table = BuildMainTable(shell, hwnd);
    SetCursor(previous);
    if (table == nullptr) {
        MessageBox(hwnd, "Not enough memory for a table this big.", nullptr, MB_ICONEXCLAMATION);
        return;
    }
    ReplaceMainTable(shell, hwnd, table);

    if (!forced && SizeIsStored(shell, hwnd, kind)) {
        // A window manager may not keep to the smallest size; the file does.
        WriteWindowSize(&shell.settingsWriter, hwnd,
                        kind == SIZE_MAXIMIZED ? WindowState::Maximized : WindowState::Normal,
                        std::max(StoredWindowSize(shell, shell.clientWidth), MinStoredWidth),
                        std::max(StoredWindowSize(shell, shell.clientHeight), MinStoredHeight));
    }
}

void TellSettingsFailure(Shell& shell)
{
    char text[800];
    if (!TakeSettingsFailureText(&shell.settingsWriter, text, sizeof text)) {
        return;
    }
    if (!IsWindow(shell.mainWindow)) {
        // Found by the last write at exit: no box after the window is gone, and none that could
        // keep the program from ending.
        std::fprintf(stderr, "brisk: %s\n", text);
        return;
    }
    // The box is a pause like any other: its time is not game time.
    const bool wasHeld = shell.pause.held;
    HoldPause(shell);
    MessageBox(shell.mainWindow, text, "Brisk!", MB_ICONEXCLAMATION);
    if (!wasHeld) {
        ResumeAfterPause(shell);
    }
}

namespace {

void ResizeMainWindow(Shell& shell, HWND hwnd, WPARAM kind, LPARAM lParam)
{
    if (lParam != RebuildRequest && kind != SIZE_MINIMIZED) {
        WindowChangedByUser(shell);
    }
    RebuildTable(shell, hwnd, kind, lParam);
}

void SelectMenu(Shell& shell, HWND hwnd, LPARAM lParam)
{
    if (MenuClosed(lParam)) {
        ResumeAfterPause(shell);
    } else {
        SettleSound(shell, hwnd);  // before the popup shows the Sound item
        HoldPause(shell);
    }
}

// The messages of the window's life, size and place; false for any other.
bool RunWindowMessage(Shell& shell, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_DESTROY:
            DestroyMainWindow(shell, hwnd);
            return true;
        case WM_ENDSESSION:
            // The process ends without a destruction: the size still waiting is all there is
            // to keep.
            if (wParam != FALSE) {
                FlushWindowSize(&shell.settingsWriter);
            }
            return true;
        case WM_SIZE:
            ResizeMainWindow(shell, hwnd, wParam, lParam);
            return true;
        case WM_MOVE:
            WindowChangedByUser(shell);
            return true;
        case WM_ACTIVATEAPP:
            ActivateApp(shell, wParam != FALSE);
            return true;
        case WM_PAINT:
            PaintMainWindow(shell, hwnd);
            return true;
        default:
            return false;
    }
}

}  // namespace

LRESULT MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Shell& shell = *CurrentShell();
    if (RunWindowMessage(shell, hwnd, message, wParam, lParam)) {
        return 0;
    }
    switch (message) {
        case WM_CREATE:
            return CreateMainWindow(shell, hwnd);
        case WM_KEYDOWN:
            return RunKey(shell, hwnd, wParam, lParam);
        case WM_COMMAND:
            SettleSound(shell, hwnd);
            return RunCommand(shell, hwnd, wParam, lParam);
        case WM_TIMER:
            SettleSound(shell, hwnd);
            RunTick(shell, wParam);
            return 0;
        case WM_MENUSELECT:
            SelectMenu(shell, hwnd, lParam);
            return 0;
        case WM_DEVICECHANGE:
            WaveDevicesChanged(shell, hwnd);
            return 0;
        case WM_MOUSEMOVE:
            if (shell.mouse.control) {
                MapMouseToPaddle(shell, lParam);
            }
            return 0;
        case WM_LBUTTONDOWN:
            ClickTable(shell);
            return 0;
        case WM_RBUTTONDOWN:
            RecolorAt(shell, hwnd, lParam);
            return 0;
        case WM_NEWGAME:
            StartNewGame(shell, GameStart::Again);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

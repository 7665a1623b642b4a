// The application shell: the entry point and its polling loop, the main window, the match flow,
// mouse control of the player's paddle, the dialogs (About, Opponent, View Angle, Colors),
// recolouring by a right click and the sound effects. This header is the shell's public surface
// and its state, all of it in one record (Shell).
#pragma once

#include "colors/color_scheme.h"
#include "opponent/opponent.h"
#include "platform/platform.h"
#include "render/game_table.h"
#include "res/resources.h"
#include "settings/settings.h"
#include "sim/sound_events.h"

#include <cstdint>
#include <optional>

// The main window's private message that starts a new game; only it posts this to itself.
constexpr UINT WM_NEWGAME = WM_USER + 1;
// The tick the polling loop posts: WM_TIMER with this wParam.
constexpr WPARAM TickTimerId = 1;
// wParam/lParam of WM_SIZE that asks for a rebuild at the same size (after an angle change).
constexpr LPARAM RebuildRequest = -1;
// The main table is always seen from this far.
constexpr std::int32_t MainViewDistance = 15000000;

// Whether a new game starts a new window's first match or follows one already played.
enum class GameStart { FirstOfWindow, Again };

// --- The shell's state: one record, owned by whoever runs the program (WinMain; a test its own)

// What holds the match still. Whether it is paused is worked out from these (MatchPaused).
struct PauseState {
    bool held = false;  // a menu, a dialog, the colour chooser or a message box is open
    // The match waits for the player: he pressed P or Pause, or the window lost the activation
    // (another program, the help window, a minimise) or was moved or resized while the match was
    // in play. Only the player lifts it, with P or a click on the table.
    bool userPaused = false;
    bool titleShown = false;  // the title says "(paused)"
};

// Where the window was before it filled the screen, so that the way back is not taken for a size
// the user chose.
struct FullScreenState {
    bool leaving = false;
    WPARAM kindBefore = SIZE_RESTORED;
    std::int16_t widthBefore = 0;
    std::int16_t heightBefore = 0;
};

constexpr std::int32_t MouseScale = 7000;  // table units per mouse pixel at a speed of 100

struct MouseState {
    bool control = false;      // the mouse steers the player's paddle
    std::int32_t originX = 0;  // table point of client (0, 0) while mouse control is on
    std::int32_t originY = 0;
    // The mouse speed in percent of MouseScale, from the setting "MouseSpeed".
    int speed = DefaultMouseSpeed;
    std::int32_t step = MouseScale;  // table units per pixel; set when control is taken
};

struct LoadedSound {
    const char* name;
    HGLOBAL resource;
    const void* image;
};

struct SoundState {
    bool on = false;       // the user's sound switch (the Sound menu item)
    bool settled = false;  // the device was asked for and the switch read for this window
    // In SoundEffect order: PaddleHit, WallHit, PuckGoal.
    LoadedSound sounds[3] = {
        {"PaddleHit", nullptr, nullptr},
        {"WallHit", nullptr, nullptr},
        {"PuckGoal", nullptr, nullptr},
    };
};

constexpr std::int16_t NoPreviewAngle = 999;

// The view-angle dialog and its preview control; there is only ever one such dialog.
struct AngleDialogState {
    std::int16_t angle = 0;             // the angle being chosen
    bool previewLive = false;           // edits refresh the preview only while set
    GameTable* previewTable = nullptr;  // owned by the preview control; null when none
    std::int16_t previewWidth = 0;      // the preview control's client size
    std::int16_t previewHeight = 0;
    std::int16_t previewBuiltAngle = NoPreviewAngle;  // the angle previewTable was built for
    HWND scroll = nullptr;
    HWND preview = nullptr;
};

struct SpeedDialogState {
    int speed = DefaultMouseSpeed;
    HWND scroll = nullptr;
};

// The Colors dialog repaints the main table in the window that shows it.
struct ColorsDialogState {
    HWND window = nullptr;
};

struct Shell {
    HINSTANCE appInstance = nullptr;
    HWND mainWindow = nullptr;
    GameTable* mainTable = nullptr;  // null before creation and after destruction
    // The main window's client size; a minimised window leaves it unchanged.
    std::int16_t clientWidth = 300;
    std::int16_t clientHeight = 300;
    bool gameRunning = false;  // the loop polls and posts ticks while set
    bool appInactive = false;  // the main window is not the active one
    bool helpOpened = false;
    std::int16_t tableAngle = 30;  // view angle of every build of the main table
    // The colours of every table the program draws, loaded when the main window is created.
    ColorScheme colorScheme{};
    // The computer's opponent, kept for the life of the run: new games and rebuilt tables leave
    // it as it is.
    Opponent computerOpponent{};
    // The match as the last tick left it, when that tick found it at rest; see MatchAtRest.
    std::optional<Match> restingMatch;
    PauseState pause;
    FullScreenState fullScreen;
    MouseState mouse;
    SoundState sound;
    AngleDialogState angleDialog;
    SpeedDialogState speedDialog;
    ColorsDialogState colorsDialog;
    // The settings side's memory of this run: the size write waiting for its interval and
    // whether a failed write was told.
    SettingsWriter settingsWriter;
};

// The shell the running program uses; null when none. The window, dialog and control
// procedures reach the state through it: the window API gives them no pointer of ours.
Shell* CurrentShell();
// Makes shell the current one for its lifetime (RunShell does; a test that runs a dialog alone
// may too).
class ShellInUse {
public:
    explicit ShellInUse(Shell* shell);
    ~ShellInUse();
    ShellInUse(const ShellInUse&) = delete;
    ShellInUse& operator=(const ShellInUse&) = delete;

private:
    Shell* previous_;
};

// --- Start-up and loop (winmain.cpp) ---
int WinMain(HINSTANCE instance, HINSTANCE prevInstance, const char* cmdLine, int cmdShow);
// WinMain's work on a shell of the caller's: starts it afresh, runs the program and returns its
// exit code. The shell is current while it runs.
int RunShell(Shell* shell, HINSTANCE instance, HINSTANCE prevInstance, int cmdShow);

// --- Main window (main_window.cpp) ---
LRESULT MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The table the current shell's main window shows; null when there is none.
GameTable* MainTable();
// WM_SIZE: builds a table for the new client size and replaces the main table with it.
void RebuildTable(Shell& shell, HWND hwnd, WPARAM kind, LPARAM lParam);
// After a message was handled: the first settings write of the run that failed is told once.
void TellSettingsFailure(Shell& shell);

// --- On the desktop (desktop.cpp) ---
// The one place the pause is worked out: the match stands still while anything holds it.
bool MatchPaused(const Shell& shell);
// A menu, dialog or box holds the match still; the end of that resumes it unless the player's
// pause or a lost focus still holds it.
void HoldPause(Shell& shell);
void ResumeAfterPause(Shell& shell);
// Lifts the player's pause (a new game, P, a click on the table).
void LiftUserPause(Shell& shell);
// Ends mouse control, if on, as a second click would.
void EndMouseControl(Shell& shell);
// Ends mouse control and pauses the match until the player comes back to it.
void AwaitPlayer(Shell& shell);
// WM_ACTIVATEAPP: losing the activation ends mouse control and pauses the match until the
// player lifts the pause; getting it back does not.
void ActivateApp(Shell& shell, bool active);
// WM_MOVE and WM_SIZE that the user made: mouse control ends, and a match in play waits for him.
void WindowChangedByUser(Shell& shell);
// WM_LBUTTONDOWN: ends mouse control, or lifts the player's pause and takes mouse control.
void ClickTable(Shell& shell);
// WM_KEYDOWN: Escape ends mouse control or else leaves full screen, P and Pause pause, F1 opens
// help, F5 and F6 change the mouse speed, F11 full screen.
LRESULT RunKey(Shell& shell, HWND hwnd, WPARAM key, LPARAM lParam);
// Whether a new size of kind is the user's to keep: not one of full screen or of its end.
bool SizeIsStored(Shell& shell, HWND hwnd, WPARAM kind);
// Window sizes in the settings file are at the normal scale; these convert to and from the
// screen's pixels.
int StoredWindowSize(const Shell& shell, int pixels);
std::int16_t ScreenWindowSize(int stored);
// The smallest client area, at the normal scale: never made, written or opened smaller.
constexpr int MinStoredWidth = 160;
constexpr int MinStoredHeight = 120;
// Asks the window manager to keep the window's client area at least that large on its screen.
void KeepMinimumSize(HWND hwnd);

// --- Match flow (match_flow.cpp) ---
void RunTick(Shell& shell, WPARAM timerId);
// Whether the last tick found the match at rest (nothing moving, the opponent waiting, no goal
// pending) and nothing has touched it since: further ticks would change nothing.
bool MatchAtRest(const Shell& shell);
void StartNewGame(Shell& shell, GameStart start);

// --- Mouse control (mouse_control.cpp) ---
constexpr int MouseSpeedStep = 25;  // F5 and F6
void TakeMouseControl(Shell& shell);
void ReleaseMouseControl(Shell& shell);
void MapMouseToPaddle(Shell& shell, LPARAM position);
// Brings percent into the allowed range, keeps it in force and in the settings file; under mouse
// control the cursor is centred again on the paddle, which does not move.
void SetMouseSpeed(Shell& shell, int percent);

// --- Dialogs (dialogs.cpp): About, Opponent and View Angle with its preview control ---
BOOL AboutDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL OpponentDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL AngleDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SpeedDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// Window procedure of the class "WBRangle": the table at the dialog's angle, static scene only.
LRESULT AnglePreviewWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// --- Colors dialog (colors_dialog.cpp) ---
// Repaints the current shell's main table, looked up at each use (a resize replaces it), in
// shell.colorsDialog.window.
BOOL ColorsDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// --- Recolouring by a right click (recolor.cpp) ---
// Finds the element under the client point (x, y) of the window's table, lets the user choose its
// colour and, when it changed, stores it in scheme and the settings file and repaints. The
// window may be resized while the chooser is open, which replaces its table: currentTable gives
// the one it shows at each use.
void RecolorByClick(HWND window, int x, int y, ColorScheme* scheme, GameTable* (*currentTable)());
// Runs the colour chooser on the element's current colour; true with *color when the user
// confirmed a different colour. Custom colours the user changed are saved unless cancelled.
bool ChooseElementColor(GameTable* table, HWND owner, int element, COLORREF* color);
// Titles the chooser with the key string passed as its custom data.
UINT ColorChooserHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// --- Sound effects (sound_effects.cpp) ---
// Probes the wave device and loads the three sounds; false when sound is not usable.
bool LoadSoundEffects(Shell& shell);
// Loads the sounds and sets up the Sound item and the switch from the setting, once per window:
// at the first tick, menu or command, whichever comes first (no sound plays before a tick), so
// that nothing of it delays the first frame. A wave device not known yet greys the item until
// WaveDevicesChanged.
void SettleSound(Shell& shell, HWND hwnd);
// WM_DEVICECHANGE: a wave device that was not known when the sound was settled is taken now, the
// item enabled and the switch set from the setting.
void WaveDevicesChanged(Shell& shell, HWND hwnd);
void ReleaseSoundEffects(Shell& shell);
// The sound switch: menu command IDM_SOUND.
void SwitchSound(Shell& shell);
// Plays an effect the physics step reported, when the sound switch is on.
void PlaySoundEffect(const Shell& shell, SoundEffect effect);

// The application shell: the entry point and its polling loop, the main window, the match flow,
// mouse control of the player's paddle, the dialogs (About, Opponent, View Angle, Colors),
// recolouring by a right click and the sound effects. This header is the shell's public surface
// and its process-wide state.
#pragma once

#include "colors/color_scheme.h"
#include "opponent/opponent.h"
#include "platform/platform.h"
#include "render/game_table.h"
#include "res/resources.h"
#include "sim/sound_events.h"

#include <cstdint>

// The main window's private message that starts a new game; only it posts this to itself.
constexpr UINT WM_NEWGAME = WM_USER + 1;
// The tick the polling loop posts: WM_TIMER with this wParam.
constexpr WPARAM TickTimerId = 1;
// wParam/lParam of WM_SIZE that asks for a rebuild at the same size (after an angle change).
constexpr LPARAM RebuildRequest = -1;
// The main table is always seen from this far.
constexpr std::int32_t MainViewDistance = 15000000;

// --- Process-wide state (one copy of the program) ---
extern HINSTANCE appInstance;
extern HWND mainWindow;
extern std::int16_t clientWidth;   // the main window's client size; a minimised window
extern std::int16_t clientHeight;  // leaves it unchanged
extern bool gameRunning;           // the loop polls and posts ticks while set
extern bool paused;                // ticks are dropped while set; either of the two below sets it
extern bool pauseHeld;             // a menu, a dialog, the colour chooser or the game-over box
// The match waits for the player: he pressed P or Pause, or the window lost the activation
// (another program, the help window, a minimise) or was moved or resized while the match was
// in play. Only the player lifts it, with P or a click on the table.
extern bool userPaused;
extern bool appInactive;  // the main window is not the active one
extern bool helpOpened;
extern std::int16_t tableAngle;  // view angle of every build of the main table
extern bool mouseControl;
extern std::int32_t mouseOriginX;  // table point of client (0, 0) while mouse control is on
extern std::int32_t mouseOriginY;
// The colours of every table the program draws, loaded when the main window is created.
extern ColorScheme colorScheme;
extern bool soundOn;  // the user's sound switch (the Sound menu item)
// The computer's opponent, kept for the life of the program: new games and rebuilt tables
// leave it as it is.
extern Opponent computerOpponent;

// --- Start-up and loop (winmain.cpp) ---
int WinMain(HINSTANCE instance, HINSTANCE prevInstance, const char* cmdLine, int cmdShow);

// --- Main window (main_window.cpp) ---
LRESULT MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The table the main window shows; null before creation and after destruction.
GameTable* MainTable();
// WM_SIZE: builds a table for the new client size and replaces the main table with it.
void RebuildTable(HWND hwnd, WPARAM kind, LPARAM lParam);
// After a message was handled: the first settings write of the run that failed is told once.
void TellSettingsFailure();

// --- On the desktop (desktop.cpp) ---
void ResetDesktopState();
// A menu, dialog or box holds the match still; the end of that resumes it unless the player's
// pause or a lost focus still holds it.
void HoldPause();
void ResumeAfterPause();
// Ends mouse control, if on, as a second click would.
void EndMouseControl();
// Ends mouse control and pauses the match until the player comes back to it.
void AwaitPlayer();
// WM_ACTIVATEAPP: losing the activation ends mouse control and pauses the match until the
// player lifts the pause; getting it back does not.
void ActivateApp(bool active);
// WM_MOVE and WM_SIZE that the user made: mouse control ends, and a match in play waits for him.
void WindowChangedByUser();
// WM_LBUTTONDOWN: ends mouse control, or lifts the player's pause and takes mouse control.
void ClickTable();
// WM_KEYDOWN: Escape ends mouse control or else leaves full screen, P and Pause pause, F1 opens
// help, F5 and F6 change the mouse speed, F11 full screen.
LRESULT RunKey(HWND hwnd, WPARAM key, LPARAM lParam);
// Whether a new size of kind is the user's to keep: not one of full screen or of its end.
bool SizeIsStored(HWND hwnd, WPARAM kind);
// Window sizes in the settings file are at the normal scale; these convert to and from the
// screen's pixels.
int StoredWindowSize(int pixels);
std::int16_t ScreenWindowSize(int stored);
// The smallest client area, at the normal scale: never made, written or opened smaller.
constexpr int MinStoredWidth = 160;
constexpr int MinStoredHeight = 120;
// Asks the window manager to keep the window's client area at least that large on its screen.
void KeepMinimumSize(HWND hwnd);

// --- Match flow (match_flow.cpp) ---
void RunTick(WPARAM timerId);
// Whether the last tick found the match at rest (nothing moving, the opponent waiting, no goal
// pending) and nothing has touched it since: further ticks would change nothing.
bool MatchAtRest();
void StartNewGame(BOOL first);

// --- Mouse control (mouse_control.cpp) ---
constexpr std::int32_t MouseScale = 7000;  // table units per mouse pixel at a speed of 100
// The mouse speed in percent of MouseScale, from the setting "MouseSpeed".
extern int mouseSpeed;
constexpr int MouseSpeedStep = 25;  // F5 and F6
void TakeMouseControl();
void ReleaseMouseControl();
void MapMouseToPaddle(LPARAM position);
// Brings percent into the allowed range, keeps it in force and in the settings file; under mouse
// control the cursor is centred again on the paddle, which does not move.
void SetMouseSpeed(int percent);

// --- Dialogs (dialogs.cpp): About, Opponent and View Angle with its preview control ---
BOOL AboutDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL OpponentDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL AngleDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SpeedDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// Window procedure of the class "WBRangle": the table at dialogAngle, static scene only.
LRESULT AnglePreviewWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// --- Colors dialog (colors_dialog.cpp) ---
// The dialog repaints the main table in the window that shows it. The table is replaced when the
// window changes size, so it is looked up through currentTable at each use.
void SetColorsDialogTarget(HWND window, GameTable* (*currentTable)());
BOOL ColorsDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// --- Recolouring by a right click (recolor.cpp) ---
// Finds the element under the client point (x, y) of the window's table, lets the user choose its
// colour and, when it changed, stores it in scheme and the settings file and repaints. The
// window may be resized while the chooser is open, which replaces its table: currentTable gives
// the one it shows at each use.
void RecolorByClick(HWND window, int x, int y, ColorScheme* scheme, GameTable* (*currentTable)());
// Runs the colour chooser on the element's current colour; TRUE with *color when the user
// confirmed a different colour. Custom colours the user changed are saved unless cancelled.
BOOL ChooseElementColor(GameTable* table, HWND owner, int element, COLORREF* color);
// Titles the chooser with the key string passed as its custom data.
UINT ColorChooserHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// --- Sound effects (sound_effects.cpp) ---
// Probes the wave device and loads the three sounds; false when sound is not usable.
bool LoadSoundEffects();
// Loads the sounds and sets up the Sound item and the switch from the setting, once per window:
// not at its creation, where asking for the wave device could hold up the first frame, but at
// the first tick, menu or command, whichever comes first (no sound plays before a tick).
void SettleSound(HWND hwnd);
void ReleaseSoundEffects();
// The sound switch: menu command IDM_SOUND.
void SwitchSound();
// Plays an effect the physics step reported, when the sound switch is on.
void PlaySoundEffect(SoundEffect effect);

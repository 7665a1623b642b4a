// The eleven table colours, their defaults, the monochrome scheme and their storage; the Colors
// dialog that applies a whole scheme, and recolouring one element by a right click.
#pragma once

#include "platform/types.h"

struct GameTable;

struct ColorScheme {
    COLORREF topWallColor;
    COLORREF insideLRWallColor;
    COLORREF insideRearWallColor;
    COLORREF tableSurfaceColor;
    COLORREF tableEdgeColor;
    COLORREF tableLineColor;
    COLORREF faceColor;
    COLORREF puckColor;
    COLORREF paddleColor;
    COLORREF scoreColor;
    COLORREF backgroundColor;
};

// The same colours numbered for picking by number; the order differs from the fields'.
enum ColorElement {
    TopWall = 0,
    InsideLRWall = 1,
    InsideRearWall = 2,
    Face = 3,
    TableEdge = 4,
    TableLine = 5,
    Puck = 6,
    Paddle = 7,
    Score = 8,
    TableSurface = 9,
    Background = 10,
};
constexpr int ColorElementCount = 11;

extern ColorScheme colorScheme;
extern const ColorScheme DefaultColorScheme;
extern const ColorScheme MonochromeColorScheme;

void LoadColorScheme(ColorScheme* scheme);
void SaveColorScheme(const ColorScheme* scheme);
COLORREF ReadColorSetting(const char* key, COLORREF defaultColor);
void WriteColorSetting(const char* key, COLORREF color);
const char* ColorKeyName(int element);
COLORREF GetSchemeColor(const ColorScheme* scheme, int element);
void SetSchemeColor(ColorScheme* scheme, int element, COLORREF color);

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

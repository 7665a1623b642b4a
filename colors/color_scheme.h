// The eleven table colours, their defaults, the monochrome scheme and their storage.
#pragma once

#include "platform/types.h"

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

    bool operator==(const ColorScheme&) const = default;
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

extern const ColorScheme DefaultColorScheme;
extern const ColorScheme MonochromeColorScheme;

void LoadColorScheme(ColorScheme* scheme);
void SaveColorScheme(const ColorScheme* scheme);
COLORREF ReadColorSetting(const char* key, COLORREF defaultColor);
void WriteColorSetting(const char* key, COLORREF color);
const char* ColorKeyName(int element);
COLORREF GetSchemeColor(const ColorScheme* scheme, int element);
void SetSchemeColor(ColorScheme* scheme, int element, COLORREF color);

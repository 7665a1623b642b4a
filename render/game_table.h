// The object every part of the game works on: surfaces, bodies, match counters, projection,
// brushes and clip region for one client size, view angle and viewing distance.
#pragma once

#include "platform/types.h"
#include "sim/body.h"

#include <cstdint>

struct Surface;
struct ColorScheme;

// A real number as numerator over denominator, the numerator near 10,000,000 in magnitude.
struct FixedRatio {
    std::int32_t numerator;
    std::int32_t denominator;
};

struct GameTable {
    Surface* frameSurface;
    Surface* backgroundSurface;  // null for a preview table
    Body puck;
    Body playerPaddle;
    Body computerPaddle;
    HBRUSH puckBrush;
    HBRUSH paddleBrush;
    HRGN clipRegion;
    HWND window;
    std::uint32_t lastTickTime;
    std::uint16_t tickElapsedMs;
    std::int16_t timeIncrement;
    std::uint16_t serveDelay;
    std::int16_t matchState;
    std::int16_t scores[2];
    std::int16_t pointsToWin;
    std::int16_t viewAngle;
    std::int32_t viewDistance;
    double viewMatrix[16];
    FixedRatio fixedMatrix[16];
    double screenScale;
    FixedRatio screenRatio;
    std::int16_t centerX;
    std::int16_t centerY;
    POINT lastPoint;
    ColorScheme* colors;
    double topExtent;
    double bottomExtent;
};

// Releases what the table owns; the owner frees the record itself.
void DestroyGameTable(GameTable* table);

// The table on screen: the match it shows, with the surfaces, projection, brushes and clip
// region for one client size, view angle and viewing distance.
#pragma once

#include "platform/types.h"
#include "sim/match.h"

#include <cstdint>

struct Surface;
struct ColorScheme;

// A real number as numerator over denominator, the numerator near 10,000,000 in magnitude.
struct FixedRatio {
    std::int32_t numerator;
    std::int32_t denominator;

    bool operator==(const FixedRatio&) const = default;
};

// The table holds the match it shows; the simulation and the opponent are given only the match.
struct GameTable {
    Match match;
    Surface* frameSurface;
    Surface* backgroundSurface;  // null for a preview table
    HBRUSH puckBrush;
    HBRUSH paddleBrush;
    HRGN clipRegion;
    HWND window;
    std::int16_t viewAngle;
    std::int32_t viewDistance;
    double viewMatrix[16];
    FixedRatio fixedMatrix[16];
    FixedRatio screenRatio;
    std::int16_t centerX;
    std::int16_t centerY;
    ColorScheme* colors;
};

// Releases what the table owns; the owner frees the record itself.
void DestroyGameTable(GameTable* table);

// Building a GameTable for one client size, view angle and distance, and releasing it.
#include "render/game_table.h"

#include "colors/color_scheme.h"
#include "platform/platform.h"
#include "render/render.h"

#include <cstdint>
#include <new>

namespace {

// A surface record and its bitmap; null when the record cannot be allocated.
Surface* NewSurface(HDC hdc, std::int16_t width, std::int16_t height)
{
    Surface* surface = new (std::nothrow) Surface{};
    if (surface != nullptr) {
        CreateSurface(hdc, width, height, surface);
    }
    return surface;
}

void FreeSurface(Surface* surface)
{
    if (surface != nullptr) {
        DestroySurface(surface);
        delete surface;
    }
}

void FillFrame(HDC frame, std::int16_t width, std::int16_t height, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    HBRUSH oldBrush = SelectObject(frame, brush);
    PatBlt(frame, 0, 0, width, height, PATCOPY);
    SelectObject(frame, oldBrush);
    DeleteObject(brush);
}

// The view from the table's angle and distance, scaled and centred to the client.
void SetUpProjection(GameTable* table, std::int16_t width, std::int16_t height)
{
    table->centerX = static_cast<std::int16_t>(width / 2);
    for (int i = 0; i < 16; ++i) {
        table->viewMatrix[i] = i % 5 == 0 ? 1.0 : 0.0;
    }
    BuildViewMatrix(table->viewDistance, table->viewAngle, table->viewMatrix, table->fixedMatrix);
    FitTableToClient(table, width, height);
}

}  // namespace

GameTable* BuildGameTable(HDC hdc, std::int16_t width, std::int16_t height, std::int16_t viewAngle,
                          std::int32_t viewDistance, TableKind kind, ColorScheme* colors,
                          GameTable* table)
{
    // Every field starts at zero: the bodies, the counters, the owned handles, and the
    // projection, whose zero ratio marks a table that never got one.
    *table = GameTable{};
    table->viewAngle = viewAngle;
    table->viewDistance = viewDistance;
    // The shell sets the player's own from the settings.
    table->match.pointsToWin = DefaultPointsToWin;
    table->colors = colors;

    // A client with no area has nothing to show and no scale to project with.
    if (width <= 0 || height <= 0) {
        return table;
    }

    table->frameSurface = NewSurface(hdc, width, height);
    if (table->frameSurface == nullptr || table->frameSurface->bitmap == nullptr) {
        return table;
    }
    if (kind == TableKind::Main) {
        table->backgroundSurface = NewSurface(hdc, width, height);
    }

    HDC frame = table->frameSurface->dc;
    FillFrame(frame, width, height, colors->backgroundColor);
    SetUpProjection(table, width, height);

    DrawStaticScene(table, BlackElements::Drawn);
    if (table->backgroundSurface != nullptr) {
        BlitSurface(table->backgroundSurface->dc, 0, 0, 0, 0, table->frameSurface);
    }

    table->puckBrush = CreateSolidBrush(colors->puckColor);
    table->paddleBrush = CreateSolidBrush(colors->paddleColor);

    BuildClipRegion(table);
    if (table->clipRegion != nullptr) {
        SelectClipRgn(frame, table->clipRegion);
    }
    return table;
}

bool TableIsUsable(const GameTable* table)
{
    return table->frameSurface != nullptr && table->frameSurface->bitmap != nullptr &&
           table->screenRatio.denominator != 0;
}

void DestroyGameTable(GameTable* table)
{
    FreeSurface(table->frameSurface);
    table->frameSurface = nullptr;
    FreeSurface(table->backgroundSurface);
    table->backgroundSurface = nullptr;
    if (table->puckBrush != nullptr) {
        DeleteObject(table->puckBrush);
        table->puckBrush = nullptr;
    }
    if (table->paddleBrush != nullptr) {
        DeleteObject(table->paddleBrush);
        table->paddleBrush = nullptr;
    }
    if (table->clipRegion != nullptr) {
        DeleteObject(table->clipRegion);
        table->clipRegion = nullptr;
    }
}

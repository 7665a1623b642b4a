// The table on screen: building a GameTable, the projection, the static scene, the moving
// bodies, score marks and painting. This header is the rendering folder's public surface.
#pragma once

#include "render/game_table.h"
#include "render/surface.h"

#include <cstdint>

// --- Projection ---
void BuildViewMatrix(std::int32_t viewDistance, std::int16_t viewAngle, double viewMatrix[16],
                     FixedRatio fixedMatrix[16]);
void MultiplyMatrix(double a[16], const double b[16]);
void ConvertMatrixToFixed(const double viewMatrix[16], FixedRatio fixedMatrix[16]);
void TransformPointFixed(const FixedRatio fixedMatrix[16], std::int32_t x, std::int32_t y,
                         std::int32_t z, std::int32_t* xOut, std::int32_t* yOut,
                         std::int32_t* zOut);
void FitTableToClient(GameTable* table, std::int16_t width, std::int16_t height);
POINT ProjectPoint(GameTable* table, std::int32_t x, std::int32_t y, std::int32_t z);

// Whether elements coloured black are drawn. The recolouring probe paints one element at a time
// in white on black and leaves the black ones out.
enum class BlackElements { Drawn, Skipped };
// Whether a redraw of the scene also refreshes the background surface the bodies are erased to.
enum class BackgroundCopy { Keep, Refresh };
// A preview table has no background surface.
enum class TableKind { Main, Preview };
enum class ScoreSide { Player, Computer };

// --- Static scene ---
void DrawTablePolygon(HDC hdc, std::int32_t x1, std::int32_t y1, std::int32_t z1, std::int32_t x2,
                      std::int32_t y2, std::int32_t z2, COLORREF color, GameTable* table);
void DrawStaticScene(GameTable* table, BlackElements black);
void BuildClipRegion(GameTable* table);

// --- Building ---
// Fills the caller's record and returns it. A table whose frame surface could not be made
// (see TableIsUsable) must not be drawn into or projected with.
GameTable* BuildGameTable(HDC hdc, std::int16_t width, std::int16_t height, std::int16_t viewAngle,
                          std::int32_t viewDistance, TableKind kind, ColorScheme* colors,
                          GameTable* table);
// True when the build got as far as a frame surface with a bitmap and a projection.
bool TableIsUsable(const GameTable* table);

// --- Bodies, score marks and painting ---
RECT ProjectDisc(GameTable* table, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t r);
void ErasePuck(Body* body, GameTable* table);
void EraseBody(GameTable* table, int index, Body* body);
void DrawBody(GameTable* table, int index, Body* body);
void DrawScoreMark(HDC hdc, int n, ScoreSide side, GameTable* table);
// Every score mark of both sides, the player's first.
void DrawScoreMarks(HDC hdc, GameTable* table);
void PaintTable(HDC hdc, std::int16_t x, std::int16_t y, GameTable* table);
// Copies the static scene back over the whole frame, past the clip region, and flags every body
// to be drawn again: what bodies and score marks left on the frame is gone. A window that shows
// its frame is painted on it, so its old marks go only this way. False, with nothing done, for
// a table without a background.
bool RestoreScene(GameTable* table);
void RedrawScene(ColorScheme* colors, BackgroundCopy background, BlackElements black,
                 GameTable* table);

// The moving discs, the score marks and painting a table onto a window. Runs every tick, so
// integers only.
#include "render/render.h"

#include "colors/color_scheme.h"
#include "platform/platform.h"
#include "sim/table_geometry.h"

namespace {

// Score marks are squares on top of the side walls, in a row from one end of the table: the
// player's on the right wall from the player's end, the computer's on the left from the other.
constexpr std::int32_t ScoreMarkInset = 10000;  // from the wall's edges and the table's end
constexpr std::int32_t ScoreMarkSize = WallThickness - 2 * ScoreMarkInset;

// Restores the static scene under a disc last drawn at (x, y).
void EraseDisc(const Body* body, std::int32_t radius, GameTable* table)
{
    if (table->backgroundSurface == nullptr) {
        return;
    }
    RECT r = ProjectDisc(table, body->x, body->y, 0, radius);
    if (table->window != nullptr) {
        InvalidateRect(table->window, &r, FALSE);
    }
    BlitSurface(table->frameSurface->dc, static_cast<std::int16_t>(r.left),
                static_cast<std::int16_t>(r.top), static_cast<std::int16_t>(r.right - r.left),
                static_cast<std::int16_t>(r.bottom - r.top), table->backgroundSurface);
}

void DrawDisc(const Body* body, std::int32_t radius, HBRUSH brush, GameTable* table)
{
    RECT r = ProjectDisc(table, body->nextX, body->nextY, 0, radius);
    if (table->window != nullptr) {
        InvalidateRect(table->window, &r, FALSE);
    }
    HDC dc = table->frameSurface->dc;
    HBRUSH oldBrush = SelectObject(dc, brush);
    HPEN oldPen = SelectObject(dc, static_cast<HPEN>(GetStockObject(NULL_PEN)));
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

// y = base + step * k in 64 bits, kept to 32: only absurd scores reach past the 32-bit range.
std::int32_t MarkY(std::int64_t base, std::int64_t step, std::int64_t k)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(base + step * k));
}

}  // namespace

RECT ProjectDisc(GameTable* table, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t r)
{
    RECT rect;
    rect.left = ProjectPoint(table, x - r, y, z).x;
    rect.right = ProjectPoint(table, x + r, y, z).x;
    rect.top = ProjectPoint(table, x, y + r, z).y;
    rect.bottom = ProjectPoint(table, x, y - r, z).y;
    return rect;
}

void ErasePuck(Body* body, GameTable* table)
{
    EraseDisc(body, PuckRadius, table);
}

namespace {

void ErasePaddle(Body* body, GameTable* table)
{
    EraseDisc(body, PaddleRadius, table);
}

void DrawPuck(Body* body, GameTable* table)
{
    DrawDisc(body, PuckRadius, table->puckBrush, table);
}

void DrawPaddle(Body* body, GameTable* table)
{
    DrawDisc(body, PaddleRadius, table->paddleBrush, table);
}

}  // namespace

void EraseBody(GameTable* table, int index, Body* body)
{
    if (body->x == body->nextX && body->y == body->nextY) {
        return;
    }
    if (index == 0) {
        ErasePuck(body, table);
    } else {
        ErasePaddle(body, table);
    }
}

void DrawBody(GameTable* table, int index, Body* body)
{
    if (!body->redraw && body->x == body->nextX && body->y == body->nextY) {
        return;
    }
    if (index != 0) {
        DrawPaddle(body, table);
    } else if (body->speed >= 0) {
        DrawPuck(body, table);  // a puck out of play is not drawn
    }
    body->x = body->nextX;
    body->y = body->nextY;
    body->redraw = false;
}

void DrawScoreMark(HDC hdc, int n, ScoreSide side, GameTable* table)
{
    // Mark n lies k mark sizes along the row: one mark per two sizes, in groups of five with
    // one extra gap after every fifth.
    const std::int64_t k = 2 * static_cast<std::int64_t>(n) + (n - 1) / 5;
    const COLORREF color = table->colors->scoreColor;
    constexpr std::int32_t InnerX = TableHalfWidth + ScoreMarkInset;
    constexpr std::int32_t OuterX = TableHalfWidth + WallThickness - ScoreMarkInset;
    constexpr std::int32_t EndY = TableHalfLength - ScoreMarkInset;
    if (side == ScoreSide::Computer) {
        DrawTablePolygon(hdc, -OuterX, MarkY(EndY - ScoreMarkSize, -ScoreMarkSize, k), WallHeight,
                         -InnerX, MarkY(EndY, -ScoreMarkSize, k), WallHeight, color, table);
    } else {
        DrawTablePolygon(hdc, InnerX, MarkY(-EndY, ScoreMarkSize, k), WallHeight, OuterX,
                         MarkY(-EndY + ScoreMarkSize, ScoreMarkSize, k), WallHeight, color, table);
    }
}

void PaintTable(HDC hdc, std::int16_t x, std::int16_t y, GameTable* table)
{
    if (table->frameSurface != nullptr) {
        BlitSurface(hdc, x, y, 0, 0, table->frameSurface);
    }
    DrawScoreMarks(hdc, table);
}

void DrawScoreMarks(HDC hdc, GameTable* table)
{
    // A table that never got a projection shows no marks.
    if (!TableIsUsable(table)) {
        return;
    }
    for (int n = 1; n <= table->match.scores[0]; ++n) {
        DrawScoreMark(hdc, n, ScoreSide::Player, table);
    }
    for (int n = 1; n <= table->match.scores[1]; ++n) {
        DrawScoreMark(hdc, n, ScoreSide::Computer, table);
    }
}

bool RestoreScene(GameTable* table)
{
    if (table->frameSurface == nullptr || table->backgroundSurface == nullptr) {
        return false;
    }
    HDC frame = table->frameSurface->dc;
    if (table->clipRegion != nullptr) {
        SelectClipRgn(frame, nullptr);
    }
    BlitSurface(frame, 0, 0, 0, 0, table->backgroundSurface);
    if (table->clipRegion != nullptr) {
        SelectClipRgn(frame, table->clipRegion);
    }
    table->match.puck.redraw = true;
    table->match.playerPaddle.redraw = true;
    table->match.computerPaddle.redraw = true;
    return true;
}

void RedrawScene(ColorScheme* colors, BackgroundCopy background, BlackElements black,
                 GameTable* table)
{
    table->colors = colors;
    Surface* frame = table->frameSurface;
    if (colors->backgroundColor == 0) {
        PatBlt(frame->dc, 0, 0, frame->width, frame->height, BLACKNESS);
    } else {
        HBRUSH brush = CreateSolidBrush(colors->backgroundColor);
        HBRUSH oldBrush = SelectObject(frame->dc, brush);
        PatBlt(frame->dc, 0, 0, frame->width, frame->height, PATCOPY);
        SelectObject(frame->dc, oldBrush);
        DeleteObject(brush);
    }
    DrawStaticScene(table, black);
    if (background == BackgroundCopy::Refresh && table->backgroundSurface != nullptr) {
        BlitSurface(table->backgroundSurface->dc, 0, 0, 0, 0, frame);
    }
    if (table->puckBrush != nullptr) {
        DeleteObject(table->puckBrush);
    }
    if (table->paddleBrush != nullptr) {
        DeleteObject(table->paddleBrush);
    }
    table->puckBrush = CreateSolidBrush(colors->puckColor);
    table->paddleBrush = CreateSolidBrush(colors->paddleColor);
    if (!(black == BlackElements::Skipped && colors->puckColor == 0)) {
        DrawPuck(&table->match.puck, table);
    }
    if (!(black == BlackElements::Skipped && colors->paddleColor == 0)) {
        DrawPaddle(&table->match.playerPaddle, table);
        DrawPaddle(&table->match.computerPaddle, table);
    }
}

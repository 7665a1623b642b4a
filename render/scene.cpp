// The static table: 27 flat rectangles painted back to front, and the clip region that lets
// the near wall hide bodies behind it.
#include "render/render.h"

#include "colors/color_scheme.h"
#include "platform/platform.h"
#include "sim/table_geometry.h"

namespace {

struct Piece {
    std::int32_t x1, y1, z1;
    std::int32_t x2, y2, z2;
    COLORREF ColorScheme::*color;
};

// The table's measures as the pieces below use them.
constexpr std::int32_t X = TableHalfWidth;
constexpr std::int32_t XO = TableHalfWidth + WallThickness;  // the side walls' outer edge
constexpr std::int32_t Y = TableHalfLength;
constexpr std::int32_t YO = TableHalfLength + WallThickness;  // the end walls' outer edge
constexpr std::int32_t M = GoalMouthHalfWidth;
constexpr std::int32_t Top = WallHeight;
constexpr std::int32_t Bottom = -WallHeight;  // how far the walls and the near edge reach down
// The painted lines: their width, and where each goal's crease ends towards the centre.
constexpr std::int32_t Line = 50000;
constexpr std::int32_t CreaseY = 4250000;

// Back to front, so that no depth test is needed.
const Piece pieces[27] = {
    {-XO, YO, Top, -X, -YO, Top, &ColorScheme::topWallColor},
    {X, YO, Top, XO, -YO, Top, &ColorScheme::topWallColor},
    {-X, YO, Top, -X, -YO, Bottom, &ColorScheme::insideLRWallColor},
    {X, YO, Top, X, -YO, Bottom, &ColorScheme::insideLRWallColor},
    {-X, YO, Top, -M, Y, Top, &ColorScheme::topWallColor},
    {-X, Y, Top, -M, Y, Bottom, &ColorScheme::insideRearWallColor},
    {-M, YO, Top, -M, Y, Bottom, &ColorScheme::insideRearWallColor},
    {M, YO, Top, X, Y, Top, &ColorScheme::topWallColor},
    {M, Y, Top, X, Y, Bottom, &ColorScheme::insideRearWallColor},
    {M, YO, Top, M, Y, Bottom, &ColorScheme::insideRearWallColor},
    {-X, Y, 0, X, -Y, 0, &ColorScheme::tableSurfaceColor},
    {-X, -Y, 0, X, -Y, Bottom, &ColorScheme::tableEdgeColor},
    {-X, Line, 0, X, -Line, 0, &ColorScheme::tableLineColor},
    {-M, -CreaseY, 0, -(M - Line), -Y, 0, &ColorScheme::tableLineColor},
    {-(M - Line), -CreaseY, 0, M - Line, -(CreaseY + Line), 0, &ColorScheme::tableLineColor},
    {M - Line, -CreaseY, 0, M, -Y, 0, &ColorScheme::tableLineColor},
    {-M, CreaseY, 0, -(M - Line), Y, 0, &ColorScheme::tableLineColor},
    {-(M - Line), CreaseY, 0, M - Line, CreaseY + Line, 0, &ColorScheme::tableLineColor},
    {M - Line, CreaseY, 0, M, Y, 0, &ColorScheme::tableLineColor},
    {-X, -Y, Top, -M, -YO, Top, &ColorScheme::topWallColor},
    {-X, -YO, Top, -M, -YO, Bottom, &ColorScheme::faceColor},
    {-M, -Y, Top, -M, -YO, Bottom, &ColorScheme::faceColor},
    {M, -Y, Top, X, -YO, Top, &ColorScheme::topWallColor},
    {M, -YO, Top, X, -YO, Bottom, &ColorScheme::faceColor},
    {M, -Y, Top, M, -YO, Bottom, &ColorScheme::faceColor},
    {-XO, -YO, Top, -X, -YO, Bottom, &ColorScheme::faceColor},
    {X, -YO, Top, XO, -YO, Bottom, &ColorScheme::faceColor},
};

}  // namespace

void DrawTablePolygon(HDC hdc, std::int32_t x1, std::int32_t y1, std::int32_t z1, std::int32_t x2,
                      std::int32_t y2, std::int32_t z2, COLORREF color, GameTable* table)
{
    // The four projected corners, and a fifth to close an outline.
    POINT corners[5];
    if (x1 == x2) {
        corners[0] = ProjectPoint(table, x1, y1, z1);
        corners[1] = ProjectPoint(table, x1, y2, z1);
        corners[2] = ProjectPoint(table, x1, y2, z2);
        corners[3] = ProjectPoint(table, x1, y1, z2);
    } else if (y1 == y2) {
        corners[0] = ProjectPoint(table, x1, y1, z1);
        corners[1] = ProjectPoint(table, x2, y1, z1);
        corners[2] = ProjectPoint(table, x2, y1, z2);
        corners[3] = ProjectPoint(table, x1, y1, z2);
    } else {
        corners[0] = ProjectPoint(table, x1, y1, z1);
        corners[1] = ProjectPoint(table, x1, y2, z1);
        corners[2] = ProjectPoint(table, x2, y2, z1);
        corners[3] = ProjectPoint(table, x2, y1, z1);
    }

    std::int16_t minX = 32767;
    std::int16_t minY = 32767;
    std::int16_t maxX = -32767;
    std::int16_t maxY = -32767;
    for (int i = 0; i < 4; ++i) {
        const auto x = static_cast<std::int16_t>(corners[i].x);
        const auto y = static_cast<std::int16_t>(corners[i].y);
        minX = x < minX ? x : minX;
        maxX = x > maxX ? x : maxX;
        minY = y < minY ? y : minY;
        maxY = y > maxY ? y : maxY;
    }

    if (maxX - minX >= 2 && maxY - minY >= 2) {
        HBRUSH brush = CreateSolidBrush(color);
        HBRUSH oldBrush = SelectObject(hdc, brush);
        HPEN oldPen = SelectObject(hdc, static_cast<HPEN>(GetStockObject(NULL_PEN)));
        Polygon(hdc, corners, 4);
        SelectObject(hdc, oldBrush);
        DeleteObject(brush);
        SelectObject(hdc, oldPen);
    } else {
        // Seen edge-on or from afar: a thin outline instead of nothing.
        HPEN pen = CreatePen(PS_SOLID, 1, color);
        HPEN oldPen = SelectObject(hdc, pen);
        corners[4] = corners[0];
        Polyline(hdc, corners, 5);
        SelectObject(hdc, oldPen);
        DeleteObject(pen);
    }
}

void DrawStaticScene(GameTable* table, BlackElements black)
{
    HDC dc = table->frameSurface->dc;
    for (const Piece& p : pieces) {
        const COLORREF color = table->colors->*p.color;
        if (black == BlackElements::Skipped && color == 0) {
            continue;
        }
        DrawTablePolygon(dc, p.x1, p.y1, p.z1, p.x2, p.y2, p.z2, color, table);
    }
}

void BuildClipRegion(GameTable* table)
{
    // Everything above the near wall's inner top edge, between its ends.
    const POINT a = ProjectPoint(table, -X, -Y, Top);
    const POINT b = ProjectPoint(table, X, -Y, Top);
    HRGN above = CreateRectRgn(a.x, 0, b.x, b.y);
    HRGN mouth = nullptr;
    if (above != nullptr) {
        // The near goal mouth and everything below it, where the puck is seen entering.
        const POINT c = ProjectPoint(table, -M, -Y, Top);
        const POINT d = ProjectPoint(table, M, -Y, 0);
        mouth = CreateRectRgn(c.x, c.y, d.x, table->frameSurface->height);
        if (mouth != nullptr) {
            HRGN both = CreateRectRgn(0, 0, 0, 0);
            if (both != nullptr) {
                if (CombineRgn(both, above, mouth, RGN_OR) != ERROR) {
                    table->clipRegion = both;
                } else {
                    DeleteObject(both);
                }
            }
        }
    }
    if (above != nullptr) {
        DeleteObject(above);
    }
    if (mouth != nullptr) {
        DeleteObject(mouth);
    }
}

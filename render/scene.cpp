// The static table: 27 flat rectangles painted back to front, and the clip region that lets
// the near wall hide bodies behind it.
#include "render/render.h"

#include "colors/color_scheme.h"
#include "platform/platform.h"

namespace {

// The four projected corners, and a fifth to close an outline.
POINT corners[5];

struct Piece {
    std::int32_t x1, y1, z1;
    std::int32_t x2, y2, z2;
    COLORREF ColorScheme::*color;
};

// Back to front, so that no depth test is needed.
const Piece pieces[27] = {
    {-2600000, 5100000, 100000, -2500000, -5100000, 100000, &ColorScheme::topWallColor},
    {2500000, 5100000, 100000, 2600000, -5100000, 100000, &ColorScheme::topWallColor},
    {-2500000, 5100000, 100000, -2500000, -5100000, -100000, &ColorScheme::insideLRWallColor},
    {2500000, 5100000, 100000, 2500000, -5100000, -100000, &ColorScheme::insideLRWallColor},
    {-2500000, 5100000, 100000, -750000, 5000000, 100000, &ColorScheme::topWallColor},
    {-2500000, 5000000, 100000, -750000, 5000000, -100000, &ColorScheme::insideRearWallColor},
    {-750000, 5100000, 100000, -750000, 5000000, -100000, &ColorScheme::insideRearWallColor},
    {750000, 5100000, 100000, 2500000, 5000000, 100000, &ColorScheme::topWallColor},
    {750000, 5000000, 100000, 2500000, 5000000, -100000, &ColorScheme::insideRearWallColor},
    {750000, 5100000, 100000, 750000, 5000000, -100000, &ColorScheme::insideRearWallColor},
    {-2500000, 5000000, 0, 2500000, -5000000, 0, &ColorScheme::tableSurfaceColor},
    {-2500000, -5000000, 0, 2500000, -5000000, -100000, &ColorScheme::tableEdgeColor},
    {-2500000, 50000, 0, 2500000, -50000, 0, &ColorScheme::tableLineColor},
    {-750000, -4250000, 0, -700000, -5000000, 0, &ColorScheme::tableLineColor},
    {-700000, -4250000, 0, 700000, -4300000, 0, &ColorScheme::tableLineColor},
    {700000, -4250000, 0, 750000, -5000000, 0, &ColorScheme::tableLineColor},
    {-750000, 4250000, 0, -700000, 5000000, 0, &ColorScheme::tableLineColor},
    {-700000, 4250000, 0, 700000, 4300000, 0, &ColorScheme::tableLineColor},
    {700000, 4250000, 0, 750000, 5000000, 0, &ColorScheme::tableLineColor},
    {-2500000, -5000000, 100000, -750000, -5100000, 100000, &ColorScheme::topWallColor},
    {-2500000, -5100000, 100000, -750000, -5100000, -100000, &ColorScheme::faceColor},
    {-750000, -5000000, 100000, -750000, -5100000, -100000, &ColorScheme::faceColor},
    {750000, -5000000, 100000, 2500000, -5100000, 100000, &ColorScheme::topWallColor},
    {750000, -5100000, 100000, 2500000, -5100000, -100000, &ColorScheme::faceColor},
    {750000, -5000000, 100000, 750000, -5100000, -100000, &ColorScheme::faceColor},
    {-2600000, -5100000, 100000, -2500000, -5100000, -100000, &ColorScheme::faceColor},
    {2500000, -5100000, 100000, 2600000, -5100000, -100000, &ColorScheme::faceColor},
};

}  // namespace

void DrawTablePolygon(HDC hdc, std::int32_t x1, std::int32_t y1, std::int32_t z1, std::int32_t x2,
                      std::int32_t y2, std::int32_t z2, COLORREF color, GameTable* table)
{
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

void DrawStaticScene(GameTable* table, BOOL skipBlack)
{
    HDC dc = table->frameSurface->dc;
    for (const Piece& p : pieces) {
        const COLORREF color = table->colors->*p.color;
        if (skipBlack && color == 0) {
            continue;
        }
        DrawTablePolygon(dc, p.x1, p.y1, p.z1, p.x2, p.y2, p.z2, color, table);
    }
}

void BuildClipRegion(GameTable* table)
{
    // Everything above the near wall's inner top edge, between its ends.
    const POINT a = ProjectPoint(table, -2500000, -5000000, 100000);
    const POINT b = ProjectPoint(table, 2500000, -5000000, 100000);
    HRGN above = CreateRectRgn(a.x, 0, b.x, b.y);
    HRGN mouth = nullptr;
    if (above != nullptr) {
        // The near goal mouth and everything below it, where the puck is seen entering.
        const POINT c = ProjectPoint(table, -750000, -5000000, 100000);
        const POINT d = ProjectPoint(table, 750000, -5000000, 0);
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

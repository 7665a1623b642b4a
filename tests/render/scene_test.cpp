// The static scene: each piece filled or outlined as its projection demands, the drawing
// order, skipping black pieces, and the clip region that hides bodies behind the near wall.
#include "render/render.h"

#include "colors/color_scheme.h"
#include "platform/headless/driver.h"

#include <gtest/gtest.h>

#include "tests/support/lit_pixels.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Draws the parts of the table into bitmaps and judges them by their pixels. For a single piece,
// Corners projects its outline, DrawnPiece lets the renderer paint it, and HowDrawn compares the
// result with references that Filled and Outlined paint from the same corners with plain GDI
// calls. These pictures share one device context that is cleared for each, so just the latest one
// is on it. The later tests read the table's own frame surface, and lift its clip region before
// reading.
constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Black = RGB(0, 0, 0);
constexpr int Width = 640;
constexpr int Height = 480;

// A flat rectangle given by two opposite corners; the coordinate that is equal in both tells which
// plane it lies in.
struct Piece {
    int number;
    std::int32_t x1, y1, z1, x2, y2, z2;
};

// The 27 pieces in drawing order.
const Piece pieces[27] = {
    {1, -2600000, 5100000, 100000, -2500000, -5100000, 100000},
    {2, 2500000, 5100000, 100000, 2600000, -5100000, 100000},
    {3, -2500000, 5100000, 100000, -2500000, -5100000, -100000},
    {4, 2500000, 5100000, 100000, 2500000, -5100000, -100000},
    {5, -2500000, 5100000, 100000, -750000, 5000000, 100000},
    {6, -2500000, 5000000, 100000, -750000, 5000000, -100000},
    {7, -750000, 5100000, 100000, -750000, 5000000, -100000},
    {8, 750000, 5100000, 100000, 2500000, 5000000, 100000},
    {9, 750000, 5000000, 100000, 2500000, 5000000, -100000},
    {10, 750000, 5100000, 100000, 750000, 5000000, -100000},
    {11, -2500000, 5000000, 0, 2500000, -5000000, 0},
    {12, -2500000, -5000000, 0, 2500000, -5000000, -100000},
    {13, -2500000, 50000, 0, 2500000, -50000, 0},
    {14, -750000, -4250000, 0, -700000, -5000000, 0},
    {15, -700000, -4250000, 0, 700000, -4300000, 0},
    {16, 700000, -4250000, 0, 750000, -5000000, 0},
    {17, -750000, 4250000, 0, -700000, 5000000, 0},
    {18, -700000, 4250000, 0, 700000, 4300000, 0},
    {19, 700000, 4250000, 0, 750000, 5000000, 0},
    {20, -2500000, -5000000, 100000, -750000, -5100000, 100000},
    {21, -2500000, -5100000, 100000, -750000, -5100000, -100000},
    {22, -750000, -5000000, 100000, -750000, -5100000, -100000},
    {23, 750000, -5000000, 100000, 2500000, -5100000, 100000},
    {24, 750000, -5100000, 100000, 2500000, -5100000, -100000},
    {25, 750000, -5000000, 100000, 750000, -5100000, -100000},
    {26, -2600000, -5100000, 100000, -2500000, -5100000, -100000},
    {27, 2500000, -5100000, 100000, 2600000, -5100000, -100000},
};

// Lit pixels of a picture, as "x,y" strings, for readable differences.
using Picture = std::vector<std::string>;

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bitmap = CreateCompatibleBitmap(dc, Width, Height);
        ASSERT_NE(bitmap, nullptr);
        oldBitmap = SelectObject(dc, bitmap);
    }
    void TearDown() override
    {
        if (built) {
            DestroyGameTable(&table);
        }
        // The bitmap has to leave the device context before it is deleted. The counts then show
        // whether the fixture or the renderer left an object behind.
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
        EXPECT_EQ(GetPlatformCounts().gdiObjects, 0);
        EXPECT_EQ(GetPlatformCounts().deviceContexts, 0);
    }
    void Build(std::int16_t angle)
    {
        BuildGameTable(dc, Width, Height, angle, 15000000, TableKind::Main, &scheme, &table);
        built = true;
        ASSERT_TRUE(TableIsUsable(&table));
    }

    // The projected corners of a piece, in the order its outline runs.
    std::vector<POINT> Corners(const Piece& p)
    {
        std::vector<POINT> c;
        // A piece with equal x stands along the table, one with equal y stands across it, and the
        // rest lie flat at z1. The x test comes first, so a piece with both x and z equal is
        // treated as upright.
        if (p.x1 == p.x2) {
            c = {ProjectPoint(&table, p.x1, p.y1, p.z1), ProjectPoint(&table, p.x1, p.y2, p.z1),
                 ProjectPoint(&table, p.x1, p.y2, p.z2), ProjectPoint(&table, p.x1, p.y1, p.z2)};
        } else if (p.y1 == p.y2) {
            c = {ProjectPoint(&table, p.x1, p.y1, p.z1), ProjectPoint(&table, p.x2, p.y1, p.z1),
                 ProjectPoint(&table, p.x2, p.y1, p.z2), ProjectPoint(&table, p.x1, p.y1, p.z2)};
        } else {
            c = {ProjectPoint(&table, p.x1, p.y1, p.z1), ProjectPoint(&table, p.x1, p.y2, p.z1),
                 ProjectPoint(&table, p.x2, p.y2, p.z1), ProjectPoint(&table, p.x2, p.y1, p.z1)};
        }
        return c;
    }

    // Clears the target, runs draw, and returns the lit pixels near the given points.
    template <typename F>
    Picture Draw(const std::vector<POINT>& near, F draw)
    {
        // Without the clearing, pixels of the previous picture would count as part of this one.
        PatBlt(dc, 0, 0, Width, Height, BLACKNESS);
        draw();
        return LitPixelsNear(dc, Width, Height, near);
    }

    Picture DrawnPiece(const Piece& p)
    {
        return Draw(Corners(p), [&] {
            // White whatever the piece's colour in the scheme, so that lit means painted.
            DrawTablePolygon(dc, p.x1, p.y1, p.z1, p.x2, p.y2, p.z2, White, &table);
        });
    }

    Picture Filled(const std::vector<POINT>& points)
    {
        return Draw(points, [&] {
            HBRUSH brush = CreateSolidBrush(White);
            HBRUSH oldBrush = SelectObject(dc, brush);
            // A pen would also paint the border, including the right and bottom edges that a fill
            // leaves out.
            HPEN oldPen = SelectObject(dc, static_cast<HPEN>(GetStockObject(NULL_PEN)));
            Polygon(dc, points.data(), static_cast<int>(points.size()));
            SelectObject(dc, oldPen);
            SelectObject(dc, oldBrush);
            DeleteObject(brush);
        });
    }

    Picture Outlined(std::vector<POINT> points)
    {
        // Polyline does not join the last point to the first, so the by-value copy gets a closing
        // point.
        points.push_back(points[0]);
        return Draw(points, [&] {
            HPEN pen = CreatePen(PS_SOLID, 1, White);
            HPEN oldPen = SelectObject(dc, pen);
            Polyline(dc, points.data(), static_cast<int>(points.size()));
            SelectObject(dc, oldPen);
            DeleteObject(pen);
        });
    }

    enum class Drawn { Filled, Outlined, Neither };
    // A piece must match one reference and differ from the other. Where the filled and outlined
    // pictures are the same, the answer is Neither, so a picture that proves nothing cannot pass.
    Drawn HowDrawn(const Piece& p)
    {
        const std::vector<POINT> corners = Corners(p);
        const Picture drawn = DrawnPiece(p);
        if (drawn == Filled(corners) && drawn != Outlined(corners)) {
            return Drawn::Filled;
        }
        if (drawn == Outlined(corners) && drawn != Filled(corners)) {
            return Drawn::Outlined;
        }
        return Drawn::Neither;
    }

    HeadlessDriver driver;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HBITMAP oldBitmap = nullptr;
    ColorScheme scheme = DefaultColorScheme;
    GameTable table{};
    bool built = false;
};

TEST_F(SceneTest, SurfaceAndCentreLineAreTheExpectedQuadrilateralsAtThirtyDegrees)
{
    Build(30);
    EXPECT_EQ(DrawnPiece(pieces[10]), Filled({{162, 13}, {34, 457}, {606, 457}, {478, 13}}));
    EXPECT_EQ(DrawnPiece(pieces[12]), Filled({{117, 169}, {116, 173}, {524, 173}, {523, 169}}));
    // Spot checks of the fill rule at the surface's corners: top-left in, right and bottom out.
    DrawnPiece(pieces[10]);
    // The surface had to be drawn again because the comparisons left the centre line on the
    // target.
    EXPECT_EQ(GetPixel(dc, 162, 13), White);
    EXPECT_EQ(GetPixel(dc, 161, 13), Black);
    EXPECT_EQ(GetPixel(dc, 320, 12), Black);
    EXPECT_EQ(GetPixel(dc, 320, 456), White);
    EXPECT_EQ(GetPixel(dc, 320, 457), Black);
    EXPECT_EQ(GetPixel(dc, 605, 456), White);
    EXPECT_EQ(GetPixel(dc, 606, 456), Black);
}

TEST_F(SceneTest, PiecesSeenEdgeOnAreOnePixelOutlinesAtThirtyDegrees)
{
    Build(30);
    // Piece 18 runs from y = 4250000 to 4300000, which project to rows 32 and 31: one pixel high,
    // too thin for a fill.
    for (int number : {7, 10, 18}) {
        EXPECT_EQ(HowDrawn(pieces[number - 1]), Drawn::Outlined) << "piece " << number;
    }
    // Piece 7 projects to one column.
    for (const POINT& p : Corners(pieces[6])) {
        // At each corner x = -750000 lies between 47 and 48 columns left of 320, and the cut to 47
        // gives 273.
        EXPECT_EQ(p.x, 273);
    }
    const Picture seven = DrawnPiece(pieces[6]);
    ASSERT_FALSE(seven.empty());
    for (const std::string& pixel : seven) {
        EXPECT_EQ(pixel.substr(0, 4), "273,") << pixel;
    }
    for (int number : {1, 3, 6, 11, 13, 21, 27}) {
        EXPECT_EQ(HowDrawn(pieces[number - 1]), Drawn::Filled) << "piece " << number;
    }
}

TEST_F(SceneTest, AtZeroDegreesTheHorizontalPiecesCollapseToOutlines)
{
    Build(0);
    // Pieces 1 and 2 are horizontal too, yet stay filled: at z = 100000 they run the length of the
    // table, so perspective puts their near and far ends on different rows. Pieces 7, 10, 22 and
    // 25 are upright, but only 100000 deep, too little to spread over two columns.
    const std::vector<int> outlined = {5, 7, 8, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 22, 23, 25};
    for (const Piece& p : pieces) {
        const bool flat = std::find(outlined.begin(), outlined.end(), p.number) != outlined.end();
        EXPECT_EQ(HowDrawn(p), flat ? Drawn::Outlined : Drawn::Filled) << "piece " << p.number;
    }
    // The playing surface lies on one row.
    const Picture surface = DrawnPiece(pieces[10]);
    ASSERT_FALSE(surface.empty());
    for (const std::string& pixel : surface) {
        EXPECT_EQ(pixel.substr(pixel.find(',')), ",236") << pixel;
    }
}

TEST_F(SceneTest, TwoPixelsEachWayAreFilledOnePixelIsOutlined)
{
    // A projection that maps (x, y, z) to the pixel (x, -y).
    for (FixedRatio& f : table.fixedMatrix) {
        f = FixedRatio{0, 1};
    }
    table.fixedMatrix[0] = FixedRatio{1, 1};
    table.fixedMatrix[5] = FixedRatio{1, 1};
    // The depth is 1 for any point, so dividing by it changes nothing. The table was not built, so
    // its centre is still 0 and TearDown has no table to destroy.
    table.fixedMatrix[14] = FixedRatio{1, 1};
    table.screenRatio = FixedRatio{1, 1};
    const int before = GetPlatformCounts().gdiObjects;

    struct Case {
        const char* name;
        Piece piece;
        Drawn expected;
        std::size_t pixels;
    };
    // The 2 x 2 fill covers columns and rows 10 and 11 and leaves out 12: 4 pixels. One pixel wide
    // gives an outline over 2 columns and 3 rows, 6 pixels. The last piece is a column of 3
    // pixels, rows 10 to 12.
    const Case cases[] = {
        {"2 x 2", {0, 10, -10, 0, 12, -12, 0}, Drawn::Filled, 4},
        {"1 wide", {0, 10, -10, 0, 11, -12, 0}, Drawn::Outlined, 6},
        {"1 high", {0, 10, -10, 0, 12, -11, 0}, Drawn::Outlined, 6},
        {"a point", {0, 10, -10, 0, 10, -12, 0}, Drawn::Outlined, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HowDrawn(c.piece), c.expected) << c.name;
        EXPECT_EQ(DrawnPiece(c.piece).size(), c.pixels) << c.name;
    }
    EXPECT_EQ(GetPlatformCounts().gdiObjects, before) << "pens and brushes are released";
}

TEST_F(SceneTest, BuiltFrameShowsThePiecesInDrawingOrder)
{
    Build(30);
    HDC frame = table.frameSurface->dc;
    // GetPixel cannot read outside the clip region, and the near wall sampled below lies outside
    // it.
    SelectClipRgn(frame, nullptr);
    struct Case {
        const char* name;
        int x, y;
        COLORREF expected;
    };
    // Points where pieces overlap show the order. At (100, 453) the surface reaches down to row
    // 456, but the near wall's top, drawn later, starts at row 449, so the wall's colour has to
    // win.
    const Case cases[] = {
        {"background", 5, 5, scheme.backgroundColor},
        {"playing surface", 320, 300, scheme.tableSurfaceColor},
        {"centre line over the surface", 320, 171, scheme.tableLineColor},
        {"near goal area over the surface", 320, 402, scheme.tableLineColor},
        {"left wall top", 112, 164, scheme.topWallColor},
        {"far wall left of the goal", 200, 11, scheme.insideRearWallColor},
        {"near wall top over the surface", 100, 453, scheme.topWallColor},
        {"near wall front face", 100, 466, scheme.faceColor},
        {"front edge seen through the goal mouth", 320, 462, scheme.tableEdgeColor},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetPixel(frame, c.x, c.y), c.expected) << c.name;
    }
    // The background surface holds the same picture.
    for (const Case& c : cases) {
        EXPECT_EQ(GetPixel(table.backgroundSurface->dc, c.x, c.y), c.expected) << c.name;
    }
}

TEST_F(SceneTest, SkipBlackDrawsOnlyThePiecesThatHaveAColour)
{
    Build(30);
    // All colours start as 0, which is black. The table holds a pointer to its scheme, so swapping
    // the pointer is enough to recolour the next drawing.
    ColorScheme linesOnly{};
    linesOnly.tableLineColor = White;
    table.colors = &linesOnly;
    HDC frame = table.frameSurface->dc;
    SelectClipRgn(frame, nullptr);
    constexpr COLORREF Marker = RGB(1, 2, 3);
    HBRUSH brush = CreateSolidBrush(Marker);
    HBRUSH old = SelectObject(frame, brush);
    // The marker is neither black nor white, so a pixel that still has it was not painted at all,
    // not even by the background.
    PatBlt(frame, 0, 0, Width, Height, PATCOPY);
    SelectObject(frame, old);
    DeleteObject(brush);

    DrawStaticScene(&table, BlackElements::Skipped);
    int lines = 0;
    for (int y = 0; y < Height; y += 1) {
        for (int x = 0; x < Width; x += 2) {
            const COLORREF c = GetPixel(frame, x, y);
            ASSERT_TRUE(c == Marker || c == White) << x << "," << y;
            lines += c == White;
        }
    }
    EXPECT_GT(lines, 500);
    EXPECT_EQ(GetPixel(frame, 320, 171), White);
    EXPECT_EQ(GetPixel(frame, 320, 300), Marker);

    DrawStaticScene(&table, BlackElements::Drawn);
    EXPECT_EQ(GetPixel(frame, 320, 300), Black);
}

TEST_F(SceneTest, ClipRegionIsTheSpaceAboveTheNearWallAndTheGoalMouth)
{
    Build(30);
    ASSERT_NE(table.clipRegion, nullptr);
    HDC frame = table.frameSurface->dc;
    // Painting through the clip and reading without it makes the region visible: white inside, the
    // scene's colours outside.
    PatBlt(frame, 0, 0, Width, Height, WHITENESS);  // clipped to the region
    SelectClipRgn(frame, nullptr);
    struct Case {
        int x, y;
        bool inside;
    };
    // The near wall's inner top edge projects to row 449 and columns 32 to 608, and the goal
    // mouth's sides at x = -750000 and 750000 to columns 234 and 406. Right and bottom bounds are
    // exclusive, so the region is columns 32 to 607 above row 449, plus columns 234 to 405 down to
    // the last row.
    const Case cases[] = {
        {32, 0, true},    {31, 0, false},    {607, 0, true},   {608, 0, false},
        {32, 448, true},  {607, 448, true},  {32, 449, false}, {607, 449, false},
        {234, 449, true}, {233, 449, false}, {405, 479, true}, {406, 479, false},
        {234, 479, true}, {320, 300, true},  {10, 300, false}, {630, 470, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetPixel(frame, c.x, c.y) == White, c.inside) << c.x << "," << c.y;
    }
}

}  // namespace

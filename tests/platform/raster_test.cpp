// Pixel-exact checks of the rasterizer on small bitmaps framed by a guard border.
#include "platform/raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Draws shapes and copies into small in-memory canvases and compares the result with one of three
// kinds of expectation. The simplest is a text picture, which both sets the size of the canvas and
// is compared with the canvas turned back into text. Where pictures would be unwieldy, loops check
// geometric rules such as symmetry, distance from the ideal line or tiling, or evaluate a formula
// per pixel. The clipping tests instead use an unclipped drawing of the same shape as the
// reference for a clipped one. Canvases are created fresh for each drawing, so the cases share no
// pixels and can run in any order.
constexpr COLORREF Blank = RGB(0, 0, 0);
constexpr COLORREF Ink = RGB(255, 255, 255);
// Differs from both Ink and Blank, so a stray write of either colour into the frame is noticed,
// and a guard pixel that ended up inside the picture would print as '?'.
constexpr COLORREF GuardColor = RGB(1, 2, 3);
// Frame thickness in pixels on all four sides. At accepts coordinates up to this far outside the
// drawable area, which is how GuardIntact reads the frame.
constexpr int Guard = 3;
constexpr int32_t Min32 = INT32_MIN;
constexpr int32_t Max32 = INT32_MAX;

using Points = std::vector<POINT>;

// A bitmap whose drawable width x height sits inside a guard frame, with a stride wider than a
// row, so that a write outside the buffer shows up.
class Canvas {
public:
    Canvas(int width, int height)
        : width_(width),
          height_(height),
          stride_(width + 2 * Guard),
          pixels_(static_cast<std::size_t>(stride_ * (height + 2 * Guard)), GuardColor),
          whole_{0, 0, width, height}
    {
        // The whole allocation starts out in the guard colour, so blanking the drawable part is
        // what leaves the frame standing around it.
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                At(x, y) = Blank;
            }
        }
    }

    // The pixel pointer is that of drawable pixel (0, 0), not the start of the allocation. On an 8
    // pixel wide canvas the stride is 14, so the buffer begins at index 3 * 14 + 3 = 45.
    PixelBuffer Buffer() { return View(0, 0, width_, height_); }
    // A buffer over part of this canvas, as a window into a larger picture.
    PixelBuffer View(int x, int y, int width, int height)
    {
        // The stride stays that of the whole canvas, so stepping one row down in the view moves
        // one full canvas row. Code that used the view's width as its row step would land on the
        // wrong pixels.
        return PixelBuffer{&At(x, y), width, height, stride_};
    }
    ClipRects Whole() const { return ClipRects(&whole_, 1); }
    int Width() const { return width_; }
    int Height() const { return height_; }

    COLORREF& At(int x, int y)
    {
        // There is no range check. x may run from -Guard to width_ + Guard - 1, and y likewise
        // with the height; (-3, -3) maps to index 0. An x beyond that range lands in a
        // neighbouring row or outside the vector.
        return pixels_[static_cast<std::size_t>((y + Guard) * stride_ + x + Guard)];
    }
    COLORREF At(int x, int y) const
    {
        return pixels_[static_cast<std::size_t>((y + Guard) * stride_ + x + Guard)];
    }
    // Blank and guard pixels both count as not inked, so this alone does not reveal a write in
    // some other colour.
    bool Inked(int x, int y) const { return At(x, y) == Ink; }
    // Includes the guard frame, so comparing two canvases of the same size through this also
    // compares their frames.
    const std::vector<COLORREF>& AllPixels() const { return pixels_; }

    // '#' for ink, '.' for blank, '?' for anything else; a newline before every row.
    std::string Picture() const
    {
        // The layout matches a raw string literal whose text starts on the line after the opening
        // parenthesis. An 8 by 5 canvas gives 5 * 9 characters plus the final newline, 46 in all.
        std::string text;
        for (int y = 0; y < height_; ++y) {
            text += '\n';
            for (int x = 0; x < width_; ++x) {
                const COLORREF c = At(x, y);
                text += c == Ink ? '#' : c == Blank ? '.' : '?';
            }
        }
        return text + '\n';
    }

    bool GuardIntact() const
    {
        for (int y = -Guard; y < height_ + Guard; ++y) {
            // stride_ - Guard equals width_ + Guard, so the scan covers the full stride and the
            // rows above and below the drawable area.
            for (int x = -Guard; x < stride_ - Guard; ++x) {
                const bool inside = x >= 0 && x < width_ && y >= 0 && y < height_;
                if (!inside && At(x, y) != GuardColor) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    int width_;
    int height_;
    // Must stay declared before pixels_: members are initialized in declaration order, and the
    // size of pixels_ is computed from the stride.
    int stride_;
    std::vector<COLORREF> pixels_;
    // A member rather than a local of Whole, because the ClipRects is built from its address.
    RECT whole_;
};

// A canvas the size of an expected picture (rows between a leading and a trailing newline).
Canvas CanvasFor(const std::string& picture)
{
    // The search starts at 1 to skip the leading newline. For an 8 by 5 picture the next newline
    // is at index 9, giving width 8, and (46 - 1) / 9 gives height 5. The picture needs its
    // leading newline and rows of equal length, or the size comes out wrong.
    const std::size_t firstRow = picture.find('\n', 1);
    const int width = static_cast<int>(firstRow - 1);
    const int height = static_cast<int>(picture.size() - 1) / (width + 1);
    return Canvas(width, height);
}

// Passes a pointer to the vector's elements and their count. An empty vector gives count 0 and a
// pointer that may be null, which is how the case without clip rects reaches the rasterizer.
ClipRects Clips(const std::vector<RECT>& rects)
{
    return ClipRects(rects.data(), rects.size());
}

// --- Rectangles and clipping -----------------------------------------------------------------

struct RectCase {
    const char* name;
    RECT rect;
    std::vector<RECT> clip;
    const char* picture;
};

TEST(RasterFillRect, FillsInsideUnionOfClipRects)
{
    // An inverted rect is not normalized here, unlike the bounds of an ellipse: {5, 4, 1, 1} draws
    // nothing. In the case with four clip rects, {-5, -5, 2, 2} is cut down to the top left 2 by 2
    // pixels and {6, 3, 20, 20} to columns 6 and 7 of rows 3 and 4, while the inverted and the
    // empty one add nothing.
    const std::vector<RectCase> cases = {
        {"right and bottom edges out", {1, 1, 5, 4}, {{0, 0, 8, 5}}, R"(
........
.####...
.####...
.####...
........
)"},
        {"inverted rect draws nothing", {5, 4, 1, 1}, {{0, 0, 8, 5}}, R"(
........
........
........
........
........
)"},
        {"overlapping clip rects", {0, 0, 8, 5}, {{1, 1, 4, 4}, {3, 2, 7, 5}}, R"(
........
.###....
.######.
.######.
...####.
)"},
        {"partly off the buffer", {-3, -2, 3, 2}, {{0, 0, 8, 5}}, R"(
###.....
###.....
........
........
........
)"},
        {"clip rects off the buffer, inverted or empty",
         {0, 0, 8, 5},
         {{-5, -5, 2, 2}, {6, 3, 20, 20}, {4, 4, 3, 3}, {5, 1, 5, 4}},
         R"(
##......
##......
........
......##
......##
)"},
        {"no clip rects draws nothing", {0, 0, 8, 5}, {}, R"(
........
........
........
........
........
)"},
        {"huge rect fills the buffer", {-30000, -30000, 30000, 30000}, {{0, 0, 8, 5}}, R"(
########
########
########
########
########
)"},
    };
    for (const RectCase& c : cases) {
        Canvas canvas = CanvasFor(c.picture);
        RasterFillRect(canvas.Buffer(), c.rect, Ink, Clips(c.clip));
        EXPECT_EQ(canvas.Picture(), c.picture) << c.name;
        EXPECT_TRUE(canvas.GuardIntact()) << c.name;
    }
}

// --- Polygons --------------------------------------------------------------------------------

struct ShapeCase {
    const char* name;
    std::vector<POINT> points;
    const char* picture;
};

TEST(RasterFillPolygon, FillsByTheAlternateRuleWithRightAndBottomEdgesOut)
{
    // The pictures fit edges evaluated at whole y, with a pixel filled from the left crossing up
    // to but not including the right one. The edge from (6, 0) to (0, 4) is at 6, 4.5, 3 and 1.5
    // on rows 0 to 3, so 6, 5, 3 and 2 pixels are filled. As a left edge, (0, 0) to (6, 4) is at
    // 1.5 on row 1, so filling starts at column 2. In the hole case, the link between the squares
    // is run once each way, so its two crossings fall together and cancel out.
    const std::vector<ShapeCase> cases = {
        {"rectangle", {{1, 1}, {5, 1}, {5, 4}, {1, 4}}, R"(
.......
.####..
.####..
.####..
.......
)"},
        {"rectangle counter-clockwise", {{1, 4}, {5, 4}, {5, 1}, {1, 1}}, R"(
.......
.####..
.####..
.####..
.......
)"},
        {"2 by 2 piece is filled", {{2, 1}, {4, 1}, {4, 3}, {2, 3}}, R"(
......
..##..
..##..
......
)"},
        // A piece 1 pixel across keeps its left column only; the game outlines such pieces.
        {"1 pixel wide piece", {{2, 1}, {3, 1}, {3, 4}, {2, 4}}, R"(
.....
..#..
..#..
..#..
.....
)"},
        {"1 pixel high piece", {{1, 2}, {4, 2}, {4, 3}, {1, 3}}, R"(
.....
.....
.###.
.....
)"},
        {"zero width draws nothing", {{3, 0}, {3, 4}, {3, 4}, {3, 0}}, R"(
......
......
......
......
......
)"},
        {"points on a slanted line draw nothing", {{0, 0}, {2, 1}, {4, 2}, {6, 3}}, R"(
.......
.......
.......
.......
)"},
        {"fewer than three points draw nothing", {{0, 0}, {5, 3}}, R"(
......
......
......
......
)"},
        {"slanted right edge is out", {{0, 0}, {6, 0}, {0, 4}}, R"(
######.
#####..
###....
##.....
.......
)"},
        {"slanted left edge is in", {{0, 0}, {6, 0}, {6, 4}}, R"(
######.
..####.
...###.
.....#.
.......
)"},
        // The inner square runs the same way round as the outer one: a winding rule would fill it.
        {"alternate rule leaves a hole",
         {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 0}, {2, 2}, {6, 2}, {6, 6}, {2, 6}, {2, 2}},
         R"(
########.
########.
##....##.
##....##.
##....##.
##....##.
########.
########.
.........
)"},
        // Where the two halves meet on row 2, one's right edge is the other's left edge.
        {"self-intersecting bow tie", {{0, 0}, {6, 4}, {6, 0}, {0, 4}}, R"(
........
##...#..
######..
##...#..
........
)"},
    };
    for (const ShapeCase& c : cases) {
        Canvas canvas = CanvasFor(c.picture);
        RasterFillPolygon(canvas.Buffer(), c.points, Ink, canvas.Whole());
        EXPECT_EQ(canvas.Picture(), c.picture) << c.name;
    }
}

// Pieces that share edges cover every pixel of their union exactly once: no gaps, no overlaps.
TEST(RasterFillPolygon, PiecesSharingEdgesTileWithoutGapsOrOverlaps)
{
    // The pieces must use the same end points along a shared edge as their neighbours, since the
    // rule under test is that an edge goes to one side and not to both or neither.
    struct Tiling {
        const char* name;
        std::vector<POINT> whole;
        std::vector<std::vector<POINT>> pieces;
    };
    const std::vector<Tiling> tilings = {
        {"quadrilateral cut along a diagonal",
         {{1, 0}, {11, 3}, {8, 9}, {0, 6}},
         {{{1, 0}, {11, 3}, {8, 9}}, {{1, 0}, {8, 9}, {0, 6}}}},
        {"fan around an inner point",
         {{0, 0}, {13, 1}, {12, 10}, {1, 9}},
         {{{6, 5}, {0, 0}, {13, 1}},
          {{6, 5}, {13, 1}, {12, 10}},
          {{6, 5}, {12, 10}, {1, 9}},
          {{6, 5}, {1, 9}, {0, 0}}}},
        {"strips with a slanted seam",
         {{0, 0}, {13, 0}, {13, 8}, {0, 8}},
         {{{0, 0}, {5, 0}, {3, 8}, {0, 8}}, {{5, 0}, {13, 0}, {13, 8}, {3, 8}}}},
    };
    for (const Tiling& t : tilings) {
        Canvas whole(15, 12);
        RasterFillPolygon(whole.Buffer(), t.whole, Ink, whole.Whole());
        // Counts how many pieces inked each pixel. The pieces are drawn on separate canvases
        // because on a shared one a second write of Ink would hide an overlap.
        std::vector<int> covered(15 * 12, 0);
        for (const std::vector<POINT>& piece : t.pieces) {
            Canvas part(15, 12);
            RasterFillPolygon(part.Buffer(), piece, Ink, part.Whole());
            for (int y = 0; y < 12; ++y) {
                for (int x = 0; x < 15; ++x) {
                    covered[static_cast<std::size_t>(y * 15 + x)] += part.Inked(x, y) ? 1 : 0;
                }
            }
        }
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 15; ++x) {
                // A count of 2 inside the shape is an overlap, 0 is a gap, and 1 outside the shape
                // is a spill; all three fail. In the strips, the seam from (5, 0) to (3, 8) is at
                // 4.75 on row 1, so the left strip ends with column 4 and the right one starts at
                // column 5.
                EXPECT_EQ(covered[static_cast<std::size_t>(y * 15 + x)], whole.Inked(x, y) ? 1 : 0)
                    << t.name << " at (" << x << ", " << y << ")";
            }
        }
    }
}

// --- Lines -----------------------------------------------------------------------------------

TEST(RasterPolyline, DrawsEachSegmentWithoutItsLastPixel)
{
    // Leaving out the last pixel lets segments chain without drawing a joint twice: the corner (6,
    // 1) of the rectangle comes from the segment that starts there, not the one that ends there. A
    // closed outline therefore repeats its first point, and an open line such as {1, 1} to {5, 1}
    // covers columns 1 to 4. A segment whose start is its end has no pixel left to draw.
    const std::vector<ShapeCase> cases = {
        {"closed rectangle outline", {{1, 1}, {6, 1}, {6, 4}, {1, 4}, {1, 1}}, R"(
........
.######.
.#....#.
.#....#.
.######.
........
)"},
        {"closed slanted quadrilateral", {{1, 0}, {7, 2}, {5, 6}, {0, 4}, {1, 0}}, R"(
.##.....
.#.###..
#.....##
#......#
##....#.
..##..#.
....##..
)"},
        {"open line leaves out its end", {{1, 1}, {5, 1}}, R"(
.......
.####..
.......
)"},
        {"upward line leaves out its end", {{2, 4}, {2, 0}}, R"(
....
..#.
..#.
..#.
..#.
)"},
        {"zero-length segment draws nothing", {{2, 1}, {2, 1}}, R"(
....
....
....
)"},
    };
    for (const ShapeCase& c : cases) {
        Canvas canvas = CanvasFor(c.picture);
        RasterPolyline(canvas.Buffer(), c.points, Ink, canvas.Whole());
        EXPECT_EQ(canvas.Picture(), c.picture) << c.name;
    }
}

// In every direction: one pixel per step along the longer axis, each within half a pixel of
// the ideal line, the start drawn and the end left out.
TEST(RasterPolyline, LinesInEveryOctantStayOnTheIdealLine)
{
    // The largest step in the list is 9, so starting from (10, 10) the lines stay within 1 to 19
    // and no pixel is lost to the edge of the 21 by 21 canvas.
    const POINT start{10, 10};
    const std::vector<POINT> deltas = {{7, 0},  {7, 3},   {7, 7},  {3, 7},   {0, 7},   {-3, 7},
                                       {-7, 7}, {-7, 3},  {-7, 0}, {-7, -3}, {-7, -7}, {-3, -7},
                                       {0, -7}, {3, -7},  {7, -7}, {7, -3},  {9, 1},   {1, 9},
                                       {8, 3},  {-2, -9}, {9, -4}, {-5, 2}};
    for (const POINT& d : deltas) {
        const POINT end{start.x + d.x, start.y + d.y};
        const std::vector<POINT> line = {start, end};
        Canvas canvas(21, 21);
        RasterPolyline(canvas.Buffer(), line, Ink, canvas.Whole());
        // A tie, as with (7, 7), counts as x-major. Either choice would do there, since both axes
        // advance by one per step.
        const bool xMajor = std::abs(d.x) >= std::abs(d.y);
        const int length = xMajor ? std::abs(d.x) : std::abs(d.y);
        int inked = 0;
        for (int y = 0; y < 21; ++y) {
            for (int x = 0; x < 21; ++x) {
                if (!canvas.Inked(x, y)) {
                    continue;
                }
                ++inked;
                // Step along the major axis, and the distance from the ideal line, doubled and
                // scaled by the length.
                const int step = xMajor ? (x - start.x) * (d.x < 0 ? -1 : 1)
                                        : (y - start.y) * (d.y < 0 ? -1 : 1);
                const int minor = xMajor ? y - start.y : x - start.x;
                // The ideal offset across the line is this value divided by length; multiplying
                // the check through by 2 * length avoids fractions. For (7, 3) at step 3 it is 9:
                // an offset of 1 gives 2 * |7 - 9| = 4, within 7, while 2 gives 10 and fails.
                // Equality is allowed, so an exact half may round either way: for (8, 3) at step 4
                // the ideal is 1.5, and both 1 and 2 pass.
                const int ideal = (xMajor ? d.y : d.x) * step;
                EXPECT_GE(step, 0) << d.x << "," << d.y;
                EXPECT_LT(step, length) << d.x << "," << d.y;
                EXPECT_LE(std::abs(2 * (minor * length - ideal)), length)
                    << d.x << "," << d.y << " pixel (" << x << ", " << y << ")";
            }
        }
        // The checks on single pixels would also pass for a line with gaps, so the total count is
        // needed to show that no step was skipped.
        EXPECT_EQ(inked, length) << d.x << "," << d.y;
        EXPECT_TRUE(canvas.Inked(start.x, start.y)) << d.x << "," << d.y;
        EXPECT_FALSE(canvas.Inked(end.x, end.y)) << d.x << "," << d.y;
    }
}

// --- Ellipses --------------------------------------------------------------------------------

struct EllipseCase {
    const char* name;
    RECT bounds;
    const char* picture;
};

TEST(RasterFillEllipse, FillsTheEllipseInscribedInItsRect)
{
    // The right and bottom of the bounds are exclusive, so {1, 1, 5, 5} is 4 pixels across.
    // Swapped corners are put in order, giving the same picture as {1, 1, 11, 7}, but a rect with
    // zero width or height stays empty. A width or height of 1 fills the rect completely.
    const std::vector<EllipseCase> cases = {
        {"4 by 4 circle", {1, 1, 5, 5}, R"(
......
..##..
.####.
.####.
..##..
......
)"},
        {"7 by 5", {1, 1, 8, 6}, R"(
.........
..#####..
.#######.
.#######.
.#######.
..#####..
.........
)"},
        {"10 by 6", {1, 1, 11, 7}, R"(
............
...######...
..########..
.##########.
.##########.
..########..
...######...
............
)"},
        {"corners given swapped", {11, 7, 1, 1}, R"(
............
...######...
..########..
.##########.
.##########.
..########..
...######...
............
)"},
        {"1 pixel wide is a column", {2, 1, 3, 5}, R"(
.....
..#..
..#..
..#..
..#..
.....
)"},
        {"1 pixel high is a row", {1, 1, 6, 2}, R"(
.......
.#####.
.......
)"},
        {"thin ellipse keeps its tips", {1, 1, 3, 11}, R"(
....
.##.
.##.
.##.
.##.
.##.
.##.
.##.
.##.
.##.
.##.
....
)"},
        {"zero width draws nothing", {3, 1, 3, 4}, R"(
.....
.....
.....
.....
)"},
        {"zero height draws nothing", {1, 2, 4, 2}, R"(
.....
.....
.....
)"},
    };
    for (const EllipseCase& c : cases) {
        Canvas canvas = CanvasFor(c.picture);
        RasterFillEllipse(canvas.Buffer(), c.bounds, Ink, canvas.Whole());
        EXPECT_EQ(canvas.Picture(), c.picture) << c.name;
    }
}

TEST(RasterEllipseOutline, DrawsTheRimOfTheFilledEllipse)
{
    // The rim consists of the filled pixels that have a blank one directly above, below, left or
    // right. In the flat ellipse the top row starts at column 3 and the next at column 1, so
    // columns 1 and 2 both belong to the rim of that second row and the outline keeps no hole at
    // the step. A column 1 pixel wide is all rim.
    const std::vector<EllipseCase> cases = {
        {"10 by 6", {1, 1, 11, 7}, R"(
............
...######...
..#......#..
.#........#.
.#........#.
..#......#..
...######...
............
)"},
        {"4 by 4 circle", {1, 1, 5, 5}, R"(
......
..##..
.#..#.
.#..#.
..##..
......
)"},
        {"flat 12 by 4", {1, 1, 13, 5}, R"(
..............
...########...
.##........##.
.##........##.
...########...
..............
)"},
        {"1 pixel wide is a column", {2, 1, 3, 4}, R"(
.....
..#..
..#..
..#..
.....
)"},
    };
    for (const EllipseCase& c : cases) {
        Canvas canvas = CanvasFor(c.picture);
        RasterEllipseOutline(canvas.Buffer(), c.bounds, Ink, canvas.Whole());
        EXPECT_EQ(canvas.Picture(), c.picture) << c.name;
    }
}

// For many sizes: nothing outside the rect, mirror-symmetric both ways, one span per row that
// never widens away from the middle, and touching the middle of each side of the rect.
TEST(RasterFillEllipse, StaysInsideSymmetricAndTouchesEachSide)
{
    // POINT is used here as a width and height pair. The list mixes odd and even sizes, which have
    // one or two middle rows and columns, with very thin ones.
    const std::vector<POINT> sizes = {{1, 1},   {2, 2},  {3, 3},   {1, 6},   {6, 1},   {2, 9},
                                      {9, 2},   {4, 7},  {9, 4},   {16, 16}, {70, 50}, {44, 25},
                                      {40, 16}, {3, 12}, {100, 3}, {25, 44}, {31, 31}};
    for (const POINT& size : sizes) {
        const int w = size.x;
        const int h = size.y;
        // One blank pixel is left around the rect on each side, so drawing just outside the bounds
        // shows up as ink where inRect is false.
        Canvas canvas(w + 2, h + 2);
        RasterFillEllipse(canvas.Buffer(), RECT{1, 1, w + 1, h + 1}, Ink, canvas.Whole());
        for (int y = 0; y < h + 2; ++y) {
            for (int x = 0; x < w + 2; ++x) {
                const bool inRect = x >= 1 && x <= w && y >= 1 && y <= h;
                if (!inRect) {
                    EXPECT_FALSE(canvas.Inked(x, y))
                        << w << "x" << h << " (" << x << ", " << y << ")";
                    continue;
                }
                // The rect starts at 1, so the mirror of x is w + 1 - x: column 1 pairs with
                // column w.
                EXPECT_EQ(canvas.Inked(x, y), canvas.Inked(w + 1 - x, y))
                    << w << "x" << h << " (" << x << ", " << y << ")";
                EXPECT_EQ(canvas.Inked(x, y), canvas.Inked(x, h + 1 - y))
                    << w << "x" << h << " (" << x << ", " << y << ")";
            }
        }
        std::vector<int> widths;
        for (int y = 1; y <= h; ++y) {
            int first = -1;
            int count = 0;
            for (int x = 1; x <= w; ++x) {
                if (canvas.Inked(x, y)) {
                    first = first < 0 ? x : first;
                    ++count;
                }
            }
            // In an unbroken span the last pixel is first + count - 1. Ink at columns 3 and 5
            // alone gives first 3 and count 2, and blank column 4 fails the check. The count is
            // tested first because an empty row leaves first at -1.
            EXPECT_TRUE(count > 0 && canvas.Inked(first + count - 1, y))
                << w << "x" << h << " row " << y << " is not one span";
            widths.push_back(count);
        }
        for (int i = 0; i + 1 < h; ++i) {
            // Upper half widens downwards, lower half narrows.
            if (i + 1 < h / 2 + h % 2) {
                EXPECT_LE(widths[static_cast<std::size_t>(i)],
                          widths[static_cast<std::size_t>(i + 1)])
                    << w << "x" << h << " row " << i + 1;
            } else if (i >= h / 2) {
                EXPECT_GE(widths[static_cast<std::size_t>(i)],
                          widths[static_cast<std::size_t>(i + 1)])
                    << w << "x" << h << " row " << i + 1;
            }
        }
        // With an even width this picks the left of the two middle columns, for example 2 for w =
        // 4; the mirror check covers the other one. midY works the same way for rows.
        const int midX = 1 + (w - 1) / 2;
        const int midY = 1 + (h - 1) / 2;
        EXPECT_TRUE(canvas.Inked(midX, 1)) << w << "x" << h << " top";
        EXPECT_TRUE(canvas.Inked(midX, h)) << w << "x" << h << " bottom";
        EXPECT_TRUE(canvas.Inked(1, midY)) << w << "x" << h << " left";
        EXPECT_TRUE(canvas.Inked(w, midY)) << w << "x" << h << " right";
    }
}

// --- Clipping of every shape -----------------------------------------------------------------

struct DrawCase {
    std::string name;
    // Draws the shape moved by -offset onto buffer.
    std::function<void(const PixelBuffer&, POINT offset, ClipRects)> draw;
};

// Takes the points by value and shifts that copy. Subtracting the offset turns picture coordinates
// into window coordinates: with the window at (20, 18), picture point (20, 18) becomes (0, 0).
std::vector<POINT> Moved(std::vector<POINT> points, POINT offset)
{
    for (POINT& p : points) {
        p.x -= offset.x;
        p.y -= offset.y;
    }
    return points;
}

// May give negative edges, which is intended: RECT{10, 25, 50, 30} seen from a window at (20, 18)
// is {-10, 7, 30, 12}, so the rasterizer has to cut it at the buffer's left edge.
RECT Moved(RECT r, POINT offset)
{
    return RECT{r.left - offset.x, r.top - offset.y, r.right - offset.x, r.bottom - offset.y};
}

std::vector<DrawCase> ShapesAcrossTheWindow()
{
    std::vector<DrawCase> cases = {
        {"rect",
         [](const PixelBuffer& b, POINT o, ClipRects c) {
             RasterFillRect(b, Moved(RECT{10, 25, 50, 30}, o), Ink, c);
         }},
        {"slanted polygon",
         [](const PixelBuffer& b, POINT o, ClipRects c) {
             RasterFillPolygon(b, Moved({{5, 3}, {60, 22}, {40, 60}, {12, 40}}, o), Ink, c);
         }},
        {"polygon with a hole",
         [](const PixelBuffer& b, POINT o, ClipRects c) {
             RasterFillPolygon(b,
                               Moved({{2, 4},
                                      {61, 9},
                                      {55, 58},
                                      {6, 50},
                                      {2, 4},
                                      {27, 21},
                                      {36, 20},
                                      {37, 33},
                                      {25, 31},
                                      {27, 21}},
                                     o),
                               Ink, c);
         }},
        {"closed outline",
         [](const PixelBuffer& b, POINT o, ClipRects c) {
             RasterPolyline(b, Moved({{3, 30}, {33, 2}, {62, 35}, {25, 61}, {3, 30}}, o), Ink, c);
         }},
        {"filled ellipse",
         [](const PixelBuffer& b, POINT o, ClipRects c) {
             RasterFillEllipse(b, Moved(RECT{8, 10, 56, 47}, o), Ink, c);
         }},
        {"ellipse past the canvas",
         [](const PixelBuffer& b, POINT o, ClipRects c) {
             RasterFillEllipse(b, Moved(RECT{30, 5, 90, 33}, o), Ink, c);
         }},
        {"ellipse outline",
         [](const PixelBuffer& b, POINT o, ClipRects c) {
             RasterEllipseOutline(b, Moved(RECT{8, 10, 56, 47}, o), Ink, c);
         }},
    };
    // Lines between all pairs of points around the canvas cross the window at every angle,
    // with every kind of rounding where they enter and leave it.
    std::vector<POINT> around;
    // Thirteen values of t give 52 points, all on the border of the 64 by 64 canvas. The different
    // offsets on the four sides keep the lines from being mere mirror images of each other.
    for (int t = 0; t < 63; t += 5) {
        around.insert(around.end(), {{t, 0}, {63, t + 1}, {62 - t, 63}, {0, 61 - t}});
    }
    std::vector<std::pair<POINT, POINT>> lines;
    // Pairs run over both orders and include a point with itself, so lines are drawn in both
    // directions and the zero-length line is clipped too.
    for (const POINT& a : around) {
        for (const POINT& z : around) {
            lines.push_back({a, z});
        }
    }
    // Slopes of exactly 1/2 and 2 round a half at every other step; these lines put such
    // halves on the window's edges, drawn in both directions.
    std::vector<std::pair<POINT, POINT>> halves;
    // These lines follow y = c + x / 2. With c = 7 the line is at 19.5 for x = 25, halfway between
    // canvas row 19 and row 20, the first row of one of the clip rects in the test below. Clipping
    // that rounds afresh from a cut-off start could pick the other row.
    for (int c : {-2, 1, 4, 7, 17, 18, 19, 20}) {
        // For c = -2 the line would start above the canvas, so it starts at x = 4 instead, where y
        // is 0 and the slope is still exactly 1/2.
        const int startX = c < 0 ? -2 * c : 0;
        halves.push_back({{startX, c + startX / 2}, {62, c + 31}});
    }
    for (int c : {2, 5, 8, 26, 29, 32}) {
        halves.push_back({{c, 0}, {c + 31, 62}});
    }
    for (const auto& [a, z] : halves) {
        lines.push_back({a, z});
        lines.push_back({z, a});
    }
    for (const auto& line : lines) {
        // Named copies rather than a structured binding, because a lambda can capture structured
        // bindings only from C++20 on. The lambda captures them by value, as it is called long
        // after this loop has ended.
        const POINT a = line.first;
        const POINT z = line.second;
        const std::string name = "line (" + std::to_string(a.x) + ", " + std::to_string(a.y) +
                                 ") to (" + std::to_string(z.x) + ", " + std::to_string(z.y) + ")";
        cases.push_back({name, [a, z](const PixelBuffer& b, POINT o, ClipRects c) {
                             RasterPolyline(b, Moved({a, z}, o), Ink, c);
                         }});
    }
    return cases;
}

// Drawing into a buffer that is a window onto a bigger picture, through two overlapping clip
// rects, gives exactly the big picture's pixels inside the window and clip, and nothing else.
TEST(RasterClipping, EveryShapeMatchesTheUnclippedPictureInsideTheClip)
{
    const POINT window{20, 18};
    const int windowWidth = 24;
    const int windowHeight = 20;
    // Given in window coordinates. Both rects stick out of the 24 by 20 window and overlap in
    // columns 9 to 13 of rows 2 to 11, so cutting at the buffer and joining the rects are
    // exercised together.
    const std::vector<RECT> clip = {{-3, 2, 14, 30}, {9, -4, 30, 12}};
    const auto inClip = [&](int x, int y) {
        for (const RECT& r : clip) {
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
                return true;
            }
        }
        return false;
    };
    for (const DrawCase& c : ShapesAcrossTheWindow()) {
        // The reference comes from the same rasterizer, so this test shows that clipping leaves
        // the pixels unchanged, not that the shape itself is right; the picture tests above cover
        // that.
        Canvas full(64, 64);
        c.draw(full.Buffer(), POINT{0, 0}, full.Whole());
        Canvas clipped(64, 64);
        // The window origin is passed as the offset too, so the shape lands on the same canvas
        // pixels as in full. The window lies inside the canvas, so a write just outside it hits a
        // blank pixel and shows up in Picture.
        c.draw(clipped.View(window.x, window.y, windowWidth, windowHeight), window, Clips(clip));
        Canvas expected(64, 64);
        for (int y = 0; y < windowHeight; ++y) {
            for (int x = 0; x < windowWidth; ++x) {
                if (inClip(x, y)) {
                    expected.At(window.x + x, window.y + y) = full.At(window.x + x, window.y + y);
                }
            }
        }
        EXPECT_EQ(clipped.Picture(), expected.Picture()) << c.name;
        EXPECT_TRUE(clipped.GuardIntact()) << c.name;
    }
}

// Far-off and extreme coordinates: exact pixels where the shape crosses the buffer, nothing
// written outside it.
TEST(RasterClipping, HugeCoordinatesDrawExactlyAndOnlyInsideTheBuffer)
{
    // draw puts the shape on the buffer, and inked tells for each buffer pixel whether it should
    // be covered, worked out from the geometry without the rasterizer.
    struct Case {
        const char* name;
        std::function<void(const PixelBuffer&, ClipRects)> draw;
        std::function<bool(int x, int y)> inked;
    };
    // From Min32 to Max32 is 4294967295, which does not fit in 32 bits, so the rasterizer has to
    // widen before subtracting coordinates. The expected pixels follow from the line equations:
    // the shallow line rises 6 over 60000 and passes x = 0 at y = 3, gaining less than 0.001 up to
    // x = 9, so it stays on row 3. The edge from (-29990, 30000) to (30010, -30000) is x + y = 10,
    // and as a left edge it includes its own pixels.
    const std::vector<Case> cases = {
        {"polygon at the int32 limits",
         [](const PixelBuffer& b, ClipRects c) {
             RasterFillPolygon(
                 b, Points{{{Min32, Min32}, {Max32, Min32}, {Max32, Max32}, {Min32, Max32}}}, Ink,
                 c);
         },
         [](int, int) { return true; }},
        {"diagonal edge at the int32 limits",
         [](const PixelBuffer& b, ClipRects c) {
             RasterFillPolygon(b, Points{{{Min32, Min32}, {Max32, Min32}, {Max32, Max32}}}, Ink, c);
         },
         [](int x, int y) { return x >= y; }},
        {"slanted edge from far away",
         [](const PixelBuffer& b, ClipRects c) {
             RasterFillPolygon(b, Points{{{-29990, 30000}, {30010, -30000}, {30010, 30000}}}, Ink,
                               c);
         },
         [](int x, int y) { return x + y >= 10; }},
        {"polygon far off the buffer",
         [](const PixelBuffer& b, ClipRects c) {
             RasterFillPolygon(b, Points{{{30000, 30000}, {30070, 30000}, {30000, 30050}}}, Ink, c);
         },
         [](int, int) { return false; }},
        {"line at the int32 limits",
         [](const PixelBuffer& b, ClipRects c) {
             RasterPolyline(b, Points{{{Min32, Min32}, {Max32, Max32}}}, Ink, c);
         },
         [](int x, int y) { return x == y; }},
        {"diagonal line from far away",
         [](const PixelBuffer& b, ClipRects c) {
             RasterPolyline(b, Points{{{-30000, -29990}, {30000, 30010}}}, Ink, c);
         },
         [](int x, int y) { return y == x + 10; }},
        {"shallow line from far away",
         [](const PixelBuffer& b, ClipRects c) {
             RasterPolyline(b, Points{{{-30000, 0}, {30000, 6}}}, Ink, c);
         },
         [](int, int y) { return y == 3; }},
        {"steep line from far away",
         [](const PixelBuffer& b, ClipRects c) {
             RasterPolyline(b, Points{{{3, -30000}, {5, 30000}}}, Ink, c);
         },
         [](int x, int) { return x == 4; }},
        {"line passing the buffer",
         [](const PixelBuffer& b, ClipRects c) {
             RasterPolyline(b, Points{{{-30000, 30000}, {30000, 29000}}}, Ink, c);
         },
         [](int, int) { return false; }},
        {"ellipse at the int32 limits",
         [](const PixelBuffer& b, ClipRects c) {
             RasterFillEllipse(b, RECT{Min32, Min32, Max32, Max32}, Ink, c);
         },
         [](int, int) { return true; }},
        {"ellipse outline at the int32 limits",
         [](const PixelBuffer& b, ClipRects c) {
             RasterEllipseOutline(b, RECT{Min32, Min32, Max32, Max32}, Ink, c);
         },
         [](int, int) { return false; }},
        // Centre at (0, 0): every pixel of the buffer is well inside.
        {"ellipse of radius 30000",
         [](const PixelBuffer& b, ClipRects c) {
             RasterFillEllipse(b, RECT{-30000, -30000, 30000, 30000}, Ink, c);
         },
         [](int, int) { return true; }},
        // The right tip of a very wide ellipse: the middle two rows reach x = 3, the rows
        // around them fall short by the curvature.
        {"tip of a very wide ellipse",
         [](const PixelBuffer& b, ClipRects c) {
             RasterFillEllipse(b, RECT{-59996, -26, 4, 34}, Ink, c);
         },
         [](int x, int y) {
             // Half-pixel coordinates from the centre (-29996, 4): X = 2x + 59993, Y = 2y - 7.
             const auto X = static_cast<unsigned __int128>(2 * x + 59993);
             // The absolute value is taken before the cast, because a negative number converted to
             // an unsigned type would wrap to a huge one.
             const auto Y = static_cast<unsigned __int128>(2 * y - 7 < 0 ? 7 - 2 * y : 2 * y - 7);
             const unsigned __int128 w = 60000;
             const unsigned __int128 h = 60;
             // Y <= 1 picks the two middle rows, 3 and 4, which reach the side of the rect even
             // where the equation says no: at x = 3, X / w falls short of 1 by 1/60000, which
             // leaves less room than the 1/3600 that Y = 1 adds. On the next rows Y is 3 and the
             // curve ends near x = -34, so the buffer shows just columns 0 to 3 of rows 3 and 4.
             return x < 4 && (Y <= 1 || X * X * h * h + Y * Y * w * w <= w * w * h * h);
         }},
        {"ellipse far off the buffer",
         [](const PixelBuffer& b, ClipRects c) {
             RasterFillEllipse(b, RECT{-30070, 30000, -30000, 30050}, Ink, c);
         },
         [](int, int) { return false; }},
        {"rect at the int32 limits",
         [](const PixelBuffer& b, ClipRects c) {
             RasterFillRect(b, RECT{Min32, Min32, Max32, Max32}, Ink, c);
         },
         [](int, int) { return true; }},
    };
    for (const Case& c : cases) {
        Canvas canvas(10, 8);
        c.draw(canvas.Buffer(), canvas.Whole());
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 10; ++x) {
                EXPECT_EQ(canvas.Inked(x, y), c.inked(x, y))
                    << c.name << " (" << x << ", " << y << ")";
            }
        }
        EXPECT_TRUE(canvas.GuardIntact()) << c.name;
    }
}

// --- Copies ----------------------------------------------------------------------------------

// Fills a canvas with a different value in every pixel.
void Number(Canvas& canvas)
{
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            canvas.At(x, y) = static_cast<COLORREF>(100 + 10 * y + x);
        }
    }
}

// Within one buffer, a copy reads every source pixel as it was before the copy, in every
// direction, and the pieces of overlapping clip rects are each copied once.
TEST(RasterCopy, CopiesWithinOneBufferAsIfThroughATemporary)
{
    struct Case {
        const char* name;
        std::vector<RECT> clip;
    };
    const std::vector<Case> clips = {
        {"overlapping clip rects covering the buffer", {{0, 0, 5, 7}, {3, 0, 9, 7}, {2, 2, 6, 5}}},
        {"two separate clip rects", {{0, 0, 4, 3}, {5, 3, 9, 7}}},
    };
    // The shifts cover both directions on each axis and mixed ones, since a copy order that works
    // one way spoils the source the other way. With (3, 0), column 5 receives column 2 but is also
    // the source for column 8, so copying left to right would put column 2 in both. The shift (6,
    // 4) leaves a single target pixel, (8, 6), in the buffer.
    const std::vector<POINT> shifts = {{3, 0},   {-3, 0}, {1, 0},  {0, 2}, {0, -2}, {2, 1},
                                       {-2, -1}, {1, -1}, {-1, 1}, {6, 4}, {0, 0}};
    const RECT source{2, 2, 6, 5};
    for (const Case& c : clips) {
        for (const POINT& s : shifts) {
            Canvas canvas(9, 7);
            Number(canvas);
            Canvas expected(9, 7);
            Number(expected);
            for (int y = source.top; y < source.bottom; ++y) {
                for (int x = source.left; x < source.right; ++x) {
                    const int tx = x + s.x;
                    const int ty = y + s.y;
                    bool visible = false;
                    for (const RECT& r : c.clip) {
                        visible = visible ||
                                  (tx >= r.left && tx < r.right && ty >= r.top && ty < r.bottom);
                    }
                    // Targets left of or above the buffer need no test of their own, since the
                    // clip rects start at 0 or later and visible is already false there.
                    if (visible && tx < 9 && ty < 7) {
                        // Reads canvas before RasterCopy has touched it, so expected holds the
                        // result of a copy through a temporary. Moving this loop below the call
                        // would compare against changed source pixels.
                        expected.At(tx, ty) = canvas.At(x, y);
                    }
                }
            }
            RasterCopy(canvas.Buffer(), source.left + s.x, source.top + s.y,
                       source.right - source.left, source.bottom - source.top, canvas.Buffer(),
                       source.left, source.top, Clips(c.clip));
            // Compares the frames too, so a write into the guard fails here without a separate
            // check.
            EXPECT_EQ(canvas.AllPixels(), expected.AllPixels())
                << c.name << ", shift (" << s.x << ", " << s.y << ")";
        }
    }
}

TEST(RasterCopy, LeavesOutSourcePixelsOutsideTheSource)
{
    Canvas src(4, 3);
    Number(src);
    Canvas dest(8, 6);
    // Source origin (-2, -1): only source pixels (0..3, 0..2) land, at (3..6, 2..4).
    RasterCopy(dest.Buffer(), 1, 1, 6, 4, src.Buffer(), -2, -1, dest.Whole());
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool copied = x >= 3 && x < 7 && y >= 2 && y < 5;
            // The numbered source values are 100 or more, so a copied pixel cannot pass for a
            // blank one. src.At is evaluated only where copied is true, which keeps its
            // coordinates within the source.
            EXPECT_EQ(dest.At(x, y), copied ? src.At(x - 3, y - 2) : Blank)
                << "(" << x << ", " << y << ")";
        }
    }
    EXPECT_TRUE(dest.GuardIntact());
    EXPECT_TRUE(src.GuardIntact());
}

TEST(RasterCopy, HugeOrEmptyCopiesStayInsideTheBuffer)
{
    Canvas src(6, 5);
    Number(src);
    Canvas dest(6, 5);
    // Both origins are -30000, so destination and source pixels line up and the visible part is a
    // plain copy of the 6 by 5 picture.
    RasterCopy(dest.Buffer(), -30000, -30000, 60000, 60000, src.Buffer(), -30000, -30000,
               dest.Whole());
    EXPECT_EQ(dest.AllPixels(), src.AllPixels());

    // One canvas takes three copies that must all do nothing: a target far to the right whose
    // right edge, Max32 - 5 + 100, exceeds int32; a negative width; and a source origin so far
    // left that all six columns fall outside the source.
    Canvas untouched(6, 5);
    RasterCopy(untouched.Buffer(), Max32 - 5, 0, 100, 5, src.Buffer(), 0, 0, untouched.Whole());
    RasterCopy(untouched.Buffer(), 0, 0, -3, 5, src.Buffer(), 0, 0, untouched.Whole());
    RasterCopy(untouched.Buffer(), 0, 0, 6, 5, src.Buffer(), Min32, 0, untouched.Whole());
    EXPECT_EQ(untouched.AllPixels(), Canvas(6, 5).AllPixels());
}

}  // namespace

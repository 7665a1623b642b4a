// The moving bodies, score marks and painting: disc rectangles, the erase and draw rules and
// what they invalidate, the near wall hiding bodies, marks and their places, PaintTable and
// RedrawScene.
#include "render/render.h"

#include "colors/color_scheme.h"
#include "platform/headless/driver.h"

#include <gtest/gtest.h>

#include "tests/support/lit_pixels.h"
#include "tests/support/render_printers.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Builds a real 640 by 480 table over a headless driver, moves bodies by hand and checks the
// resulting pixels and the window's update rectangle. Each test works on the fixture's table,
// whose frame holds the scene with bodies and whose background holds the scene without them, so an
// erased spot can be compared with the background. Where a body moves, EraseBody must come before
// DrawBody: erasing needs the old position, and drawing replaces it with the next one.
// Invalidation adds up in the window until ValidateRect clears it, so tests clear it between steps
// they want to judge separately.
constexpr int Width = 640;
constexpr int Height = 480;
constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Black = RGB(0, 0, 0);
constexpr RECT NoUpdate{0, 0, 0, 0};

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Makes the current and next positions equal, so the body counts as not moved. DrawBody then does
// nothing unless the redraw flag is set, which is why callers that draw directly set it
// afterwards.
void Place(Body* body, std::int32_t x, std::int32_t y)
{
    body->x = body->nextX = x;
    body->y = body->nextY = y;
}

// Owns the window, the table and the memory DC for one test, and checks on the way out that every
// counted GDI object and device context has been released.
class BodiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASS wc{};
        wc.lpfnWndProc = &PlainProc;
        wc.lpszClassName = "TableTest";
        ASSERT_TRUE(RegisterClass(&wc));
        window = CreateWindow("TableTest", "t", WS_POPUP, 0, 0, Width, Height, nullptr, nullptr,
                              nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        BuildGameTable(dc, Width, Height, 30, 15000000, TableKind::Main, &scheme, &table);
        ASSERT_TRUE(TableIsUsable(&table));
        // This has to follow the build, which leaves the table's window null. Drawing on this
        // table invalidates the window given here.
        table.window = window;
        ValidateRect(window, nullptr);  // forget the update region of the window's creation
    }
    void TearDown() override
    {
        // The table, the window and the DC all go before the counts are read. A test that builds
        // another table or creates a brush must release it itself, or these checks fail.
        DestroyGameTable(&table);
        DestroyWindow(window);
        DeleteDC(dc);
        EXPECT_EQ(GetPlatformCounts().gdiObjects, 0);
        EXPECT_EQ(GetPlatformCounts().deviceContexts, 0);
    }

    // A frame pixel, read past the clip region.
    COLORREF Frame(int x, int y)
    {
        HDC frame = table.frameSurface->dc;
        // GetPixel returns CLR_INVALID outside the clip region, so the region is lifted for the
        // read. It must be put back, because later drawing on the frame relies on it to keep
        // bodies off the near wall.
        SelectClipRgn(frame, nullptr);
        const COLORREF c = GetPixel(frame, x, y);
        SelectClipRgn(frame, table.clipRegion);
        return c;
    }
    COLORREF Scene(int x, int y) { return GetPixel(table.backgroundSurface->dc, x, y); }

    // Returns the bounding box of everything invalidated since the last ValidateRect, or all zeros
    // if there is nothing. Reading does not validate, so two calls in a row give the same answer.
    RECT Update()
    {
        RECT r{0, 0, 0, 0};
        GetUpdateRect(window, &r, FALSE);
        return r;
    }

    // Paints the whole window as its paint message would.
    void PaintWindow()
    {
        // BeginPaint clips its DC to the update region, so without this a window with nothing
        // invalid would receive no pixels.
        InvalidateRect(window, nullptr, FALSE);
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(window, &ps);
        PaintTable(hdc, 0, 0, &table);
        EndPaint(window, &ps);
    }

    // Members are initialised in declaration order, so the driver exists before the DC below is
    // created, and it is destroyed after the other members.
    HeadlessDriver driver;
    HDC dc = CreateCompatibleDC(nullptr);
    HWND window = nullptr;
    // The table keeps a pointer to this scheme, not a copy. That is why a test can change
    // scoreColor after the build and see it in the marks.
    ColorScheme scheme = DefaultColorScheme;
    GameTable table{};
};

// The rectangles show the perspective: the same paddle radius gives 70 by 49 pixels at the
// player's end and 40 by 16 at the computer's. Negative y lies towards the player, lower on the
// screen.
TEST_F(BodiesTest, DiscsProjectToTheirReferenceRectangles)
{
    struct Case {
        const char* name;
        std::int32_t x, y, r;
        RECT expected;
    };
    const Case cases[] = {
        {"puck at the serve", 0, PlayerServeY, PuckRadius, {298, 225, 342, 250}},
        {"puck at the centre", 0, 0, PuckRadius, {300, 161, 340, 181}},
        {"player's paddle", 0, PlayerPaddleStartY, PaddleRadius, {285, 408, 355, 457}},
        {"computer's paddle", 0, ComputerPaddleStartY, PaddleRadius, {300, 13, 340, 29}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProjectDisc(&table, c.x, c.y, 0, c.r), c.expected) << c.name;
    }
}

TEST_F(BodiesTest, DrawnBodyIsTheInscribedEllipseAndIsInvalidated)
{
    table.match.puck.nextY = PlayerServeY;  // moved from (0, 0)
    // No redraw flag is needed, since the next position differs from the current one. The second
    // argument is 0 for the puck, 1 for the player's paddle and 2 for the computer's in the calls
    // here.
    DrawBody(&table, 0, &table.match.puck);
    EXPECT_EQ(Update(), (RECT{298, 225, 342, 250}));
    EXPECT_EQ(Frame(320, 237), scheme.puckColor);
    EXPECT_EQ(Frame(298, 237), scheme.puckColor);
    EXPECT_EQ(Frame(341, 237), scheme.puckColor);
    EXPECT_EQ(Frame(342, 237), scheme.tableSurfaceColor);  // right edge left out
    EXPECT_EQ(Frame(298, 225), scheme.tableSurfaceColor);  // the rectangle's corner
    // Drawing commits the next position as the current one.
    EXPECT_EQ(table.match.puck.y, PlayerServeY);
}

// The steps build on each other: each starts from the position, flag and pixels left by the one
// before, with the update region cleared in between.
TEST_F(BodiesTest, EraseAndDrawFollowMovesFlagsAndSpeed)
{
    // Draw the puck once at the centre and start from a clean update region.
    table.match.puck.redraw = true;
    DrawBody(&table, 0, &table.match.puck);
    ValidateRect(window, nullptr);
    ASSERT_EQ(Frame(320, 171), scheme.puckColor);

    // Not moved and not flagged: nothing at all.
    EraseBody(&table, 0, &table.match.puck);
    DrawBody(&table, 0, &table.match.puck);
    EXPECT_EQ(Update(), NoUpdate);
    EXPECT_EQ(Frame(320, 171), scheme.puckColor);

    // Flagged but not moved: drawn again, not erased, and the flag is cleared.
    table.match.puck.redraw = true;
    EraseBody(&table, 0, &table.match.puck);
    EXPECT_EQ(Update(), NoUpdate);
    DrawBody(&table, 0, &table.match.puck);
    EXPECT_EQ(Update(), (RECT{300, 161, 340, 181}));
    EXPECT_EQ(table.match.puck.redraw, 0);
    ValidateRect(window, nullptr);

    // Out of play and moved: erased at the old place, not drawn at the new, yet committed.
    table.match.puck.speed = -1;
    table.match.puck.nextY = PlayerServeY;
    EraseBody(&table, 0, &table.match.puck);
    DrawBody(&table, 0, &table.match.puck);
    // Only the erased rectangle is invalid. Had the new place been invalidated too, the bottom
    // would be 250, as for the puck at the serve, instead of 181.
    EXPECT_EQ(Update(), (RECT{300, 161, 340, 181}));
    EXPECT_EQ(Frame(320, 171), Scene(320, 171));
    EXPECT_EQ(Frame(320, 237), scheme.tableSurfaceColor);
    EXPECT_EQ(table.match.puck.x, 0);
    EXPECT_EQ(table.match.puck.y, PlayerServeY);
}

TEST_F(BodiesTest, MovedPaddleIsErasedAndDrawnAndBothPlacesInvalidated)
{
    Place(&table.match.computerPaddle, 0, ComputerPaddleStartY);
    table.match.computerPaddle.redraw = true;
    DrawBody(&table, 2, &table.match.computerPaddle);
    ValidateRect(window, nullptr);
    ASSERT_EQ(Frame(320, 21), scheme.paddleColor);

    table.match.computerPaddle.nextY = 0;
    EraseBody(&table, 2, &table.match.computerPaddle);
    DrawBody(&table, 2, &table.match.computerPaddle);
    const RECT now = ProjectDisc(&table, 0, 0, 0, PaddleRadius);
    // The box takes its top, 13, from the old place at the far end and its other sides from the
    // new one, which is nearer and therefore wider and lower.
    EXPECT_EQ(Update(), (RECT{now.left, 13, now.right, now.bottom}));  // both rectangles
    EXPECT_EQ(Frame(320, 21), Scene(320, 21));
    EXPECT_EQ(Frame(320, 171), scheme.paddleColor);
}

// Both bodies are still at (0, 0), and whichever is drawn last wins the shared pixels. Callers
// therefore have to draw the puck before the paddles.
TEST_F(BodiesTest, PaddlesCoverThePuckWhereTheyOverlap)
{
    table.match.puck.redraw = true;
    table.match.playerPaddle.redraw = true;
    DrawBody(&table, 0, &table.match.puck);
    DrawBody(&table, 1, &table.match.playerPaddle);
    EXPECT_EQ(Frame(320, 171), scheme.paddleColor);
}

TEST_F(BodiesTest, NearWallHidesBodiesExceptInTheGoalMouth)
{
    Place(&table.match.playerPaddle, -1500000, -5100000);
    table.match.playerPaddle.redraw = true;
    DrawBody(&table, 1, &table.match.playerPaddle);
    // This pixel and the next share a column, 15 rows apart. The first proves that the paddle was
    // drawn at all, so the second can only differ because the wall hides it.
    EXPECT_EQ(Frame(147, 445), scheme.paddleColor);  // above the near wall's inner edge
    EXPECT_EQ(Frame(147, 460), Scene(147, 460));     // behind the wall

    Place(&table.match.puck, 0, -5200000);
    table.match.puck.redraw = true;
    DrawBody(&table, 0, &table.match.puck);
    EXPECT_EQ(Frame(320, 465), scheme.puckColor);  // seen entering the goal
}

TEST_F(BodiesTest, PreviewTableNeitherErasesNorInvalidates)
{
    GameTable preview{};
    BuildGameTable(dc, Width, Height, 30, 15000000, TableKind::Preview, &scheme, &preview);
    // With a real window attached, an empty update region comes from the table being a preview,
    // not from having no window to invalidate.
    preview.window = window;
    ValidateRect(window, nullptr);
    preview.match.puck.nextY = 1000000;  // both moved
    preview.match.computerPaddle.nextY = 1000000;
    EraseBody(&preview, 0, &preview.match.puck);
    EraseBody(&preview, 2, &preview.match.computerPaddle);
    EXPECT_EQ(Update(), NoUpdate);
    // TearDown destroys only the fixture's own table.
    DestroyGameTable(&preview);
}

// Lit pixels near some points after a drawing call, as "x,y" strings.
class MarkTest : public BodiesTest {
protected:
    template <typename F>
    std::vector<std::string> Picture(const std::vector<POINT>& near, F draw)
    {
        // The background surface serves as a black canvas here, which wipes the static scene.
        // Scene() is of no use for comparisons after this.
        PatBlt(table.backgroundSurface->dc, 0, 0, Width, Height, BLACKNESS);
        draw(table.backgroundSurface->dc);
        return LitPixelsNear(table.backgroundSurface->dc, Width, Height, near);
    }
    // Draws the expected shape directly with Polygon, filled in white and without an outline, so
    // that a mark can be compared with it pixel by pixel. The corners also serve as the points to
    // look around.
    std::vector<std::string> Quadrilateral(std::vector<POINT> corners)
    {
        return Picture(corners, [&](HDC hdc) {
            HBRUSH brush = CreateSolidBrush(White);
            HBRUSH oldBrush = SelectObject(hdc, brush);
            HPEN oldPen = SelectObject(hdc, static_cast<HPEN>(GetStockObject(NULL_PEN)));
            Polygon(hdc, corners.data(), 4);
            // The old objects go back first, because a brush must not be deleted while it is
            // selected into a DC.
            SelectObject(hdc, oldPen);
            SelectObject(hdc, oldBrush);
            DeleteObject(brush);
        });
    }
    std::vector<std::string> Mark(int n, ScoreSide side, const std::vector<POINT>& near)
    {
        return Picture(near, [&](HDC hdc) { DrawScoreMark(hdc, n, side, &table); });
    }
};

TEST_F(MarkTest, FirstMarksProjectToTheirReferenceCorners)
{
    scheme.scoreColor = White;
    const std::vector<POINT> player = {{605, 435}, {603, 429}, {612, 429}, {614, 435}};
    const std::vector<POINT> computer = {{154, 13}, {155, 11}, {160, 11}, {159, 13}};
    EXPECT_EQ(Mark(1, ScoreSide::Player, player), Quadrilateral(player));
    EXPECT_EQ(Mark(1, ScoreSide::Computer, computer), Quadrilateral(computer));
    // Two blank pictures would compare equal, so this makes sure that the tiny computer's mark,
    // only two rows high, lights some pixels.
    EXPECT_FALSE(Quadrilateral(computer).empty());
}

// Each mark is 80000 long and starts 160000 after the last, with 80000 more after every fifth. The
// near edge of mark n is -4830000 + 160000 * (n - 1) + 80000 * ((n - 1) / 5), with the division
// truncated. For n = 11 that is -4830000 + 1600000 + 160000 = -3070000.
TEST_F(MarkTest, MarksRunInGroupsOfFive)
{
    scheme.scoreColor = White;
    struct Case {
        int n;
        std::int32_t near, far;  // the player's mark spans y near..far
    };
    const Case cases[] = {
        {1, -4830000, -4750000}, {2, -4670000, -4590000},  {5, -4190000, -4110000},
        {6, -3950000, -3870000}, {10, -3310000, -3230000}, {11, -3070000, -2990000},
        {57, 5010000, 5090000},  {58, 5170000, 5250000},
    };
    for (const Case& c : cases) {
        const std::vector<POINT> player = {ProjectPoint(&table, 2510000, c.near, 100000),
                                           ProjectPoint(&table, 2510000, c.far, 100000),
                                           ProjectPoint(&table, 2590000, c.far, 100000),
                                           ProjectPoint(&table, 2590000, c.near, 100000)};
        EXPECT_EQ(Mark(c.n, ScoreSide::Player, player), Quadrilateral(player))
            << "player's mark " << c.n;
        // The computer's marks mirror the player's through the table's centre.
        const std::vector<POINT> computer = {ProjectPoint(&table, -2590000, -c.far, 100000),
                                             ProjectPoint(&table, -2590000, -c.near, 100000),
                                             ProjectPoint(&table, -2510000, -c.near, 100000),
                                             ProjectPoint(&table, -2510000, -c.far, 100000)};
        EXPECT_EQ(Mark(c.n, ScoreSide::Computer, computer), Quadrilateral(computer))
            << "computer's mark " << c.n;
    }
}

TEST_F(BodiesTest, PaintingCopiesTheFrameThenDrawsEveryMark)
{
    scheme.scoreColor = White;
    // Index 0 holds the player's points and index 1 the computer's.
    table.match.scores[0] = 2;
    table.match.scores[1] = 1;
    PaintWindow();
    // Marks exist on the window only.
    EXPECT_EQ(driver.Pixel(window, 608, 432), White);  // player's first
    EXPECT_EQ(Frame(608, 432), scheme.topWallColor);
    EXPECT_EQ(driver.Pixel(window, 157, 12), White);  // computer's first
    EXPECT_EQ(driver.Pixel(window, 320, 300), scheme.tableSurfaceColor);
    EXPECT_EQ(driver.Pixel(window, 5, 5), scheme.backgroundColor);

    // A repaint of just the mark's area copies the frame over it and draws it again.
    RECT part{600, 425, 620, 440};
    // Only this rectangle is invalid, so BeginPaint limits the painting to it. It encloses the
    // player's first mark, which spans columns 603 to 614 and rows 429 to 435.
    InvalidateRect(window, &part, FALSE);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(window, &ps);
    PaintTable(hdc, 0, 0, &table);
    EndPaint(window, &ps);
    EXPECT_EQ(driver.Pixel(window, 608, 432), White);

    // With no points there are no marks.
    table.match.scores[0] = 0;
    table.match.scores[1] = 0;
    // The marks vanish because the frame copied over them never contained any.
    PaintWindow();
    EXPECT_EQ(driver.Pixel(window, 608, 432), scheme.topWallColor);
    EXPECT_EQ(driver.Pixel(window, 157, 12), Frame(157, 12));
}

TEST_F(BodiesTest, RedrawSceneRepaintsInNewColoursAndRedrawsTheBodies)
{
    Place(&table.match.puck, 0, 0);
    Place(&table.match.playerPaddle, 0, PlayerPaddleStartY);
    Place(&table.match.computerPaddle, 0, 0);  // over the puck
    // Taken before the redraw, so that a brush left over from the old scheme would show up as a
    // higher count.
    const int objects = GetPlatformCounts().gdiObjects;

    ColorScheme grey = MonochromeColorScheme;
    grey.backgroundColor = RGB(7, 7, 7);
    // The whole scene is to be repainted, including what lies outside the clip region, such as the
    // area above the far wall. With the region in force those pixels would keep their old colours.
    SelectClipRgn(table.frameSurface->dc, nullptr);
    RedrawScene(&grey, BackgroundCopy::Keep, BlackElements::Drawn, &table);
    SelectClipRgn(table.frameSurface->dc, table.clipRegion);
    EXPECT_EQ(table.colors, &grey);
    EXPECT_EQ(GetPlatformCounts().gdiObjects, objects) << "brushes are replaced, not added";
    EXPECT_EQ(Frame(5, 5), RGB(7, 7, 7));
    EXPECT_EQ(Frame(320, 300), grey.tableSurfaceColor);
    EXPECT_EQ(Frame(320, 171), grey.paddleColor);  // the paddle over the puck
    EXPECT_EQ(Frame(320, 430), grey.paddleColor);
    EXPECT_EQ(Scene(320, 300), scheme.tableSurfaceColor) << "background kept";

    SelectClipRgn(table.frameSurface->dc, nullptr);
    RedrawScene(&grey, BackgroundCopy::Refresh, BlackElements::Drawn, &table);
    SelectClipRgn(table.frameSurface->dc, table.clipRegion);
    EXPECT_EQ(Scene(320, 300), grey.tableSurfaceColor) << "background refreshed";
    // Row 430 lies inside the player's paddle on the frame, so the background must have been
    // copied before the bodies were drawn. Otherwise erasing a body would bring back an old image
    // of it.
    EXPECT_EQ(Scene(320, 430), grey.tableSurfaceColor) << "without the bodies";
}

TEST_F(BodiesTest, RedrawSceneWithSkipBlackLeavesBlackPiecesAndBodiesOut)
{
    Place(&table.match.puck, 0, 0);
    Place(&table.match.playerPaddle, 0, PlayerPaddleStartY);
    Place(&table.match.computerPaddle, 0, ComputerPaddleStartY);
    // Every colour starts at zero, which is black, so with Skipped the puck is the only piece left
    // to draw.
    ColorScheme onlyPuck{};
    onlyPuck.puckColor = White;
    SelectClipRgn(table.frameSurface->dc, nullptr);
    RedrawScene(&onlyPuck, BackgroundCopy::Keep, BlackElements::Skipped, &table);
    SelectClipRgn(table.frameSurface->dc, table.clipRegion);
    EXPECT_EQ(Frame(320, 171), White);
    EXPECT_EQ(Frame(320, 430), Black);  // paddle colour 0: not drawn
    EXPECT_EQ(Frame(320, 300), Black);  // surface colour 0: not drawn, black fill shows
    // Keep leaves the background in the old colours, even though the frame has been redrawn almost
    // entirely in black.
    EXPECT_EQ(Scene(320, 300), scheme.tableSurfaceColor);
}

}  // namespace

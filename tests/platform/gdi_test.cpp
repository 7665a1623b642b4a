// GDI through the API: memory DCs and bitmaps, selection, clip regions, drawing, GetPixel,
// object balance, and what a window DC presents.
#include "platform/headless/driver.h"

#include <gtest/gtest.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <string>
#include <vector>

namespace {

// Draws through the GDI calls and checks the result by reading pixels back. The GdiTest cases work
// on an 8 by 6 bitmap selected into a memory DC and can compare it as rows of characters; on the
// way out the fixture counts the objects left, so a case that leaks one fails. The window tests
// make a window of their own and look at what reaches it, when that is presented, and when the
// display is asked before shared pixels change.
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Black = RGB(0, 0, 0);

class GdiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, 8, 6);
        ASSERT_NE(bitmap, nullptr);
        // A memory DC starts out with a bitmap of its own, which is kept so that TearDown can put
        // it back.
        oldBitmap = SelectObject(dc, bitmap);
        ASSERT_NE(oldBitmap, nullptr);
    }
    void TearDown() override
    {
        // DeleteObject refuses an object that is still selected, so the bitmap has to come out of
        // the DC first, or the counts below would not be 0.
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
        const PlatformCounts counts = GetPlatformCounts();
        EXPECT_EQ(counts.gdiObjects, 0);
        EXPECT_EQ(counts.deviceContexts, 0);
    }

    // The bitmap as rows of '#' (red) and '.' (anything else).
    std::vector<std::string> Picture()
    {
        std::vector<std::string> rows;
        for (int y = 0; y < 6; ++y) {
            std::string row;
            for (int x = 0; x < 8; ++x) {
                // GetPixel gives CLR_INVALID outside the clip region, which shows as '.', so any
                // clip must be lifted before the picture is taken.
                row += GetPixel(dc, x, y) == Red ? '#' : '.';
            }
            rows.push_back(row);
        }
        return rows;
    }

    void FillWithRedBrush(const POINT* points, int count)
    {
        HBRUSH brush = CreateSolidBrush(Red);
        HBRUSH oldBrush = SelectObject(dc, brush);
        // Without the null pen the polygon would also get an outline in the current pen, and the
        // picture would show more than the fill.
        HPEN oldPen = SelectObject(dc, static_cast<HPEN>(GetStockObject(NULL_PEN)));
        Polygon(dc, points, count);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
    }

    HeadlessDriver driver;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HBITMAP oldBitmap = nullptr;
};

TEST_F(GdiTest, NewBitmapIsBlackAndGetPixelOutsideIsInvalid)
{
    EXPECT_EQ(GetPixel(dc, 0, 0), Black);
    EXPECT_EQ(GetPixel(dc, 7, 5), Black);
    // Each of the first four lies one step outside the 8 by 6 bitmap, on a different side.
    for (POINT p : {POINT{-1, 0}, POINT{0, -1}, POINT{8, 0}, POINT{0, 6}, POINT{30000, 30000}}) {
        EXPECT_EQ(GetPixel(dc, p.x, p.y), CLR_INVALID) << p.x << "," << p.y;
    }
}

TEST_F(GdiTest, PolygonLeavesOutRightAndBottomEdges)
{
    // Corners 1 to 5 across and 1 to 4 down fill columns 1 to 4 and rows 1 to 3.
    const POINT square[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
    FillWithRedBrush(square, 4);
    const std::vector<std::string> expected = {
        "........", ".####...", ".####...", ".####...", "........", "........",
    };
    EXPECT_EQ(Picture(), expected);
}

TEST_F(GdiTest, DrawingIsClippedToAUnionOfTwoRectangles)
{
    HRGN a = CreateRectRgn(0, 0, 3, 2);
    HRGN b = CreateRectRgn(5, 3, 8, 6);
    // CombineRgn writes into a region that must already exist, so an empty one is made for the
    // result. Two separate rectangles make it COMPLEXREGION.
    HRGN both = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(both, a, b, RGN_OR), COMPLEXREGION);
    EXPECT_EQ(SelectClipRgn(dc, both), COMPLEXREGION);
    // The DC keeps its own copy of the region.
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(both);

    HBRUSH brush = CreateSolidBrush(Red);
    HBRUSH old = SelectObject(dc, brush);
    // Fills the whole bitmap, so what stays black was held back by the clip region.
    PatBlt(dc, 0, 0, 8, 6, PATCOPY);
    SelectObject(dc, old);
    DeleteObject(brush);
    EXPECT_EQ(GetPixel(dc, 4, 4), CLR_INVALID);  // outside the clip region

    SelectClipRgn(dc, nullptr);
    const std::vector<std::string> expected = {
        "###.....", "###.....", "........", ".....###", ".....###", ".....###",
    };
    EXPECT_EQ(Picture(), expected);
}

TEST_F(GdiTest, SelectedObjectsCannotBeDeletedAndStockOnesSurvive)
{
    HBRUSH brush = CreateSolidBrush(Red);
    HBRUSH old = SelectObject(dc, brush);
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(SelectObject(dc, old), brush);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush));  // already gone
    // Deleting a stock object reports success but does nothing, so it can still be selected.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    EXPECT_NE(SelectObject(dc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), nullptr);
    SelectObject(dc, old);
}

TEST_F(GdiTest, BitmapsAreRefusedWhenTooLargeOrWhenAllocationFails)
{
    EXPECT_EQ(CreateCompatibleBitmap(dc, 0, 10), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(dc, 10, -1), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(dc, 20000, 10), nullptr);
    // Allows one more bitmap and fails those after it, until -1 lifts the limit.
    SetBitmapFailureAfter(1);
    HBITMAP first = CreateCompatibleBitmap(dc, 4, 4);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(dc, 4, 4), nullptr);
    SetBitmapFailureAfter(-1);
    HBITMAP again = CreateCompatibleBitmap(dc, 4, 4);
    EXPECT_NE(again, nullptr);
    DeleteObject(first);
    DeleteObject(again);
}

TEST(MulDivTest, RoundsHalfAwayFromZero)
{
    struct Case {
        int a, b, c, expected;
    };
    // 30 / 4 is 7.5 and becomes 8, and -7.5 becomes -8. Division by zero and a result too large
    // for an int both give -1.
    const Case cases[] = {
        {10, 3, 4, 8},  {-10, 3, 4, -8}, {5, 1, 2, 3},
        {-5, 1, 2, -3}, {7, 1, 0, -1},   {0x7FFFFFFF, 2, 1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
    }
}

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST(WindowDcTest, DrawsIntoTheWindowAndPresentsWhatChanged)
{
    HeadlessDriver driver;
    WNDCLASS wc{};
    wc.lpfnWndProc = &PlainProc;
    wc.lpszClassName = "Plain";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    ASSERT_TRUE(RegisterClass(&wc));
    HWND hwnd =
        CreateWindow("Plain", "t", WS_POPUP, 0, 0, 20, 10, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    driver.DispatchPending();
    // Counted after the pending messages are handled, so that only the drawing below adds to it.
    const int before = driver.backend.presents;

    HDC dc = GetDC(hwnd);
    // Covers x 2 to 5, so pixel 6 is the first one left black.
    PatBlt(dc, 2, 3, 4, 5, WHITENESS);
    EXPECT_EQ(driver.backend.presents, before);  // presented when the DC is released
    ReleaseDC(hwnd, dc);
    EXPECT_EQ(driver.backend.presents, before + 1);
    EXPECT_EQ(driver.Pixel(hwnd, 2, 3), RGB(255, 255, 255));
    EXPECT_EQ(driver.Pixel(hwnd, 6, 3), Black);

    // A paint DC draws only inside the update region.
    RECT part{0, 0, 3, 10};
    // FALSE asks for no erasing, so the white at x 3 is lost only if the drawing leaves the update
    // region, x 0 to 2.
    InvalidateRect(hwnd, &part, FALSE);
    PAINTSTRUCT ps;
    HDC paint = BeginPaint(hwnd, &ps);
    PatBlt(paint, 0, 0, 20, 10, BLACKNESS);
    EndPaint(hwnd, &ps);
    EXPECT_EQ(driver.Pixel(hwnd, 2, 3), Black);
    EXPECT_EQ(driver.Pixel(hwnd, 3, 3), RGB(255, 255, 255));
    DestroyWindow(hwnd);
    EXPECT_EQ(GetPlatformCounts().deviceContexts, 0);
}

// A display that reads the shown pixels from shared memory gets them there, keeps them until
// the bitmap goes, and is waited for before every change to them, never to other pixels.
TEST(WindowDcTest, ShownPixelsAreSharedWithADisplayThatAsksAndWaitedForBeforeEachChange)
{
    for (const bool shares : {false, true}) {
        SCOPED_TRACE(shares ? "display shares" : "display does not share");
        HeadlessDriver driver;
        driver.backend.sharesShownPixels = shares;
        WNDCLASS wc{};
        wc.lpfnWndProc = &PlainProc;
        wc.lpszClassName = "Plain";
        ASSERT_TRUE(RegisterClass(&wc));
        HWND hwnd =
            CreateWindow("Plain", "t", WS_POPUP, 0, 0, 20, 10, nullptr, nullptr, nullptr, nullptr);
        HDC memory = CreateCompatibleDC(nullptr);
        HBITMAP shown = CreateCompatibleBitmap(memory, 20, 10);
        HBITMAP other = CreateCompatibleBitmap(memory, 20, 10);
        HGDIOBJ old = SelectObject(memory, shown);
        // Painted before the bitmap is shown, so white in the window proves that the earlier
        // pixels were taken over.
        PatBlt(memory, 0, 0, 20, 10, WHITENESS);
        EXPECT_EQ(GetWindowSharedPixels(hwnd), -1);

        ASSERT_TRUE(ShowBitmapInWindow(hwnd, shown));
        const int id = GetWindowSharedPixels(hwnd);
        EXPECT_EQ(id >= 0, shares);
        EXPECT_EQ(driver.Pixel(hwnd, 3, 3), RGB(255, 255, 255));  // the pixels came along

        std::vector<COLORREF> seenWhenAsked;
        // Reading the pixel inside the callback fixes the order: white means the question came
        // before the change, black would mean after it.
        driver.backend.onPixelsToChange = [&] {
            seenWhenAsked.push_back(driver.Pixel(hwnd, 3, 3));
        };
        PatBlt(memory, 0, 0, 20, 10, BLACKNESS);
        EXPECT_EQ(driver.Pixel(hwnd, 3, 3), Black);
        SelectObject(memory, other);
        PatBlt(memory, 0, 0, 20, 10, WHITENESS);
        // Asked once, before the black went in; the other bitmap never asks.
        EXPECT_EQ(seenWhenAsked,
                  shares ? std::vector<COLORREF>{RGB(255, 255, 255)} : std::vector<COLORREF>{});

        SelectObject(memory, old);
        DeleteObject(shown);
        DeleteObject(other);
        DeleteDC(memory);
        if (shares) {
            // IPC_STAT fails for an id that is gone, so -1 shows that the memory went with the
            // bitmap, while the window that showed it still exists.
            shmid_ds status{};
            EXPECT_EQ(shmctl(id, IPC_STAT, &status), -1) << "the shared memory outlived its bitmap";
        }
        DestroyWindow(hwnd);
    }
}

}  // namespace

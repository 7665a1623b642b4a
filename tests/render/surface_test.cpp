// Off-screen surfaces: creation and its failure, destruction, and the copy primitive.
#include "render/surface.h"

#include "platform/headless/driver.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks surfaces by copying them onto a white 10 by 10 bitmap and counting what stays white. A
// new surface is black, and a copy from a failed one paints black as well, so each copy shows as a
// black rectangle whose area can be worked out.
constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Black = RGB(0, 0, 0);

class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dest = CreateCompatibleDC(nullptr);
        destBitmap = CreateCompatibleBitmap(dest, 10, 10);
        oldDest = SelectObject(dest, destBitmap);
        PatBlt(dest, 0, 0, 10, 10, WHITENESS);
    }
    void TearDown() override
    {
        SelectObject(dest, oldDest);
        DeleteObject(destBitmap);
        DeleteDC(dest);
        // A surface that was created successfully must be destroyed by its test, or these counts
        // do not return to zero.
        EXPECT_EQ(GetPlatformCounts().gdiObjects, 0);
        EXPECT_EQ(GetPlatformCounts().deviceContexts, 0);
    }
    int CountWhite()
    {
        int white = 0;
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                white += GetPixel(dest, x, y) == White;
            }
        }
        return white;
    }

    HeadlessDriver driver;
    HDC dest = nullptr;
    HBITMAP destBitmap = nullptr;
    HBITMAP oldDest = nullptr;
};

TEST_F(SurfaceTest, CreateFillsTheRecordAndDestroyReleasesEverything)
{
    Surface surface;
    EXPECT_EQ(CreateSurface(dest, 6, 4, &surface), &surface);
    EXPECT_NE(surface.dc, nullptr);
    EXPECT_NE(surface.bitmap, nullptr);
    EXPECT_NE(surface.oldBitmap, nullptr);
    EXPECT_EQ(surface.width, 6);
    EXPECT_EQ(surface.height, 4);
    DestroySurface(&surface);
}

TEST_F(SurfaceTest, FailedCreationLeavesEveryFieldZero)
{
    Surface surface;
    // The record starts full of 0x5A bytes, so the zeros checked below can only come from
    // CreateSurface.
    std::memset(&surface, 0x5A, sizeof surface);
    // 0 makes the next bitmap creation fail; -1 puts normal creation back.
    SetBitmapFailureAfter(0);
    CreateSurface(dest, 6, 4, &surface);
    SetBitmapFailureAfter(-1);
    EXPECT_EQ(surface.dc, nullptr);
    EXPECT_EQ(surface.bitmap, nullptr);
    EXPECT_EQ(surface.oldBitmap, nullptr);
    EXPECT_EQ(surface.width, 0);
    EXPECT_EQ(surface.height, 0);
    DestroySurface(&surface);  // nothing to release, and nothing breaks
}

TEST_F(SurfaceTest, ZeroWidthCopiesTheWholeSurfaceWhateverTheHeight)
{
    Surface surface;
    CreateSurface(dest, 6, 4, &surface);  // black
    // Width 0 selects the surface's own 6 by 4 size, so the height of 1 is ignored and 24 pixels
    // turn black.
    BlitSurface(dest, 0, 0, 0, 1, &surface);
    EXPECT_EQ(CountWhite(), 100 - 24);
    EXPECT_EQ(GetPixel(dest, 5, 3), Black);
    EXPECT_EQ(GetPixel(dest, 6, 3), White);
    DestroySurface(&surface);
}

TEST_F(SurfaceTest, CopiesTheSameRectangleToTheSamePlace)
{
    Surface surface;
    CreateSurface(dest, 10, 10, &surface);
    // The far edges are exclusive: columns 2 to 5 and rows 3 to 4, 4 * 2 = 8 pixels.
    BlitSurface(dest, 2, 3, 4, 2, &surface);
    EXPECT_EQ(CountWhite(), 100 - 8);
    EXPECT_EQ(GetPixel(dest, 2, 3), Black);
    EXPECT_EQ(GetPixel(dest, 5, 4), Black);
    EXPECT_EQ(GetPixel(dest, 6, 4), White);
    EXPECT_EQ(GetPixel(dest, 2, 5), White);
    DestroySurface(&surface);
}

TEST_F(SurfaceTest, CopyFromAFailedSurfacePaintsBlackAndANullDestinationIsIgnored)
{
    Surface failed;
    SetBitmapFailureAfter(0);
    CreateSurface(dest, 6, 4, &failed);
    SetBitmapFailureAfter(-1);
    // The rectangle is painted although no bitmap stands behind it: 3 * 3 = 9 pixels, (1, 1) to
    // (3, 3).
    BlitSurface(dest, 1, 1, 3, 3, &failed);
    EXPECT_EQ(CountWhite(), 100 - 9);
    EXPECT_EQ(GetPixel(dest, 3, 3), Black);
    BlitSurface(nullptr, 0, 0, 0, 0, &failed);
}

}  // namespace

// Building a GameTable: the fresh record, the points to win, preview tables, the failures
// at the frame and background surfaces and at zero sizes, and that destruction releases all.
#include "render/render.h"

#include "colors/color_scheme.h"
#include "platform/headless/driver.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr std::int32_t Distance = 15000000;

// The match of every freshly built table: all at zero but the points to win, 11 with no setting.
const Match FreshMatch = [] {
    Match match{};
    match.pointsToWin = 11;
    return match;
}();

class GameTableTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        DeleteDC(dc);
        EXPECT_EQ(GetPlatformCounts().gdiObjects, 0);
        EXPECT_EQ(GetPlatformCounts().deviceContexts, 0);
    }

    // Every pixel of the frame equals the same pixel of another surface.
    bool FrameEquals(HDC other, int width, int height)
    {
        HDC frame = table.frameSurface->dc;
        SelectClipRgn(frame, nullptr);
        bool same = true;
        for (int y = 0; y < height && same; ++y) {
            for (int x = 0; x < width && same; ++x) {
                same = GetPixel(frame, x, y) == GetPixel(other, x, y);
            }
        }
        SelectClipRgn(frame, table.clipRegion);
        return same;
    }

    HeadlessDriver driver;
    HDC dc = CreateCompatibleDC(nullptr);
    ColorScheme scheme = DefaultColorScheme;
    GameTable table;
};

TEST_F(GameTableTest, FreshTableHoldsTheStaticSceneAndZeroCounters)
{
    std::memset(&table, 0x5A, sizeof table);  // the builder must not rely on a cleared record
    EXPECT_EQ(BuildGameTable(dc, 320, 200, 45, Distance, TableKind::Main, &scheme, &table), &table);
    EXPECT_TRUE(TableIsUsable(&table));
    EXPECT_EQ(table.match, FreshMatch);
    EXPECT_EQ(table.window, nullptr);
    EXPECT_EQ(table.viewAngle, 45);
    EXPECT_EQ(table.viewDistance, Distance);
    EXPECT_EQ(table.colors, &scheme);
    EXPECT_NE(table.puckBrush, nullptr);
    EXPECT_NE(table.paddleBrush, nullptr);
    ASSERT_NE(table.clipRegion, nullptr);
    ASSERT_NE(table.backgroundSurface, nullptr);
    EXPECT_EQ(table.frameSurface->width, 320);
    EXPECT_EQ(table.frameSurface->height, 200);
    EXPECT_EQ(table.centerX, 160);
    // Nothing but the static scene: frame and background agree everywhere, and the clip
    // region is in force on the frame (a pixel above the far wall is outside it).
    EXPECT_TRUE(FrameEquals(table.backgroundSurface->dc, 320, 200));
    EXPECT_EQ(GetPixel(table.frameSurface->dc, 0, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(table.backgroundSurface->dc, 0, 0), scheme.backgroundColor);
    DestroyGameTable(&table);
}

TEST_F(GameTableTest, BackgroundColourFillsAroundTheTable)
{
    scheme.backgroundColor = RGB(10, 20, 30);
    BuildGameTable(dc, 300, 300, 30, Distance, TableKind::Main, &scheme, &table);
    EXPECT_EQ(GetPixel(table.backgroundSurface->dc, 0, 0), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(table.backgroundSurface->dc, 299, 299), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(table.backgroundSurface->dc, 150, 150), scheme.tableSurfaceColor);
    DestroyGameTable(&table);
}

TEST_F(GameTableTest, CentreColumnIsHalfTheWidthTruncated)
{
    BuildGameTable(dc, 641, 480, 30, Distance, TableKind::Main, &scheme, &table);
    EXPECT_EQ(table.centerX, 320);
    DestroyGameTable(&table);
}

TEST_F(GameTableTest, PointsToWinIsTheDefaultWhateverTheSettingsSay)
{
    // The shell reads the player's own; a table is built with the rule's default.
    driver.WriteConfigFile("zirove.ini", "[Zirove]\nPointsToWin=5\n");
    BuildGameTable(dc, 300, 300, 30, Distance, TableKind::Main, &scheme, &table);
    EXPECT_EQ(table.match.pointsToWin, DefaultPointsToWin);
    DestroyGameTable(&table);
}

TEST_F(GameTableTest, PreviewTableHasNoBackgroundAndPaintsTheSceneOnly)
{
    BuildGameTable(dc, 160, 120, 30, Distance, TableKind::Preview, &scheme, &table);
    EXPECT_TRUE(TableIsUsable(&table));
    EXPECT_EQ(table.backgroundSurface, nullptr);
    EXPECT_EQ(table.window, nullptr);

    // Painting it onto another surface copies the frame and adds no score marks.
    Surface target;
    CreateSurface(dc, 160, 120, &target);
    PaintTable(target.dc, 0, 0, &table);
    EXPECT_TRUE(FrameEquals(target.dc, 160, 120));
    EXPECT_EQ(GetPixel(target.dc, 80, 60), scheme.tableSurfaceColor);
    DestroySurface(&target);
    DestroyGameTable(&table);
}

TEST_F(GameTableTest, DestroyReleasesEverythingTheTableOwns)
{
    const PlatformCounts before = GetPlatformCounts();
    BuildGameTable(dc, 640, 480, 30, Distance, TableKind::Main, &scheme, &table);
    // Two bitmaps, two brushes, one region; two memory DCs.
    EXPECT_EQ(GetPlatformCounts().gdiObjects, before.gdiObjects + 5);
    EXPECT_EQ(GetPlatformCounts().deviceContexts, before.deviceContexts + 2);
    DestroyGameTable(&table);
    EXPECT_EQ(GetPlatformCounts().gdiObjects, before.gdiObjects);
    EXPECT_EQ(GetPlatformCounts().deviceContexts, before.deviceContexts);
    EXPECT_EQ(table.frameSurface, nullptr);
    EXPECT_EQ(table.backgroundSurface, nullptr);
}

TEST_F(GameTableTest, FailedFrameSurfaceStopsTheBuildAndLeaksNothing)
{
    const PlatformCounts before = GetPlatformCounts();
    SetBitmapFailureAfter(0);
    EXPECT_EQ(BuildGameTable(dc, 640, 480, 30, Distance, TableKind::Main, &scheme, &table), &table);
    SetBitmapFailureAfter(-1);

    EXPECT_FALSE(TableIsUsable(&table));
    ASSERT_NE(table.frameSurface, nullptr);
    EXPECT_EQ(table.frameSurface->bitmap, nullptr);
    EXPECT_EQ(table.frameSurface->dc, nullptr);
    EXPECT_EQ(table.backgroundSurface, nullptr);
    EXPECT_EQ(table.puckBrush, nullptr);
    EXPECT_EQ(table.paddleBrush, nullptr);
    EXPECT_EQ(table.clipRegion, nullptr);
    EXPECT_EQ(table.screenRatio.denominator, 0) << "no projection was set up";
    // The counters and settings were set before the surface was tried.
    EXPECT_EQ(table.match.pointsToWin, 11);
    EXPECT_EQ(table.viewAngle, 30);
    EXPECT_EQ(GetPlatformCounts().gdiObjects, before.gdiObjects);

    // Painting it is harmless: the failed surface has no size to copy, and no marks are
    // projected even with points on the board.
    Surface target;
    CreateSurface(dc, 20, 20, &target);
    PatBlt(target.dc, 0, 0, 20, 20, WHITENESS);
    table.match.scores[0] = 3;
    table.match.scores[1] = 2;
    PaintTable(target.dc, 0, 0, &table);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            ASSERT_EQ(GetPixel(target.dc, x, y), RGB(255, 255, 255)) << x << "," << y;
        }
    }
    DestroySurface(&target);

    DestroyGameTable(&table);
    EXPECT_EQ(GetPlatformCounts().gdiObjects, before.gdiObjects);
    EXPECT_EQ(GetPlatformCounts().deviceContexts, before.deviceContexts);
}

TEST_F(GameTableTest, FailedBackgroundSurfaceStillBuildsAndErasesWithBlack)
{
    const PlatformCounts before = GetPlatformCounts();
    SetBitmapFailureAfter(1);
    BuildGameTable(dc, 640, 480, 30, Distance, TableKind::Main, &scheme, &table);
    SetBitmapFailureAfter(-1);

    EXPECT_TRUE(TableIsUsable(&table));
    ASSERT_NE(table.backgroundSurface, nullptr);
    EXPECT_EQ(table.backgroundSurface->bitmap, nullptr);
    EXPECT_NE(table.puckBrush, nullptr);
    EXPECT_NE(table.clipRegion, nullptr);
    EXPECT_EQ(GetPixel(table.frameSurface->dc, 320, 300), scheme.tableSurfaceColor);

    table.match.puck.x = 0;
    table.match.puck.y = PlayerServeY;
    table.match.puck.nextX = 0;
    table.match.puck.nextY = 0;
    EraseBody(&table, 0, &table.match.puck);
    EXPECT_EQ(GetPixel(table.frameSurface->dc, 320, 237), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(table.frameSurface->dc, 320, 260), scheme.tableSurfaceColor);

    DestroyGameTable(&table);
    EXPECT_EQ(GetPlatformCounts().gdiObjects, before.gdiObjects);
    EXPECT_EQ(GetPlatformCounts().deviceContexts, before.deviceContexts);
}

TEST_F(GameTableTest, ClientWithoutAreaGetsNoSurfacesAndNoProjection)
{
    const PlatformCounts before = GetPlatformCounts();
    struct Case {
        std::int16_t width, height;
    };
    for (const Case& c : {Case{0, 480}, Case{640, 0}, Case{-5, 100}, Case{100, -1}, Case{0, 0}}) {
        std::memset(&table, 0x5A, sizeof table);
        BuildGameTable(dc, c.width, c.height, 30, Distance, TableKind::Main, &scheme, &table);
        EXPECT_FALSE(TableIsUsable(&table)) << c.width << "x" << c.height;
        EXPECT_EQ(table.frameSurface, nullptr) << c.width << "x" << c.height;
        EXPECT_EQ(table.backgroundSurface, nullptr) << c.width << "x" << c.height;
        EXPECT_EQ(table.screenRatio.denominator, 0) << c.width << "x" << c.height;
        EXPECT_EQ(table.match.pointsToWin, 11) << c.width << "x" << c.height;
        EXPECT_EQ(GetPlatformCounts().gdiObjects, before.gdiObjects) << c.width << "x" << c.height;
        EXPECT_EQ(GetPlatformCounts().deviceContexts, before.deviceContexts);
        DestroyGameTable(&table);
    }
}

}  // namespace

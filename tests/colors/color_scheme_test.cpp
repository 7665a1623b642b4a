// The colour scheme: lenient reading of colour values, the written format, key names by
// element number and the refusal of numbers outside 0..10.
#include "colors/color_scheme.h"

#include "platform/headless/driver.h"

#include <gtest/gtest.h>

#include "tests/support/draw_printers.h"

#include <ostream>
#include <string>

namespace {

// Checks how colours pass between RGB values and the text kept in zirove.ini. Text planted through
// a HeadlessDriver is read back by key or as a whole scheme, and saved colours are checked both as
// raw file text and after loading. The driver has to exist before the settings are touched,
// because it supplies the file they use. The last two tests work on schemes in memory, without a
// driver.
constexpr COLORREF Fallback = RGB(1, 2, 3);

// The scheme of a first start.
constexpr ColorScheme ExpectedDefaults = {
    .topWallColor = RGB(128, 0, 0),
    .insideLRWallColor = RGB(64, 0, 128),
    .insideRearWallColor = RGB(255, 255, 0),
    .tableSurfaceColor = RGB(0, 128, 0),
    .tableEdgeColor = RGB(0, 255, 64),
    .tableLineColor = RGB(128, 255, 255),
    .faceColor = RGB(128, 128, 0),
    .puckColor = RGB(128, 0, 128),
    .paddleColor = RGB(0, 0, 255),
    .scoreColor = RGB(255, 255, 255),
    .backgroundColor = RGB(0, 0, 0),
};

TEST(ColorSchemeTest, ReadsAColourValueLeniently)
{
    struct Case {
        const char* name;
        std::string value;
        COLORREF expected;
    };
    // Only the first 31 characters of a value count. "1 2" and 28 spaces fill them, so the 3 is
    // lost and the fallback is returned; "10 20" and 25 spaces leave room for one more character,
    // so 345 becomes 3. Numbers wrap at 32 bits and then keep their low byte: 4294967297 becomes
    // 1, 300 becomes 44 and 256 becomes 0.
    const Case cases[] = {
        {"three numbers", "0 128 0", RGB(0, 128, 0)},
        {"two numbers", "255 255", Fallback},
        {"empty", "", Fallback},
        {"no digits", "red", Fallback},
        {"only the lowest byte", "300 0 0", RGB(44, 0, 0)},
        {"any separators, tail ignored", "12,34;56 and more", RGB(12, 34, 56)},
        {"minus is a separator", "-5 10 20", RGB(5, 10, 20)},
        {"runs of spaces", "  7   8   9", RGB(7, 8, 9)},
        {"huge number wraps", "4294967297 256 511", RGB(1, 0, 255)},
        {"cut before the third number", "1 2" + std::string(28, ' ') + "3", Fallback},
        {"third number cut to its first digit", "10 20" + std::string(25, ' ') + "345",
         RGB(10, 20, 3)},
        {"long tail after three numbers", "1 2 3" + std::string(40, 'x'), RGB(1, 2, 3)},
    };
    for (const Case& c : cases) {
        HeadlessDriver driver;
        driver.WriteConfigFile("zirove.ini", "[Zirove]\nPuckColor=" + c.value + "\n");
        EXPECT_EQ(ReadColorSetting("PuckColor", Fallback), c.expected) << c.name;
    }
}

TEST(ColorSchemeTest, NoFileLoadsTheDefaults)
{
    HeadlessDriver driver;
    // Starts zeroed, so a colour the load skipped would stay black and fail the comparison, except
    // the background, whose default is black.
    ColorScheme scheme{};
    LoadColorScheme(&scheme);
    EXPECT_EQ(scheme, ExpectedDefaults);
    EXPECT_FALSE(driver.ConfigFileExists("zirove.ini"));
}

TEST(ColorSchemeTest, SavedMonochromeSchemeIsWrittenAsThreeNumbersAndReadsBack)
{
    HeadlessDriver driver;
    SaveColorScheme(&MonochromeColorScheme);
    const std::string file = driver.ReadConfigFile("zirove.ini");
    EXPECT_NE(file.find("TopWallColor=51 51 51"), std::string::npos) << file;
    EXPECT_NE(file.find("TableLineColor=238 238 238"), std::string::npos) << file;
    EXPECT_NE(file.find("BackgroundColor=0 0 0"), std::string::npos) << file;

    ColorScheme loaded{};
    LoadColorScheme(&loaded);
    // Compares by element number through the getter; the direct field checks below would still
    // fail if that getter gave the same wrong answer for both schemes.
    for (int e = 0; e < ColorElementCount; ++e) {
        EXPECT_EQ(GetSchemeColor(&loaded, e), GetSchemeColor(&MonochromeColorScheme, e))
            << ColorKeyName(e);
    }
    EXPECT_EQ(loaded.puckColor, RGB(204, 204, 204));
    EXPECT_EQ(loaded.tableSurfaceColor, RGB(68, 68, 68));
}

TEST(ColorSchemeTest, OneKeyOverridesOnlyItsOwnColour)
{
    HeadlessDriver driver;
    WriteColorSetting("ScoreColor", RGB(10, 200, 30));
    // The exact match shows that writing one key creates the file and its section and adds no
    // other colour.
    EXPECT_EQ(driver.ReadConfigFile("zirove.ini"), "[Zirove]\nScoreColor=10 200 30\n");
    ColorScheme scheme{};
    LoadColorScheme(&scheme);
    EXPECT_EQ(scheme.scoreColor, RGB(10, 200, 30));
    EXPECT_EQ(scheme.paddleColor, DefaultColorScheme.paddleColor);
}

TEST(ColorSchemeTest, ElementsAreNumberedApartFromTheFieldOrder)
{
    struct Case {
        int element;
        const char* key;
        // A member pointer names the expected field independently of the element number, so a
        // number mapped to the wrong field is caught.
        COLORREF ColorScheme::*field;
    };
    const Case cases[] = {
        {TopWall, "TopWallColor", &ColorScheme::topWallColor},
        {InsideLRWall, "InsideLRWallColor", &ColorScheme::insideLRWallColor},
        {InsideRearWall, "InsideRearWallColor", &ColorScheme::insideRearWallColor},
        {Face, "FaceColor", &ColorScheme::faceColor},
        {TableEdge, "TableEdgeColor", &ColorScheme::tableEdgeColor},
        {TableLine, "TableLineColor", &ColorScheme::tableLineColor},
        {Puck, "PuckColor", &ColorScheme::puckColor},
        {Paddle, "PaddleColor", &ColorScheme::paddleColor},
        {Score, "ScoreColor", &ColorScheme::scoreColor},
        {TableSurface, "TableSurfaceColor", &ColorScheme::tableSurfaceColor},
        {Background, "BackgroundColor", &ColorScheme::backgroundColor},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(ColorKeyName(c.element), c.key) << c.element;
        ColorScheme scheme{};
        SetSchemeColor(&scheme, c.element, RGB(9, 8, 7));
        EXPECT_EQ(scheme.*c.field, RGB(9, 8, 7)) << c.key;
        EXPECT_EQ(GetSchemeColor(&scheme, c.element), RGB(9, 8, 7)) << c.key;
        // Clearing the expected field must give back an all-zero scheme; a colour written to a
        // second field would remain and fail the comparison.
        scheme.*c.field = 0;
        EXPECT_EQ(scheme, ColorScheme{}) << c.key << ": only its own field changed";
    }
}

TEST(ColorSchemeTest, NumbersOutsideTheElementsAreRefused)
{
    ColorScheme scheme = DefaultColorScheme;
    // -1 and 11 lie just outside the valid range at either end.
    for (int element : {-1, 11, 1000}) {
        EXPECT_STREQ(ColorKeyName(element), "") << element;
        // Zero is also black, so the result alone does not tell a refused number from a black
        // element.
        EXPECT_EQ(GetSchemeColor(&scheme, element), 0u) << element;
        // No default colour equals RGB(1, 1, 1), so a stray write to any field would show.
        SetSchemeColor(&scheme, element, RGB(1, 1, 1));
        EXPECT_EQ(scheme, DefaultColorScheme) << element;
    }
}

}  // namespace

// The projection: the fixed-point matrix, the fit to the client area and the integer
// projection of table points, at the reference sizes and angles.
#include "render/render.h"

#include "colors/color_scheme.h"
#include "platform/headless/driver.h"

#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/render_printers.h"

namespace {

// Builds tables on a headless device context and holds the numbers that turn table coordinates
// into pixels to exact values. BuildGameTable fills the fixed matrix, the screen ratio and the
// centre; ProjectPoint combines the three, so a wrong figure in one also shows up as wrong points.
// The last three tests feed hand-made matrices to the conversion, the product and the point
// transform, without the fixture.
constexpr std::int32_t Distance = 15000000;

// Members are initialised in the order they are declared, so the driver exists before dc is
// created and outlives what TearDown releases.
class ProjectionTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (built) {
            DestroyGameTable(&table);
        }
        DeleteDC(dc);
    }
    void Build(std::int16_t width, std::int16_t height, std::int16_t angle)
    {
        ASSERT_FALSE(built);
        ColorScheme* colors = &scheme;
        BuildGameTable(dc, width, height, angle, Distance, TableKind::Main, colors, &table);
        // Set before the usability check, whose failure leaves Build at once, so TearDown still
        // destroys what was built.
        built = true;
        ASSERT_TRUE(TableIsUsable(&table));
    }

    HeadlessDriver driver;
    HDC dc = CreateCompatibleDC(nullptr);
    ColorScheme scheme = DefaultColorScheme;
    GameTable table{};
    bool built = false;
};

TEST_F(ProjectionTest, ReferenceTableAtThirtyDegrees)
{
    Build(640, 480, 30);
    // A point is a row multiplied from the left, so translation sits in the last row: entry 14
    // adds the distance to z'. At 30 degrees y' = y / 2 + 0.866 z and z' = 0.866 y - z / 2 +
    // 15000000.
    const FixedRatio expected[16] = {
        {10000000, 10000000},
        {0, 1},
        {0, 1},
        {0, 1},
        {0, 1},
        {10000000, 20000000},
        {10000000, 11547005},
        {0, 1},
        {0, 1},
        {10000000, 11547005},
        {-10000000, 20000000},
        {0, 1},
        {0, 1},
        {0, 1},
        {15000000, 1},
        {10000000, 10000000},
    };
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(table.fixedMatrix[i], expected[i]) << "row " << i / 4 << " column " << i % 4;
    }
    EXPECT_EQ(table.screenRatio, (FixedRatio{9999556, 8165}));
    EXPECT_EQ(table.centerX, 320);
    EXPECT_EQ(table.centerY, 171);

    struct Case {
        std::int32_t x, y, z;
        POINT expected;
    };
    // For (-2500000, -5000000, 0), x' and y' are both -2500000 and z' is 15000000 - 4330127 =
    // 10669873. 2500000 / 10669873 times 9999556 / 8165 is 286.95, cut to 286, so the pixel is 320
    // - 286 = 34 and 171 + 286 = 457; screen y grows downwards.
    const Case cases[] = {
        {0, 0, 0, {320, 171}},
        {-2500000, -5000000, 0, {34, 457}},
        {2500000, -5000000, 0, {606, 457}},
        {-2500000, 5000000, 0, {162, 13}},
        {2500000, 5000000, 0, {478, 13}},
        {-2600000, 5100000, 100000, {156, 5}},     // U
        {2600000, -5100000, -100000, {619, 474}},  // L
    };
    for (const Case& c : cases) {
        const POINT p = ProjectPoint(&table, c.x, c.y, c.z);
        EXPECT_EQ(p, c.expected) << c.x << "," << c.y << "," << c.z;
    }
}

TEST_F(ProjectionTest, StraightDownAtNinetyDegrees)
{
    Build(640, 480, 90);
    const FixedRatio row1[4] = {{0, 1}, {10000000, 10000000}, {0, 1}, {0, 1}};
    const FixedRatio row2[4] = {{0, 1}, {0, 1}, {-10000000, 10000000}, {0, 1}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(table.fixedMatrix[4 + c], row1[c]) << "row 1 column " << c;
        EXPECT_EQ(table.fixedMatrix[8 + c], row2[c]) << "row 2 column " << c;
    }
    EXPECT_EQ(table.screenRatio, (FixedRatio{9999706, 14456}));
    EXPECT_EQ(table.centerX, 320);
    EXPECT_EQ(table.centerY, 241);
    EXPECT_EQ(ProjectPoint(&table, -2500000, -5000000, 0), (POINT{205, 471}));
    EXPECT_EQ(ProjectPoint(&table, 2500000, 5000000, 0), (POINT{435, 11}));
}

TEST_F(ProjectionTest, LevelWithTheSurfaceAtZeroDegrees)
{
    Build(640, 480, 0);
    // The tilt's cosine is below 1e-8: gone from the fixed matrix.
    EXPECT_EQ(table.fixedMatrix[5], (FixedRatio{0, 1}));
    EXPECT_EQ(table.fixedMatrix[10], (FixedRatio{0, 1}));
    EXPECT_EQ(table.centerX, 320);
    EXPECT_EQ(table.centerY, 236);
    for (std::int32_t x : {-2500000, -700000, 0, 1234567, 2500000}) {
        for (std::int32_t y : {-5000000, -4300000, 0, 50000, 4999999, 5000000}) {
            // y' no longer depends on y, so with z = 0 it is 0 at any depth and the row stays at
            // centerY.
            EXPECT_EQ(ProjectPoint(&table, x, y, 0).y, 236) << x << "," << y;
        }
    }
    EXPECT_EQ(ProjectPoint(&table, 0, 0, 0), (POINT{320, 236}));
}

TEST_F(ProjectionTest, SmallClient)
{
    // The width is the tighter limit here: the near corner (2600000, -5100000, 100000) lands 40
    // columns right of the centre, in column 80 of 0 to 80.
    Build(81, 96, 30);
    EXPECT_EQ(table.screenRatio, (FixedRatio{9999945, 61606}));
    EXPECT_EQ(table.centerX, 40);
    EXPECT_EQ(table.centerY, 39);
}

TEST(ConvertMatrixToFixedTest, HoldsEachEntryAsARatioNearTenMillion)
{
    struct Case {
        double value;
        FixedRatio expected;
    };
    // Below ten million the numerator is ten million with the value's sign and the denominator
    // carries the size: 10000000 / 0.5 = 20000000. From ten million up the value itself, without
    // its fraction, stands over 1. Tiny values become 0 / 1.
    const Case cases[] = {
        {0.0, {0, 1}},
        {1e-9, {0, 1}},
        {-1e-9, {0, 1}},
        {1.0, {10000000, 10000000}},
        {0.5, {10000000, 20000000}},
        {-0.5, {-10000000, 20000000}},
        {15000000.0, {15000000, 1}},
        {-10000000.4, {-10000000, 1}},
        {0.86602540378443865, {10000000, 11547005}},
        {0.01745240643728351, {10000000, 572986885}},
    };
    double matrix[16] = {};
    FixedRatio fixed[16];
    for (const Case& c : cases) {
        matrix[7] = c.value;
        ConvertMatrixToFixed(matrix, fixed);
        EXPECT_EQ(fixed[7], c.expected) << c.value;
        EXPECT_EQ(fixed[0], (FixedRatio{0, 1})) << c.value;
    }
}

TEST(MultiplyMatrixTest, MultipliesOnTheRightInRowMajorOrder)
{
    // The first entry tells the order: a times b gives 1 * 1 + 2 * 3 = 7, while b times a would
    // give 1.
    double a[16] = {1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const double b[16] = {1, 0, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
    MultiplyMatrix(a, b);
    const double expected[16] = {7, 2, 0, 0, 3, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_DOUBLE_EQ(a[i], expected[i]) << i;
    }
}

TEST(TransformPointFixedTest, TruncatesEachProductTowardZero)
{
    FixedRatio m[16];
    for (FixedRatio& f : m) {
        f = FixedRatio{0, 1};
    }
    m[0] = FixedRatio{1, 3};  // x' = x / 3
    m[5] = FixedRatio{1, 3};  // y' = y / 3 + z / 3
    m[9] = FixedRatio{1, 3};
    m[14] = FixedRatio{7, 1};  // z' = 7
    std::int32_t x;
    std::int32_t y;
    std::int32_t z;
    // x is -5 / 3, cut to -1 where rounding down would give -2. y would be 1 if the products were
    // added before the cut, as 4 / 3 is.
    TransformPointFixed(m, -5, 2, 2, &x, &y, &z);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, 0);  // 2/3 and 2/3 each truncate to 0
    EXPECT_EQ(z, 7);
}

}  // namespace

// Integer arithmetic and the angle tables: truncation, roots, lengths, directions, wrapping.
#include "sim/fixed_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

namespace {

TEST(FixedPointTest, TrigTablesTellingRows)
{
    // Sines and cosines are held times 100,000, rounded to the nearest integer, with the whole
    // degree as index: cos 30 = 0.866025 becomes 86603.
    struct Case {
        int k;
        std::int32_t sin;
        std::int32_t cos;
    };
    const Case cases[] = {
        {0, 0, 100000},  {1, 1745, 99985},  {30, 50000, 86603}, {89, 99985, 1745},
        {90, 100000, 0}, {180, 0, -100000}, {270, -100000, 0},  {359, -1745, 99985},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(angleTables.sinTable[c.k], c.sin) << "k " << c.k;
        EXPECT_EQ(angleTables.cosTable[c.k], c.cos) << "k " << c.k;
    }
    EXPECT_EQ(minimumSpeed, 1);
}

TEST(FixedPointTest, AsinTableTellingRows)
{
    // Index k stands for the ratio (k - 500) / 500, so 0 is -1, 500 is 0 and 1000 is +1. Angles
    // are whole degrees within one turn: k 250 is -0.5, or -30 degrees, stored as 330. Near zero
    // several rows share an angle: 504 is 0.46 degrees and gives 0, 505 is 0.57 and gives 1.
    struct Case {
        int k;
        std::int16_t angle;
    };
    const Case cases[] = {{0, 270}, {1, 274}, {250, 330}, {495, 359}, {496, 0},  {500, 0},
                          {504, 0}, {505, 1}, {750, 30},  {999, 86},  {1000, 90}};
    for (const Case& c : cases) {
        EXPECT_EQ(angleTables.asinTable[c.k], c.angle) << "k " << c.k;
    }
    // Checks the quadrant over the whole table: a negative ratio gives 270 or more, or 0 once
    // rounded, and the others at most 90.
    for (int k = 0; k <= 1000; ++k) {
        const int a = angleTables.asinTable[k];
        EXPECT_TRUE(k < 500 ? (a == 0 || a >= 270) : a <= 90) << "k " << k << " gives " << a;
    }
}

TEST(FixedPointTest, LongMulDivTruncatesTowardZero)
{
    // -7 * 50,000 / 100,000 is -3.5 and must give -3, where rounding down would give -4. The
    // product is formed in more than 32 bits: 2,000,000,000 squared is 4 * 10^18.
    struct Case {
        const char* name;
        std::int32_t a, b, c, expected;
    };
    const Case cases[] = {
        {"negative product", -7, 50000, 100000, -3},
        {"positive product", 7, 50000, 100000, 3},
        {"negative divisor", 7, 50000, -100000, -3},
        {"product beyond 32 bits", 2000000000, 2000000000, 2000000000, 2000000000},
        {"exact", 1000000, 86603, 100000, 866030},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LongMulDiv(c.a, c.b, c.c), c.expected) << c.name;
    }
}

TEST(FixedPointTest, LongSqrt)
{
    // The root may be one above the floor, as 3 gives 2 and 24 gives 5, so root * root may exceed
    // a. The last case is 65535 squared, whose root just fits 16 bits.
    struct Case {
        std::uint32_t a;
        std::uint16_t root;
    };
    // 15 gives 3: the iteration stops on the lower value there, unlike 24, 35 and 99.
    const Case cases[] = {
        {0, 0},  {1, 1},  {2, 1},   {3, 2},    {6, 2},          {7, 3},
        {8, 3},  {12, 3}, {13, 3},  {15, 3},   {16, 4},         {24, 5},
        {25, 5}, {35, 6}, {99, 10}, {100, 10}, {2000000, 1414}, {4294836225u, 65535}};
    for (const Case& c : cases) {
        EXPECT_EQ(LongSqrt(c.a), c.root) << "a " << c.a;
    }
}

TEST(FixedPointTest, LongHypot)
{
    // The sum of squares picks the method: below 2^32 the Newton root, from there on a bisection.
    // 65535 squared is the last square below that limit. With INT32_MIN twice the sum is 2^63, one
    // more than a signed 64-bit integer holds, and the length needs the unsigned result.
    struct Case {
        const char* name;
        std::int32_t a, b;
        std::uint32_t length;
    };
    const Case cases[] = {
        {"3-4-5", 3, 4, 5},
        {"zero", 0, 0, 0},
        {"sum just below 2^32 stays with Newton", 65535, 0, 65535},
        {"sum at 2^32 takes the bisection", 65536, 0, 65536},
        {"bisection, not a square", 65536, 1, 65536},
        {"table diagonal", -2500000, 5000000, 5590169},
        {"largest vector", 2147483647, 2147483647, 3037000498u},
        {"most negative", INT32_MIN, 0, 2147483648u},
        {"bisection with hi capped", INT32_MIN, INT32_MIN, 3037000499u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LongHypot(c.a, c.b), c.length) << c.name;
    }
}

// Floor of the square root, found independently of the bisection.
std::uint64_t ExactRoot(std::uint64_t s)
{
    // The floating-point root is only a first guess. The loops move it down, then up, until r * r
    // <= s < (r + 1) * (r + 1); the 128-bit products cannot overflow even for the largest s.
    auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<long double>(s)));
    while (static_cast<unsigned __int128>(r) * r > s) {
        --r;
    }
    while (static_cast<unsigned __int128>(r + 1) * (r + 1) <= s) {
        ++r;
    }
    return r;
}

TEST(FixedPointTest, LongHypotBisectionGivesTheExactFloor)
{
    // A fixed seed, so a failing pair comes back on the next run.
    std::mt19937 rng(7);
    for (int i = 0; i < 200000; ++i) {
        // Lengths from 2^16 up to the full 32-bit range, where the bisection takes over.
        const int bits = 17 + i % 15;
        // The parts range from about 2^16 either way at 17 bits to 2^30 at 31 bits, where the
        // shift still fits an int.
        std::uniform_int_distribution<std::int32_t> part(-(1 << (bits - 1)), (1 << (bits - 1)) - 1);
        const std::int32_t a = part(rng);
        const std::int32_t b = part(rng);
        const std::uint64_t s = static_cast<std::uint64_t>(std::int64_t{a} * a) +
                                static_cast<std::uint64_t>(std::int64_t{b} * b);
        // Smaller sums go through the Newton root, which may lie one above the floor, so the exact
        // comparison does not apply to them.
        if ((s >> 32) == 0) {
            continue;
        }
        ASSERT_EQ(LongHypot(a, b), ExactRoot(s)) << "(" << a << ", " << b << ")";
    }
}

TEST(FixedPointTest, LongSqrtDiff)
{
    // The root of a * a - b * b. For a circle of radius 320,000 crossed 100,000 from its centre
    // that is half the chord, 303,973. When b is larger the result is 2^32 - 2, a huge length
    // unless it is read as signed.
    struct Case {
        const char* name;
        std::int32_t a, b;
        std::uint32_t root;
    };
    const Case cases[] = {
        {"small", 5, 3, 4},
        {"equal", 320000, 320000, 0},
        {"large difference takes the bisection", 320000, 0, 320000},
        {"half chord", 320000, 100000, 303973},
        {"b above a by one: reads as -2", 320000, 320001, 4294967294u},
        {"b above a by more", 1000000, 1000500, 4294967294u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LongSqrtDiff(c.a, c.b), c.root) << c.name;
    }
}

TEST(FixedPointTest, LongProductRatio)
{
    // Computes a * b / (c * d), truncated toward zero. In the shifted cases c * d is 2^32 in size,
    // too big for 32 bits; two halvings of both products leave 2,500,000,000 / 2^30 = 2.3, which
    // gives 2.
    struct Case {
        const char* name;
        std::int32_t a, b, c, d, expected;
    };
    const Case cases[] = {
        {"no shift", 2000000, 3000000, 1500000, 2, 2000000},
        {"two shifts", 100000, 100000, 65536, 65536, 2},
        {"two shifts, negative", -100000, 100000, 65536, 65536, -2},
        {"negative divisor shifted", 100000, 100000, -65536, 65536, -2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LongProductRatio(c.a, c.b, c.c, c.d), c.expected) << c.name;
    }
}

TEST(FixedPointTest, AddAnglesWrapsToOneTurn)
{
    // The sum is itself held in 16 bits before it is brought into 0 to 359: 32767 + 1 becomes
    // -32768 and gives 352, where 32768 would give 8.
    struct Case {
        std::int16_t a, b, sum;
    };
    const Case cases[] = {{-1, 0, 359},     {359, 1, 0},   {180, 180, 0},  {-360, 0, 0},
                          {-361, 0, 359},   {725, 0, 5},   {0, 0, 0},      {90, -180, 270},
                          {-32768, 0, 352}, {32767, 0, 7}, {32767, 1, 352}};
    for (const Case& c : cases) {
        EXPECT_EQ(AddAngles(c.a, c.b), c.sum) << c.a << " + " << c.b;
    }
}

TEST(FixedPointTest, ScaledSinAndCos)
{
    EXPECT_EQ(ScaledSin(30, 1000), 500);
    EXPECT_EQ(ScaledSin(-30, 1000), -500);
    EXPECT_EQ(ScaledSin(390, 1000), 500);
    EXPECT_EQ(ScaledCos(-90, 1000000), 0);
    // The table's five digits limit the result: 1745 * 10 = 17450, while the true sine gives
    // 17452.
    EXPECT_EQ(ScaledSin(1, 1000000), 17450);
    EXPECT_EQ(ScaledCos(135, 58579), -41421);  // truncated toward zero, not down
}

TEST(FixedPointTest, AsinOfRatio)
{
    // The ratio is turned into an index of the asin table: 35,296 / 320,000 * 500 = 55.15 is cut
    // to 55, and row 555 holds 6. Ratios beyond one, which rounded lengths can produce, stop at
    // the end rows.
    struct Case {
        const char* name;
        std::int32_t a, b;
        std::int16_t angle;
    };
    const Case cases[] = {
        {"half", 1, 2, 30},
        {"minus half", -1, 2, 330},
        {"quantised toward zero", 35296, 320000, 6},
        {"above one clamps to 90", 3, 2, 90},
        {"below minus one clamps to 270", -3, 2, 270},
        {"negative divisor", 1, -2, 330},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AsinOfRatio(c.a, c.b), c.angle) << c.name;
    }
}

TEST(FixedPointTest, VectorAngle)
{
    // The angle comes from the integer length, so very short vectors are coarse: (1, -1) has
    // length 1, the ratio is -1 and the angle 270 instead of 315. For (1000, -1) the ratio is too
    // small to leave the middle row and gives 0.
    struct Case {
        std::int32_t dx, dy;
        std::int16_t angle;
        std::uint32_t length;
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {5, 0, 0, 5},
        {0, 5, 90, 5},
        {-5, 0, 180, 5},
        {0, -5, 270, 5},
        {1000, 1000, 45, 1414},
        {-1000, 1000, 135, 1414},
        {3, 4, 53, 5},
        {-3, -4, 233, 5},
        {100, 1, 1, 100},
        {1000, -1, 0, 1000},
        {1, -1, 270, 1},
        {998, 63, 4, 999},
    };
    for (const Case& c : cases) {
        // A start value that shows the length is written even for the zero vector.
        std::uint32_t length = 12345;
        EXPECT_EQ(VectorAngle(c.dx, c.dy, &length), c.angle) << "(" << c.dx << ", " << c.dy << ")";
        EXPECT_EQ(length, c.length) << "(" << c.dx << ", " << c.dy << ")";
        EXPECT_EQ(VectorAngle(c.dx, c.dy), c.angle) << "(" << c.dx << ", " << c.dy << ")";
    }
}

TEST(FixedPointTest, PointDistance)
{
    EXPECT_EQ(PointDistance(0, -3000000, 0, -3700000), 700000u);
    // Differences of 3 and 4 give 5 only if the arguments are x and y of one point, then x and y
    // of the other.
    EXPECT_EQ(PointDistance(10, 20, 13, 24), 5u);
}

}  // namespace

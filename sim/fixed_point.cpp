// Integer routines of the game: products and quotients over 64 bits, square roots, lengths,
// directions and the angle lookups. Nothing here uses floating point.
#include "sim/fixed_point.h"

#include <cstdint>

namespace {

// Roots of the numbers below 13, rounded to the nearest integer: Newton's iteration starting
// at a / 4 would begin at zero for some of them.
constexpr std::uint16_t SmallRoots[13] = {0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3};

// Floor of the square root of s by bisection, for s of at least 2^32 (its upper half nonzero).
std::uint32_t BisectRoot(std::uint64_t s)
{
    const auto upper = static_cast<std::uint32_t>(s >> 32);
    int h = 31;
    while ((upper >> h) == 0) {
        --h;
    }
    const int n = (h + 34) / 2;
    std::uint32_t lo = std::uint32_t{1} << (n - 1);
    const std::uint64_t wideHi = std::uint64_t{lo} * 4;
    std::uint32_t hi = wideHi > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(wideHi);
    std::uint32_t m = lo;
    for (;;) {
        const std::uint64_t square = std::uint64_t{m} * m;
        if (square == s) {
            break;
        }
        // Above: hi = m and m goes halfway down to lo; below: lo = m and m goes halfway up to
        // hi. Selected by mask, not by branch: which way a probe goes is unpredictable, and
        // this loop is the hottest in the tick.
        const std::uint32_t above = 0u - static_cast<std::uint32_t>(square > s);
        hi = (m & above) | (hi & ~above);
        lo = (lo & above) | (m & ~above);
        const std::uint32_t other = (lo & above) | (hi & ~above);
        m = static_cast<std::uint32_t>((std::uint64_t{m} + other) / 2);
        if (m == lo) {
            break;
        }
    }
    return m;
}

std::uint64_t SignedSquare(std::int32_t a)
{
    return static_cast<std::uint64_t>(std::int64_t{a} * a);
}

}  // namespace

std::uint16_t LongSqrt(std::uint32_t a)
{
    if (a < 13) {
        return SmallRoots[a];
    }
    std::uint32_t x = a >> 2;
    std::uint32_t p1 = a;
    std::uint32_t p2 = 0;
    for (int i = 0; i < 100; ++i) {
        if (x == p1 || x == p2) {
            break;
        }
        p2 = p1;
        p1 = x;
        x = (x + a / x) / 2;
    }
    return static_cast<std::uint16_t>(x);
}

std::uint32_t LongHypot(std::int32_t a, std::int32_t b)
{
    const std::uint64_t s = SignedSquare(a) + SignedSquare(b);
    if ((s >> 32) == 0) {
        return LongSqrt(static_cast<std::uint32_t>(s));
    }
    return BisectRoot(s);
}

std::uint32_t LongSqrtDiff(std::int32_t a, std::int32_t b)
{
    // A negative difference (|b| a little above |a| at a grazing contact) goes through the
    // bisection as a huge unsigned number and comes out as 2^32 - 2, which callers read as -2.
    const std::uint64_t d = SignedSquare(a) - SignedSquare(b);
    if ((d >> 32) == 0) {
        return LongSqrt(static_cast<std::uint32_t>(d));
    }
    return BisectRoot(d);
}

std::int32_t LongProductRatio(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
    std::int64_t p = std::int64_t{a} * b;
    std::int64_t q = std::int64_t{c} * d;
    // Arithmetic shifts (C++20 defines them for negative values): both round toward minus
    // infinity, which keeps the ratio.
    while (q < INT32_MIN || q > INT32_MAX) {
        p >>= 1;
        q >>= 1;
    }
    return static_cast<std::int32_t>(p / q);
}

std::int16_t AsinOfRatio(std::int32_t a, std::int32_t b)
{
    const std::int32_t q = LongMulDiv(a, 500, b);
    int k = static_cast<std::int16_t>(static_cast<std::uint16_t>(q) + 500);
    if (k < 0) {
        k = 0;
    } else if (k > 1000) {
        k = 1000;
    }
    return angleTables.asinTable[k];
}

std::int16_t VectorAngle(std::int32_t dx, std::int32_t dy, std::uint32_t* length)
{
    const std::uint32_t len = LongHypot(dx, dy);
    std::int16_t angle = 0;
    if (len != 0) {
        angle = AsinOfRatio(dy, static_cast<std::int32_t>(len));
        if (dx < 0) {
            angle = static_cast<std::int16_t>(180 - angle);
        }
    }
    if (length != nullptr) {
        *length = len;
    }
    return AddAngles(angle, 0);
}

std::uint32_t PointDistance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    return LongHypot(x2 - x1, y2 - y1);
}

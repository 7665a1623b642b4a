// Integer arithmetic shared by the simulation and the projection: scaled products, roots,
// lengths, directions, and the sine, cosine and arcsine tables built once before main.
#pragma once

#include <cstdint>

// Sines and cosines are held times this factor.
constexpr std::int32_t TrigScale = 100000;

// A speed below this (units per ms) counts as stopped.
constexpr std::int32_t minimumSpeed = 1;

// Angles are whole degrees 0..359 from +x toward +y; asinTable[k] is the arcsine of
// (k - 500) / 500, wrapped to 0..90 or 270..359.
struct AngleTables {
    std::int32_t sinTable[360];
    std::int32_t cosTable[360];
    std::int16_t asinTable[1001];
};

// Works the tables out in floating point: the only floating point the simulation uses.
AngleTables BuildAngleTables();
// Built once, before main, and never changed.
extern const AngleTables angleTables;

// None of these check their arguments: divisors are the caller's duty. The small ones are
// inline: they run many times in every pass of the contact loop.

// a * b / c over a 64-bit product, truncated toward zero.
inline std::int32_t LongMulDiv(std::int32_t a, std::int32_t b, std::int32_t c)
{
    return static_cast<std::int32_t>(std::int64_t{a} * b / c);
}

// a + b wrapped to 0..359 (the sum taken on 16 bits).
inline std::int16_t AddAngles(std::int16_t a, std::int16_t b)
{
    int s = static_cast<std::int16_t>(a + b);
    if (s < 0) {
        s += 360 * (static_cast<std::uint16_t>(359 - s) / 360);
    }
    if (s > 359) {
        s -= 360 * (s / 360);
    }
    return static_cast<std::int16_t>(s);
}

// r * sin(angle) and r * cos(angle), truncated toward zero.
inline std::int32_t ScaledSin(std::int16_t angle, std::int32_t r)
{
    return LongMulDiv(r, angleTables.sinTable[AddAngles(angle, 0)], TrigScale);
}

inline std::int32_t ScaledCos(std::int16_t angle, std::int32_t r)
{
    return LongMulDiv(r, angleTables.cosTable[AddAngles(angle, 0)], TrigScale);
}

// Newton's root: below 13 rounded, above the floor except that n^2 - 1 mostly gives n.
std::uint16_t LongSqrt(std::uint32_t a);
// Length of (a, b): Newton below 2^32, exact floor by bisection above.
std::uint32_t LongHypot(std::int32_t a, std::int32_t b);
// sqrt(a^2 - b^2); a negative difference gives 2^32 - 2, which callers read as -2.
std::uint32_t LongSqrtDiff(std::int32_t a, std::int32_t b);
// (a * b) / (c * d), both products shifted down together until c * d fits 32 bits.
std::int32_t LongProductRatio(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
// The angle whose sine is a / b, the ratio quantised toward zero to steps of 1/500.
std::int16_t AsinOfRatio(std::int32_t a, std::int32_t b);
// Direction of (dx, dy), 0 for a zero vector; stores the length when asked.
std::int16_t VectorAngle(std::int32_t dx, std::int32_t dy, std::uint32_t* length = nullptr);
std::uint32_t PointDistance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

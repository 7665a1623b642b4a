// Integer arithmetic shared by the simulation and the projection: scaled products, roots,
// lengths, directions, and the sine, cosine and arcsine tables built once at start-up.
#pragma once

#include <cstdint>

constexpr std::int32_t TrigScale = 100000;

extern std::int32_t sinTable[360];
extern std::int32_t cosTable[360];
extern std::int16_t asinTable[1001];
extern std::int32_t minimumSpeed;

std::int32_t LongMulDiv(std::int32_t a, std::int32_t b, std::int32_t c);
std::uint16_t LongSqrt(std::uint32_t a);
std::uint32_t LongHypot(std::int32_t a, std::int32_t b);
std::uint32_t LongSqrtDiff(std::int32_t a, std::int32_t b);
std::int32_t LongProductRatio(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
std::int16_t AddAngles(std::int16_t a, std::int16_t b);
std::int32_t ScaledSin(std::int16_t angle, std::int32_t r);
std::int32_t ScaledCos(std::int16_t angle, std::int32_t r);
std::int16_t AsinOfRatio(std::int32_t a, std::int32_t b);
std::int16_t VectorAngle(std::int32_t dx, std::int32_t dy, std::uint32_t* length = nullptr);
std::uint32_t PointDistance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
void BuildAngleTables();

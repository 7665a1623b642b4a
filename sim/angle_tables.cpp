// The sine, cosine and arcsine tables, filled once at start-up: the only floating point the
// simulation uses.
#include <cmath>

#include "sim/fixed_point.h"

std::int32_t sinTable[360];
std::int32_t cosTable[360];
std::int16_t asinTable[1001];
std::int32_t minimumSpeed;

void BuildAngleTables()
{
    constexpr double RadiansPerDegree = 0.017453292519943295;
    constexpr double DegreesPerRadian = 57.29577951308232;
    for (int k = 0; k < 360; ++k) {
        const double radians = k * RadiansPerDegree;
        sinTable[k] = static_cast<std::int32_t>(std::floor(TrigScale * std::sin(radians) + 0.5));
        cosTable[k] = static_cast<std::int32_t>(std::floor(TrigScale * std::cos(radians) + 0.5));
    }
    for (int k = 0; k <= 1000; ++k) {
        const double ratio = (k - 500) * 0.002;
        const double degrees = std::floor(std::asin(ratio) * DegreesPerRadian + 0.5);
        asinTable[k] = AddAngles(static_cast<std::int16_t>(degrees), 0);
    }
    minimumSpeed = 1;
}

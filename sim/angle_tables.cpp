// The sine, cosine and arcsine tables, worked out once before main: the only floating point the
// simulation uses.
#include <cmath>

#include "sim/fixed_point.h"

AngleTables BuildAngleTables()
{
    constexpr double RadiansPerDegree = 0.017453292519943295;
    constexpr double DegreesPerRadian = 57.29577951308232;
    AngleTables tables{};
    for (int k = 0; k < 360; ++k) {
        const double radians = k * RadiansPerDegree;
        tables.sinTable[k] =
            static_cast<std::int32_t>(std::floor(TrigScale * std::sin(radians) + 0.5));
        tables.cosTable[k] =
            static_cast<std::int32_t>(std::floor(TrigScale * std::cos(radians) + 0.5));
    }
    for (int k = 0; k <= 1000; ++k) {
        const double ratio = (k - 500) * 0.002;
        const double degrees = std::floor(std::asin(ratio) * DegreesPerRadian + 0.5);
        tables.asinTable[k] = AddAngles(static_cast<std::int16_t>(degrees), 0);
    }
    return tables;
}

const AngleTables angleTables = BuildAngleTables();

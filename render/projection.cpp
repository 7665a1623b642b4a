// The perspective projection: set up once per table in doubles, then applied to every point
// with integers only, each coefficient held as a numerator over a denominator.
#include "render/render.h"

#include "sim/fixed_point.h"
#include "sim/table_geometry.h"

#include <cmath>

namespace {

// A quarter turn to within 5e-13: its cosine is tiny but not zero, and the conversion to
// fixed point drops it.
constexpr double YawAngle = -1.5707963267944118;
constexpr double RadiansPerDegree = 0.01745329251993791;

// Coefficients are scaled so that the numerator lands near this, keeping seven digits while
// every product stays inside 64 bits.
constexpr double RatioTarget = 10000000.0;

// floor(v), kept to 32 bits.
std::int32_t FloorTo32(double v)
{
    const double f = std::floor(v);
    if (!(f >= -9.2e18 && f <= 9.2e18)) {
        return 0;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(f)));
}

// v truncated toward zero, kept to 32 bits.
std::int32_t TruncTo32(double v)
{
    return FloorTo32(std::trunc(v));
}

// 32-bit sums that wrap instead of overflowing.
std::int32_t Add32(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int16_t Low16(std::int32_t v)
{
    return static_cast<std::int16_t>(v);
}

}  // namespace

void MultiplyMatrix(double a[16], const double b[16])
{
    double copy[16];
    for (int i = 0; i < 16; ++i) {
        copy[i] = a[i];
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += copy[i * 4 + k] * b[k * 4 + j];
            }
            a[i * 4 + j] = sum;
        }
    }
}

void ConvertMatrixToFixed(const double viewMatrix[16], FixedRatio fixedMatrix[16])
{
    for (int i = 0; i < 16; ++i) {
        double v = viewMatrix[i];
        if (std::fabs(v) < 1e-8) {
            v = 0.0;
        }
        FixedRatio& f = fixedMatrix[i];
        if (std::fabs(v) >= RatioTarget) {
            f = FixedRatio{FloorTo32(v + 0.5), 1};
        } else if (v == 0.0) {
            f = FixedRatio{0, 1};
        } else {
            f.denominator = FloorTo32(RatioTarget / std::fabs(v) + 0.5);
            f.numerator = FloorTo32(f.denominator * v + 0.5);
        }
    }
}

void BuildViewMatrix(std::int32_t viewDistance, std::int16_t viewAngle, double viewMatrix[16],
                     FixedRatio fixedMatrix[16])
{
    const double a = YawAngle;
    const double b = static_cast<int>(90 - viewAngle) * RadiansPerDegree;
    const double sa = std::sin(a);
    const double ca = std::cos(a);
    const double sb = std::sin(b);
    const double cb = std::cos(b);
    const double view[16] = {
        -sa, -cb * ca, -sb * ca,
        0.0,  //
        ca,  -cb * sa, -sb * sa,
        0.0,  //
        0.0, sb,       -cb,
        0.0,  //
        0.0, 0.0,      static_cast<double>(viewDistance),
        1.0,
    };
    MultiplyMatrix(viewMatrix, view);
    ConvertMatrixToFixed(viewMatrix, fixedMatrix);
}

namespace {

void TransformPointDouble(const double viewMatrix[16], std::int32_t x, std::int32_t y,
                          std::int32_t z, double* xOut, double* yOut, double* zOut)
{
    const double* m = viewMatrix;
    *xOut = m[4] * y + m[8] * z + m[0] * x + m[12];
    *yOut = m[1] * x + m[5] * y + m[9] * z + m[13];
    *zOut = m[2] * x + m[6] * y + m[10] * z + m[14];
}

}  // namespace

void TransformPointFixed(const FixedRatio fixedMatrix[16], std::int32_t x, std::int32_t y,
                         std::int32_t z, std::int32_t* xOut, std::int32_t* yOut, std::int32_t* zOut)
{
    std::int32_t* out[3] = {xOut, yOut, zOut};
    for (int c = 0; c < 3; ++c) {
        const FixedRatio* f = fixedMatrix + c;
        std::int32_t sum = LongMulDiv(f[0].numerator, x, f[0].denominator);
        sum = Add32(sum, LongMulDiv(f[4].numerator, y, f[4].denominator));
        sum = Add32(sum, LongMulDiv(f[8].numerator, z, f[8].denominator));
        sum = Add32(sum, LongMulDiv(f[12].numerator, 1, f[12].denominator));
        *out[c] = sum;
    }
}

void FitTableToClient(GameTable* table, std::int16_t width, std::int16_t height)
{
    double x;
    double y;
    double z;
    // The far-left upper outer corner and the near-right lower one bound the picture.
    constexpr std::int32_t OuterX = TableHalfWidth + WallThickness;
    constexpr std::int32_t OuterY = TableHalfLength + WallThickness;
    TransformPointDouble(table->viewMatrix, -OuterX, OuterY, WallHeight, &x, &y, &z);
    const double bU = y / z;
    TransformPointDouble(table->viewMatrix, OuterX, -OuterY, -WallHeight, &x, &y, &z);
    const double aL = x / z;
    const double bL = y / z;

    const double across = width / (2.0 * aL);
    const double down = height / (bU - bL);
    const double s = (across < down ? across : down) * 0.98;

    const std::int16_t t1 = Low16(TruncTo32(bU * s));
    const std::int16_t t2 = Low16(TruncTo32(bL * s));
    table->centerY = Low16(t1 + Low16(t2 - t1 + height) / 2);

    if (!(s > 0.0)) {
        // A client with no area has no scale; zero marks the projection as unusable.
        table->screenRatio = FixedRatio{0, 0};
    } else if (s >= RatioTarget) {
        table->screenRatio = FixedRatio{FloorTo32(s + 0.5), 1};
    } else {
        table->screenRatio.denominator = FloorTo32(RatioTarget / s + 0.5);
        table->screenRatio.numerator = FloorTo32(table->screenRatio.denominator * s + 0.5);
    }
}

POINT ProjectPoint(GameTable* table, std::int32_t x, std::int32_t y, std::int32_t z)
{
    std::int32_t ex;
    std::int32_t ey;
    std::int32_t ez;
    TransformPointFixed(table->fixedMatrix, x, y, z, &ex, &ey, &ez);
    const FixedRatio& s = table->screenRatio;
    const std::int32_t qx = LongProductRatio(ex, s.numerator, ez, s.denominator);
    const std::int32_t qy = LongProductRatio(ey, s.numerator, ez, s.denominator);
    const std::int16_t sx = Low16(table->centerX + Low16(qx));
    const std::int16_t sy = Low16(table->centerY - Low16(qy));
    return POINT{sx, sy};
}

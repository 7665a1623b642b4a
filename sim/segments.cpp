// Segment crossings and sweep boxes: the geometry under walls, paddles and probes.
#include <algorithm>
#include <utility>

#include "sim/fixed_point.h"
#include "sim/physics.h"

namespace {

TablePoint EndPoint(const Segment& s)
{
    return {s.x + ScaledCos(s.angle, s.length), s.y + ScaledSin(s.angle, s.length)};
}

bool Between(std::int32_t v, std::int32_t a, std::int32_t b)
{
    return std::min(a, b) <= v && v <= std::max(a, b);
}

}  // namespace

bool IntersectSegments(const Segment& a, TablePoint* point, const Segment& b)
{
    TablePoint a0{a.x, a.y};
    TablePoint a1 = EndPoint(a);
    TablePoint b0{b.x, b.y};
    TablePoint b1 = EndPoint(b);
    if (a1.y < a0.y) {
        std::swap(a0, a1);
    }
    if (b1.y < b0.y) {
        std::swap(b0, b1);
    }
    std::int32_t dax = a1.x - a0.x;
    std::int32_t day = a1.y - a0.y;
    std::int32_t dbx = b1.x - b0.x;
    std::int32_t dby = b1.y - b0.y;
    TablePoint p;
    if (day == 0) {
        if (dby == 0 || a0.y < b0.y || a0.y > b1.y) {
            return false;
        }
        p = {b0.x + LongMulDiv(dbx, a0.y - b0.y, dby), a0.y};
        if (!Between(p.x, a0.x, a1.x)) {
            return false;
        }
    } else if (dby == 0) {
        if (b0.y < a0.y || b0.y > a1.y) {
            return false;
        }
        p = {a0.x + LongMulDiv(dax, b0.y - a0.y, day), b0.y};
        if (!Between(p.x, b0.x, b1.x)) {
            return false;
        }
    } else {
        if (a1.x < a0.x) {
            std::swap(a0, a1);
        }
        if (b1.x < b0.x) {
            std::swap(b0, b1);
        }
        dax = a1.x - a0.x;
        day = a1.y - a0.y;
        dbx = b1.x - b0.x;
        dby = b1.y - b0.y;
        if (dax == 0) {
            if (dbx == 0 || a0.x < b0.x || a0.x > b1.x) {
                return false;
            }
            p = {a0.x, b0.y + LongMulDiv(dby, a0.x - b0.x, dbx)};
            if (!Between(p.y, a0.y, a1.y)) {
                return false;
            }
        } else if (dbx == 0) {
            if (b0.x < a0.x || b0.x > a1.x) {
                return false;
            }
            p = {b0.x, a0.y + LongMulDiv(day, b0.x - a0.x, dax)};
            if (!Between(p.y, b0.y, b1.y)) {
                return false;
            }
        } else {
            // Both lines as y = c + slope * x, the slopes over a common denominator.
            const std::int32_t ca = a1.y - LongMulDiv(day, a1.x, dax);
            const std::int32_t cb = b1.y - LongMulDiv(dby, b1.x, dbx);
            std::int32_t denominator = dax;
            if (dbx < dax) {
                dby = LongMulDiv(dby, dax, dbx);
            } else if (dbx > dax) {
                day = LongMulDiv(day, dbx, dax);
                denominator = dbx;
            }
            if (day == dby) {
                return false;
            }
            const std::int32_t x = LongMulDiv(cb - ca, denominator, day - dby);
            if (x < a0.x || x > a1.x || x < b0.x || x > b1.x) {
                return false;
            }
            p = {x, a0.y + LongMulDiv(day, x - a0.x, denominator)};
        }
    }
    *point = p;
    return true;
}

void GetMotionBox(const Segment& motion, std::int32_t margin, SweepBox* box)
{
    const TablePoint end = EndPoint(motion);
    GetMoveBox(box, motion.x, motion.y, end.x, end.y, margin);
}

void GetMoveBox(SweepBox* box, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                std::int32_t margin)
{
    box->minX = std::min(x1, x2) - margin;
    box->minY = std::min(y1, y2) - margin;
    box->maxX = std::max(x1, x2) + margin;
    box->maxY = std::max(y1, y2) + margin;
}

bool BoxesOverlap(const SweepBox& a, const SweepBox& b)
{
    return !(a.maxX < b.minX || b.maxX < a.minX || b.minY > a.maxY || a.minY > b.maxY);
}

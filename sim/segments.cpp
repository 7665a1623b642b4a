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

// Where a level segment h crosses the segment o, o's ends ordered by y.
bool CrossLevel(TablePoint h0, TablePoint h1, TablePoint o0, TablePoint o1, TablePoint* p)
{
    if (o1.y == o0.y || h0.y < o0.y || h0.y > o1.y) {
        return false;
    }
    *p = {o0.x + LongMulDiv(o1.x - o0.x, h0.y - o0.y, o1.y - o0.y), h0.y};
    return Between(p->x, h0.x, h1.x);
}

// Where an upright segment v crosses the segment o, o's ends ordered by x.
bool CrossUpright(TablePoint v0, TablePoint v1, TablePoint o0, TablePoint o1, TablePoint* p)
{
    if (o1.x == o0.x || v0.x < o0.x || v0.x > o1.x) {
        return false;
    }
    *p = {v0.x, o0.y + LongMulDiv(o1.y - o0.y, v0.x - o0.x, o1.x - o0.x)};
    return Between(p->y, v0.y, v1.y);
}

// Two sloped segments, each with its ends ordered by x: both lines as y = c + slope * x, the
// slopes over a common denominator.
bool CrossSloped(TablePoint a0, TablePoint a1, TablePoint b0, TablePoint b1, TablePoint* p)
{
    const std::int32_t dax = a1.x - a0.x;
    std::int32_t day = a1.y - a0.y;
    const std::int32_t dbx = b1.x - b0.x;
    std::int32_t dby = b1.y - b0.y;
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
    *p = {x, a0.y + LongMulDiv(day, x - a0.x, denominator)};
    return true;
}

// Level segments first, with the ends ordered by y; then, with the ends ordered by x, upright
// ones and last the general case.
bool FindCrossing(TablePoint a0, TablePoint a1, TablePoint b0, TablePoint b1, TablePoint* p)
{
    if (a1.y < a0.y) {
        std::swap(a0, a1);
    }
    if (b1.y < b0.y) {
        std::swap(b0, b1);
    }
    if (a1.y == a0.y) {
        return CrossLevel(a0, a1, b0, b1, p);
    }
    if (b1.y == b0.y) {
        return CrossLevel(b0, b1, a0, a1, p);
    }
    if (a1.x < a0.x) {
        std::swap(a0, a1);
    }
    if (b1.x < b0.x) {
        std::swap(b0, b1);
    }
    if (a1.x == a0.x) {
        return CrossUpright(a0, a1, b0, b1, p);
    }
    if (b1.x == b0.x) {
        return CrossUpright(b0, b1, a0, a1, p);
    }
    return CrossSloped(a0, a1, b0, b1, p);
}

}  // namespace

bool IntersectSegments(const Segment& a, TablePoint* point, const Segment& b)
{
    // The point is written only when the segments cross.
    TablePoint p{};
    if (!FindCrossing({a.x, a.y}, EndPoint(a), {b.x, b.y}, EndPoint(b), &p)) {
        return false;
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

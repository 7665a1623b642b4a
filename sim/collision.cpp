// Puck-paddle collision: swept rim probes, the rebound, the push-out and the paddle's motion.
#include "sim/collision.h"

#include "sim/fixed_point.h"
#include "sim/physics.h"
#include "sim/table_geometry.h"

namespace {

int Sign(std::int32_t v)
{
    return v >= 0 ? 1 : -1;
}

// The growth of the motion's length in this sub-step counts n times in the per-tick travel.
void AddToTravel(std::int32_t* travel, std::int32_t growth, std::int16_t subSteps)
{
    *travel = static_cast<std::int32_t>(std::int64_t{*travel} + std::int64_t{growth} * subSteps);
}

}  // namespace

bool StrikePuck(Segment* motion, Body* paddle, std::int32_t px, std::int32_t py,
                std::uint32_t moveLength, std::int16_t moveAngle, std::int16_t subSteps,
                std::int32_t* travel)
{
    std::int16_t impact = 0;
    std::int16_t rim = 0;
    std::int32_t distance = 0;
    if (!SweepPuckAgainstPaddle(*motion, &impact, &rim, &distance, PaddleRadius, py, px,
                                PuckRadius)) {
        return false;
    }
    // A negative distance (the puck already overlapped) moves it back to the touching point.
    motion->length -= distance;
    motion->x += ScaledCos(motion->angle, distance);
    motion->y += ScaledSin(motion->angle, distance);
    motion->angle = AddAngles(static_cast<std::int16_t>(2 * (impact + 90)), motion->angle);
    *travel -= *travel / 12;
    if (moveLength != 0) {
        // The paddle passes on one sub-step of its move, all of it to the front of the puck,
        // none to its side.
        const std::int32_t before = motion->length;
        const auto share =
            static_cast<std::int32_t>(moveLength / static_cast<std::uint32_t>(subSteps));
        AddMotion(motion, {0, 0, ScaledCos(rim, share), moveAngle});
        AddToTravel(travel, motion->length - before, subSteps);
    }
    paddle->hitPuck = true;
    return true;
}

bool PushPuckOut(Segment* motion, Body* paddle, std::int32_t px, std::int32_t py,
                 std::uint32_t moveLength, std::int16_t subSteps, std::int32_t* travel)
{
    std::uint32_t distance = 0;
    const std::int16_t away = VectorAngle(motion->x - px, motion->y - py, &distance);
    if (distance >= static_cast<std::uint32_t>(ContactDistance)) {
        return false;
    }
    const std::int32_t depth = PushOutDistance - static_cast<std::int32_t>(distance);
    motion->x += ScaledCos(away, depth);
    motion->y += ScaledSin(away, depth);
    // A still paddle only separates; a moving one gives the depth it went in as motion.
    if (moveLength > 0) {
        const std::int32_t before = motion->length;
        AddMotion(motion, {0, 0, depth, away});
        AddToTravel(travel, motion->length - before, subSteps);
    }
    paddle->hitPuck = true;
    return true;
}

bool SweepPuckAgainstPaddle(const Segment& motion, std::int16_t* impactAngle,
                            std::int16_t* rimAngle, std::int32_t* travel, std::int32_t paddleRadius,
                            std::int32_t paddleY, std::int32_t paddleX, std::int32_t puckRadius)
{
    // The thirteen probes cost three roots each: skip them when the paddle is out of reach.
    const std::int64_t reach = std::int64_t{motion.length} + paddleRadius + puckRadius;
    if (reach < LongHypot(paddleX - motion.x, paddleY - motion.y)) {
        return false;
    }
    std::int32_t best = NoContact;
    std::int16_t bestImpact = 0;
    std::int16_t bestRim = 0;
    for (std::int16_t j = -90; j <= 90; j += 15) {
        const std::int16_t b = AddAngles(motion.angle, j);
        const Segment probe{motion.x + ScaledCos(b, puckRadius),
                            motion.y + ScaledSin(b, puckRadius), motion.length, motion.angle};
        std::int16_t impact = 0;
        std::int32_t t = 0;
        if (SweepPointAgainstCircle(probe, &impact, &t, paddleRadius, paddleY, paddleX) &&
            t < best) {
            best = t;
            bestImpact = impact;
            bestRim = j;
        }
    }
    if (best >= NoContact) {
        return false;
    }
    if (impactAngle != nullptr) {
        *impactAngle = bestImpact;
    }
    if (rimAngle != nullptr) {
        *rimAngle = bestRim;
    }
    if (travel != nullptr) {
        *travel = best;
    }
    return true;
}

bool SweepPointAgainstCircle(const Segment& path, std::int16_t* impactAngle, std::int32_t* travel,
                             std::int32_t radius, std::int32_t centreY, std::int32_t centreX)
{
    // The diameter across the path, from its right-hand side to its left.
    const std::int16_t q = AddAngles(path.angle, 90);
    const Segment diameter{centreX - ScaledCos(q, radius), centreY - ScaledSin(q, radius),
                           2 * radius, q};
    Segment longer = path;
    longer.length += ProbeLengthening;
    TablePoint crossing;
    if (!IntersectSegments(longer, &crossing, diameter)) {
        return false;
    }
    const std::uint32_t offCentre = LongHypot(crossing.x - centreX, crossing.y - centreY);
    const std::uint32_t toDiameter = LongHypot(crossing.x - path.x, crossing.y - path.y);
    // At a grazing contact the half chord comes out as 2^32 - 2: read as -2.
    const auto halfChord =
        static_cast<std::int32_t>(LongSqrtDiff(radius, static_cast<std::int32_t>(offCentre)));
    const std::int32_t t = static_cast<std::int32_t>(toDiameter) - halfChord;
    if (t > path.length) {
        return false;
    }
    std::int16_t impact = AsinOfRatio(static_cast<std::int32_t>(offCentre), radius);
    if (Sign(diameter.x - crossing.x) != Sign(crossing.x - centreX) ||
        Sign(diameter.y - crossing.y) != Sign(crossing.y - centreY)) {
        impact = static_cast<std::int16_t>(-impact);
    }
    *impactAngle = impact;
    *travel = t;
    return true;
}

void AddMotion(Segment* a, const Segment& b)
{
    const std::int32_t vx = ScaledCos(a->angle, a->length) + ScaledCos(b.angle, b.length);
    const std::int32_t vy = ScaledSin(a->angle, a->length) + ScaledSin(b.angle, b.length);
    std::uint32_t length = 0;
    a->angle = VectorAngle(vx, vy, &length);
    a->length = static_cast<std::int32_t>(length);
}

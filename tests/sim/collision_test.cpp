// Puck-paddle collision: swept rim probes, rebound angles, push-out and the paddle's motion.
#include "sim/collision.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "sim/fixed_point.h"
#include "tests/support/sim_printers.h"

namespace {

// A still paddle struck by the puck: where the contact is, which probe found it, and the motion
// that leaves it.
TEST(CollisionTest, StrikeByStillPaddle)
{
    // distance is the puck's travel up to the contact, impact the signed angle at which the paddle
    // is met, and rim the touching probe's offset from the heading. The rebound heading is the old
    // one + 180 + 2 * impact: 90 + 180 + 12 = 282 for impact 6, and 90 + 180 + 124 = 394, wrapped
    // to 34, for impact 62. The rest of the length carries on from the contact: 1,000,000 -
    // 440,471 = 559,529.
    struct Case {
        const char* name;
        Segment motion;
        std::int32_t paddleX, paddleY;
        std::int32_t distance;
        std::int16_t impact, rim;
        Segment after;
    };
    // clang-format off
    const Case cases[] = {
        {"head-on", {0, 0, 1000000, 90}, 0, 1000000, 430000, 0, 0, {0, 430000, 570000, 270}},
        {"off-centre right", {100000, 0, 1000000, 90}, 0, 1000000, 440471, 6, 15, {100000, 440471, 559529, 282}},
        {"off-centre left", {-100000, 0, 1000000, 90}, 0, 1000000, 440471, -6, -15, {-100000, 440471, 559529, 258}},
        {"300,000 right", {300000, 0, 1000000, 90}, 0, 1000000, 515585, 33, 30, {300000, 515585, 484415, 336}},
        {"500,000 right", {500000, 0, 1000000, 90}, 0, 1000000, 726570, 62, 60, {500000, 726570, 273430, 34}},
        {"grazing, 560,000 right", {560000, 0, 1000000, 90}, 0, 1000000, 904534, 84, 75, {560000, 904534, 95466, 78}},
        {"diagonal", {-500000, -500000, 1500000, 45}, 0, 0, 137106, 0, 0, {-403051, -403051, 1362894, 225}},
        {"already overlapping: moved back", {0, 600000, 100000, 90}, 0, 1000000, -170000, 0, 0, {0, 430000, 270000, 270}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Start values that no case expects, so an output left unwritten shows up.
        std::int16_t impact = -999;
        std::int16_t rim = -999;
        std::int32_t distance = -999;
        // The sweep takes the paddle's y before its x, while StrikePuck below takes x first. Both
        // are 32-bit integers, so a swap would compile without a word.
        ASSERT_TRUE(SweepPuckAgainstPaddle(c.motion, &impact, &rim, &distance, PaddleRadius,
                                           c.paddleY, c.paddleX, PuckRadius))
            << c.name;
        EXPECT_EQ(distance, c.distance) << c.name;
        EXPECT_EQ(impact, c.impact) << c.name;
        EXPECT_EQ(rim, c.rim) << c.name;

        // StrikePuck rewrites the segment in place, so it works on a copy. With a negative
        // distance the start moves back and the length grows: from y 600,000 to 430,000, and from
        // 100,000 to 270,000.
        Segment m = c.motion;
        Body paddle{};
        std::int32_t travel = 120000;
        ASSERT_TRUE(StrikePuck(&m, &paddle, c.paddleX, c.paddleY, 0, 0, 1, &travel)) << c.name;
        EXPECT_EQ(m, c.after) << c.name;
        EXPECT_EQ(travel, 110000) << c.name << ": a strike costs 1/12 of the travel";
        EXPECT_EQ(paddle.hitPuck, 1) << c.name;
    }
}

TEST(CollisionTest, NoContact)
{
    struct Case {
        const char* name;
        Segment motion;
        std::int32_t paddleX, paddleY;
    };
    // The radii add up to 570,000, so a path 600,000 to the side misses where the grazing one at
    // 560,000 above still hits. In the last case the puck starts 600,000 away, just clear of the
    // paddle, and its heading decides.
    const Case cases[] = {
        {"passes 600,000 right of the centre", {600000, 0, 1000000, 90}, 0, 1000000},
        {"out of reach: 400,000 + 570,000 < 1,000,000", {0, 0, 400000, 90}, 0, 1000000},
        {"moving away", {0, 0, 1000000, 270}, 0, 600000},
    };
    for (const Case& c : cases) {
        std::int16_t impact = -999;
        // Outputs the caller does not need may be null.
        EXPECT_FALSE(SweepPuckAgainstPaddle(c.motion, &impact, nullptr, nullptr, PaddleRadius,
                                            c.paddleY, c.paddleX, PuckRadius))
            << c.name;
        EXPECT_EQ(impact, -999) << c.name << ": outputs are written only on a contact";
        Segment m = c.motion;
        Body paddle{};
        std::int32_t travel = 1000;
        EXPECT_FALSE(StrikePuck(&m, &paddle, c.paddleX, c.paddleY, 0, 0, 1, &travel)) << c.name;
        EXPECT_EQ(m, c.motion) << c.name;
        EXPECT_EQ(travel, 1000) << c.name;
        EXPECT_EQ(paddle.hitPuck, 0) << c.name;
    }
}

TEST(CollisionTest, EqualTravelKeepsTheEarlierProbe)
{
    // Probes -30 and -15 reach the paddle after the same travel here.
    const Segment motion{-1000000, 216672, 2000000, 0};
    std::int32_t travels[2];
    const std::int16_t probes[2] = {-30, -15};
    // Builds each probe by hand: a point on the puck's rim at heading plus offset, moving along
    // the puck's own path. AddAngles turns -30 into 330. Probe -30 starts further back but meets a
    // longer half chord, so both travels come to about 476,905.
    for (int i = 0; i < 2; ++i) {
        const std::int16_t b = AddAngles(motion.angle, probes[i]);
        const Segment probe{motion.x + ScaledCos(b, PuckRadius),
                            motion.y + ScaledSin(b, PuckRadius), motion.length, motion.angle};
        std::int16_t impact = 0;
        ASSERT_TRUE(SweepPointAgainstCircle(probe, &impact, &travels[i], PaddleRadius, 0, 0));
    }
    // Without this tie the checks below would say nothing about which probe is preferred.
    ASSERT_EQ(travels[0], travels[1]);

    std::int16_t rim = 0;
    std::int32_t distance = 0;
    ASSERT_TRUE(
        SweepPuckAgainstPaddle(motion, nullptr, &rim, &distance, PaddleRadius, 0, 0, PuckRadius));
    EXPECT_EQ(rim, -30);
    EXPECT_EQ(distance, travels[0]);
}

TEST(CollisionTest, ImpactAngleSign)
{
    // The sign tells the side on which the path passes the centre, seen along the heading:
    // positive to the right, which is +x when moving +y but -y when moving +x. An offset of
    // 100,000 on the radius of 320,000 gives asin 0.3125, about 18 degrees, and a half chord of
    // 303,973, so the travel is 1,000,000 - 303,973 = 696,027.
    struct Case {
        const char* name;
        Segment path;
        std::int32_t centreX, centreY;
        std::int16_t impact;
        std::int32_t travel;
    };
    const Case cases[] = {
        {"through the centre", {0, 0, 1000000, 90}, 0, 1000000, 0, 680000},
        {"right of the centre, moving +y", {100000, 0, 1000000, 90}, 0, 1000000, 18, 696027},
        {"left of the centre, moving +y", {-100000, 0, 1000000, 90}, 0, 1000000, -18, 696027},
        {"left of the centre, moving +x", {0, 100000, 1000000, 0}, 1000000, 0, -18, 696027},
        {"right of the centre, moving +x", {0, -100000, 1000000, 0}, 1000000, 0, 18, 696027},
        {"starts inside: negative travel", {0, 900000, 1000000, 90}, 0, 1000000, 0, -220000},
    };
    for (const Case& c : cases) {
        std::int16_t impact = -999;
        std::int32_t travel = -999;
        ASSERT_TRUE(
            SweepPointAgainstCircle(c.path, &impact, &travel, PaddleRadius, c.centreY, c.centreX))
            << c.name;
        EXPECT_EQ(impact, c.impact) << c.name;
        EXPECT_EQ(travel, c.travel) << c.name;
    }
    std::int16_t impact = 0;
    std::int32_t travel = 0;
    // The near edge of the circle is at 680,000, past the end of the path at 600,000.
    EXPECT_FALSE(
        SweepPointAgainstCircle({0, 0, 600000, 90}, &impact, &travel, PaddleRadius, 1000000, 0))
        << "the circle lies beyond the unlengthened path";
}

TEST(CollisionTest, MovingPaddlePassesOnItsMotion)
{
    // Head-on, the paddle coming down 250,000 over two sub-steps: one sub-step of its move,
    // all of it, joins the rebound.
    Segment m{0, 0, 1000000, 90};
    Body paddle{};
    std::int32_t travel = 120000;
    ASSERT_TRUE(StrikePuck(&m, &paddle, 0, 1000000, 250000, 270, 2, &travel));
    // One sub-step of the move is 250,000 / 2 = 125,000, and the rebound alone leaves 570,000,
    // hence 695,000.
    EXPECT_EQ(m, (Segment{0, 430000, 695000, 270}));
    // The length gained belongs to one sub-step, so the travel grows by that gain times the number
    // of sub-steps.
    EXPECT_EQ(travel, 110000 + 125000 * 2);

    // Struck 60 degrees round the rim, the puck takes cos 60 of the paddle's move.
    m = {500000, 0, 1000000, 90};
    travel = 120000;
    ASSERT_TRUE(StrikePuck(&m, &paddle, 0, 1000000, 200000, 90, 1, &travel));
    // The result for a still paddle, from the 500,000 right case above, before the paddle's share
    // of 200,000 * cos 60 = 100,000 is added.
    Segment expected{500000, 726570, 273430, 34};
    const std::int32_t before = expected.length;
    AddMotion(&expected, {0, 0, 100000, 90});
    EXPECT_EQ(m, expected);
    EXPECT_EQ(travel, 110000 + (expected.length - before));
}

TEST(CollisionTest, PushOut)
{
    // The puck is set 570,002 from the paddle's centre, 2 more than the radii add up to. At
    // 566,667 it moves by 3,335, and if the paddle is moving that same 3,335 also joins the puck's
    // motion, with the travel growing by the added length times subSteps. With moveLength 0 only
    // the position changes. When the centres coincide there is no direction between them, and +x
    // is used.
    struct Case {
        const char* name;
        Segment motion;
        std::int32_t paddleX, paddleY;
        std::uint32_t moveLength;
        std::int16_t subSteps;
        Segment after;
        std::int32_t travel;
    };
    // clang-format off
    const Case cases[] = {
        {"still paddle 500,000 away: only separates", {0, 500000, 0, 33}, 0, 0, 0, 1, {0, 570002, 0, 33}, 1000},
        {"still paddle at the very centre: pushed toward +x", {7, 9, 0, 90}, 7, 9, 0, 1, {570009, 9, 0, 90}, 1000},
        {"moving paddle 566,667 away: depth becomes motion", {0, 0, 0, 0}, 0, -566667, 400000, 3, {0, 3335, 3335, 90}, 1000 + 3335 * 3},
        {"moving paddle, puck already moving", {0, 0, 5000, 0}, 0, -566667, 400000, 3, {0, 3335, 6010, 34}, 1000 + (6010 - 5000) * 3},
    };
    // clang-format on
    for (const Case& c : cases) {
        Segment m = c.motion;
        Body paddle{};
        std::int32_t travel = 1000;
        ASSERT_TRUE(
            PushPuckOut(&m, &paddle, c.paddleX, c.paddleY, c.moveLength, c.subSteps, &travel))
            << c.name;
        EXPECT_EQ(m, c.after) << c.name;
        EXPECT_EQ(travel, c.travel) << c.name;
        EXPECT_EQ(paddle.hitPuck, 1) << c.name;
    }

    // At exactly 570,000 the puck stays where it is and the paddle gets no mark.
    Segment m{0, 570000, 0, 0};
    Body paddle{};
    std::int32_t travel = 1000;
    EXPECT_FALSE(PushPuckOut(&m, &paddle, 0, 0, 100000, 1, &travel))
        << "touching is not overlapping";
    EXPECT_EQ(m, (Segment{0, 570000, 0, 0}));
    EXPECT_EQ(paddle.hitPuck, 0);
}

TEST(CollisionTest, AddMotion)
{
    // The sum keeps the start point of a. Motions that cancel give length 0 and angle 0, and 3,000
    // with 4,000 at right angles gives 5,000 at 53 degrees, the whole degree nearest 53.13.
    struct Case {
        const char* name;
        Segment a, b, sum;
    };
    const Case cases[] = {
        {"same direction", {5, 6, 1000, 90}, {0, 0, 500, 90}, {5, 6, 1500, 90}},
        {"opposite, cancelling", {5, 6, 1000, 0}, {0, 0, 1000, 180}, {5, 6, 0, 0}},
        {"at right angles", {0, 0, 3000, 0}, {0, 0, 4000, 90}, {0, 0, 5000, 53}},
    };
    for (const Case& c : cases) {
        Segment a = c.a;
        AddMotion(&a, c.b);
        EXPECT_EQ(a, c.sum) << c.name;
    }
}

}  // namespace

// The physics step: free motion, wall rebounds, goals, sub-steps, the speed limit, position
// repair, redraw marks and sounds; and the segment geometry under it.
#include "sim/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

#include "sim/fixed_point.h"
#include "sim/match.h"
#include "sim/sound_events.h"
#include "tests/sim/table_outline.h"
#include "tests/support/sim_printers.h"

namespace {

void Place(Body* b, std::int32_t x, std::int32_t y)
{
    b->x = b->nextX = x;
    b->y = b->nextY = y;
}

void Serve(Body* puck, std::int32_t x, std::int32_t y, std::int16_t angle, std::int32_t speed)
{
    Place(puck, x, y);
    puck->angle = angle;
    puck->speed = speed;
}

// Both paddles still and far from the puck unless a test moves them; 10 ms ticks.
Match StartingTable()
{
    Match table{};
    table.tickElapsedMs = 10;
    Place(&table.playerPaddle, -2000000, -PaddleBackY);
    Place(&table.computerPaddle, -2000000, PaddleBackY);
    return table;
}

class PhysicsTest : public ::testing::Test {
protected:
    // A case of a table starts from a fresh table.
    void Restart() { table = StartingTable(); }
    void Step() { StepPhysics(&table, &table.puck, &played); }

    Match table = StartingTable();
    SoundEvents played;  // what the last step reported
};

// One step from a served puck, the paddles far away: free motion, and rebounds that cost a
// twelfth of the travel each and sound once per sub-step.
TEST_F(PhysicsTest, OneStepOfAServedPuck)
{
    struct Case {
        const char* name;
        std::int32_t x, y;
        std::int16_t angle;
        std::int32_t speed;
        std::int32_t wantX, wantY;
        std::int16_t wantAngle;
        std::int32_t wantSpeed;
        SoundEvents sounds;
    };
    const SoundEvents none;
    const SoundEvents wall{SoundEffect::WallHit};
    // clang-format off
    const Case cases[] = {
        {"free motion keeps its speed", 0, 0, 90, 10000,                  0, 100000, 90, 10000, none},
        // 100,000 less 8,333 is 91,667 over 10 ms.
        {"side wall rebound costs a twelfth", 2200000, 0, 0, 10000,       2200000, 0, 180, 9166, wall},
        // The side wall comes first in the table's order though the end wall is nearer; the puck
        // is then beyond the end wall, put back 1,000 inside it, and rebounds from it:
        // 200,000 -> 183,334 -> 168,057, and one sound.
        {"two rebounds in one sub-step", 2150000, 4700000, 45, 20000,     2208579, 4709579, 225, 16805, wall},
    };
    // clang-format on
    for (const Case& c : cases) {
        Restart();
        Serve(&table.puck, c.x, c.y, c.angle, c.speed);
        Step();
        EXPECT_EQ(table.puck.nextX, c.wantX) << c.name;
        EXPECT_EQ(table.puck.nextY, c.wantY) << c.name;
        EXPECT_EQ(table.puck.angle, c.wantAngle) << c.name;
        EXPECT_EQ(table.puck.speed, c.wantSpeed) << c.name;
        EXPECT_EQ(played, c.sounds) << c.name;
        EXPECT_EQ(table.puck.x, c.x) << c.name << ": the start is left for the drawing step";
        EXPECT_EQ(table.puck.y, c.y) << c.name;
        EXPECT_EQ(table.puck.redraw + table.playerPaddle.redraw + table.computerPaddle.redraw, 0)
            << c.name;
    }
}

TEST_F(PhysicsTest, GoalLineThenOutOfPlay)
{
    struct Case {
        const char* name;
        std::int32_t y;
        std::int16_t angle, reboundAngle, goal;
    };
    const Case cases[] = {
        {"computer's goal", 5400000, 90, 270, 2},
        {"player's goal", -5400000, 270, 90, 1},
    };
    for (const Case& c : cases) {
        Restart();
        Serve(&table.puck, 0, c.y, c.angle, 20000);
        Step();
        EXPECT_EQ(table.puck.goal, c.goal) << c.name;
        EXPECT_EQ(table.puck.nextX, 0) << c.name;
        EXPECT_EQ(table.puck.nextY, c.y) << c.name << ": rebounds from the goal line";
        EXPECT_EQ(table.puck.angle, c.reboundAngle) << c.name;
        EXPECT_EQ(table.puck.speed, 20000) << c.name << ": the goal line takes no speed";
        EXPECT_EQ(played, std::vector<SoundEffect>{SoundEffect::PuckGoal}) << c.name;

        Body before = table.puck;
        table.puck.x = table.puck.nextX;
        table.puck.y = table.puck.nextY;
        before = table.puck;
        Step();
        EXPECT_EQ(table.puck.speed, -c.goal) << c.name;
        EXPECT_EQ(table.puck.nextY, 0) << c.name;
        before.speed = -c.goal;
        before.nextY = 0;
        EXPECT_EQ(table.puck, before) << c.name << ": nothing else changes";
    }
}

TEST_F(PhysicsTest, GoalInnerSideOnlyTurnsThePuck)
{
    Serve(&table.puck, 400000, 5200000, 0, 20000);
    Step();
    EXPECT_EQ(table.puck.nextX, 400000);
    EXPECT_EQ(table.puck.nextY, 5200000);
    EXPECT_EQ(table.puck.angle, 180);
    EXPECT_EQ(table.puck.speed, 20000);
    EXPECT_EQ(table.puck.goal, 0);
    EXPECT_TRUE(played.empty());
}

TEST_F(PhysicsTest, NothingChangesWhileMatchStateIsSetOrPuckOutOfPlay)
{
    struct Case {
        const char* name;
        std::int16_t matchState;
        std::int32_t speed;
    };
    const Case cases[] = {{"match state set", 1, 10000}, {"puck out of play", 0, -1}};
    for (const Case& c : cases) {
        Restart();
        Serve(&table.puck, 2200000, 0, 0, c.speed);
        table.matchState = static_cast<MatchState>(c.matchState);
        table.playerPaddle.nextY += 300000;
        const Match before = table;
        Step();
        EXPECT_EQ(table, before) << c.name;
        EXPECT_TRUE(played.empty()) << c.name;
    }
}

TEST_F(PhysicsTest, RestingPuckAndStillPaddlesChangeNothing)
{
    Serve(&table.puck, 0, -3000000, 0, 0);
    Place(&table.playerPaddle, 0, -3500000);  // overlapping the puck
    const Match before = table;
    Step();
    EXPECT_EQ(table, before);
}

TEST_F(PhysicsTest, SubStepCount)
{
    // The paddle comes up at a resting puck that lies 569,000 from where the paddle stands in
    // the last sub-step, start + (n - 1) * move / n. The 1,002 it pushes the puck becomes
    // 1,002 * n of per-tick travel, so the speed tells n.
    struct Case {
        const char* name;
        std::int32_t move;
        int subSteps;
    };
    const Case cases[] = {
        {"400,000: three", 400000, 3},
        {"200,000: 1 raised to two", 200000, 2},
        {"125,000: one", 125000, 1},
    };
    for (const Case& c : cases) {
        Restart();
        const std::int32_t lastStand = -3000000 + (c.subSteps - 1) * (c.move / c.subSteps);
        Serve(&table.puck, 0, lastStand + 569000, 0, 0);
        Place(&table.playerPaddle, 0, -3000000);
        table.playerPaddle.nextY = -3000000 + c.move;
        Step();
        EXPECT_EQ(table.puck.speed, 1002 * c.subSteps / 10) << c.name;
        EXPECT_EQ(table.puck.angle, 90) << c.name;
        EXPECT_EQ(table.puck.nextY, lastStand + 569000 + 2 * 1002) << c.name;
        EXPECT_EQ(table.playerPaddle.hitPuck, 1) << c.name;
        EXPECT_EQ(played, std::vector<SoundEffect>{SoundEffect::PaddleHit}) << c.name;
    }
}

TEST_F(PhysicsTest, PaddleAwayFromThePuckTakesNoSubSteps)
{
    // The paddle's sweep box misses the puck's: the resting puck is left alone.
    Serve(&table.puck, 0, 0, 0, 0);
    table.playerPaddle.nextX = -1000000;
    const Match before = table;
    Step();
    EXPECT_EQ(table, before);
}

TEST_F(PhysicsTest, SpeedIsCappedAfterAPush)
{
    // The paddle ends its last sub-step 300,000 from the resting puck's centre.
    Serve(&table.puck, 0, -3000000 + 266666 + 300000, 0, 0);
    Place(&table.playerPaddle, 0, -3000000);
    table.playerPaddle.nextY = -3000000 + 400000;
    Step();
    EXPECT_EQ(table.puck.speed, MaxPuckSpeed);
    EXPECT_EQ(table.puck.angle, 90);
}

TEST_F(PhysicsTest, PositionRepairTakesAWholePass)
{
    Serve(&table.puck, -2300000, 0, 90, 1000);
    Step();
    EXPECT_EQ(table.puck.nextX, -2249000);
    EXPECT_EQ(table.puck.nextY, 10000);
    EXPECT_EQ(table.puck.speed, 1000);
    EXPECT_TRUE(played.empty());
}

TEST_F(PhysicsTest, RedrawMarksForStillPaddlesNearThePuck)
{
    Serve(&table.puck, 0, -3000000, 0, 1);
    Place(&table.playerPaddle, 0, -3700000);
    Step();
    EXPECT_EQ(table.puck.nextX, 10);
    EXPECT_EQ(table.puck.nextY, -3000000);
    EXPECT_EQ(table.playerPaddle.redraw, 1) << "700,000 <= 806,101";
    EXPECT_EQ(table.puck.redraw, 0) << "the puck still moves";
    EXPECT_EQ(table.computerPaddle.redraw, 0);

    struct Case {
        const char* name;
        std::int32_t paddleY;
        std::int16_t redraw;
    };
    EXPECT_EQ(overlapDistance, 806101) << "(250,000 + 320,000) * sqrt 2";
    const Case cases[] = {{"at the overlap distance", -overlapDistance, 1},
                          {"just beyond it", -overlapDistance - 1, 0}};
    for (const Case& c : cases) {
        // A resting puck is stepped only because the computer's paddle moves near it.
        Restart();
        Serve(&table.puck, 0, 0, 0, 0);
        Place(&table.playerPaddle, 0, c.paddleY);
        Place(&table.computerPaddle, 0, 570000);
        table.computerPaddle.nextX = 100000;
        Step();
        EXPECT_EQ(table.playerPaddle.redraw, c.redraw) << c.name;
        EXPECT_EQ(table.puck.redraw, c.redraw) << c.name << ": a resting puck is drawn again too";
        EXPECT_EQ(table.computerPaddle.redraw, 0) << c.name << ": a moving paddle is drawn anyway";
        EXPECT_EQ(table.puck.speed, 0) << c.name;
    }
}

TEST_F(PhysicsTest, PaddleStrikeInsideTheStep)
{
    // The computer's paddle stands in the puck's way; the player's paddle is tried first.
    Serve(&table.puck, 0, 0, 90, 100000);
    Place(&table.computerPaddle, 0, 1000000);
    table.tickElapsedMs = 10;
    Step();
    EXPECT_EQ(table.computerPaddle.hitPuck, 1);
    EXPECT_EQ(table.playerPaddle.hitPuck, 0);
    EXPECT_EQ(table.puck.angle, 270);
    EXPECT_EQ(table.puck.speed, 25000) << "1,000,000 - 83,333 over 10 ms, capped";
    EXPECT_EQ(table.puck.nextY, 430000 - 570000);
    EXPECT_EQ(played, std::vector<SoundEffect>{SoundEffect::PaddleHit});
}

TEST_F(PhysicsTest, RepairPutsARestingPuckBackOnTheTable)
{
    // A resting puck with both paddles still is not stepped; only the repair brings it back.
    struct Case {
        const char* name;
        std::int32_t x, y;
        std::int32_t wantX, wantY;
        std::int16_t goal;
    };
    const Case cases[] = {
        {"beyond the left side", -2300000, 100000, -2249000, 100000, 0},
        {"beyond the right side", 2250001, -100000, 2249000, -100000, 0},
        {"beyond the player's end", -1000000, -4800000, -1000000, -4749000, 0},
        {"beyond the computer's end", 760000, 4750001, 760000, 4749000, 0},
        {"beyond a corner: two repairs", 2400000, -4900000, 2249000, -4749000, 0},
        {"far beyond a corner", -3000000, 6000000, -2249000, 4749000, 0},
        {"behind the computer's left post", -600000, 5200000, -600000, 4749000, 0},
        {"behind the computer's right post", 750000, 5500000, 750000, 4749000, 0},
        {"behind the player's left post", -500001, -5400000, -500001, -4749000, 0},
        {"behind the player's right post", 700000, -5000000, 700000, -4749000, 0},
        {"inside the computer's left bevel", -700000, 4800001, -700000, 4749000, 0},
        {"inside the computer's right bevel", 600000, 4900001, 600000, 4749000, 0},
        {"inside the player's left bevel", -600000, -4900001, -600000, -4749000, 0},
        {"inside the player's right bevel", 740000, -4770000, 740000, -4749000, 0},
        {"past the computer's goal line", 500000, 5500001, 500000, 5500000, 2},
        {"past the player's goal line", -200000, -5700000, -200000, -5500000, 1},
        {"further past the computer's goal line", 0, 5600000, 0, 5500000, 2},
        {"just past the player's goal line", -500000, -5500001, -500000, -5500000, 1},
        {"beyond the side and the goal line", -2500000, -5600000, -2249000, -4749000, 0},
        {"on the left side", -2250000, 0, -2250000, 0, 0},
        {"on the right side", 2250000, 0, 2250000, 0, 0},
        {"on a corner", 2250000, -4750000, 2250000, -4750000, 0},
        {"on the player's end wall", -750001, -4750000, -750001, -4750000, 0},
        {"on the computer's end wall", 750001, 4750000, 750001, 4750000, 0},
        {"on the computer's left bevel", -600000, 4900000, -600000, 4900000, 0},
        {"on the player's right bevel", 750000, -4750000, 750000, -4750000, 0},
        {"on a goal's inner side", 500000, 5000000, 500000, 5000000, 0},
        {"in a goal's corner", -500000, -5500000, -500000, -5500000, 0},
        {"on the computer's goal line", 0, 5500000, 0, 5500000, 0},
    };
    for (const Case& c : cases) {
        Restart();
        Serve(&table.puck, c.x, c.y, 45, 0);
        Match want = table;
        want.puck.nextX = c.wantX;
        want.puck.nextY = c.wantY;
        want.puck.goal = c.goal;
        Step();
        EXPECT_EQ(table.puck.nextX, c.wantX) << c.name;
        EXPECT_EQ(table.puck.nextY, c.wantY) << c.name;
        EXPECT_EQ(table.puck.goal, c.goal) << c.name;
        EXPECT_EQ(table, want) << c.name << ": nothing else changes";
        const bool goalSound = c.goal != 0;
        EXPECT_EQ(played, goalSound ? std::vector<SoundEffect>{SoundEffect::PuckGoal}
                                    : std::vector<SoundEffect>{})
            << c.name;
    }
}

TEST_F(PhysicsTest, RepairInsideTheContactLoop)
{
    // Found behind a post, the puck is first put back; then it moves on in the same sub-step.
    Serve(&table.puck, 600000, 5100000, 0, 1000);
    Step();
    EXPECT_EQ(table.puck.nextX, 610000);
    EXPECT_EQ(table.puck.nextY, 4749000);
    EXPECT_EQ(table.puck.goal, 0);
    EXPECT_TRUE(played.empty()) << "a repair makes no sound";

    // Found past the goal line it has scored: it is put on the line and the loop ends, as after
    // a goal line crossing; what is left of the motion is covered from there.
    Restart();
    Serve(&table.puck, 100000, -5600000, 0, 1000);
    Step();
    EXPECT_EQ(table.puck.goal, 1);
    EXPECT_EQ(table.puck.nextX, 110000);
    EXPECT_EQ(table.puck.nextY, -5500000);
    EXPECT_EQ(table.puck.speed, 1000);
    EXPECT_EQ(played, std::vector<SoundEffect>{SoundEffect::PuckGoal});
}

// Escapes found by the soak test, each with the state before the one step that made it.
TEST_F(PhysicsTest, PaddleDrivingThePuckThroughTheSideWall)
{
    // The computer's paddle sweeps the puck along the wall; all 21 passes are spent on contacts
    // and the rest of the motion would have carried the puck to (5,048,702, 1,684,329).
    Serve(&table.puck, 2130485, 1647540, 357, 20998);
    Place(&table.computerPaddle, 1568394, 1695866);
    table.computerPaddle.nextX = 1991832;
    table.computerPaddle.nextY = 1659461;
    Place(&table.playerPaddle, -126161, -545000);
    table.playerPaddle.nextX = -34281;
    table.tickElapsedMs = 17;
    Step();
    EXPECT_EQ(table.puck.goal, 0);
    EXPECT_EQ(table.puck.nextX, 2249000);
    EXPECT_EQ(table.puck.nextY, 1684329);

    // From there it plays on and stays on the table.
    for (int tick = 0; tick < 200; ++tick) {
        for (Body* b : {&table.puck, &table.playerPaddle, &table.computerPaddle}) {
            b->x = b->nextX;
            b->y = b->nextY;
        }
        Step();
        ASSERT_TRUE(table_outline::OnTable(table.puck.nextX, table.puck.nextY))
            << "tick " << tick << " ends at " << table.puck.nextX << ", " << table.puck.nextY;
        ASSERT_EQ(table.puck.goal, 0) << "tick " << tick;
    }
}

TEST_F(PhysicsTest, PaddlePinningThePuckInACorner)
{
    // Each overlap strike moves the puck back through the end wall; after 21 passes it would
    // have come to rest 43,788 beyond the computer's end wall.
    Serve(&table.puck, 2190231, 4744542, 95, 0);
    Place(&table.computerPaddle, 2180000, 4197196);
    table.computerPaddle.nextX = 2146135;
    table.computerPaddle.nextY = 4120868;
    table.tickElapsedMs = 17;
    Step();
    EXPECT_EQ(table.puck.nextX, 2107774);
    EXPECT_EQ(table.puck.nextY, 4749000);
    EXPECT_EQ(table.puck.speed, 0);
}

TEST_F(PhysicsTest, PaddleShovingThePuckBehindAPostScoresNoGoal)
{
    // Shoved behind the computer's left post, the puck used to cross the goal line at x -670,010,
    // outside the goal's inner side at -500,000.
    Serve(&table.puck, -956570, 4701003, 246, 22916);
    Place(&table.playerPaddle, -1543234, -1196604);
    table.playerPaddle.nextX = -1569683;
    table.playerPaddle.nextY = -1264149;
    Place(&table.computerPaddle, -770975, 4327069);
    table.computerPaddle.nextX = -844718;
    table.computerPaddle.nextY = 4547771;
    table.tickElapsedMs = 17;
    Step();
    EXPECT_EQ(table.puck.goal, 0);
    EXPECT_TRUE(table_outline::OnTable(table.puck.nextX, table.puck.nextY))
        << table.puck.nextX << ", " << table.puck.nextY;
    EXPECT_EQ(std::count(played.begin(), played.end(), SoundEffect::PuckGoal), 0);
}

TEST(WallGeometryTest, WallStopsOnlyMotionsTowardItsFace)
{
    const Segment rightWall{2250000, -5000000, 10000000, 90};
    struct Case {
        const char* name;
        std::int16_t angle;
        bool hits;
    };
    const Case cases[] = {{"straight at it", 0, true},   {"obliquely", 60, true},
                          {"obliquely down", 300, true}, {"parallel up", 90, false},
                          {"parallel down", 270, false}, {"away from it", 180, false}};
    for (const Case& c : cases) {
        Segment m{2200000, 0, 200000, c.angle};
        EXPECT_EQ(BounceOffWall(&m, rightWall), c.hits) << c.name;
    }
    Segment m{2200000, 0, 200000, 60};
    ASSERT_TRUE(BounceOffWall(&m, rightWall));
    EXPECT_EQ(m.x, 2250000);
    EXPECT_EQ(m.y, 86603);
    EXPECT_EQ(m.angle, 120);
    EXPECT_EQ(m.length, 100000);

    Segment shortOne{2200000, 0, 40000, 0};
    EXPECT_FALSE(BounceOffWall(&shortOne, rightWall)) << "stops short of the wall";
    Segment none{2200000, 0, 0, 0};
    EXPECT_FALSE(BounceOffWall(&none, rightWall)) << "no length left";
}

TEST(WallGeometryTest, IntersectSegments)
{
    struct Case {
        const char* name;
        Segment a, b;
        bool crosses;
        TablePoint point;
    };
    const Case cases[] = {
        {"horizontal across vertical", {0, 0, 1000, 0}, {500, -500, 1000, 90}, true, {500, 0}},
        {"vertical across horizontal", {500, -500, 1000, 90}, {0, 0, 1000, 0}, true, {500, 0}},
        {"diagonal across vertical", {0, 0, 1000, 45}, {300, 1000, 1000, 270}, true, {300, 300}},
        {"two diagonals", {0, 0, 1000, 45}, {1000, 0, 1000, 135}, true, {500, 500}},
        {"end points count", {0, 0, 500, 0}, {500, -500, 1000, 90}, true, {500, 0}},
        {"short of the other", {0, 0, 499, 0}, {500, -500, 1000, 90}, false, {}},
        {"parallel", {0, 0, 1000, 45}, {0, 100, 1000, 45}, false, {}},
        {"collinear", {0, 0, 1000, 0}, {500, 0, 1000, 0}, false, {}},
        {"collinear vertical", {0, 0, 1000, 90}, {0, 500, 1000, 90}, false, {}},
    };
    for (const Case& c : cases) {
        TablePoint p{-1, -1};
        EXPECT_EQ(IntersectSegments(c.a, &p, c.b), c.crosses) << c.name;
        if (c.crosses) {
            EXPECT_EQ(p.x, c.point.x) << c.name;
            EXPECT_EQ(p.y, c.point.y) << c.name;
        } else {
            EXPECT_EQ(p.x, -1) << c.name << ": point written only on success";
        }
    }
}

TEST(WallGeometryTest, SweepBoxes)
{
    SweepBox motionBox;
    GetMotionBox({100, 200, 1000, 180}, 10, &motionBox);
    EXPECT_EQ(motionBox.minX, -910);
    EXPECT_EQ(motionBox.maxX, 110);
    EXPECT_EQ(motionBox.minY, 190);
    EXPECT_EQ(motionBox.maxY, 210);

    SweepBox moveBox;
    GetMoveBox(&moveBox, 5, 50, -5, -50, 1);
    EXPECT_EQ(moveBox.minX, -6);
    EXPECT_EQ(moveBox.minY, -51);
    EXPECT_EQ(moveBox.maxX, 6);
    EXPECT_EQ(moveBox.maxY, 51);

    struct Case {
        const char* name;
        SweepBox a, b;
        bool overlap;
    };
    const Case cases[] = {
        {"apart in x", {0, 0, 10, 10}, {11, 0, 20, 10}, false},
        {"apart in y", {0, 0, 10, 10}, {0, 11, 10, 20}, false},
        {"touching edges", {0, 0, 10, 10}, {10, 10, 20, 20}, true},
        {"inside", {0, 0, 10, 10}, {2, 2, 3, 3}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoxesOverlap(c.a, c.b), c.overlap) << c.name;
        EXPECT_EQ(BoxesOverlap(c.b, c.a), c.overlap) << c.name;
    }
}

}  // namespace

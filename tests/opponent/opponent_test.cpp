// The computer opponent: its zone, chase targets, guard moves, coasting, the serve delay, the
// paddle's limits, and how quickness and aggressiveness change its play.
#include "opponent/opponent.h"
#include "opponent/opponent_internal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "sim/fixed_point.h"
#include "sim/match.h"

namespace {

// Checks the computer opponent by running it one tick at a time on a match set up by hand. A test
// places the paddle and puck, sets the mode or the match state, calls Run, and then reads the mode
// and the paddle's planned position, speed and angle; Commit carries the planned position over
// when a later tick has to go on from there. Where the outcome hangs on chance, the generator is
// wound back so that its next draw is a chosen value. Tables of cases either rebuild everything
// with Restart or reset by hand the fields an earlier case may have changed.
constexpr std::uint32_t RandomMultiplier = 214013;
constexpr std::uint32_t RandomIncrement = 2531011;

// The generator state from which the next draw yields value.
std::uint32_t StateBeforeDraw(std::int16_t value)
{
    // The multiplier is odd, so it has an inverse, and an odd number is its own inverse in the low
    // 3 bits. Each round doubles the correct bits, 6, 12, 24, then all 32, so the fifth round
    // changes nothing.
    std::uint32_t inverse = RandomMultiplier;  // Newton's iteration for the inverse mod 2^32
    for (int i = 0; i < 5; ++i) {
        inverse *= 2u - RandomMultiplier * inverse;
    }
    // The draw is read from bit 16 upwards, so the low half of the state is free and left at zero.
    // Undoing after = before * multiplier + increment means subtracting first and multiplying by
    // the inverse second.
    const std::uint32_t after = static_cast<std::uint32_t>(value) << 16;
    return (after - RandomIncrement) * inverse;
}

class OpponentTest : public ::testing::Test {
protected:
    void SetUp() override { Restart(); }
    // Each case of a table starts afresh: a new match and a new opponent.
    void Restart()
    {
        table = Match{};
        // Distances are speed times milliseconds, so at this tick length a speed of 5000 moves the
        // paddle 50,000. Tests that need a longer reach set their own tick.
        table.tickElapsedMs = 10;
        PlacePaddle(0, ComputerPaddleStartY);
        PlacePuck(0, PlayerServeY);
        // A new opponent has quickness and aggressiveness 50, which the tests that call no setter
        // build into their numbers.
        opponent = Opponent{};
    }
    void PlacePaddle(std::int32_t x, std::int32_t y)
    {
        Body& p = table.computerPaddle;
        p.x = p.nextX = x;
        p.y = p.nextY = y;
    }
    void PlacePuck(std::int32_t x, std::int32_t y)
    {
        table.puck.x = table.puck.nextX = x;
        table.puck.y = table.puck.nextY = y;
    }
    // What the drawing step does between ticks.
    void Commit()
    {
        table.computerPaddle.x = table.computerPaddle.nextX;
        table.computerPaddle.y = table.computerPaddle.nextY;
    }
    void Run() { RunOpponent(&opponent, &table); }

    Match table;
    Opponent opponent;
};

TEST_F(OpponentTest, RandomSequence)
{
    const std::int16_t expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (std::int16_t value : expected) {
        EXPECT_EQ(DrawOpponentRandom(&opponent), value);
    }
    // Tries StateBeforeDraw against the real generator, as the tests that force a draw rest on it.
    opponent.randomState = StateBeforeDraw(12345);
    EXPECT_EQ(DrawOpponentRandom(&opponent), 12345);
}

TEST_F(OpponentTest, ZoneThreshold)
{
    PlacePaddle(0, 3000000);
    PlacePuck(0, 320000);
    Run();
    EXPECT_EQ(opponent.mode, OpponentMode::Idle) << "320,000 is not in the zone";
    EXPECT_EQ(table.computerPaddle.nextY, 3000000);

    PlacePuck(0, 320001);
    Run();
    EXPECT_EQ(opponent.mode, OpponentMode::Attack);
    EXPECT_LT(table.computerPaddle.nextY, 3000000);
}

TEST_F(OpponentTest, ChaseTarget)
{
    // At quickness 100 with time to reach it, the paddle lands on the target.
    struct Case {
        const char* name;
        std::int32_t puckX, puckY, targetX, targetY;
    };
    // Behind means a larger y than the paddle's 3,000,000. The puck is clamped first, then x is
    // halved and y goes halfway to 5,000,000: (4,000,000 + 5,000,000) / 2 = 4,500,000. From
    // 4,500,000 that gives 4,750,000, held at 4,680,000. In the last row x is clamped to
    // -2,175,000 before it is halved to -1,087,500.
    const Case cases[] = {
        {"puck in front", 1000000, 1000000, 1000000, 1000000},
        {"puck behind: halfway to the goal", 1000000, 4000000, 500000, 4500000},
        {"behind, capped at the back limit", 0, 4500000, 0, 4680000},
        {"clamped to the chase limits", 2300000, 400000, 2175000, 545000},
        {"clamped, then behind", -2300000, 4900000, -1087500, 4680000},
    };
    SetOppQuickness(&opponent, 100);
    for (const Case& c : cases) {
        opponent.mode = OpponentMode::Attack;
        // At quickness 100 a paddle at rest can reach speed 25,000, so 200 ms covers 5,000,000.
        // The farthest target here is about 3,280,000 away, so one Run arrives.
        table.tickElapsedMs = 200;
        PlacePaddle(0, 3000000);
        table.computerPaddle.speed = 0;
        PlacePuck(c.puckX, c.puckY);
        Run();
        EXPECT_EQ(opponent.mode, OpponentMode::Attack) << c.name;
        EXPECT_EQ(table.computerPaddle.nextX, c.targetX) << c.name;
        EXPECT_EQ(table.computerPaddle.nextY, c.targetY) << c.name;
    }
}

TEST_F(OpponentTest, GuardMoveAtFullQuicknessIgnoresTheCarriedMotion)
{
    SetOppQuickness(&opponent, 100);
    opponent.mode = OpponentMode::Guard;
    opponent.guardPoint = {0, 4000000};
    PlacePaddle(0, 4050000);
    // Kept in full, this motion would carry the paddle about 167,700 sideways in one tick. The
    // share kept is 100 minus quickness percent, here nothing, so x stays at 0 and the speed
    // becomes the 50,000 to go over 10 ms, 5000.
    table.computerPaddle.speed = 20000;
    table.computerPaddle.angle = 33;
    Run();
    EXPECT_EQ(table.computerPaddle.nextX, 0);
    EXPECT_EQ(table.computerPaddle.nextY, 4000000);
    EXPECT_EQ(table.computerPaddle.speed, 5000);
    EXPECT_EQ(table.computerPaddle.angle, 270);
    EXPECT_EQ(opponent.mode, OpponentMode::Guard);

    // Arrived: the next move is nothing, the paddle rests and the opponent waits.
    Commit();
    Run();
    EXPECT_EQ(table.computerPaddle.speed, 0);
    EXPECT_EQ(opponent.mode, OpponentMode::Idle);
}

TEST_F(OpponentTest, QuicknessSetsTopSpeedAndShare)
{
    // A long chase from rest: the paddle takes quickness % of one tick at top speed.
    struct Case {
        int quickness;
        std::int32_t carriedSpeed;
        std::int32_t speed;
    };
    // The new speed is quickness % of the top speed plus the rest of the carried speed. The rows
    // fit a top speed of 12,500 up to quickness 50, 20,000 at 80 and 25,000 at 100: 80 % of 20,000
    // is 16,000. In the last row 6250 is joined by half of 10,000, giving 11,250.
    const Case cases[] = {
        {1, 0, 125},    {40, 0, 5000},   {50, 0, 6250},
        {80, 0, 16000}, {100, 0, 25000}, {50, 10000, 11250},
    };
    for (const Case& c : cases) {
        Restart();
        SetOppQuickness(&opponent, c.quickness);
        opponent.mode = OpponentMode::Attack;
        PlacePaddle(0, 4000000);
        table.computerPaddle.speed = c.carriedSpeed;
        table.computerPaddle.angle = 270;
        // The puck is 3,400,000 ahead and the fastest row covers 250,000 in a tick, so arriving
        // early never limits the speed.
        PlacePuck(0, 600000);
        Run();
        EXPECT_EQ(table.computerPaddle.speed, c.speed) << "quickness " << c.quickness;
        EXPECT_EQ(table.computerPaddle.angle, 270) << "quickness " << c.quickness;
        EXPECT_EQ(table.computerPaddle.nextY, 4000000 - c.speed * 10)
            << "quickness " << c.quickness;
    }
}

TEST_F(OpponentTest, RetreatDrawFollowsAggressiveness)
{
    // An Idle paddle while the computer has scored (puck in the player's goal) retreats by a
    // draw below (100 - aggressiveness) * 32767 / 100, rounded.
    struct Case {
        int aggression;
        std::int16_t draw;
        bool retreats;
    };
    // At 50 the limit is 16,383.5, rounded to 16,384, and the draw must be below it: 16,383
    // retreats and 16,384 does not. At 1 it is 32,439.33, rounded to 32,439. At 100 the limit is
    // 0, so not even a draw of 0 retreats.
    const Case cases[] = {
        {100, 0, false}, {50, 16383, true}, {50, 16384, false}, {1, 32438, true}, {1, 32439, false},
    };
    for (const Case& c : cases) {
        Restart();
        SetOppAggression(&opponent, c.aggression);
        table.puck.goal = 1;
        opponent.randomState = StateBeforeDraw(c.draw);
        Run();
        EXPECT_EQ(opponent.mode, c.retreats ? OpponentMode::Guard : OpponentMode::Idle)
            << "aggression " << c.aggression << ", draw " << c.draw;
    }
}

TEST_F(OpponentTest, GuardPointDepthFollowsAggressiveness)
{
    // When the player has scored the paddle retreats at once: the only draw is the guard draw.
    struct Case {
        int aggression;
        std::int32_t guardY;
    };
    // A draw of 32,767 gives the full depth of 3,180,000, of which aggressiveness % is taken off
    // the back limit 4,680,000. At 50 that is 4,680,000 - 1,590,000 = 3,090,000.
    const Case cases[] = {{100, 1500000}, {50, 3090000}, {1, 4648200}};
    for (const Case& c : cases) {
        Restart();
        SetOppAggression(&opponent, c.aggression);
        table.puck.goal = 2;
        opponent.randomState = StateBeforeDraw(32767);
        Run();
        EXPECT_EQ(opponent.mode, OpponentMode::Guard) << "aggression " << c.aggression;
        EXPECT_EQ(opponent.guardPoint.x, 0) << "aggression " << c.aggression;
        EXPECT_EQ(opponent.guardPoint.y, c.guardY) << "aggression " << c.aggression;
    }

    // A retreat by draw: the retreat draw comes first, the guard draw second.
    Restart();
    table.matchState = GoalScored;
    // Draw 0 is below the retreat limit at aggressiveness 50, so the retreat is certain. The two
    // draws are made here in advance to learn the second, then the state is put back so that Run
    // makes the same two.
    const std::uint32_t state = StateBeforeDraw(0);
    opponent.randomState = state;
    DrawOpponentRandom(&opponent);
    const std::int32_t guardDraw = DrawOpponentRandom(&opponent);
    opponent.randomState = state;
    Run();
    EXPECT_EQ(opponent.mode, OpponentMode::Guard);
    EXPECT_EQ(opponent.guardPoint.y,
              4680000 - LongMulDiv(LongMulDiv(guardDraw, 3180000, 32767), 50, 100));
}

TEST_F(OpponentTest, GiveUp)
{
    struct Case {
        const char* name;
        std::int32_t puckY;
        std::int16_t puckAngle;
        std::int32_t puckSpeed;
        std::int16_t hitPuck;
        bool givesUp;
    };
    // The last three rows each fail one condition of the fly-off row, its speed, heading or
    // distance, and that alone keeps the attack going. The speed limit is strict: 6251 gives up,
    // 6250 does not.
    const Case cases[] = {
        {"struck the puck", 2000000, 90, 0, 1, true},
        {"puck left the zone", 300000, 90, 0, 0, true},
        {"puck flies off behind the front", 1000000, 270, 6251, 0, true},
        {"not fast enough", 1000000, 270, 6250, 0, false},
        {"not heading away", 1000000, 180, 20000, 0, false},
        {"not behind the front", 2700000, 270, 20000, 0, false},
    };
    SetOppAggression(&opponent, 100);  // a give-up then always coasts
    for (const Case& c : cases) {
        opponent.mode = OpponentMode::Attack;
        // The loop calls no Restart, so the deceleration a coasting case leaves behind is cleared
        // here along with the mode.
        opponent.coastDeceleration = 0;
        PlacePaddle(0, 3000000);
        table.computerPaddle.speed = 10000;
        table.computerPaddle.angle = 90;
        table.computerPaddle.hitPuck = c.hitPuck;
        PlacePuck(0, c.puckY);
        table.puck.angle = c.puckAngle;
        table.puck.speed = c.puckSpeed;
        Run();
        EXPECT_EQ(opponent.mode, c.givesUp ? OpponentMode::Coast : OpponentMode::Attack) << c.name;
        EXPECT_EQ(table.computerPaddle.hitPuck, 0) << c.name << ": cleared on every call";
    }
}

TEST_F(OpponentTest, CoastToAStop)
{
    // A goal during an attack: the paddle coasts on, shedding quickness % of its starting
    // speed per tick, then waits.
    opponent.mode = OpponentMode::Attack;
    PlacePaddle(0, 1000000);
    table.computerPaddle.speed = 10000;
    table.computerPaddle.angle = 90;
    table.matchState = GoalScored;
    Run();
    EXPECT_EQ(opponent.mode, OpponentMode::Coast);
    // 50 % of 10,000. The loss is taken before the move, so the first tick already runs at 5000
    // and covers 50,000.
    EXPECT_EQ(opponent.coastDeceleration, 5000);
    EXPECT_EQ(table.computerPaddle.speed, 5000);
    EXPECT_EQ(table.computerPaddle.nextY, 1050000);
    EXPECT_EQ(table.computerPaddle.angle, 90);

    Commit();
    Run();
    EXPECT_EQ(table.computerPaddle.speed, 0);
    EXPECT_EQ(table.computerPaddle.nextY, 1050000) << "stopped: not moved";
    // The tick that brings the speed to 0 still ends in Coast; the change to Idle and the clearing
    // of the deceleration come one tick later.
    EXPECT_EQ(opponent.mode, OpponentMode::Coast);

    Run();
    EXPECT_EQ(opponent.mode, OpponentMode::Idle);
    EXPECT_EQ(opponent.coastDeceleration, 0);
}

TEST_F(OpponentTest, SlowCoastStillEnds)
{
    // 50 * 1 / 100 sheds nothing; the paddle sheds minimumSpeed per tick instead.
    SetOppQuickness(&opponent, 1);
    opponent.mode = OpponentMode::Attack;
    PlacePaddle(0, 2000000);
    table.computerPaddle.speed = 50;
    table.computerPaddle.angle = 0;
    table.matchState = GoalScored;
    int ticks = 0;
    while (opponent.mode != OpponentMode::Idle && ticks < 1000) {
        Run();
        Commit();
        ++ticks;
        if (ticks == 1) {
            EXPECT_EQ(opponent.coastDeceleration, 1);
            EXPECT_EQ(table.computerPaddle.speed, 49);
        }
    }
    EXPECT_EQ(ticks, 51) << "49 slower coast steps, the stop, and the return to Idle";
    EXPECT_EQ(opponent.coastDeceleration, 0);
    // Speeds 49 down to 1 add up to 1225, and at 10 ms a tick that is 12,250 along x.
    EXPECT_EQ(table.computerPaddle.x, 10 * (49 * 50 / 2));
}

TEST_F(OpponentTest, ServeDelayCountdown)
{
    PlacePaddle(0, 3000000);
    PlacePuck(0, ComputerServeY);
    table.serveDelay = 1000;
    table.tickElapsedMs = 400;
    // 1000 - 400 - 400 leaves 200, less than a tick; the count stops at 0 and does not wrap round
    // its unsigned type. The tick that reaches 0 already starts the attack.
    const std::uint16_t left[] = {600, 200, 0};
    for (int i = 0; i < 3; ++i) {
        Run();
        EXPECT_EQ(table.serveDelay, left[i]) << "tick " << i;
        EXPECT_EQ(opponent.mode, i < 2 ? OpponentMode::Idle : OpponentMode::Attack) << "tick " << i;
        EXPECT_EQ(table.computerPaddle.nextY == 3000000, i < 2) << "tick " << i;
    }
}

TEST_F(OpponentTest, GuardAttacksAServedPuckAtOnce)
{
    opponent.mode = OpponentMode::Guard;
    opponent.guardPoint = {0, 4000000};
    PlacePaddle(0, 4000000);
    PlacePuck(0, ComputerServeY);
    table.serveDelay = 1000;
    Run();
    EXPECT_EQ(opponent.mode, OpponentMode::Attack);
    EXPECT_EQ(table.serveDelay, 1000) << "the unspent delay waits for the next chase from Idle";

    Commit();
    opponent.mode = OpponentMode::Idle;
    Run();
    EXPECT_EQ(opponent.mode, OpponentMode::Idle) << "held back by the delay";
    EXPECT_EQ(table.serveDelay, 990);
}

TEST_F(OpponentTest, LimitsStopThePaddle)
{
    // Guarding where it stands at quickness 50, the paddle keeps half its carried motion of
    // 500,000, which takes it 150,000 past the limit.
    struct Case {
        const char* name;
        std::int32_t x, y;
        std::int16_t heading;
        std::int32_t nextX, nextY;
        std::int16_t angle;
    };
    // In the left row half of 500,000 would bring x to -2,350,000; it is held at -2,180,000 and
    // the heading turns from 180 to 0. The corner row breaks both limits, and the angle for y, 90,
    // is the one that stays.
    const Case cases[] = {
        {"left edge", -2100000, 2000000, 180, -2180000, 2000000, 0},
        {"right edge", 2100000, 2000000, 0, 2180000, 2000000, 180},
        {"front line", 0, 600000, 270, 0, 545000, 90},
        {"back line", 0, 4600000, 90, 0, 4680000, 270},
        {"corner: the y rule's angle wins", -2100000, 600000, 225, -2180000, 545000, 90},
    };
    for (const Case& c : cases) {
        Restart();
        table.tickElapsedMs = 20;
        opponent.mode = OpponentMode::Guard;
        opponent.guardPoint = {c.x, c.y};
        PlacePaddle(c.x, c.y);
        table.computerPaddle.speed = 25000;
        table.computerPaddle.angle = c.heading;
        Run();
        EXPECT_EQ(table.computerPaddle.nextX, c.nextX) << c.name;
        EXPECT_EQ(table.computerPaddle.nextY, c.nextY) << c.name;
        EXPECT_EQ(table.computerPaddle.angle, c.angle) << c.name;
        EXPECT_EQ(table.computerPaddle.speed, 0) << c.name;
    }
}

TEST_F(OpponentTest, Setters)
{
    struct Case {
        int value;
        bool accepted;
    };
    // 65,537 is 1 when cut to 16 bits, so it is refused only if the range is checked on the full
    // int.
    const Case cases[] = {{1, true},    {100, true}, {0, false},
                          {101, false}, {-5, false}, {65537, false}};
    for (const Case& c : cases) {
        SetOppQuickness(&opponent, 42);
        SetOppAggression(&opponent, 43);
        EXPECT_EQ(SetOppQuickness(&opponent, c.value), c.accepted) << c.value;
        EXPECT_EQ(SetOppAggression(&opponent, c.value), c.accepted) << c.value;
        EXPECT_EQ(opponent.quickness, c.accepted ? c.value : 42) << c.value;
        EXPECT_EQ(opponent.aggression, c.accepted ? c.value : 43) << c.value;
    }
}

}  // namespace

// The match rules: a new game, the serve after a goal and the carry-over into a rebuilt table.
#include "sim/match.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/sim_printers.h"

namespace {

// A state with telling values in nearly all fields, so that a field wrongly changed, or wrongly
// left alone, shows up in the comparisons below.
Match MatchInProgress()
{
    Match m{};
    m.puck = {100, 200, 300, 400, 45, 7000, true, false, NoGoal};
    m.playerPaddle = {-10, -4000000, -20, -3900000, 90, 300, false, true, NoGoal};
    m.computerPaddle = {30, 4000000, 40, 3900000, 270, 500, true, true, NoGoal};
    m.lastTickTime = 123456;
    m.tickElapsedMs = 17;
    m.serveDelay = 250;
    m.matchState = GoalScored;
    m.scores[0] = 3;
    m.scores[1] = 9;
    m.pointsToWin = 11;
    return m;
}

TEST(MatchTest, StartMatchPlacesTheBodiesAndClearsTheScore)
{
    Match m = MatchInProgress();
    StartMatch(&m);
    // The expected state starts from the same match and lists just the fields StartMatch sets, so
    // comparing the whole also catches a change to any other.
    Match want = MatchInProgress();
    want.puck.nextX = 0;
    want.puck.nextY = PlayerServeY;
    want.puck.angle = 0;
    want.puck.speed = 0;
    want.playerPaddle.nextX = 0;
    want.playerPaddle.nextY = PlayerPaddleStartY;
    want.computerPaddle.nextX = 0;
    want.computerPaddle.nextY = ComputerPaddleStartY;
    want.matchState = InPlay;
    want.scores[0] = 0;
    want.scores[1] = 0;
    want.serveDelay = 0;
    EXPECT_EQ(m, want) << "the drawn positions, the clock and pointsToWin stay";
}

TEST(MatchTest, ServeAfterGoal)
{
    // goal names the side that conceded, and the puck is served in that side's half. A serve to
    // the player waits until his paddle is more than 640,000 from the spot: 640,000 still waits,
    // 640,001 serves. A serve to the computer sets ComputerServeDelay; otherwise the delay of 250
    // stays.
    struct Case {
        const char* name;
        std::int16_t goal;
        std::int32_t paddleY;  // the player's paddle, drawn at x = 0
        bool served;
        std::int32_t puckY;
        std::uint16_t serveDelay;
    };
    // clang-format off
    const Case cases[] = {
        {"computer scored, paddle on the spot",        PlayerGoal,   PlayerServeY,                      false, 400,            250},
        {"computer scored, paddle at the clearance",   PlayerGoal,   PlayerServeY + 640000,             false, 400,            250},
        {"computer scored, paddle beyond it",          PlayerGoal,   PlayerServeY + 640001,             true,  PlayerServeY,   250},
        {"player scored, paddle on his spot",          ComputerGoal, PlayerServeY,                      true,  ComputerServeY, ComputerServeDelay},
    };
    // clang-format on
    for (const Case& c : cases) {
        Match m = MatchInProgress();
        m.puck.goal = c.goal;
        // The clearance is measured from the drawn position, x and y; nextX and nextY keep their
        // old values here.
        m.playerPaddle.x = 0;
        m.playerPaddle.y = c.paddleY;
        EXPECT_EQ(ServeAfterGoal(&m), c.served) << c.name;
        EXPECT_EQ(m.matchState, c.served ? InPlay : WaitingForServe) << c.name;
        // While the serve waits, the goal stays on the puck, so a later call can still tell who
        // conceded. The puck's next position and speed stay too.
        EXPECT_EQ(m.puck.goal, c.served ? NoGoal : c.goal) << c.name;
        EXPECT_EQ(m.puck.nextX, c.served ? 0 : 300) << c.name;
        EXPECT_EQ(m.puck.nextY, c.puckY) << c.name;
        EXPECT_EQ(m.puck.speed, c.served ? 0 : 7000) << c.name;
        EXPECT_EQ(m.serveDelay, c.serveDelay) << c.name;
    }
}

TEST(MatchTest, CarryMatchOverTakesThePlayAndKeepsTheNewTablesOwn)
{
    const Match old = MatchInProgress();
    Match rebuilt{};
    // These differ from the old match's 11 and 17, so copying them over would be noticed.
    rebuilt.pointsToWin = 5;
    rebuilt.tickElapsedMs = 9;
    CarryMatchOver(old, &rebuilt);
    Match want = old;
    want.pointsToWin = 5;
    want.tickElapsedMs = 9;
    // The old delay of 250 is not carried over.
    want.serveDelay = 0;
    EXPECT_EQ(rebuilt, want);
}

}  // namespace

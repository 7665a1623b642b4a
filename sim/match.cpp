// The rules that start a match, serve the puck after a goal and carry a match into a new table.
#include "sim/match.h"

#include "sim/fixed_point.h"

// Sets up play by writing positions into nextX and nextY, leaving x and y as the place each body
// moves from. A conceded goal stays in puck.goal until ServeAfterGoal succeeds, so a refused serve
// can simply be tried again.
void StartMatch(Match* match)
{
    Body& puck = match->puck;
    puck.nextX = 0;
    puck.nextY = PlayerServeY;
    puck.angle = 0;
    puck.speed = 0;
    puck.goal = NoGoal;
    match->matchState = InPlay;
    match->playerPaddle.nextX = 0;
    match->playerPaddle.nextY = PlayerPaddleStartY;
    match->computerPaddle.nextX = 0;
    match->computerPaddle.nextY = ComputerPaddleStartY;
    match->scores[0] = 0;
    match->scores[1] = 0;
    match->serveDelay = 0;
}

bool ServeAfterGoal(Match* match)
{
    Body& puck = match->puck;
    const std::int16_t goal = puck.goal;
    // Measured from where the paddle stands, not its next position; at (0, -2140000) the distance
    // is exactly 640000 and still waits.
    if (goal == PlayerGoal && PointDistance(0, PlayerServeY, match->playerPaddle.x,
                                            match->playerPaddle.y) <= ServeClearance) {
        match->matchState = WaitingForServe;
        return false;
    }
    puck.nextX = 0;
    puck.nextY = goal == ComputerGoal ? ComputerServeY : PlayerServeY;
    // StepPhysics left the speed at -goal and ignores a puck with negative speed.
    puck.speed = 0;
    puck.angle = 0;
    match->matchState = InPlay;
    puck.goal = NoGoal;
    if (goal == ComputerGoal) {
        match->serveDelay = ComputerServeDelay;
    }
    return true;
}

void CarryMatchOver(const Match& from, Match* to)
{
    // Brings puck.goal along, which a carried GoalScored or WaitingForServe state still needs.
    to->puck = from.puck;
    to->playerPaddle = from.playerPaddle;
    to->computerPaddle = from.computerPaddle;
    to->lastTickTime = from.lastTickTime;
    to->scores[0] = from.scores[0];
    to->scores[1] = from.scores[1];
    to->matchState = from.matchState;
}

// The computer opponent: waiting, chasing the puck, guarding the goal and coasting to a stop.
#include "opponent/opponent.h"

#include "opponent/opponent_internal.h"

#include <algorithm>

#include "sim/fixed_point.h"
#include "sim/match.h"
#include "sim/table_geometry.h"

OpponentMode opponentMode = OpponentMode::Idle;
std::int32_t coastDeceleration = 0;
TablePoint guardPoint = {0, 0};
std::uint32_t opponentRandomState = 1;

namespace {

std::int16_t oppQuickness = 50;
std::int16_t oppAggression = 50;

// The puck is in the computer's zone beyond this y.
constexpr std::int32_t ZoneThreshold = 320000;
// The chase aims a little inside the paddle's limits.
constexpr std::int32_t ChaseLimitX = PaddleLimitX - 5000;
constexpr std::int32_t ChaseBackY = PaddleBackY - 5000;
constexpr std::int32_t GuardDepthRange = 3180000;
constexpr std::int32_t BaseTopSpeed = 12500;
constexpr std::int32_t FullTopSpeed = 25000;
constexpr std::int32_t GiveUpPuckSpeed = 6250;
constexpr std::int32_t RandomMax = 32767;

bool GoalPending(const Match* match)
{
    return match->puck.goal != NoGoal || match->matchState != InPlay;
}

bool PuckInZone(const Match* match)
{
    return match->puck.y > ZoneThreshold;
}

// About (100 - aggressiveness) % of draws succeed; the threshold rounds half away from zero.
bool RetreatDraw()
{
    const std::int32_t threshold = ((100 - oppAggression) * RandomMax + 50) / 100;
    return DrawOpponentRandom() < threshold;
}

std::int16_t Elapsed(const Match* match)
{
    return static_cast<std::int16_t>(match->tickElapsedMs);
}

void ChooseGuardPoint()
{
    const std::int32_t r = DrawOpponentRandom();
    const std::int32_t depth =
        LongMulDiv(LongMulDiv(r, GuardDepthRange, RandomMax), oppAggression, 100);
    guardPoint = {0, PaddleBackY - depth};
}

void SteerPaddle(Match* match, std::int32_t targetX, std::int32_t targetY)
{
    Body* paddle = &match->computerPaddle;
    const std::int32_t ms = Elapsed(match);
    const std::int32_t q = oppQuickness;
    const std::int32_t topSpeed = std::max(q * FullTopSpeed / 100, BaseTopSpeed);

    std::int32_t wantX = targetX - paddle->x;
    std::int32_t wantY = targetY - paddle->y;
    const auto dist = static_cast<std::int32_t>(LongHypot(wantX, wantY));
    const std::int32_t reach = ms * topSpeed;
    if (reach < dist) {
        wantX = LongMulDiv(wantX, reach, dist);
        wantY = LongMulDiv(wantY, reach, dist);
    }
    // The paddle keeps (100 - quickness) % of the motion it carries from the last tick.
    const auto carried = static_cast<std::int32_t>(std::int64_t{ms} * paddle->speed);
    const std::int32_t carriedX = ScaledCos(paddle->angle, carried);
    const std::int32_t carriedY = ScaledSin(paddle->angle, carried);
    const std::int32_t moveX = carriedX + LongMulDiv(wantX - carriedX, q, 100);
    const std::int32_t moveY = carriedY + LongMulDiv(wantY - carriedY, q, 100);

    std::uint32_t length = 0;
    std::int16_t angle = VectorAngle(moveX, moveY, &length);
    std::int32_t newX = paddle->x + moveX;
    std::int32_t newY = paddle->y + moveY;
    // A paddle that runs into a limit stops there, heading along the limit's inward normal.
    if (newX < -PaddleLimitX) {
        newX = -PaddleLimitX;
        angle = 0;
        length = 0;
    } else if (newX > PaddleLimitX) {
        newX = PaddleLimitX;
        angle = 180;
        length = 0;
    }
    if (newY < PaddleNearY) {
        newY = PaddleNearY;
        angle = 90;
        length = 0;
    } else if (newY > PaddleBackY) {
        newY = PaddleBackY;
        angle = 270;
        length = 0;
    }
    paddle->nextX = newX;
    paddle->nextY = newY;
    paddle->speed = static_cast<std::int32_t>(length / static_cast<std::uint32_t>(ms));
    paddle->angle = angle;
}

void ChasePuck(Match* match)
{
    std::int32_t targetX = std::clamp(match->puck.x, -ChaseLimitX, ChaseLimitX);
    std::int32_t targetY = std::clamp(match->puck.y, PaddleNearY, ChaseBackY);
    if (match->computerPaddle.y < targetY) {
        // The puck is between the paddle and its goal: get behind it, toward the goal's centre.
        targetX /= 2;
        targetY = std::min((targetY + TableHalfLength) / 2, PaddleBackY);
    }
    SteerPaddle(match, targetX, targetY);
}

void MoveToGuardPoint(Match* match)
{
    SteerPaddle(match, std::clamp(guardPoint.x, -PaddleLimitX, PaddleLimitX),
                std::clamp(guardPoint.y, PaddleNearY, PaddleBackY));
}

void Retreat(Match* match)
{
    ChooseGuardPoint();
    MoveToGuardPoint(match);
    opponentMode = OpponentMode::Guard;
}

void CoastPaddle(Match* match)
{
    Body* paddle = &match->computerPaddle;
    if (coastDeceleration == 0) {
        coastDeceleration =
            static_cast<std::int32_t>(std::int64_t{paddle->speed} * oppQuickness / 100);
        // A slow paddle would otherwise shed nothing and coast for ever.
        if (coastDeceleration == 0) {
            coastDeceleration = minimumSpeed;
        }
    }
    paddle->speed -= coastDeceleration;
    if (paddle->speed < minimumSpeed) {
        paddle->speed = 0;
        return;
    }
    const auto c = static_cast<std::int32_t>(std::int64_t{Elapsed(match)} * paddle->speed);
    paddle->nextX =
        std::clamp(paddle->x + ScaledCos(paddle->angle, c), -PaddleLimitX, PaddleLimitX);
    paddle->nextY = std::clamp(paddle->y + ScaledSin(paddle->angle, c), PaddleNearY, PaddleBackY);
}

void StartCoast(Match* match)
{
    CoastPaddle(match);
    opponentMode = OpponentMode::Coast;
}

// The puck's return is not worth chasing: the paddle hit it, it left the zone, or it flies fast
// toward the player's end from behind the paddle's front.
bool GiveUp(const Match* match)
{
    const Body& puck = match->puck;
    const Body& paddle = match->computerPaddle;
    return paddle.hitPuck || !PuckInZone(match) ||
           (puck.y < paddle.y - ZoneThreshold && puck.angle > 180 && puck.speed > GiveUpPuckSpeed);
}

void RunIdle(Match* match)
{
    if (GoalPending(match)) {
        // The player has scored: retreat at once; otherwise now and then.
        if (match->puck.goal == ComputerGoal || RetreatDraw()) {
            Retreat(match);
        }
        return;
    }
    if (!PuckInZone(match)) {
        return;
    }
    if (match->serveDelay != 0) {
        if (match->tickElapsedMs < match->serveDelay) {
            match->serveDelay =
                static_cast<std::uint16_t>(match->serveDelay - match->tickElapsedMs);
        } else {
            match->serveDelay = 0;
        }
    }
    if (match->serveDelay == 0) {
        ChasePuck(match);
        opponentMode = OpponentMode::Attack;
    }
}

void RunAttack(Match* match)
{
    if (GoalPending(match)) {
        StartCoast(match);
    } else if (GiveUp(match)) {
        if (RetreatDraw()) {
            Retreat(match);
        } else {
            StartCoast(match);
        }
    } else {
        ChasePuck(match);
    }
}

void RunGuard(Match* match)
{
    if (!GoalPending(match) && PuckInZone(match)) {
        ChasePuck(match);
        opponentMode = OpponentMode::Attack;
        return;
    }
    MoveToGuardPoint(match);
    if (match->computerPaddle.speed < minimumSpeed) {
        opponentMode = OpponentMode::Idle;
    }
}

void RunCoast(Match* match)
{
    if (match->computerPaddle.speed < minimumSpeed) {
        coastDeceleration = 0;
        opponentMode = OpponentMode::Idle;
        return;
    }
    CoastPaddle(match);
}

}  // namespace

std::int16_t DrawOpponentRandom()
{
    opponentRandomState = opponentRandomState * 214013u + 2531011u;
    return static_cast<std::int16_t>((opponentRandomState >> 16) & 0x7FFF);
}

void RunOpponent(Match* match)
{
    // Speeds come out as length / ms: a match that has not accepted a tick yet has no interval.
    if (Elapsed(match) <= 0) {
        match->computerPaddle.hitPuck = false;
        return;
    }
    switch (opponentMode) {
        case OpponentMode::Idle:
            RunIdle(match);
            break;
        case OpponentMode::Attack:
            RunAttack(match);
            break;
        case OpponentMode::Guard:
            RunGuard(match);
            break;
        case OpponentMode::Coast:
            RunCoast(match);
            break;
    }
    match->computerPaddle.hitPuck = false;
}

bool OpponentWaiting(const Match* match)
{
    return opponentMode == OpponentMode::Idle && !GoalPending(match) && !PuckInZone(match);
}

int SetOppQuickness(int value)
{
    if (value < 1 || value > 100) {
        return 0;
    }
    oppQuickness = static_cast<std::int16_t>(value);
    return 1;
}

int SetOppAggression(int value)
{
    if (value < 1 || value > 100) {
        return 0;
    }
    oppAggression = static_cast<std::int16_t>(value);
    return 1;
}

int GetOppQuickness()
{
    return oppQuickness;
}

int GetOppAggression()
{
    return oppAggression;
}

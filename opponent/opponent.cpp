// The computer opponent: waiting, chasing the puck, guarding the goal and coasting to a stop.
#include "opponent/opponent.h"

#include "opponent/opponent_internal.h"

#include <algorithm>

#include "sim/fixed_point.h"
#include "sim/match.h"
#include "sim/table_geometry.h"

namespace {

// The puck is in the computer's zone beyond this y.
constexpr std::int32_t ZoneThreshold = 320000;
// The chase aims a little inside the paddle's limits.
constexpr std::int32_t ChaseLimitX = PaddleLimitX - 5000;
constexpr std::int32_t ChaseBackY = PaddleBackY - 5000;
// How far in front of PaddleBackY a guard point can lie, reached by the largest draw at aggression
// 100.
constexpr std::int32_t GuardDepthRange = 3180000;
constexpr std::int32_t BaseTopSpeed = 12500;
constexpr std::int32_t FullTopSpeed = 25000;
constexpr std::int32_t GiveUpPuckSpeed = 6250;
// Must equal the mask in DrawOpponentRandom, as both the retreat threshold and the guard depth
// scale by it.
constexpr std::int32_t RandomMax = 32767;

// A match state other than InPlay counts as well, so no mode starts or continues a chase outside
// play.
bool GoalPending(const Match* match)
{
    return match->puck.goal != NoGoal || match->matchState != InPlay;
}

bool PuckInZone(const Match* match)
{
    return match->puck.y > ZoneThreshold;
}

// About (100 - aggressiveness) % of draws succeed; the threshold rounds half away from zero.
bool RetreatDraw(Opponent* opponent)
{
    // At aggression 50 the threshold is 1638400 / 100 = 16384, which half of the 32768 possible
    // draws fall below. At 100 it is 0, so no draw succeeds.
    const std::int32_t threshold = ((100 - opponent->aggression) * RandomMax + 50) / 100;
    return DrawOpponentRandom(opponent) < threshold;
}

// An interval above 32767 ms turns negative here (40000 becomes -25536), and RunOpponent then
// skips the step.
std::int16_t Elapsed(const Match* match)
{
    return static_cast<std::int16_t>(match->tickElapsedMs);
}

// Uses one draw to pick a point on the centre line. Aggression scales the depth: the largest draw
// at aggression 50 puts the point 1590000 in front of PaddleBackY.
void ChooseGuardPoint(Opponent* opponent)
{
    const std::int32_t r = DrawOpponentRandom(opponent);
    const std::int32_t depth =
        LongMulDiv(LongMulDiv(r, GuardDepthRange, RandomMax), opponent->aggression, 100);
    opponent->guardPoint = {0, PaddleBackY - depth};
}

// Cuts the way to the target down to what top speed allows in this tick, blends it with the
// carried motion, then stops the result at the limits. Only nextX and nextY are written, not the
// current position. The interval must be positive, because the speed is a division by it.
void SteerPaddle(Opponent* opponent, Match* match, std::int32_t targetX, std::int32_t targetY)
{
    Body* paddle = &match->computerPaddle;
    const std::int32_t ms = Elapsed(match);
    const std::int32_t q = opponent->quickness;
    // Quickness up to 50 gives the same 12500; above that it counts, so 80 gives 20000.
    const std::int32_t topSpeed = std::max(q * FullTopSpeed / 100, BaseTopSpeed);

    std::int32_t wantX = targetX - paddle->x;
    std::int32_t wantY = targetY - paddle->y;
    const auto dist = static_cast<std::int32_t>(LongHypot(wantX, wantY));
    // Fits in 32 bits: at most 32767 ms * 25000 = 819175000.
    const std::int32_t reach = ms * topSpeed;
    // A target within reach is taken exactly, without overshoot. As reach is positive, dist cannot
    // be zero in the divisions.
    if (reach < dist) {
        wantX = LongMulDiv(wantX, reach, dist);
        wantY = LongMulDiv(wantY, reach, dist);
    }
    // The paddle keeps (100 - quickness) % of the motion it carries from the last tick.
    const auto carried = static_cast<std::int32_t>(std::int64_t{ms} * paddle->speed);
    const std::int32_t carriedX = ScaledCos(paddle->angle, carried);
    const std::int32_t carriedY = ScaledSin(paddle->angle, carried);
    // With quickness 25, a carried 1000 and a wanted 3000 give 1000 + 2000 * 25 / 100 = 1500. At
    // 100 the carried motion drops out.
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
    // Checked after x, so in a corner the heading comes from the y limit. The zero length makes
    // the speed 0, and nothing is carried into the next tick.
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

// Larger y is nearer the computer's goal. The test uses the clamped target, so a paddle already at
// or beyond ChaseBackY goes straight for the puck's x even when the puck is behind it.
void ChasePuck(Opponent* opponent, Match* match)
{
    std::int32_t targetX = std::clamp(match->puck.x, -ChaseLimitX, ChaseLimitX);
    std::int32_t targetY = std::clamp(match->puck.y, PaddleNearY, ChaseBackY);
    if (match->computerPaddle.y < targetY) {
        // The puck is between the paddle and its goal: get behind it, toward the goal's centre.
        targetX /= 2;
        targetY = std::min((targetY + TableHalfLength) / 2, PaddleBackY);
    }
    SteerPaddle(opponent, match, targetX, targetY);
}

void MoveToGuardPoint(Opponent* opponent, Match* match)
{
    SteerPaddle(opponent, match, std::clamp(opponent->guardPoint.x, -PaddleLimitX, PaddleLimitX),
                std::clamp(opponent->guardPoint.y, PaddleNearY, PaddleBackY));
}

// The guard point is drawn once here and kept, so the following Guard steps all head for the same
// place.
void Retreat(Opponent* opponent, Match* match)
{
    ChooseGuardPoint(opponent);
    MoveToGuardPoint(opponent, match);
    opponent->mode = OpponentMode::Guard;
}

void CoastPaddle(Opponent* opponent, Match* match)
{
    Body* paddle = &match->computerPaddle;
    // Zero marks the first step of a coast. The loss is fixed from the speed at that moment: 10000
    // at quickness 30 sheds 3000 per tick, giving 7000, then 4000.
    if (opponent->coastDeceleration == 0) {
        opponent->coastDeceleration =
            static_cast<std::int32_t>(std::int64_t{paddle->speed} * opponent->quickness / 100);
        // A slow paddle would otherwise shed nothing and coast for ever.
        if (opponent->coastDeceleration == 0) {
            opponent->coastDeceleration = minimumSpeed;
        }
    }
    paddle->speed -= opponent->coastDeceleration;
    // Also catches a speed that went below zero. The paddle's next position is left untouched.
    if (paddle->speed < minimumSpeed) {
        paddle->speed = 0;
        return;
    }
    const auto c = static_cast<std::int32_t>(std::int64_t{Elapsed(match)} * paddle->speed);
    paddle->nextX =
        std::clamp(paddle->x + ScaledCos(paddle->angle, c), -PaddleLimitX, PaddleLimitX);
    paddle->nextY = std::clamp(paddle->y + ScaledSin(paddle->angle, c), PaddleNearY, PaddleBackY);
}

void StartCoast(Opponent* opponent, Match* match)
{
    CoastPaddle(opponent, match);
    opponent->mode = OpponentMode::Coast;
}

// The puck's return is not worth chasing: the paddle hit it, it left the zone, or it flies fast
// toward the player's end from behind the paddle's front.
bool GiveUp(const Match* match)
{
    const Body& puck = match->puck;
    const Body& paddle = match->computerPaddle;
    // The hit flag is still set here because RunOpponent clears it only after the mode has run.
    // Angles above 180 point toward smaller y, away from the computer's goal.
    return paddle.hitPuck || !PuckInZone(match) ||
           (puck.y < paddle.y - ZoneThreshold && puck.angle > 180 && puck.speed > GiveUpPuckSpeed);
}

void RunIdle(Opponent* opponent, Match* match)
{
    // The draw is repeated on each idle tick while the goal is pending, but a puck in ComputerGoal
    // retreats without using one.
    if (GoalPending(match)) {
        // The player has scored: retreat at once; otherwise now and then.
        if (match->puck.goal == ComputerGoal || RetreatDraw(opponent)) {
            Retreat(opponent, match);
        }
        return;
    }
    if (!PuckInZone(match)) {
        return;
    }
    // The delay runs down only while the puck is in the zone. With 15 ms left, a 20 ms tick sets
    // it to 0 and the chase starts in that same tick; the comparison keeps the unsigned
    // subtraction from wrapping.
    if (match->serveDelay != 0) {
        if (match->tickElapsedMs < match->serveDelay) {
            match->serveDelay =
                static_cast<std::uint16_t>(match->serveDelay - match->tickElapsedMs);
        } else {
            match->serveDelay = 0;
        }
    }
    if (match->serveDelay == 0) {
        ChasePuck(opponent, match);
        opponent->mode = OpponentMode::Attack;
    }
}

void RunAttack(Opponent* opponent, Match* match)
{
    // Tested before GiveUp so that a pending goal leads to a coast without using a draw.
    if (GoalPending(match)) {
        StartCoast(opponent, match);
    } else if (GiveUp(match)) {
        if (RetreatDraw(opponent)) {
            Retreat(opponent, match);
        } else {
            StartCoast(opponent, match);
        }
    } else {
        ChasePuck(opponent, match);
    }
}

void RunGuard(Opponent* opponent, Match* match)
{
    // Returning to the attack from here ignores any serve delay, which only RunIdle counts down.
    if (!GoalPending(match) && PuckInZone(match)) {
        ChasePuck(opponent, match);
        opponent->mode = OpponentMode::Attack;
        return;
    }
    MoveToGuardPoint(opponent, match);
    // Tests the speed MoveToGuardPoint has just set, so arriving or being stopped by a limit ends
    // the retreat.
    if (match->computerPaddle.speed < minimumSpeed) {
        opponent->mode = OpponentMode::Idle;
    }
}

void RunCoast(Opponent* opponent, Match* match)
{
    if (match->computerPaddle.speed < minimumSpeed) {
        // Without this reset the next coast would reuse the old loss instead of working out its
        // own.
        opponent->coastDeceleration = 0;
        opponent->mode = OpponentMode::Idle;
        return;
    }
    CoastPaddle(opponent, match);
}

}  // namespace

std::int16_t DrawOpponentRandom(Opponent* opponent)
{
    // Unsigned arithmetic wraps at 2^32 by design. From state 1 the new state is 2745024, and its
    // upper bits give a first draw of 41.
    opponent->randomState = opponent->randomState * 214013u + 2531011u;
    return static_cast<std::int16_t>((opponent->randomState >> 16) & 0x7FFF);
}

void RunOpponent(Opponent* opponent, Match* match)
{
    // Speeds come out as length / ms: a match that has not accepted a tick yet has no interval.
    if (Elapsed(match) <= 0) {
        // A skipped step still clears the flag, so an old hit cannot make a later attack give up.
        match->computerPaddle.hitPuck = false;
        return;
    }
    switch (opponent->mode) {
        case OpponentMode::Idle:
            RunIdle(opponent, match);
            break;
        case OpponentMode::Attack:
            RunAttack(opponent, match);
            break;
        case OpponentMode::Guard:
            RunGuard(opponent, match);
            break;
        case OpponentMode::Coast:
            RunCoast(opponent, match);
            break;
    }
    match->computerPaddle.hitPuck = false;
}

bool OpponentWaiting(const Opponent& opponent, const Match* match)
{
    // Must stay in step with the path through RunIdle that returns without a draw or a move.
    return opponent.mode == OpponentMode::Idle && !GoalPending(match) && !PuckInZone(match);
}

bool SetOppQuickness(Opponent* opponent, int value)
{
    // Checked before narrowing, since 65586 would otherwise be stored as 50. Zero would leave
    // SteerPaddle with carried motion only, never turning to its target.
    if (value < 1 || value > 100) {
        return false;
    }
    opponent->quickness = static_cast<std::int16_t>(value);
    return true;
}

bool SetOppAggression(Opponent* opponent, int value)
{
    if (value < 1 || value > 100) {
        return false;
    }
    opponent->aggression = static_cast<std::int16_t>(value);
    return true;
}

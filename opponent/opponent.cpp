// The computer opponent: waiting, chasing the puck, guarding the goal and coasting to a stop.
#include "opponent/opponent.h"

#include <algorithm>

#include "render/game_table.h"
#include "sim/fixed_point.h"

OpponentMode opponentMode = OpponentMode::Idle;
std::int32_t coastDeceleration = 0;
TablePoint guardPoint = {0, 0};
std::uint32_t opponentRandomState = 1;

namespace {

std::int16_t oppQuickness = 50;
std::int16_t oppAggression = 50;

// The puck is in the computer's zone beyond this y.
constexpr std::int32_t ZoneThreshold = 320000;
constexpr std::int32_t PaddleLimitX = 2180000;
constexpr std::int32_t PaddleNearY = 545000;
constexpr std::int32_t PaddleBackY = 4680000;
constexpr std::int32_t ChaseLimitX = 2175000;
constexpr std::int32_t ChaseBackY = 4675000;
constexpr std::int32_t GoalLineY = 5000000;
constexpr std::int32_t GuardDepthRange = 3180000;
constexpr std::int32_t BaseTopSpeed = 12500;
constexpr std::int32_t FullTopSpeed = 25000;
constexpr std::int32_t GiveUpPuckSpeed = 6250;
constexpr std::int32_t RandomMax = 32767;

bool GoalPending(const GameTable* table)
{
    return table->puck.goal != 0 || table->matchState != 0;
}

bool PuckInZone(const GameTable* table)
{
    return table->puck.y > ZoneThreshold;
}

// About (100 - aggressiveness) % of draws succeed; the threshold rounds half away from zero.
bool RetreatDraw()
{
    const std::int32_t threshold = ((100 - oppAggression) * RandomMax + 50) / 100;
    return DrawOpponentRandom() < threshold;
}

std::int16_t Elapsed(const GameTable* table)
{
    return static_cast<std::int16_t>(table->tickElapsedMs);
}

void ChooseGuardPoint()
{
    const std::int32_t r = DrawOpponentRandom();
    const std::int32_t depth =
        LongMulDiv(LongMulDiv(r, GuardDepthRange, RandomMax), oppAggression, 100);
    guardPoint = {0, PaddleBackY - depth};
}

void SteerPaddle(GameTable* table, std::int32_t targetX, std::int32_t targetY)
{
    Body* paddle = &table->computerPaddle;
    const std::int32_t ms = Elapsed(table);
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

void ChasePuck(GameTable* table)
{
    std::int32_t targetX = std::clamp(table->puck.x, -ChaseLimitX, ChaseLimitX);
    std::int32_t targetY = std::clamp(table->puck.y, PaddleNearY, ChaseBackY);
    if (table->computerPaddle.y < targetY) {
        // The puck is between the paddle and its goal: get behind it, toward the goal's centre.
        targetX /= 2;
        targetY = std::min((targetY + GoalLineY) / 2, PaddleBackY);
    }
    SteerPaddle(table, targetX, targetY);
}

void MoveToGuardPoint(GameTable* table)
{
    SteerPaddle(table, std::clamp(guardPoint.x, -PaddleLimitX, PaddleLimitX),
                std::clamp(guardPoint.y, PaddleNearY, PaddleBackY));
}

void Retreat(GameTable* table)
{
    ChooseGuardPoint();
    MoveToGuardPoint(table);
    opponentMode = OpponentMode::Guard;
}

void CoastPaddle(GameTable* table)
{
    Body* paddle = &table->computerPaddle;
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
    const auto c = static_cast<std::int32_t>(std::int64_t{Elapsed(table)} * paddle->speed);
    paddle->nextX =
        std::clamp(paddle->x + ScaledCos(paddle->angle, c), -PaddleLimitX, PaddleLimitX);
    paddle->nextY = std::clamp(paddle->y + ScaledSin(paddle->angle, c), PaddleNearY, PaddleBackY);
}

void StartCoast(GameTable* table)
{
    CoastPaddle(table);
    opponentMode = OpponentMode::Coast;
}

// The puck's return is not worth chasing: the paddle hit it, it left the zone, or it flies fast
// toward the player's end from behind the paddle's front.
bool GiveUp(const GameTable* table)
{
    const Body& puck = table->puck;
    const Body& paddle = table->computerPaddle;
    return paddle.hitPuck != 0 || !PuckInZone(table) ||
           (puck.y < paddle.y - ZoneThreshold && puck.angle > 180 && puck.speed > GiveUpPuckSpeed);
}

void RunIdle(GameTable* table)
{
    if (GoalPending(table)) {
        // The player has scored: retreat at once; otherwise now and then.
        if (table->puck.goal == 2 || RetreatDraw()) {
            Retreat(table);
        }
        return;
    }
    if (!PuckInZone(table)) {
        return;
    }
    if (table->serveDelay != 0) {
        if (table->tickElapsedMs < table->serveDelay) {
            table->serveDelay =
                static_cast<std::uint16_t>(table->serveDelay - table->tickElapsedMs);
        } else {
            table->serveDelay = 0;
        }
    }
    if (table->serveDelay == 0) {
        ChasePuck(table);
        opponentMode = OpponentMode::Attack;
    }
}

void RunAttack(GameTable* table)
{
    if (GoalPending(table)) {
        StartCoast(table);
    } else if (GiveUp(table)) {
        if (RetreatDraw()) {
            Retreat(table);
        } else {
            StartCoast(table);
        }
    } else {
        ChasePuck(table);
    }
}

void RunGuard(GameTable* table)
{
    if (!GoalPending(table) && PuckInZone(table)) {
        ChasePuck(table);
        opponentMode = OpponentMode::Attack;
        return;
    }
    MoveToGuardPoint(table);
    if (table->computerPaddle.speed < minimumSpeed) {
        opponentMode = OpponentMode::Idle;
    }
}

void RunCoast(GameTable* table)
{
    if (table->computerPaddle.speed < minimumSpeed) {
        coastDeceleration = 0;
        opponentMode = OpponentMode::Idle;
        return;
    }
    CoastPaddle(table);
}

}  // namespace

std::int16_t DrawOpponentRandom()
{
    opponentRandomState = opponentRandomState * 214013u + 2531011u;
    return static_cast<std::int16_t>((opponentRandomState >> 16) & 0x7FFF);
}

void RunOpponent(GameTable* table)
{
    // Speeds come out as length / ms: a table that has not accepted a tick yet has no interval.
    if (Elapsed(table) <= 0) {
        table->computerPaddle.hitPuck = 0;
        return;
    }
    switch (opponentMode) {
        case OpponentMode::Idle:
            RunIdle(table);
            break;
        case OpponentMode::Attack:
            RunAttack(table);
            break;
        case OpponentMode::Guard:
            RunGuard(table);
            break;
        case OpponentMode::Coast:
            RunCoast(table);
            break;
    }
    table->computerPaddle.hitPuck = 0;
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

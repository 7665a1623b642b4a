// The physics step, and optionally the opponent before it, from any state the program can
// reach: the puck on or near the table at any speed up to the cap and any angle, both paddles
// anywhere within their limits with any move, ticks of 5 to 250 ms, the opponent in any mode.
// A few ticks are played in a row, committing the moves between them as the drawing pass does.
// Besides the sanitizers' findings, checks what must hold after every step: above all that a
// puck in play ends every tick that does not score on the table, wherever it started.
#include "fuzz/fuzz_support.h"

#include "opponent/opponent.h"
#include "sim/fixed_point.h"
#include "sim/frame_timing.h"
#include "sim/match.h"
#include "sim/physics.h"
#include "sim/sound_events.h"
#include "tests/sim/table_outline.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Where a puck starts: on the table or up to about a table's half-width beyond its walls, from
// where the step must bring it back.
constexpr std::int32_t PuckReachX = 3500000;
constexpr std::int32_t PuckReachY = 6000000;
// Twenty table lengths: far beyond anything a rally leaves, far inside 32 bits.
constexpr double PuckHeadroom = 100000000;
constexpr int MostTicks = 8;

std::int32_t Coordinate(FuzzedDataProvider& in, std::int32_t low, std::int32_t high)
{
    return in.ConsumeIntegralInRange<std::int32_t>(low, high);
}

void PlacePaddle(FuzzedDataProvider& in, Body* paddle, std::int32_t nearY, std::int32_t farY)
{
    paddle->x = Coordinate(in, -PaddleLimitX, PaddleLimitX);
    paddle->y = Coordinate(in, nearY, farY);
    paddle->speed = in.ConsumeIntegralInRange<std::int32_t>(0, MaxPuckSpeed);
    paddle->angle = in.ConsumeIntegralInRange<std::int16_t>(0, 359);
}

// A mouse can throw the player's paddle anywhere in its half from one tick to the next.
void MovePaddle(FuzzedDataProvider& in, Body* paddle, std::int32_t nearY, std::int32_t farY)
{
    if (in.ConsumeBool()) {
        paddle->nextX = Coordinate(in, -PaddleLimitX, PaddleLimitX);
        paddle->nextY = Coordinate(in, nearY, farY);
    }
}

bool WithinLimits(const Body& paddle, std::int32_t nearY, std::int32_t farY)
{
    return paddle.nextX >= -PaddleLimitX && paddle.nextX <= PaddleLimitX && paddle.nextY >= nearY &&
           paddle.nextY <= farY;
}

double Real(std::int32_t v)
{
    return static_cast<double>(v);
}

bool SameBody(const Body& a, const Body& b)
{
    return a.x == b.x && a.y == b.y && a.nextX == b.nextX && a.nextY == b.nextY &&
           a.angle == b.angle && a.speed == b.speed && a.redraw == b.redraw &&
           a.hitPuck == b.hitPuck && a.goal == b.goal;
}

void PrintBody(const char* name, const Body& b)
{
    std::fprintf(stderr, "  %s: x %d, y %d, nextX %d, nextY %d, angle %d, speed %d, goal %d\n",
                 name, b.x, b.y, b.nextX, b.nextY, b.angle, b.speed, b.goal);
}

// The state a broken check came from, for a regression test.
const Match* stepBefore = nullptr;
const Match* stepAfter = nullptr;
void PrintStep()
{
    if (stepBefore == nullptr || stepAfter == nullptr) {
        return;
    }
    std::fprintf(stderr, "before the step, tickElapsedMs %d, serveDelay %d:\n",
                 stepBefore->tickElapsedMs, stepBefore->serveDelay);
    PrintBody("puck", stepBefore->puck);
    PrintBody("player's paddle", stepBefore->playerPaddle);
    PrintBody("computer's paddle", stepBefore->computerPaddle);
    PrintBody("puck after", stepAfter->puck);
}

void CheckStep(const Match& before, const Match& after)
{
    stepBefore = &before;
    stepAfter = &after;
    const Body& puck = after.puck;
    FUZZ_CHECK(puck.speed <= MaxPuckSpeed);
    if (before.puck.speed < 0) {
        // A puck out of play waits for the serve.
        FUZZ_CHECK(SameBody(puck, before.puck));
        return;
    }
    FUZZ_CHECK(puck.speed >= 0 || puck.goal != 0);
    FUZZ_CHECK(puck.angle >= 0 && puck.angle <= 359);
    FUZZ_CHECK(puck.goal >= 0 && puck.goal <= 2);
    // The speed cap holds only for the speed the step leaves: inside one tick a fast paddle
    // move, cut into sub-steps, can carry the puck several times further than the cap allows.
    // What must hold is room for the coordinate arithmetic, whose differences need 32 bits.
    FUZZ_CHECK(std::abs(Real(puck.nextX)) <= PuckHeadroom &&
               std::abs(Real(puck.nextY)) <= PuckHeadroom);
    if (puck.goal == 0 && puck.speed >= 0) {
        // On the playing area, in a goal pocket or on a post's bevel, moving or at rest. Every
        // tick's end is checked, so no later goal can come from a puck that was outside.
        FUZZ_CHECK(table_outline::OnTable(puck.nextX, puck.nextY));
        FUZZ_CHECK(table_outline::WithinReach(puck.nextX, puck.nextY));
    }
    // The step moves the puck only; the paddles' moves stay as they were set.
    FUZZ_CHECK(after.playerPaddle.nextX == before.playerPaddle.nextX &&
               after.playerPaddle.nextY == before.playerPaddle.nextY);
    FUZZ_CHECK(after.computerPaddle.nextX == before.computerPaddle.nextX &&
               after.computerPaddle.nextY == before.computerPaddle.nextY);
}

// What the drawing pass and the match flow do between two ticks.
void Commit(Match* t)
{
    for (Body* b : {&t->puck, &t->playerPaddle, &t->computerPaddle}) {
        b->x = b->nextX;
        b->y = b->nextY;
        b->redraw = false;
    }
    t->playerPaddle.hitPuck = false;
    t->puck.hitPuck = false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        fuzzFailureNote = PrintStep;
        return true;
    }();
    (void)ready;

    FuzzedDataProvider in(data, size);
    Match table;
    std::memset(&table, 0, sizeof table);
    Body& puck = table.puck;
    puck.x = Coordinate(in, -PuckReachX, PuckReachX);
    puck.y = Coordinate(in, -PuckReachY, PuckReachY);
    puck.speed = in.ConsumeIntegralInRange<std::int32_t>(0, MaxPuckSpeed);
    puck.angle = in.ConsumeIntegralInRange<std::int16_t>(0, 359);
    puck.nextX = puck.x;
    puck.nextY = puck.y;
    PlacePaddle(in, &table.playerPaddle, -PaddleBackY, -PaddleNearY);
    PlacePaddle(in, &table.computerPaddle, PaddleNearY, PaddleBackY);
    table.playerPaddle.nextX = table.playerPaddle.x;
    table.playerPaddle.nextY = table.playerPaddle.y;
    table.computerPaddle.nextX = table.computerPaddle.x;
    table.computerPaddle.nextY = table.computerPaddle.y;
    table.serveDelay = in.ConsumeIntegralInRange<std::uint16_t>(0, 1000);
    // Once the sound switch, which the step no longer reads; still taken so that the corpus
    // keeps its meaning.
    (void)in.ConsumeBool();

    const bool opponentDrives = in.ConsumeBool();
    Opponent opponent;
    if (opponentDrives) {
        SetOppQuickness(&opponent, in.ConsumeIntegralInRange<int>(1, 100));
        SetOppAggression(&opponent, in.ConsumeIntegralInRange<int>(1, 100));
        opponent.mode = static_cast<OpponentMode>(in.ConsumeIntegralInRange<std::int16_t>(0, 3));
        opponent.coastDeceleration = in.ConsumeIntegralInRange<std::int32_t>(0, MaxPuckSpeed);
        opponent.guardPoint = {Coordinate(in, -PaddleLimitX, PaddleLimitX),
                               Coordinate(in, PaddleNearY, PaddleBackY)};
        opponent.randomState = in.ConsumeIntegral<std::uint32_t>();
    }
    SoundEvents heard;
    SoundEvents heardAgain;

    const int ticks = in.ConsumeIntegralInRange<int>(1, MostTicks);
    for (int tick = 0; tick < ticks; ++tick) {
        table.tickElapsedMs =
            in.ConsumeIntegralInRange<std::uint16_t>(MinTickInterval, MaxTickInterval);
        MovePaddle(in, &table.playerPaddle, -PaddleBackY, -PaddleNearY);
        if (opponentDrives) {
            RunOpponent(&opponent, &table);
            FUZZ_CHECK(WithinLimits(table.computerPaddle, PaddleNearY, PaddleBackY));
        } else {
            MovePaddle(in, &table.computerPaddle, PaddleNearY, PaddleBackY);
        }
        const Match before = table;
        StepPhysics(&table, &puck, &heard);
        CheckStep(before, table);

        // The same state steps the same way: nothing in the step reads stale memory.
        Match again = before;
        StepPhysics(&again, &again.puck, &heardAgain);
        FUZZ_CHECK(SameBody(again.puck, puck));
        FUZZ_CHECK(heardAgain == heard);
        stepBefore = nullptr;

        if (puck.speed < 0 || puck.goal != 0) {
            break;
        }
        Commit(&table);
    }
    return 0;
}

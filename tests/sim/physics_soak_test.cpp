// Long seeded rallies through the physics step, tick by tick as the match plays them: the
// player's paddle either jumps between random targets or chases the puck, the computer's paddle
// jumps at random or is the opponent. After every tick that does not score, the puck's centre
// must lie on the table and within reach, a resting puck never outside it, and no goal may come
// from a puck that was outside in the ticks before. Each broken rule is counted and its first
// case printed as the state that reproduces it in one StepPhysics call.
//
// BRISK_PHYSICS_SOAK_TICKS sets the ticks per seed (the long form is 1,000,000),
// BRISK_PHYSICS_SOAK_SEEDS the number of seeds per run (default 4).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "opponent/opponent.h"
#include "sim/fixed_point.h"
#include "sim/match.h"
#include "sim/physics.h"
#include "sim/sound_events.h"
#include "tests/sim/table_outline.h"

namespace {

using table_outline::OnTable;
using table_outline::WithinReach;

long EnvNumber(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && text[0] != '\0' ? std::strtol(text, nullptr, 10) : fallback;
}

// Fastest random paddle move, units per ms: above the opponent's 25,000, as a flick of the
// mouse is.
constexpr std::int32_t FastestPaddle = 40000;
// Fastest chase, units per tick: a hand on the mouse can go further still in one long tick.
constexpr std::int32_t FastestChase = 120000;
// A goal this soon after the puck was seen outside the table came from outside it.
constexpr long GoalMemoryTicks = 20;
// A puck resting outside this long, or this far from the centre, has left the table for good:
// the soak serves again so that the run goes on.
constexpr long StuckTicks = 2000;
constexpr double RunawayDistance = 12000000;

enum class Player { Jumps, Chases };

struct PaddleDriver {
    std::int32_t minY, maxY;
    std::int32_t targetX = 0, targetY = 0;
    std::int32_t speed = 0;  // random jumps: units per ms toward the target; 0 stands still
    std::int32_t reach = 0;  // chase: units per tick
    std::int32_t aimX = 0, aimY = 0;
};

void MoveToward(Body* paddle, const PaddleDriver& d, double reach)
{
    const double dx = d.targetX - paddle->x, dy = d.targetY - paddle->y;
    const double dist = std::hypot(dx, dy);
    if (dist <= reach) {
        paddle->nextX = d.targetX;
        paddle->nextY = d.targetY;
    } else {
        paddle->nextX = paddle->x + static_cast<std::int32_t>(dx * reach / dist);
        paddle->nextY = paddle->y + static_cast<std::int32_t>(dy * reach / dist);
    }
    paddle->nextX = std::clamp(paddle->nextX, -PaddleLimitX, PaddleLimitX);
    paddle->nextY = std::clamp(paddle->nextY, d.minY, d.maxY);
}

// Picks a new target now and then: half of them at the puck, to keep the rally busy.
void JumpAbout(Body* paddle, PaddleDriver* d, const Body& puck, int elapsed, std::mt19937* rng)
{
    std::uniform_int_distribution<int> percent(0, 99);
    const bool arrived = paddle->x == d->targetX && paddle->y == d->targetY;
    if (arrived || percent(*rng) < 4) {
        if (percent(*rng) < 50) {
            d->targetX = std::clamp(puck.x, -PaddleLimitX, PaddleLimitX);
            d->targetY = std::clamp(puck.y, d->minY, d->maxY);
        } else {
            d->targetX =
                std::uniform_int_distribution<std::int32_t>(-PaddleLimitX, PaddleLimitX)(*rng);
            d->targetY = std::uniform_int_distribution<std::int32_t>(d->minY, d->maxY)(*rng);
        }
        d->speed = percent(*rng) < 15
                       ? 0
                       : std::uniform_int_distribution<std::int32_t>(500, FastestPaddle)(*rng);
    }
    MoveToward(paddle, *d, static_cast<double>(d->speed) * elapsed);
}

// Goes for the puck every tick, aiming at a point near it that changes now and then: behind it
// to strike it up the table, or right at it, which pins it against the walls.
void ChasePuck(Body* paddle, PaddleDriver* d, const Body& puck, std::mt19937* rng)
{
    std::uniform_int_distribution<int> percent(0, 99);
    if (d->reach == 0 || percent(*rng) < 3) {
        d->reach = std::uniform_int_distribution<std::int32_t>(20000, FastestChase)(*rng);
        d->aimX = std::uniform_int_distribution<std::int32_t>(-200000, 200000)(*rng);
        d->aimY =
            percent(*rng) < 30 ? 0 : std::uniform_int_distribution<std::int32_t>(-450000, 0)(*rng);
    }
    d->targetX = std::clamp(puck.x + d->aimX, -PaddleLimitX, PaddleLimitX);
    d->targetY = std::clamp(puck.y + d->aimY, d->minY, d->maxY);
    MoveToward(paddle, *d, d->reach);
}

void PrintBody(const char* name, const Body& b)
{
    std::printf("    %s: x %d, y %d, nextX %d, nextY %d, angle %d, speed %d, goal %d\n", name, b.x,
                b.y, b.nextX, b.nextY, b.angle, b.speed, b.goal);
}

// A broken rule: how often, and the first tick that broke it, as the state before StepPhysics
// and the puck after it.
struct Fault {
    long count = 0;
    unsigned seed = 0;
    long tick = -1;
    Match before;
    Body after;

    void Note(unsigned s, long t, const Match& b, const Body& a)
    {
        if (count++ == 0) {
            seed = s;
            tick = t;
            before = b;
            after = a;
        }
    }
    void Print(const char* what) const
    {
        std::printf("soak: %s: %ld\n", what, count);
        if (tick < 0) {
            return;
        }
        std::printf("  first: seed %u, tick %ld; before the step, tickElapsedMs %d:\n", seed, tick,
                    before.tickElapsedMs);
        PrintBody("puck", before.puck);
        PrintBody("player's paddle", before.playerPaddle);
        PrintBody("computer's paddle", before.computerPaddle);
        PrintBody("puck after", after);
    }
};

struct Figures {
    long ticks = 0;
    long goals = 0;
    long contactTicks = 0;
    int seeds = 0;
    int seedsWithFaults = 0;
    int seedsLosingThePuck = 0;
    Fault offTable;         // a tick that did not score ended with the centre off the table
    Fault restingOff;       // and the puck at rest there
    Fault beyondReach;      // a coordinate beyond the reach of any puck in play
    Fault goalFromOutside;  // a goal soon after the puck was outside
    Fault lost;             // stuck at rest outside or run away: served again

    long Faults() const
    {
        return offTable.count + restingOff.count + beyondReach.count + goalFromOutside.count;
    }
};

void Serve(Body* puck, std::int32_t y)
{
    puck->x = puck->nextX = 0;
    puck->y = puck->nextY = y;
    puck->speed = 0;
    puck->angle = 0;
    puck->goal = 0;
}

// The computer's paddle is the opponent, at settings drawn from the seed, when opponentDrives.
void Soak(unsigned seed, long ticks, Player style, bool opponentDrives, Figures* f)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> elapsedMs(5, 20);
    Match table;
    std::memset(&table, 0, sizeof table);
    Serve(&table.puck, PlayerServeY);
    table.playerPaddle.y = table.playerPaddle.nextY = -PaddleBackY;
    table.computerPaddle.y = table.computerPaddle.nextY = PaddleBackY;
    PaddleDriver player{-PaddleBackY, -PaddleNearY};
    PaddleDriver computer{PaddleNearY, PaddleBackY};
    Opponent opponent;
    SoundEvents heard;
    if (opponentDrives) {
        std::uniform_int_distribution<int> setting(1, 100);
        SetOppQuickness(&opponent, setting(rng));
        SetOppAggression(&opponent, setting(rng));
        opponent.randomState = seed;
    }
    const long faultsBefore = f->Faults();
    const long lostBefore = f->lost.count;
    long lastOutside = -GoalMemoryTicks - 1;  // the last tick that ended off the table
    long resting = 0;

    for (long i = 0; i < ticks; ++i) {
        Body& puck = table.puck;
        if (puck.speed < 0) {
            // Served into the half of the side that conceded.
            Serve(&puck, puck.speed == -PlayerGoal ? PlayerServeY : ComputerServeY);
            table.serveDelay = puck.y > 0 ? 1000 : 0;
        }
        table.tickElapsedMs = static_cast<std::uint16_t>(elapsedMs(rng));
        if (style == Player::Chases) {
            ChasePuck(&table.playerPaddle, &player, puck, &rng);
        } else {
            JumpAbout(&table.playerPaddle, &player, puck, table.tickElapsedMs, &rng);
        }
        if (opponentDrives) {
            RunOpponent(&opponent, &table);
        } else {
            JumpAbout(&table.computerPaddle, &computer, puck, table.tickElapsedMs, &rng);
        }
        const Match before = table;

        StepPhysics(&table, &puck, &heard);

        ASSERT_LE(puck.speed, MaxPuckSpeed) << "seed " << seed << " tick " << i;
        bool outside = false;
        if (puck.goal != 0 && before.puck.goal == 0) {
            ++f->goals;
            if (i - lastOutside <= GoalMemoryTicks) {
                f->goalFromOutside.Note(seed, i, before, puck);
            }
        } else if (puck.speed >= 0) {
            outside = !OnTable(puck.nextX, puck.nextY);
            if (outside) {
                f->offTable.Note(seed, i, before, puck);
                lastOutside = i;
                if (puck.speed == 0) {
                    f->restingOff.Note(seed, i, before, puck);
                }
            }
            if (!WithinReach(puck.nextX, puck.nextY)) {
                f->beyondReach.Note(seed, i, before, puck);
            }
        }
        if (table.playerPaddle.hitPuck || table.computerPaddle.hitPuck) {
            ++f->contactTicks;
        }
        resting = outside && puck.speed == 0 ? resting + 1 : 0;

        // What the drawing step does.
        for (Body* b : {&table.puck, &table.playerPaddle, &table.computerPaddle}) {
            b->x = b->nextX;
            b->y = b->nextY;
            b->redraw = false;
        }
        // The opponent clears its own mark.
        table.playerPaddle.hitPuck = false;
        if (!opponentDrives) {
            table.computerPaddle.hitPuck = false;
        }
        ++f->ticks;

        if (resting >= StuckTicks || std::hypot(static_cast<double>(puck.x),
                                                static_cast<double>(puck.y)) > RunawayDistance) {
            f->lost.Note(seed, i, before, puck);
            Serve(&puck, PlayerServeY);
            resting = 0;
        }
    }
    ++f->seeds;
    f->seedsWithFaults += f->Faults() != faultsBefore ? 1 : 0;
    f->seedsLosingThePuck += f->lost.count != lostBefore ? 1 : 0;
}

void PrintFigures(const char* title, const Figures& f)
{
    std::printf("soak, %s: %d seeds, %ld ticks, %ld goals, %ld ticks with a paddle contact\n",
                title, f.seeds, f.ticks, f.goals, f.contactTicks);
    std::printf("soak: seeds with a broken rule %d, seeds that lost the puck %d\n",
                f.seedsWithFaults, f.seedsLosingThePuck);
    f.offTable.Print("ticks ending with the centre off the table");
    f.restingOff.Print("of them with the puck at rest");
    f.beyondReach.Print("ticks ending with a coordinate beyond 5,600,000");
    f.goalFromOutside.Print("goals from a puck outside in the ticks before");
    f.lost.Print("pucks stuck outside or run away");
}

class PhysicsSoakTest : public ::testing::Test {
protected:
    void Run(const char* title, unsigned firstSeed, long defaultTicks, Player style,
             bool opponentDrives)
    {
        const long ticks = EnvNumber("BRISK_PHYSICS_SOAK_TICKS", defaultTicks);
        const long seeds = EnvNumber("BRISK_PHYSICS_SOAK_SEEDS", 4);
        Figures f;
        for (unsigned seed = firstSeed; seed < firstSeed + seeds; ++seed) {
            Soak(seed, ticks, style, opponentDrives, &f);
            if (HasFatalFailure()) {
                return;
            }
        }
        PrintFigures(title, f);
        EXPECT_EQ(f.ticks, ticks * seeds);
        EXPECT_GT(f.goals, 0) << "the rallies should score now and then";
        EXPECT_GT(f.contactTicks, f.ticks / 100) << "the rallies should be busy";
        EXPECT_EQ(f.offTable.count, 0);
        EXPECT_EQ(f.restingOff.count, 0);
        EXPECT_EQ(f.beyondReach.count, 0);
        EXPECT_EQ(f.goalFromOutside.count, 0);
        EXPECT_EQ(f.lost.count, 0);
    }
};

TEST_F(PhysicsSoakTest, RandomPaddles)
{
    Run("random paddles", 1, 250000, Player::Jumps, false);
}

TEST_F(PhysicsSoakTest, ChasingPlayerAgainstTheOpponent)
{
    Run("chasing player against the opponent", 201, 250000, Player::Chases, true);
}

TEST_F(PhysicsSoakTest, RandomPlayerAgainstTheOpponent)
{
    Run("random player against the opponent", 101, 125000, Player::Jumps, true);
}

}  // namespace

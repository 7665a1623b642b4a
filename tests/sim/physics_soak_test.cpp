// Long seeded rallies through the physics step: both paddles driven by random moves within
// their limits. Checks what must always hold, measures how far and how long the puck's centre
// strays beyond the walls, and counts the ways it can get lost there, each with the state that
// reproduces it in one StepPhysics call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

#include "opponent/opponent.h"
#include "sim/fixed_point.h"
#include "sim/match.h"
#include "sim/physics.h"
#include "sim/sound_events.h"

namespace {

constexpr int SoakSeeds = 4;
constexpr long TicksPerSeed = 250000;

// The region the walls keep the puck's centre in, goal mouths included, counter-clockwise.
constexpr double Outline[][2] = {
    {-2250000, -4750000}, {-750000, -4750000}, {-500000, -5000000}, {-500000, -5500000},
    {500000, -5500000},   {500000, -5000000},  {750000, -4750000},  {2250000, -4750000},
    {2250000, 4750000},   {750000, 4750000},   {500000, 5000000},   {500000, 5500000},
    {-500000, 5500000},   {-500000, 5000000},  {-750000, 4750000},  {-2250000, 4750000},
};
constexpr int OutlineCorners = sizeof Outline / sizeof Outline[0];

// How far the point lies outside the walls; 0 inside or on them.
double DepthBeyondWalls(double x, double y)
{
    bool inside = false;
    double nearest = 1e300;
    for (int i = 0, j = OutlineCorners - 1; i < OutlineCorners; j = i++) {
        const double xi = Outline[i][0], yi = Outline[i][1];
        const double xj = Outline[j][0], yj = Outline[j][1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) {
            inside = !inside;
        }
        const double ex = xj - xi, ey = yj - yi;
        const double s =
            std::clamp(((x - xi) * ex + (y - yi) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(x - (xi + s * ex), y - (yi + s * ey)));
    }
    return inside ? 0.0 : nearest;
}

struct PaddleDriver {
    std::int32_t minY, maxY;
    std::int32_t targetX = 0, targetY = 0;
    std::int32_t speed = 0;  // units per ms toward the target; 0 stands still
};

// Fastest paddle move, units per ms: above the opponent's 25,000, as a flick of the mouse is.
constexpr std::int32_t FastestPaddle = 40000;
constexpr double GoalInnerSideX = 500000;
constexpr double GoalLineEndX = 750000;
// The crossing is found again from the rebound's end in whole units: allow for the rounding.
constexpr double CrossingSlack = 2000;

// Picks a new target now and then: half of them at the puck, to keep the rally busy.
void DrivePaddle(Body* paddle, PaddleDriver* d, const Body& puck, int elapsed, std::mt19937* rng)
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
    const double dx = d->targetX - paddle->x, dy = d->targetY - paddle->y;
    const double dist = std::hypot(dx, dy);
    const double reach = static_cast<double>(d->speed) * elapsed;
    if (dist <= reach) {
        paddle->nextX = d->targetX;
        paddle->nextY = d->targetY;
    } else {
        paddle->nextX = paddle->x + static_cast<std::int32_t>(dx * reach / dist);
        paddle->nextY = paddle->y + static_cast<std::int32_t>(dy * reach / dist);
    }
    paddle->nextX = std::clamp(paddle->nextX, -PaddleLimitX, PaddleLimitX);
    paddle->nextY = std::clamp(paddle->nextY, d->minY, d->maxY);
}

void PrintBody(const char* name, const Body& b)
{
    std::printf("    %s: x %d, y %d, nextX %d, nextY %d, angle %d, speed %d, goal %d\n", name, b.x,
                b.y, b.nextX, b.nextY, b.angle, b.speed, b.goal);
}

// One tick worth looking at again: the state before StepPhysics and the puck after it.
struct Reproducer {
    long count = 0;
    unsigned seed = 0;
    long tick = -1;
    double figure = 0;
    Match before;
    Body after;

    void Keep(unsigned s, long t, double value, const Match& b, const Body& a)
    {
        seed = s;
        tick = t;
        figure = value;
        before = b;
        after = a;
    }
    void Print(const char* what) const
    {
        if (tick < 0) {
            return;
        }
        std::printf("soak: %s: seed %u, tick %ld (%.0f); before the step, tickElapsedMs %d:\n",
                    what, seed, tick, figure, before.tickElapsedMs);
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
    long beyondTicks = 0;        // ticks that end with the puck's centre beyond a wall
    long movingBeyondTicks = 0;  // those of them with the puck still moving
    long longestRun = 0;         // of such ticks with the puck moving
    Reproducer deepest;          // moving puck; figure: depth beyond the walls
    Reproducer longest;          // first tick of the longest run; figure: its length
    Reproducer cameToRest;       // puck came to rest beyond a wall; figure: depth
    Reproducer stuck;            // and stayed there StuckTicks ticks; figure: depth
    Reproducer runaway;          // puck moving ever further off the table; figure: distance
    Reproducer outsideGoal;      // goal line crossed beyond an inner side; figure: crossing x
};

// A puck this far from the centre has left the table for good.
constexpr double RunawayDistance = 12000000;
// A puck resting beyond a wall this long is taken as stuck there.
constexpr long StuckTicks = 2000;

void Serve(Body* puck, std::int32_t y)
{
    puck->x = puck->nextX = 0;
    puck->y = puck->nextY = y;
    puck->speed = 0;
    puck->angle = 0;
    puck->goal = 0;
}

// The computer's paddle is driven at random too, or by the opponent when opponentDrives.
void Soak(unsigned seed, long ticks, bool opponentDrives, Figures* f)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> elapsedMs(5, 20);
    Match table;
    std::memset(&table, 0, sizeof table);
    Serve(&table.puck, -1500000);
    table.playerPaddle.y = table.playerPaddle.nextY = -4680000;
    table.computerPaddle.y = table.computerPaddle.nextY = 4680000;
    PaddleDriver player{-4680000, -545000};
    PaddleDriver computer{545000, 4680000};
    long run = 0;
    long resting = 0;
    Match runStart;

    for (long i = 0; i < ticks; ++i) {
        Body& puck = table.puck;
        if (puck.speed < 0) {
            // Served into the half of the side that conceded.
            Serve(&puck, puck.speed == -1 ? -1500000 : 1500000);
            table.serveDelay = puck.y > 0 ? 1000 : 0;
        }
        table.tickElapsedMs = static_cast<std::uint16_t>(elapsedMs(rng));
        DrivePaddle(&table.playerPaddle, &player, puck, table.tickElapsedMs, &rng);
        if (opponentDrives) {
            RunOpponent(&table);
            const Body& paddle = table.computerPaddle;
            ASSERT_TRUE(paddle.nextX >= -PaddleLimitX && paddle.nextX <= PaddleLimitX &&
                        paddle.nextY >= computer.minY && paddle.nextY <= computer.maxY)
                << "opponent left its limits, seed " << seed << " tick " << i;
        } else {
            DrivePaddle(&table.computerPaddle, &computer, puck, table.tickElapsedMs, &rng);
        }
        const Match before = table;

        StepPhysics(&table, &puck);

        ASSERT_LE(puck.speed, MaxPuckSpeed) << "seed " << seed << " tick " << i;
        if (puck.goal != 0 && before.puck.goal == 0) {
            // Follow the rebound back to the goal line to find where it was crossed.
            const double lineY = puck.goal == 2 ? 5500000.0 : -5500000.0;
            const double radians = puck.angle * 0.017453292519943295;
            const double back = (puck.nextY - lineY) / std::sin(radians);
            const double crossX = puck.nextX - back * std::cos(radians);
            // Pushes and overlap strikes move the puck without wall tests, so a paddle can shove
            // it behind a post; from there it may cross the goal line beyond the inner side.
            // Those goals are counted; any goal must still come from a goal line.
            ASSERT_LE(std::fabs(crossX), GoalLineEndX + CrossingSlack)
                << "goal " << puck.goal << " set off the goal line, seed " << seed << " tick " << i;
            ++f->goals;
            if (std::fabs(crossX) > GoalInnerSideX + CrossingSlack && f->outsideGoal.count++ == 0) {
                f->outsideGoal.Keep(seed, i, crossX, before, puck);
            }
        }
        if (table.playerPaddle.hitPuck != 0 || table.computerPaddle.hitPuck != 0) {
            ++f->contactTicks;
        }
        const double depth = puck.speed >= 0 ? DepthBeyondWalls(puck.nextX, puck.nextY) : 0.0;
        if (depth > 0) {
            ++f->beyondTicks;
        }
        // Excursions of a moving puck, which the position repair is there to end.
        if (depth > 0 && puck.speed > 0) {
            ++f->movingBeyondTicks;
            if (run++ == 0) {
                runStart = before;
            }
            if (run > f->longestRun) {
                f->longestRun = run;
                f->longest.Keep(seed, i - run + 1, static_cast<double>(run), runStart, puck);
            }
            if (depth > f->deepest.figure) {
                f->deepest.Keep(seed, i, depth, before, puck);
            }
        } else {
            run = 0;
        }
        if (depth > 0 && puck.speed == 0) {
            if (resting++ == 0 && f->cameToRest.count++ == 0) {
                f->cameToRest.Keep(seed, i, depth, before, puck);
            }
        } else {
            resting = 0;
        }
        // What the drawing step does.
        for (Body* b : {&table.puck, &table.playerPaddle, &table.computerPaddle}) {
            b->x = b->nextX;
            b->y = b->nextY;
            b->redraw = 0;
            b->hitPuck = 0;
        }
        ++f->ticks;

        // A puck that nothing brings back ends the rally: note it and serve again.
        const double distance =
            std::hypot(static_cast<double>(puck.x), static_cast<double>(puck.y));
        Reproducer* lost = nullptr;
        if (resting >= StuckTicks) {
            lost = &f->stuck;
        } else if (distance > RunawayDistance) {
            lost = &f->runaway;
        }
        if (lost != nullptr) {
            if (lost->count++ == 0) {
                lost->Keep(seed, i, lost == &f->stuck ? depth : distance, before, puck);
            }
            Serve(&puck, -1500000);
            run = 0;
            resting = 0;
        }
    }
}

void PrintFigures(const char* title, const Figures& f)
{
    std::printf("soak, %s: %ld ticks, %ld goals, %ld ticks with a paddle contact\n", title, f.ticks,
                f.goals, f.contactTicks);
    std::printf("soak: puck centre beyond a wall at the end of %ld ticks (%.4f%%)\n", f.beyondTicks,
                100.0 * f.beyondTicks / f.ticks);
    std::printf(
        "soak: moving puck beyond a wall at the end of %ld ticks (%.4f%%), longest run %ld"
        " ticks, worst depth %.0f\n",
        f.movingBeyondTicks, 100.0 * f.movingBeyondTicks / f.ticks, f.longestRun, f.deepest.figure);
    f.deepest.Print("deepest");
    f.longest.Print("longest run starts");
    std::printf("soak: puck came to rest beyond a wall %ld times\n", f.cameToRest.count);
    f.cameToRest.Print("first came to rest");
    std::printf("soak: puck stuck at rest beyond a wall (%ld ticks) %ld times\n", StuckTicks,
                f.stuck.count);
    f.stuck.Print("first stuck (last tick)");
    std::printf("soak: puck ran away off the table %ld times\n", f.runaway.count);
    f.runaway.Print("first run away (last tick)");
    std::printf("soak: %ld goals crossed the goal line beyond an inner side\n",
                f.outsideGoal.count);
    f.outsideGoal.Print("first such goal");
}

class PhysicsSoakTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        BuildAngleTables();
        overlapDistance = 806101;
        soundOn = 1;
        SetSoundPlayer(nullptr);
    }
    void CheckBusy(const Figures& f, long ticks)
    {
        EXPECT_EQ(f.ticks, ticks);
        EXPECT_GT(f.goals, 0) << "the rallies should score now and then";
        EXPECT_GT(f.contactTicks, f.ticks / 100) << "the rallies should be busy";
    }
};

TEST_F(PhysicsSoakTest, RandomPaddles)
{
    Figures f;
    for (unsigned seed = 1; seed <= SoakSeeds; ++seed) {
        Soak(seed, TicksPerSeed, false, &f);
        if (HasFatalFailure()) {
            return;
        }
    }
    CheckBusy(f, SoakSeeds * TicksPerSeed);
    PrintFigures("random paddles", f);
}

TEST_F(PhysicsSoakTest, AgainstTheOpponent)
{
    // The opponent's settings change with the seed; its state carries on from run to run.
    Figures f;
    const int settings[][2] = {{50, 50}, {100, 100}, {1, 1}, {80, 20}};
    for (unsigned seed = 1; seed <= SoakSeeds; ++seed) {
        SetOppQuickness(settings[seed - 1][0]);
        SetOppAggression(settings[seed - 1][1]);
        Soak(100 + seed, TicksPerSeed / 2, true, &f);
        if (HasFatalFailure()) {
            return;
        }
    }
    CheckBusy(f, SoakSeeds * TicksPerSeed / 2);
    PrintFigures("random player against the opponent", f);
}

}  // namespace

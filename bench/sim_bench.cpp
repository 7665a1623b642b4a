// Cost of one game tick of the simulation: the opponent's step and the physics step. A rally
// is recorded once and its ticks replayed, so every run measures the same mix of ticks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "opponent/opponent.h"
#include "sim/fixed_point.h"
#include "sim/match.h"
#include "sim/physics.h"
#include "sim/sound_events.h"

namespace {

// Everything one tick of RunOpponent and StepPhysics reads.
struct TickInput {
    Body puck;
    Body playerPaddle;
    Body computerPaddle;
    std::uint16_t tickElapsedMs;
    std::uint16_t serveDelay;
    Opponent opponent;
};

void Serve(Body* puck, std::int32_t y)
{
    puck->x = puck->nextX = 0;
    puck->y = puck->nextY = y;
    puck->speed = 0;
    puck->angle = 0;
    puck->goal = 0;
}

// The player's paddle goes for the puck in its own half when the puck comes toward it or lies
// slow there, aiming a little off centre, and otherwise falls back before its goal.
void MovePlayer(Match* t, std::uint32_t* random)
{
    *random = *random * 1664525u + 1013904223u;
    const std::int32_t wobble = static_cast<std::int32_t>(*random >> 12) % 200000 - 100000;
    const Body& puck = t->puck;
    Body& p = t->playerPaddle;
    std::int32_t wantX = puck.x / 2;
    std::int32_t wantY = -4000000;
    if (puck.y < 0 && (puck.angle > 180 || puck.speed < 3000)) {
        wantX = puck.x + wobble;
        wantY = puck.y - 150000;
    }
    wantX = std::clamp(wantX, -PaddleLimitX, PaddleLimitX);
    wantY = std::clamp(wantY, -PaddleBackY, -PaddleNearY);
    const std::int32_t reach = 25000 * t->tickElapsedMs;
    p.nextX = p.x + std::clamp(wantX - p.x, -reach, reach);
    p.nextY = p.y + std::clamp(wantY - p.y, -reach, reach);
}

// What the drawing step and the match flow do between ticks.
void Commit(Match* t)
{
    for (Body* b : {&t->puck, &t->playerPaddle, &t->computerPaddle}) {
        b->x = b->nextX;
        b->y = b->nextY;
        b->redraw = false;
        if (b != &t->computerPaddle) {
            b->hitPuck = false;
        }
    }
    Body& puck = t->puck;
    if (puck.speed < 0) {
        Serve(&puck, puck.speed == -PlayerGoal ? PlayerServeY : ComputerServeY);
        t->serveDelay = puck.y > 0 ? 1000 : 0;
    }
}

void Load(const TickInput& in, Match* t, Opponent* opponent)
{
    t->puck = in.puck;
    t->playerPaddle = in.playerPaddle;
    t->computerPaddle = in.computerPaddle;
    t->tickElapsedMs = in.tickElapsedMs;
    t->serveDelay = in.serveDelay;
    *opponent = in.opponent;
}

// Plays a rally with the opponent at full quickness and aggressiveness and keeps the input of
// each tick after the first second.
std::vector<TickInput> RecordRally(int ticks, double* contactsPerTick)
{
    Opponent opponent;
    SetOppQuickness(&opponent, 100);
    SetOppAggression(&opponent, 100);
    SoundEvents heard;
    Match table;
    std::memset(&table, 0, sizeof table);
    Serve(&table.puck, PlayerServeY);
    table.playerPaddle.y = table.playerPaddle.nextY = PlayerPaddleStartY;
    table.computerPaddle.y = table.computerPaddle.nextY = ComputerPaddleStartY;
    std::uint32_t random = 1;
    std::vector<TickInput> rally;
    long contacts = 0;
    for (int i = -100; i < ticks; ++i) {
        random = random * 1664525u + 1013904223u;
        table.tickElapsedMs = static_cast<std::uint16_t>(5 + (random >> 28));
        MovePlayer(&table, &random);
        if (i >= 0) {
            rally.push_back({table.puck, table.playerPaddle, table.computerPaddle,
                             table.tickElapsedMs, table.serveDelay, opponent});
        }
        RunOpponent(&opponent, &table);
        StepPhysics(&table, &table.puck, &heard);
        if (i >= 0) {
            contacts += table.playerPaddle.hitPuck + table.computerPaddle.hitPuck;
        }
        Commit(&table);
    }
    *contactsPerTick = static_cast<double>(contacts) / ticks;
    return rally;
}

void BM_RallyTick(benchmark::State& state)
{
    double contactsPerTick = 0;
    const std::vector<TickInput> rally = RecordRally(20000, &contactsPerTick);
    Match table;
    std::memset(&table, 0, sizeof table);
    Opponent opponent;
    SoundEvents heard;
    std::size_t i = 0;
    for (auto _ : state) {
        Load(rally[i], &table, &opponent);
        RunOpponent(&opponent, &table);
        StepPhysics(&table, &table.puck, &heard);
        benchmark::DoNotOptimize(table.puck);
        if (++i == rally.size()) {
            i = 0;
        }
    }
    state.counters["contacts per 1000 ticks"] = 1000.0 * contactsPerTick;
}
BENCHMARK(BM_RallyTick)->Repetitions(9)->ReportAggregatesOnly(true);

// The costliest kind of tick: a moving paddle pins the puck in a corner, every one of the 21
// passes of the contact loop finds a wall or an overlap, and the end point needs repairing.
void BM_PinnedPuckTick(benchmark::State& state)
{
    TickInput pinned{};
    pinned.puck = {2190231, 4744542, 2190231, 4744542, 95, 0, 0, 0, 0};
    pinned.playerPaddle = {-1969019, -3027834, -2086781, -2981320, 0, 0, 0, 0, 0};
    pinned.computerPaddle = {2180000, 4197196, 2146135, 4120868, 0, 0, 0, 0, 0};
    pinned.tickElapsedMs = 17;
    Match table;
    std::memset(&table, 0, sizeof table);
    Opponent opponent;
    SoundEvents heard;
    for (auto _ : state) {
        Load(pinned, &table, &opponent);
        StepPhysics(&table, &table.puck, &heard);
        benchmark::DoNotOptimize(table.puck);
    }
}
BENCHMARK(BM_PinnedPuckTick)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

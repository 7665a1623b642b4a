// Rendering speed: building a table (done at every resize, so it must fit in a frame) and one
// tick's drawing pass with the repaint of what it invalidated.
#include "render/render.h"

#include "colors/color_scheme.h"
#include "platform/headless/driver.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::int32_t ViewDistance = 15000000;

void BM_BuildGameTable(benchmark::State& state)
{
    HeadlessDriver driver;
    HDC dc = CreateCompatibleDC(nullptr);
    ColorScheme scheme = DefaultColorScheme;
    const auto width = static_cast<std::int16_t>(state.range(0));
    const auto height = static_cast<std::int16_t>(state.range(1));
    for (auto _ : state) {
        GameTable table;
        BuildGameTable(dc, width, height, 30, ViewDistance, TableKind::Main, &scheme, &table);
        if (!TableIsUsable(&table)) {
            state.SkipWithError("the table could not be built");
        }
        benchmark::DoNotOptimize(table.frameSurface);
        state.PauseTiming();
        DestroyGameTable(&table);
        state.ResumeTiming();
    }
    DeleteDC(dc);
}
BENCHMARK(BM_BuildGameTable)
    ->Args({300, 300})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

// The drawing half of a build without the bitmaps' allocation: fill, static scene, the copy to
// the background and the bodies, as a change of colours repaints them.
void BM_RedrawScene(benchmark::State& state)
{
    HeadlessDriver driver;
    HDC dc = CreateCompatibleDC(nullptr);
    ColorScheme scheme = DefaultColorScheme;
    GameTable table;
    BuildGameTable(dc, static_cast<std::int16_t>(state.range(0)),
                   static_cast<std::int16_t>(state.range(1)), 30, ViewDistance, TableKind::Main,
                   &scheme, &table);
    SelectClipRgn(table.frameSurface->dc, nullptr);
    for (auto _ : state) {
        RedrawScene(&scheme, BackgroundCopy::Refresh, BlackElements::Drawn, &table);
    }
    DestroyGameTable(&table);
    DeleteDC(dc);
}
BENCHMARK(BM_RedrawScene)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Erase and draw of the three bodies, each moving every tick, then the window's paint of the
// invalidated rectangles: the score marks (the window shows the frame, so nothing is copied).
void BM_DrawingPass(benchmark::State& state)
{
    HeadlessDriver driver;
    WNDCLASS wc{};
    wc.lpfnWndProc = &PlainProc;
    wc.lpszClassName = "RenderBench";
    RegisterClass(&wc);
    HWND window = CreateWindow("RenderBench", "bench", WS_POPUP, 0, 0, 1920, 1080, nullptr, nullptr,
                               nullptr, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    ColorScheme scheme = DefaultColorScheme;
    GameTable table;
    BuildGameTable(dc, 1920, 1080, 30, ViewDistance, TableKind::Main, &scheme, &table);
    table.window = window;
    // As the main window does: it shows the frame, which its paint then need not copy.
    ShowBitmapInWindow(window, table.frameSurface->bitmap);
    table.match.scores[0] = 4;
    table.match.scores[1] = 3;
    Body* bodies[3] = {&table.match.puck, &table.match.playerPaddle, &table.match.computerPaddle};
    table.match.puck.nextY = PlayerServeY;
    table.match.playerPaddle.nextY = -4000000;
    table.match.computerPaddle.nextY = 4000000;
    ValidateRect(window, nullptr);

    std::int32_t step = 0;
    for (auto _ : state) {
        // Back and forth across the table, so every body moves in every tick.
        step = (step + 1) % 64;
        const std::int32_t offset = (step < 32 ? step : 64 - step) * 60000 - 960000;
        table.match.puck.nextX = offset * 2;
        table.match.puck.nextY = PlayerServeY + offset;
        table.match.playerPaddle.nextX = -offset;
        table.match.computerPaddle.nextX = offset;
        for (int i = 0; i < 3; ++i) {
            EraseBody(&table, i, bodies[i]);
        }
        for (int i = 0; i < 3; ++i) {
            DrawBody(&table, i, bodies[i]);
        }
        PAINTSTRUCT ps;
        HDC paint = BeginPaint(window, &ps);
        PaintTable(paint, 0, 0, &table);
        EndPaint(window, &ps);
    }
    DestroyGameTable(&table);
    DeleteDC(dc);
    DestroyWindow(window);
}
BENCHMARK(BM_DrawingPass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

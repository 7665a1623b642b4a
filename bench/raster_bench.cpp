// Cost of the rasterizer calls a game tick makes: a body drawn as a filled ellipse and a body
// erased by a copy, on a full-HD frame through the table's two-rectangle clip region.
#include "platform/raster.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int FrameWidth = 1920;
constexpr int FrameHeight = 1080;
// Shaped like the table's clip region: everything above the near wall, and the goal mouth.
constexpr RECT TableClip[] = {{96, 0, 1824, 1010}, {702, 1010, 1218, 1080}};

struct Frame {
    std::vector<COLORREF> pixels =
        std::vector<COLORREF>(static_cast<std::size_t>(FrameWidth) * FrameHeight, RGB(0, 96, 0));
    PixelBuffer Buffer() { return PixelBuffer{pixels.data(), FrameWidth, FrameHeight, FrameWidth}; }
};

// bottom: the ellipse's lower edge; at 1030 the ellipse straddles the two clip rectangles.
void BM_FillEllipse70x50(benchmark::State& state)
{
    Frame frame;
    const int bottom = static_cast<int>(state.range(0));
    const RECT bounds{925, bottom - 50, 995, bottom};
    for (auto _ : state) {
        RasterFillEllipse(frame.Buffer(), bounds, RGB(255, 0, 0), TableClip);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillEllipse70x50)->Arg(550)->Arg(1030);

void BM_Copy70x50(benchmark::State& state)
{
    Frame frame;
    Frame background;
    const int top = static_cast<int>(state.range(0));
    for (auto _ : state) {
        RasterCopy(frame.Buffer(), 925, top, 70, 50, background.Buffer(), 925, top, TableClip);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Copy70x50)->Arg(500)->Arg(980);

// One tick's drawing pass: three bodies erased by copies, then drawn as ellipses.
void BM_TickDrawing(benchmark::State& state)
{
    Frame frame;
    Frame background;
    const RECT bodies[] = {{925, 500, 995, 550}, {700, 900, 770, 950}, {1100, 980, 1170, 1030}};
    for (auto _ : state) {
        for (const RECT& r : bodies) {
            RasterCopy(frame.Buffer(), r.left, r.top, r.right - r.left, r.bottom - r.top,
                       background.Buffer(), r.left, r.top, TableClip);
        }
        for (const RECT& r : bodies) {
            RasterFillEllipse(frame.Buffer(), r, RGB(255, 0, 0), TableClip);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TickDrawing);

}  // namespace

BENCHMARK_MAIN();

// Cost of one frame that answers a mouse move on the Qt window: the move delivered, a paddle's
// worth of pixels drawn into the window and the frame taken into the backing store. Runs on
// Qt's offscreen platform, so the figure leaves out the copy to the X server.
#include "platform/platform.h"
#include "platform/qt/qt_backend.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// size: the client area's width and height.
void BM_FrameAfterMouseMove(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    QtBackend backend;
    SetBackend(&backend);
    ResetPlatform();
    WNDCLASS wc{};
    wc.lpfnWndProc = &PlainProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = "PresentBench";
    RegisterClass(&wc);
    RECT r{0, 0, size, size};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    HWND hwnd = CreateWindow("PresentBench", "Brisk", WS_OVERLAPPEDWINDOW, 0, 0, r.right - r.left,
                             r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
    }
    QWidget* client = backend.ClientWidget(hwnd);
    HBRUSH brushes[] = {CreateSolidBrush(RGB(200, 0, 0)), CreateSolidBrush(RGB(0, 0, 200))};
    int frame = 0;
    for (auto _ : state) {
        const int x = 10 + frame % 50;
        QMouseEvent move(QEvent::MouseMove, QPointF(x, x), client->mapToGlobal(QPointF(x, x)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(client, &move);
        HDC dc = GetDC(hwnd);
        const RECT paddle{x, x, x + 40, x + 40};
        FillRect(dc, &paddle, brushes[frame % 2]);
        ReleaseDC(hwnd, dc);
        // One pass of Qt's events, as the game's loop makes between ticks, then the queue.
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
            DispatchMessage(&msg);
        }
        ++frame;
    }
    DeleteObject(brushes[0]);
    DeleteObject(brushes[1]);
    DestroyWindow(hwnd);
    ResetPlatform();
    SetBackend(nullptr);
}
BENCHMARK(BM_FrameAfterMouseMove)->Arg(300)->Arg(1080);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

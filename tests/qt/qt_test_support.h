// What the Qt backend tests share: one QApplication for the whole run, a backend installed
// over a fresh platform, a small resource script, and a window that records its messages.
#pragma once

#include "platform/platform.h"
#include "platform/qt/qt_backend.h"
#include "tests/platform/message_log.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace qt_test {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "qt_test";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

inline const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

constexpr UINT IdOpen = 10;
constexpr UINT IdExit = 11;
constexpr UINT IdGrid = 20;
constexpr UINT IdSound = 21;

inline const MenuItemTemplate FileItems[] = {
    {"&Open", IdOpen, {}}, {nullptr, 0, {}}, {"E&xit", IdExit, {}}};
inline const MenuItemTemplate ViewItems[] = {{"&Grid", IdGrid, {}}, {"&Sound", IdSound, {}}};
inline const MenuItemTemplate BarItems[] = {{"&File", 0, FileItems}, {"&View", 0, ViewItems}};
inline const MenuTemplate Menus[] = {{"TestMenu", BarItems}};

// A red square with a clear top-left quarter.
inline const std::array<COLORREF, 32 * 32> IconPixels = [] {
    std::array<COLORREF, 32 * 32> pixels{};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            pixels[y * 32 + x] = (x < 16 && y < 16) ? IconTransparent : RGB(255, 0, 0);
        }
    }
    return pixels;
}();
inline const IconTemplate Icons[] = {{"TestIcon", 32, 32, IconPixels}};
inline const ResourceScript Script{Menus, {}, Icons, {}};

inline std::vector<Seen> seen;

inline LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    seen.push_back(Seen{message, wParam, lParam});
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// How long a wait for something that must happen may take before the test calls it a hang.
constexpr int HangGuardMs = 30000;

constexpr int ClientWidth = 240;
constexpr int ClientHeight = 160;

class QtPlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = std::make_unique<QtBackend>(soundProbe);
        SetBackend(backend.get());
        ResetPlatform();
        SetResourceScript(&Script);
        seen.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = &RecordingProc;
        wc.hIcon = LoadIcon(nullptr, "TestIcon");
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.lpszMenuName = "TestMenu";
        wc.lpszClassName = "QtTestWindow";
        ASSERT_TRUE(RegisterClass(&wc));
        RECT r{0, 0, ClientWidth, ClientHeight};
        AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, TRUE);
        hwnd = CreateWindow("QtTestWindow", "Brisk test", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                            CW_USEDEFAULT, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                            nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        window = backend->TopLevelWidget(hwnd);
        ASSERT_NE(window, nullptr);
        client = backend->ClientWidget(hwnd);
    }

    void TearDown() override
    {
        if (IsWindow(hwnd)) {
            DestroyWindow(hwnd);
        }
        ResetPlatform();
        SetResourceScript(nullptr);
        backend.reset();
        SetBackend(nullptr);
    }

    void ShowAndSettle()
    {
        ShowWindow(hwnd, SW_SHOWNORMAL);
        UpdateWindow(hwnd);
        Settle();
        seen.clear();
    }

    // Runs the program's side: the core's queue dispatched and Qt's events pumped, until done
    // says so. The limit only ends a wait that would never end: it is far beyond what a loaded
    // machine needs, and at least one round always runs, however late the thread gets to it.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = HangGuardMs)
    {
        QElapsedTimer clock;
        clock.start();
        do {
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessage(&msg);
            }
            if (done()) {
                return true;
            }
        } while (clock.elapsed() < timeoutMs);
        return false;
    }

    // Lets pending native events and delayed geometry reports through: for checks that
    // something does not happen. What must happen is waited for with PumpUntil.
    void Settle(int ms = 100)
    {
        PumpUntil([] { return false; }, ms);
    }

    std::vector<Seen> SeenOf(UINT message) const
    {
        std::vector<Seen> found;
        for (const Seen& s : seen) {
            if (s.message == message) {
                found.push_back(s);
            }
        }
        return found;
    }

    // The start's sound probe the backend is given; a test that needs one sets it before SetUp.
    SoundProbe soundProbe;
    std::unique_ptr<QtBackend> backend;
    HWND hwnd = nullptr;
    QMainWindow* window = nullptr;
    QWidget* client = nullptr;
};

}  // namespace qt_test

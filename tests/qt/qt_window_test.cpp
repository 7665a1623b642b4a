// Top-level windows on Qt: the client size asked for, the core's pixels on screen, the icon,
// geometry changes, mouse input and the game's keys reported back, the virtual cursor under
// mouse control, full screen, losing activity by a minimise, the close button.
#include "qt_test_support.h"

#include <QBackingStore>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>

namespace qt_test {
namespace {

using QtWindowTest = QtPlatformTest;

LPARAM Pair(int low, int high)
{
    return MAKELPARAM(static_cast<WORD>(low), static_cast<WORD>(high));
}

TEST_F(QtWindowTest, OpensHiddenThenWithTheClientSizeAsked)
{
    EXPECT_FALSE(window->isVisible());
    ShowWindow(hwnd, SW_SHOWNORMAL);
    Settle();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(client->size(), QSize(ClientWidth, ClientHeight));
    EXPECT_EQ(window->windowTitle(), QString("Brisk test"));
    // The core told the window its size when it first showed; the backend adds nothing.
    EXPECT_EQ(SeenOf(WM_SIZE),
              (std::vector<Seen>{{WM_SIZE, SIZE_RESTORED, Pair(ClientWidth, ClientHeight)}}));
    // The core knows where the client area is on the screen.
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    const QPoint onScreen = client->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(origin.x, onScreen.x());
    EXPECT_EQ(origin.y, onScreen.y());
}

TEST_F(QtWindowTest, ShowsThePixelsDrawnIntoTheWindow)
{
    ShowAndSettle();
    HDC dc = GetDC(hwnd);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, ClientWidth, ClientHeight};
    RECT square{10, 20, 50, 40};
    FillRect(dc, &all, blue);
    FillRect(dc, &square, red);
    ReleaseDC(hwnd, dc);
    DeleteObject(blue);
    DeleteObject(red);
    Settle(50);

    const QImage shot = client->grab().toImage();
    struct Case {
        const char* name;
        QPoint at;
        QColor color;
    };
    const Case cases[] = {
        {"inside the square", {10, 20}, QColor(255, 0, 0)},
        {"square's last pixel", {49, 39}, QColor(255, 0, 0)},
        {"right of the square", {50, 39}, QColor(0, 0, 255)},
        {"below the square", {49, 40}, QColor(0, 0, 255)},
        {"far corner", {ClientWidth - 1, ClientHeight - 1}, QColor(0, 0, 255)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shot.pixelColor(c.at), c.color) << c.name;
    }

    // A repaint of part of the window, off the origin and taller than one conversion band,
    // shows the core's pixels at their own places and leaves the rest alone.
    QImage part(ClientWidth, ClientHeight, QImage::Format_RGB32);
    part.fill(QColor(0, 255, 0));
    client->render(&part, QPoint(5, 15), QRegion(5, 15, 200, 140));
    const Case partCases[] = {
        {"square's first pixel", {10, 20}, QColor(255, 0, 0)},
        {"square's last pixel", {49, 39}, QColor(255, 0, 0)},
        {"left of the square", {9, 20}, QColor(0, 0, 255)},
        {"region's last pixel", {204, 154}, QColor(0, 0, 255)},
        {"left of the region", {4, 20}, QColor(0, 255, 0)},
        {"above the region", {10, 14}, QColor(0, 255, 0)},
        {"below the region", {204, 155}, QColor(0, 255, 0)},
        {"right of the region", {205, 154}, QColor(0, 255, 0)},
    };
    for (const Case& c : partCases) {
        EXPECT_EQ(part.pixelColor(c.at), c.color) << c.name;
    }
}

// The colour at a client point in the window's backing store: what was last sent to the screen.
QColor Sent(QWidget* client, QPoint at)
{
    QBackingStore* store = client->window()->backingStore();
    QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
    if (device == nullptr || device->devType() != QInternal::Image) {
        return QColor();
    }
    return static_cast<QImage*>(device)->pixelColor(client->mapTo(client->window(), at));
}

// A frame that only carries the game's motion waits for the next display refresh, so that the
// game's 200 ticks a second do not each cost a frame; a frame after mouse input goes at once.
// Frames are written into the backing store as they go, with no repaint of the view.
TEST_F(QtWindowTest, MotionFramesWaitForTheRefreshButFramesAfterInputDoNot)
{
    ShowAndSettle();
    const RECT spot{10, 10, 20, 20};
    auto drawAndPump = [&](int gray) {
        HDC dc = GetDC(hwnd);
        HBRUSH brush = CreateSolidBrush(RGB(gray, gray, gray));
        FillRect(dc, &spot, brush);
        DeleteObject(brush);
        ReleaseDC(hwnd, dc);
        QCoreApplication::processEvents();
    };
    const QColor gray10(10, 10, 10);
    const QColor gray30(30, 30, 30);

    // Nothing is left to paint once the window has settled: after this, the next frame comes
    // long after the last one, however late the thread runs.
    Settle(50);
    drawAndPump(10);  // long after the last frame: shown at once
    EXPECT_EQ(Sent(client, QPoint(15, 15)), gray10);
    EXPECT_EQ(Sent(client, QPoint(9, 15)), Sent(client, QPoint(25, 25))) << "only the spot changed";

    // A second frame right after one that went out is held until the refresh, then shown. Only
    // a pair drawn within less than a refresh tells: on a busy machine the thread may lose the
    // processor between the two, so pairs are drawn until one of them was that quick. Input
    // before each pair lets its first frame out at once.
    QMouseEvent nudge(QEvent::MouseMove, QPointF(5, 5), client->mapToGlobal(QPointF(5, 5)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    bool held = false;
    for (int pair = 0; pair < 1000 && !held; ++pair) {
        const int first = 40 + 2 * (pair % 50);
        const QColor firstColor(first, first, first);
        const QColor secondColor(first + 1, first + 1, first + 1);
        QCoreApplication::sendEvent(client, &nudge);
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        drawAndPump(first);
        ASSERT_EQ(Sent(client, QPoint(15, 15)), firstColor) << "pair " << pair;
        drawAndPump(first + 1);
        if (sinceFirst.elapsed() < 10) {  // well within one refresh of the first frame
            held = true;
            EXPECT_EQ(Sent(client, QPoint(15, 15)), firstColor) << "pair " << pair;
        }
        ASSERT_TRUE(PumpUntil([&] { return Sent(client, QPoint(15, 15)) == secondColor; }))
            << "pair " << pair;
    }
    ASSERT_TRUE(held) << "no pair of frames was drawn within 10 ms in 1000 tries";

    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), client->mapToGlobal(QPointF(5, 5)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(client, &move);
    drawAndPump(30);
    EXPECT_EQ(Sent(client, QPoint(15, 15)), gray30);
}

TEST_F(QtWindowTest, ShowsTheClassIconWithItsClearPixels)
{
    const QImage icon = window->windowIcon().pixmap(32, 32).toImage();
    ASSERT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(icon.pixel(3, 3)), 0);
    EXPECT_EQ(icon.pixelColor(20, 20), QColor(255, 0, 0));
}

TEST_F(QtWindowTest, ReportsResizeMaximiseMinimiseAndRestore)
{
    ShowAndSettle();
    window->resize(window->size() + QSize(60, 40));
    ASSERT_TRUE(PumpUntil([this] { return !SeenOf(WM_SIZE).empty(); }));
    Settle(50);
    EXPECT_EQ(
        SeenOf(WM_SIZE),
        (std::vector<Seen>{{WM_SIZE, SIZE_RESTORED, Pair(ClientWidth + 60, ClientHeight + 40)}}));
    RECT r;
    GetClientRect(hwnd, &r);
    EXPECT_EQ(r.right, ClientWidth + 60);
    EXPECT_EQ(r.bottom, ClientHeight + 40);

    seen.clear();
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    ASSERT_TRUE(PumpUntil([this] { return !SeenOf(WM_SIZE).empty(); }));
    Settle(50);
    ASSERT_EQ(SeenOf(WM_SIZE).size(), 1u);
    EXPECT_EQ(SeenOf(WM_SIZE)[0].wParam, SIZE_MAXIMIZED);
    EXPECT_EQ(SeenOf(WM_SIZE)[0].lParam, Pair(client->width(), client->height()));
    EXPECT_GT(client->width(), ClientWidth + 60);

    seen.clear();
    window->showNormal();
    ASSERT_TRUE(PumpUntil([this] { return !SeenOf(WM_SIZE).empty(); }));
    Settle(50);
    EXPECT_EQ(
        SeenOf(WM_SIZE),
        (std::vector<Seen>{{WM_SIZE, SIZE_RESTORED, Pair(ClientWidth + 60, ClientHeight + 40)}}));

    // Minimised once, however many native events that takes; the restore gives the size again.
    seen.clear();
    window->showMinimized();
    ASSERT_TRUE(PumpUntil([this] { return !SeenOf(WM_SIZE).empty(); }));
    Settle(50);
    EXPECT_EQ(SeenOf(WM_SIZE), (std::vector<Seen>{{WM_SIZE, SIZE_MINIMIZED, 0}}));
    seen.clear();
    window->showNormal();
    ASSERT_TRUE(PumpUntil([this] { return !SeenOf(WM_SIZE).empty(); }));
    Settle(50);
    EXPECT_EQ(
        SeenOf(WM_SIZE),
        (std::vector<Seen>{{WM_SIZE, SIZE_RESTORED, Pair(ClientWidth + 60, ClientHeight + 40)}}));
}

TEST_F(QtWindowTest, MouseArrivesInClientCoordinates)
{
    ShowAndSettle();
    const QPoint local(30, 70);
    const QPoint global = client->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, local + QPoint(5, -3), global + QPoint(5, -3), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, local + QPoint(5, -3), global + QPoint(5, -3),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QMouseEvent right(QEvent::MouseButtonPress, local, global, Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    for (QMouseEvent* event : {&press, &move, &release, &right}) {
        QCoreApplication::sendEvent(client, event);
    }
    ASSERT_TRUE(PumpUntil([this] { return !SeenOf(WM_RBUTTONDOWN).empty(); }));
    const std::vector<Seen> expected{{WM_LBUTTONDOWN, MK_LBUTTON, Pair(30, 70)},
                                     {WM_MOUSEMOVE, MK_LBUTTON, Pair(35, 67)},
                                     {WM_LBUTTONUP, 0, Pair(35, 67)},
                                     {WM_RBUTTONDOWN, MK_RBUTTON, Pair(30, 70)}};
    std::vector<Seen> mouse;
    for (const Seen& s : seen) {
        if (s.message >= WM_MOUSEMOVE && s.message <= WM_RBUTTONUP) {
            mouse.push_back(s);
        }
    }
    EXPECT_EQ(mouse, expected);
}

TEST_F(QtWindowTest, ConfinedPointerIsWarpedBackAndReportedAtTheEdge)
{
    ShowAndSettle();
    const QPoint origin = client->mapToGlobal(QPoint(0, 0));
    RECT clip{origin.x() + 10, origin.y() + 10, origin.x() + 100, origin.y() + 50};
    ClipCursor(&clip);
    // Setting the clip moves a pointer that stands outside it into it.
    const QPoint after = QCursor::pos();
    EXPECT_TRUE(after.x() >= clip.left && after.x() < clip.right && after.y() >= clip.top &&
                after.y() < clip.bottom)
        << after.x() << "," << after.y();

    const QPoint local(150, 5);
    QMouseEvent move(QEvent::MouseMove, local, client->mapToGlobal(local), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(client, &move);
    Settle(20);
    ASSERT_FALSE(SeenOf(WM_MOUSEMOVE).empty());
    EXPECT_EQ(SeenOf(WM_MOUSEMOVE).back(), (Seen{WM_MOUSEMOVE, 0, Pair(99, 10)}));
    EXPECT_EQ(QCursor::pos(), origin + QPoint(99, 10));

    // Freed, the pointer goes where it is moved.
    ClipCursor(nullptr);
    seen.clear();
    QCoreApplication::sendEvent(client, &move);
    Settle(20);
    ASSERT_FALSE(SeenOf(WM_MOUSEMOVE).empty());
    EXPECT_EQ(SeenOf(WM_MOUSEMOVE).back(), (Seen{WM_MOUSEMOVE, 0, Pair(150, 5)}));
}

TEST_F(QtWindowTest, CaptionMovedOffEveryScreenComesBackOntoTheScreen)
{
    ShowAndSettle();
    const QRect area = window->screen()->availableGeometry();
    for (const QPoint away :
         {QPoint(-5000, -5000), QPoint(area.right() + 100, 10), QPoint(10, area.bottom() + 100)}) {
        window->move(away);
        auto onScreen = [&] {
            const QRect frame = window->frameGeometry();
            return area.contains(frame.topLeft()) || area.contains(frame.topRight());
        };
        EXPECT_TRUE(PumpUntil(onScreen))
            << "moved to " << away.x() << "," << away.y() << ", now at "
            << window->frameGeometry().x() << "," << window->frameGeometry().y();
    }
    // A place on the screen is left alone.
    const QPoint inside = area.topLeft() + QPoint(30, 40);
    window->move(inside);
    Settle(50);
    EXPECT_EQ(window->frameGeometry().topLeft(), inside);
}

// Under mouse control the program follows a virtual cursor: the clip reaches far above the
// screen's top edge here, and the real pointer, warped back from that edge, never stops it.
TEST_F(QtWindowTest, HiddenClippedPointerReachesTheClipBeyondTheScreenEdge)
{
    ShowAndSettle();
    const QPoint origin = client->mapToGlobal(QPoint(0, 0));
    const QPoint middle = origin + QPoint(ClientWidth / 2, ClientHeight / 2);
    SetCapture(hwnd);
    ShowCursor(FALSE);
    SetCursorPos(middle.x(), middle.y());
    // The clip's top lies 1,000 pixels above the middle, far beyond the screen's top.
    RECT clip{origin.x() - 50, middle.y() - 1000, origin.x() + 300, middle.y()};
    ClipCursor(&clip);

    auto moveTo = [this](QPoint global) {
        const QPoint local = client->mapFromGlobal(global);
        QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(client, &move);
    };
    auto lastY = [this] {
        return static_cast<std::int16_t>(
            HIWORD(static_cast<DWORD>(SeenOf(WM_MOUSEMOVE).back().lParam)));
    };
    QPoint real = middle;
    int warps = 0;
    for (int step = 0; step < 40; ++step) {
        real -= QPoint(0, 30);
        moveTo(real);
        if (QCursor::pos() != real) {
            // Warped: the display server reports the pointer where it was put.
            ++warps;
            EXPECT_GT(QCursor::pos().y(), 30) << "step " << step;
            real = QCursor::pos();
            moveTo(real);
        }
        EXPECT_GE(real.y(), 0) << "step " << step;
        Settle(1);
    }
    ASSERT_FALSE(SeenOf(WM_MOUSEMOVE).empty());
    EXPECT_GT(warps, 0);
    // 40 steps of 30 pixels up from the middle: held at the clip's top.
    EXPECT_EQ(lastY(), ClientHeight / 2 - 1000);
    EXPECT_EQ(
        static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(SeenOf(WM_MOUSEMOVE).back().lParam))),
        ClientWidth / 2);
    POINT where{};
    GetCursorPos(&where);
    EXPECT_EQ(where.y, middle.y() - 1000);

    // Motion made before a warp reached the server still counts once: the event that was on
    // its way arrives after the warp was asked for.
    SetCursorPos(middle.x(), middle.y() - 20);
    const QPoint start = QCursor::pos();
    moveTo(start);
    const QPoint nearTop(start.x(), 10);
    moveTo(nearTop);  // from here the pointer is sent back
    const QPoint sentTo = QCursor::pos();
    ASSERT_NE(sentTo, nearTop);
    moveTo(nearTop + QPoint(0, 5));  // on its way before the warp: 5 down
    moveTo(sentTo);                  // the warp's own event: no motion
    moveTo(sentTo + QPoint(0, 7));   // 7 down after it
    Settle(20);
    EXPECT_EQ(lastY(), ClientHeight / 2 - 20 + (10 - start.y()) + 5 + 7);

    // Control given back: the pointer appears where the program had it, inside the screen.
    ShowCursor(TRUE);
    ClipCursor(nullptr);
    ReleaseCapture();
    real = QPoint(middle.x(), 400);
    moveTo(real);
    Settle(20);
    EXPECT_EQ(lastY(), 400 - origin.y());
}

TEST_F(QtWindowTest, KeysOfTheGameReachTheCoreOncePerPress)
{
    ShowAndSettle();
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        WPARAM expected;  // 0: nothing reaches the core
    };
    const Case cases[] = {
        {"Escape", Qt::Key_Escape, Qt::NoModifier, false, VK_ESCAPE},
        {"P", Qt::Key_P, Qt::NoModifier, false, 'P'},
        {"Shift+P", Qt::Key_P, Qt::ShiftModifier, false, 'P'},
        {"Pause", Qt::Key_Pause, Qt::NoModifier, false, VK_PAUSE},
        {"F1", Qt::Key_F1, Qt::NoModifier, false, VK_F1},
        {"F11", Qt::Key_F11, Qt::NoModifier, false, VK_F11},
        {"F5", Qt::Key_F5, Qt::NoModifier, false, VK_F5},
        {"F6", Qt::Key_F6, Qt::NoModifier, false, VK_F6},
        {"P held down", Qt::Key_P, Qt::NoModifier, true, 0},
        {"Ctrl+P", Qt::Key_P, Qt::ControlModifier, false, 0},
        {"Alt+P", Qt::Key_P, Qt::AltModifier, false, 0},
        {"A", Qt::Key_A, Qt::NoModifier, false, 0},
    };
    for (const Case& c : cases) {
        seen.clear();
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString(), c.autoRepeat);
        QCoreApplication::sendEvent(window, &press);
        Settle(10);
        const std::vector<Seen> expected =
            c.expected != 0 ? std::vector<Seen>{{WM_KEYDOWN, c.expected, 0}} : std::vector<Seen>{};
        EXPECT_EQ(SeenOf(WM_KEYDOWN), expected) << c.name;
    }
}

TEST_F(QtWindowTest, FullScreenFillsTheScreenWithoutMenuBarAndGoesBack)
{
    ShowAndSettle();
    SetFullScreen(hwnd, TRUE);
    ASSERT_TRUE(PumpUntil([this] { return !SeenOf(WM_SIZE).empty(); }));
    Settle(50);
    const QSize screen = window->screen()->size();
    EXPECT_FALSE(window->menuBar()->isVisible());
    EXPECT_EQ(SeenOf(WM_SIZE).back().lParam, Pair(screen.width(), screen.height()));

    seen.clear();
    SetFullScreen(hwnd, FALSE);
    ASSERT_TRUE(PumpUntil([this] { return !SeenOf(WM_SIZE).empty(); }));
    Settle(50);
    EXPECT_TRUE(window->menuBar()->isVisible());
    EXPECT_EQ(SeenOf(WM_SIZE).back(),
              (Seen{WM_SIZE, SIZE_RESTORED, Pair(ClientWidth, ClientHeight)}));
}

// In full screen the menu bar lies over the table while the pointer is at the top edge or Alt
// is held; the table keeps the whole screen meanwhile.
TEST_F(QtWindowTest, FullScreenMenuBarShowsAtTheTopEdgeAndWithAlt)
{
    ShowAndSettle();
    SetFullScreen(hwnd, TRUE);
    ASSERT_TRUE(PumpUntil([this] { return !SeenOf(WM_SIZE).empty(); }));
    Settle(50);
    const auto overBar = [this]() -> QMenuBar* {
        for (QMenuBar* bar : client->findChildren<QMenuBar*>()) {
            if (bar->isVisible()) {
                return bar;
            }
        }
        return nullptr;
    };
    const auto move = [this](int y) {
        QMouseEvent event(QEvent::MouseMove, QPointF(100, y), client->mapToGlobal(QPointF(100, y)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(client, &event);
        Settle(10);
    };
    EXPECT_EQ(overBar(), nullptr);
    move(0);
    QMenuBar* bar = overBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->geometry().top(), 0);
    move(200);
    EXPECT_EQ(overBar(), nullptr);

    QCursor::setPos(client->mapToGlobal(QPoint(100, 200)));
    QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(window, &altDown);
    EXPECT_NE(overBar(), nullptr);
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &altUp);
    EXPECT_EQ(overBar(), nullptr);
    // The table was never made smaller for it.
    EXPECT_EQ(client->size(), window->screen()->size());
}

// The notice lies over the middle of the client area, in its colour on a dark band, and
// whole even at the smallest size; the core's pixels stay as they were.
TEST_F(QtWindowTest, NoticeShowsOverThePixelsAndGoesAway)
{
    SetMinClientSize(hwnd, 160, 120);
    ShowAndSettle();
    window->resize(10, 10);
    Settle(100);
    ASSERT_EQ(client->size(), QSize(160, 120));
    HDC dc = GetDC(hwnd);
    HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
    RECT all{0, 0, 160, 120};
    FillRect(dc, &all, green);
    DeleteObject(green);
    ReleaseDC(hwnd, dc);
    Settle(50);

    SetWindowNotice(hwnd, "Paused \u2014 click to play", RGB(255, 255, 255));
    Settle(50);
    const QImage shown = client->grab().toImage();
    int left = shown.width();
    int right = -1;
    bool dark = false;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y);
            if (p == qRgb(255, 255, 255)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
            dark = dark || (qGreen(p) < 60 && qRed(p) < 30);
        }
    }
    EXPECT_TRUE(dark);
    // Text across much of the width, not cut at either side.
    EXPECT_GT(left, 0);
    EXPECT_LT(right, shown.width() - 1);
    EXPECT_GT(right - left, shown.width() / 2);
    EXPECT_EQ(shown.pixel(80, 2), qRgb(0, 200, 0));  // the table above the band
    int width = 0;
    int height = 0;
    const Pixel* pixels = GetWindowPixels(hwnd, &width, &height);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[60 * width + 80], qRgb(0, 200, 0));

    SetWindowNotice(hwnd, nullptr, 0);
    Settle(50);
    EXPECT_EQ(client->grab().toImage().pixel(80, 60), qRgb(0, 200, 0));
}

TEST_F(QtWindowTest, MinimisingTellsTheCoreTheProgramIsNoLongerActive)
{
    ShowAndSettle();
    window->showMinimized();
    ASSERT_TRUE(PumpUntil([this] { return !SeenOf(WM_ACTIVATEAPP).empty(); }));
    EXPECT_EQ(SeenOf(WM_ACTIVATEAPP), (std::vector<Seen>{{WM_ACTIVATEAPP, FALSE, 0}}));
}

TEST_F(QtWindowTest, CloseButtonAsksTheCoreWhichDestroysTheWindow)
{
    ShowAndSettle();
    window->close();
    EXPECT_TRUE(window->isVisible());  // Qt's close is refused; the core decides
    ASSERT_TRUE(PumpUntil([this] { return !IsWindow(hwnd); }));
    EXPECT_EQ(SeenOf(WM_CLOSE).size(), 1u);
    EXPECT_EQ(backend->TopLevelWidget(hwnd), nullptr);
}

}  // namespace
}  // namespace qt_test

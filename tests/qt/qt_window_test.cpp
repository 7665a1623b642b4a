// Top-level windows on Qt: the client size asked for, the core's pixels on screen, the icon,
// geometry changes and mouse input reported back, the close button.
#include "qt_test_support.h"

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QMouseEvent>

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
}

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// A frame that only carries the game's motion waits for the next display refresh, so that the
// game's 200 ticks a second do not each cost a repaint; a frame after mouse input goes at once.
TEST_F(QtWindowTest, MotionFramesWaitForTheRefreshButFramesAfterInputDoNot)
{
    ShowAndSettle();
    PaintCounter counter;
    client->installEventFilter(&counter);
    const RECT spot{10, 10, 20, 20};
    auto drawAndPump = [&](int gray) {
        HDC dc = GetDC(hwnd);
        HBRUSH brush = CreateSolidBrush(RGB(gray, gray, gray));
        FillRect(dc, &spot, brush);
        DeleteObject(brush);
        ReleaseDC(hwnd, dc);
        QCoreApplication::processEvents();
    };

    drawAndPump(10);  // long after the last frame: shown at once
    EXPECT_EQ(counter.paints, 1);
    QElapsedTimer sinceFrame;
    sinceFrame.start();
    drawAndPump(20);
    if (sinceFrame.elapsed() < 10) {  // a busy machine may have let the refresh pass already
        EXPECT_EQ(counter.paints, 1);
    }
    ASSERT_TRUE(PumpUntil([&] { return counter.paints == 2; }, 500));
    EXPECT_EQ(client->grab().toImage().pixelColor(15, 15), QColor(20, 20, 20));

    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), client->mapToGlobal(QPointF(5, 5)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(client, &move);
    const int paintsBefore = counter.paints;  // grab() painted too
    drawAndPump(30);
    EXPECT_EQ(counter.paints, paintsBefore + 1);
    client->removeEventFilter(&counter);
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
    Settle(20);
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

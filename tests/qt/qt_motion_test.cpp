// Pointer moves read from the X server's XInput 2 events ahead of Qt: which events are moves,
// what a move says, when the shortcut leaves a move to Qt, and how a window's view reports it.
#include "qt_test_support.h"

#include "platform/qt/qt_motion.h"
#include "platform/qt/qt_window.h"

#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include <array>
#include <cstring>

namespace qt_test {
namespace {

constexpr std::uint8_t Opcode = 131;  // the XInput extension's, as a server may give it
constexpr std::uint16_t XiButtonPress = 4;
constexpr std::uint16_t XiMotion = 6;
constexpr std::uint16_t MasterPointer = 2;
constexpr std::uint16_t TestPointer = 4;

// An event as libxcb hands it over: the wire's first 32 bytes, the full sequence number libxcb
// puts after them, then the rest of the wire event.
struct Event {
    std::array<std::uint8_t, 96> bytes{};

    template <typename T>
    Event& Set(std::size_t offset, T value)
    {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        return *this;
    }
    void* data() { return bytes.data(); }
};

Event Core(std::uint8_t code)
{
    return Event{}.Set<std::uint8_t>(0, code);
}

constexpr std::int32_t Fixed(double pixels)
{
    return static_cast<std::int32_t>(pixels * 65536);
}

// An XInput 2 device event reported to window; positions in pixels.
Event Device(std::uint16_t type, std::uint16_t device, std::uint16_t source, std::uint32_t window,
             QPointF root, QPointF local, std::uint8_t extension = Opcode)
{
    return Event{}
        .Set<std::uint8_t>(0, 35)
        .Set(1, extension)
        .Set<std::uint32_t>(4, 12)
        .Set(8, type)
        .Set(10, device)
        .Set<std::uint32_t>(20, 0x100)  // root window
        .Set(24, window)
        .Set<std::uint32_t>(32, 0xABCD)  // libxcb's full sequence number
        .Set(36, Fixed(root.x()))
        .Set(40, Fixed(root.y()))
        .Set(44, Fixed(local.x()))
        .Set(48, Fixed(local.y()))
        .Set(56, source);
}

Event Move(std::uint32_t window, QPointF root, QPointF local)
{
    return Device(XiMotion, MasterPointer, TestPointer, window, root, local);
}

TEST(ServerInputTest, TellsMasterMovesFromInputQtQueuesAndTheRest)
{
    struct Case {
        const char* what;
        Event event;
        std::uint8_t opcode;
        ServerInput expected;
    };
    const std::vector<Case> cases{
        {"a master pointer's move", Move(0x500, {10, 20}, {1, 2}), Opcode, ServerInput::Motion},
        {"a slave device's own move (a tablet)",
         Device(XiMotion, TestPointer, TestPointer, 0x500, {10, 20}, {1, 2}), Opcode,
         ServerInput::Queued},
        {"a button", Device(XiButtonPress, MasterPointer, TestPointer, 0x500, {10, 20}, {1, 2}),
         Opcode, ServerInput::Queued},
        {"a core key press", Core(2), Opcode, ServerInput::Queued},
        {"a core leave", Core(8), Opcode, ServerInput::Queued},
        {"a sent core key press", Core(2 | 0x80), Opcode, ServerInput::Queued},
        {"an expose", Core(12), Opcode, ServerInput::Other},
        {"a client message", Core(33), Opcode, ServerInput::Other},
        {"another extension's generic event",
         Device(XiMotion, MasterPointer, TestPointer, 0x500, {10, 20}, {1, 2}, Opcode + 1), Opcode,
         ServerInput::Other},
        {"a display without XInput", Move(0x500, {10, 20}, {1, 2}), 0, ServerInput::Other},
    };
    for (const Case& c : cases) {
        Event event = c.event;
        EXPECT_EQ(ClassifyServerInput(event.data(), c.opcode), c.expected) << c.what;
    }
}

TEST(ServerInputTest, ReadsTheMoveInWholePixelsOnTheScreenAndInTheWindow)
{
    struct Case {
        QPointF root;
        QPointF local;
        QPoint expectedRoot;
        QPoint expectedLocal;
    };
    const std::vector<Case> cases{
        {{700, 869}, {150, 150}, {700, 869}, {150, 150}},
        // A device with finer positions: the same fraction off the window's whole origin.
        {{100.75, 50.25}, {20.75, 10.25}, {101, 50}, {21, 10}},
        // Left of and above the window, which a grab reports.
        {{5, 3}, {-45.5, -97}, {5, 3}, {-45, -97}},
    };
    for (const Case& c : cases) {
        Event event = Move(0x1234567, c.root, c.local);
        const ServerMotion move = ReadServerMotion(event.data());
        EXPECT_EQ(move.window, 0x1234567u);
        EXPECT_EQ(move.root, c.expectedRoot) << c.root.x() << "," << c.root.y();
        EXPECT_EQ(move.local, c.expectedLocal) << c.local.x() << "," << c.local.y();
    }
}

TEST(MotionShortcutTest, TakesMovesUntilOtherInputOfThePassAndAgainInTheNext)
{
    std::vector<ServerMotion> taken;
    bool willTake = true;
    MotionShortcut shortcut(Opcode, [&](const ServerMotion& move) {
        taken.push_back(move);
        return willTake;
    });
    const QByteArray xcb("xcb_generic_event_t");
    Event move = Move(0x500, {10, 20}, {1, 2});
    Event press = Device(XiButtonPress, MasterPointer, TestPointer, 0x500, {10, 20}, {1, 2});
    Event expose = Core(12);

    EXPECT_TRUE(shortcut.nativeEventFilter(xcb, move.data(), nullptr));
    EXPECT_FALSE(shortcut.nativeEventFilter(xcb, expose.data(), nullptr));
    EXPECT_TRUE(shortcut.nativeEventFilter(xcb, move.data(), nullptr));
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].root, QPoint(10, 20));

    // Qt delivers the press after this pass: the moves behind it wait for Qt too.
    EXPECT_FALSE(shortcut.nativeEventFilter(xcb, press.data(), nullptr));
    EXPECT_FALSE(shortcut.nativeEventFilter(xcb, move.data(), nullptr));
    EXPECT_EQ(taken.size(), 2u);
    shortcut.PassStarted();
    EXPECT_TRUE(shortcut.nativeEventFilter(xcb, move.data(), nullptr));

    // A move the window does not take is Qt's; events of another platform are never looked at.
    willTake = false;
    EXPECT_FALSE(shortcut.nativeEventFilter(xcb, move.data(), nullptr));
    willTake = true;
    EXPECT_FALSE(shortcut.nativeEventFilter("windows_generic_MSG", move.data(), nullptr));
    MotionShortcut withoutInput(0, [&](const ServerMotion&) { return true; });
    EXPECT_FALSE(withoutInput.nativeEventFilter(xcb, move.data(), nullptr));
    EXPECT_EQ(taken.size(), 4u);
}

using ServerMotionTest = QtPlatformTest;

LPARAM Pair(int low, int high)
{
    return MAKELPARAM(static_cast<WORD>(low), static_cast<WORD>(high));
}

TEST_F(ServerMotionTest, ViewReportsTheMoveAsQtsOwnWouldUnlessQtHasAClaimOnIt)
{
    ShowAndSettle();
    auto* view = static_cast<ClientView*>(client);
    const QPoint origin = client->mapToGlobal(QPoint(0, 0));
    auto moveTo = [&](QPoint local) { return view->TakeServerMotion(origin + local, local); };

    ASSERT_TRUE(moveTo(QPoint(35, 67)));
    Settle(10);
    ASSERT_EQ(SeenOf(WM_MOUSEMOVE).size(), 1u);
    EXPECT_EQ(SeenOf(WM_MOUSEMOVE).back(), (Seen{WM_MOUSEMOVE, 0, Pair(35, 67)}));
    // The same move through Qt says the same.
    const QPoint local(35, 67);
    QMouseEvent qtMove(QEvent::MouseMove, local, client->mapToGlobal(local), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(client, &qtMove);
    Settle(10);
    ASSERT_EQ(SeenOf(WM_MOUSEMOVE).size(), 2u);
    EXPECT_EQ(SeenOf(WM_MOUSEMOVE)[0], SeenOf(WM_MOUSEMOVE)[1]);

    // A disabled window (a dialog of the program's is open) and an open popup are Qt's.
    seen.clear();
    EnableWindow(hwnd, FALSE);
    Settle(10);
    EXPECT_FALSE(moveTo(QPoint(40, 40)));
    EnableWindow(hwnd, TRUE);
    Settle(10);
    QMenu popup;
    popup.addAction("item");
    popup.popup(client->mapToGlobal(QPoint(200, 200)));
    Settle(10);
    ASSERT_TRUE(popup.isVisible());
    EXPECT_FALSE(moveTo(QPoint(41, 41)));
    popup.close();
    Settle(10);
    EXPECT_TRUE(moveTo(QPoint(42, 42)));

    // The full-screen menu bar over the view gets its moves from Qt.
    SetFullScreen(hwnd, TRUE);
    ASSERT_TRUE(PumpUntil([this] { return !SeenOf(WM_SIZE).empty(); }));
    Settle(50);
    const QPoint top = client->mapToGlobal(QPoint(0, 0));
    EXPECT_TRUE(view->TakeServerMotion(top + QPoint(100, 0), QPoint(100, 0)));
    bool barShown = false;
    for (QMenuBar* bar : client->findChildren<QMenuBar*>()) {
        barShown = barShown || bar->isVisible();
    }
    ASSERT_TRUE(barShown);
    EXPECT_FALSE(view->TakeServerMotion(top + QPoint(100, 5), QPoint(100, 5)));
    Settle(10);
    std::vector<Seen> moves = SeenOf(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0], (Seen{WM_MOUSEMOVE, 0, Pair(42, 42)}));
    EXPECT_EQ(moves[1], (Seen{WM_MOUSEMOVE, 0, Pair(100, 0)}));
}

}  // namespace
}  // namespace qt_test

// Windows: classes, geometry, the sizes a window is told about, mouse input with capture,
// menus and their states, and destruction.
#include "platform/headless/driver.h"
#include "tests/platform/message_log.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Both recorder windows of the mouse test write here, in order of arrival. SetUp empties it before
// the window is created, so creation messages are in it when a test begins; tests that check exact
// positions clear it again first.
std::vector<Seen> seen;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Paints are left out so that a repaint cannot shift the positions and counts that the tests
    // check, such as seen[0] or a size of 4.
    if (message != WM_PAINT) {
        seen.push_back(Seen{message, wParam, lParam});
    }
    // Everything goes on to default processing, so the closing and destruction in the last test
    // run without any help from this procedure.
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The entry with a null text and id 0 is the separator. The menu test reads the entries by
// position: 0 is New, 1 the separator, 2 Exit.
const MenuItemTemplate GamePopup[] = {{"&New", 100, {}}, {nullptr, 0, {}}, {"E&xit", 101, {}}};
const MenuItemTemplate OptionsPopup[] = {{"&Sound", 203, {}}};
const MenuItemTemplate Bar[] = {{"&Game", 0, GamePopup}, {"&Options", 0, OptionsPopup}};
const MenuTemplate Menus[] = {{"TestMenu", Bar}};
const ResourceScript Script{Menus, {}, {}, {}};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        seen.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = &RecordingProc;
        wc.lpszClassName = "Recorder";
        wc.lpszMenuName = "TestMenu";
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        ASSERT_TRUE(RegisterClass(&wc));
        // The rectangle grows outwards from a client area of 300 by 200, with TRUE making room for
        // the class's menu. Its left and top can become negative, so the window's size is the
        // difference of the edges, not right and bottom alone.
        RECT r{0, 0, 300, 200};
        AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, TRUE);
        hwnd = CreateWindow("Recorder", "Title", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                            r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
    }
    void Drain()
    {
        MSG msg;
        // PM_REMOVE takes each message off the queue; without it the same message would be found
        // again and the loop would not end. Dispatching runs RecordingProc, so the posted messages
        // are in seen when this returns.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&msg);
        }
    }
    // Each test has its own driver, built before SetUp runs. The class "Recorder" must be unknown
    // again by then, since a second registration of a name fails.
    HeadlessDriver driver{&Script};
    HWND hwnd = nullptr;
};

TEST_F(WindowTest, AdjustedRectGivesExactlyTheClientSizeAsked)
{
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client, (RECT{0, 0, 300, 200}));
    EXPECT_FALSE(RegisterClass(nullptr));
    WNDCLASS again{};
    again.lpfnWndProc = &RecordingProc;
    again.lpszClassName = "RECORDER";  // class names ignore case
    EXPECT_FALSE(RegisterClass(&again));
    EXPECT_EQ(CreateWindow("NoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

TEST_F(WindowTest, NewTopLevelWindowFitsTheWorkArea)
{
    struct Case {
        const char* name;
        int x, y, width, height;
        RECT expected;  // the whole window, in screen coordinates
    };
    driver.backend.screenWidth = 800;
    driver.backend.screenHeight = 600;
    constexpr int Any = CW_USEDEFAULT;
    // The default place is 100, 100 and moves only as far as the size demands. 900 wide is cut to
    // 800 and x goes to 0 while y stays at 100; 580 high still fits, so the height is kept and y
    // becomes 600 - 580 = 20.
    const Case cases[] = {
        {"larger than the screen", Any, Any, 5000, 5000, {0, 0, 800, 600}},
        {"wider only, placed by default", Any, Any, 900, 200, {0, 100, 800, 300}},
        {"fits where placed by default", Any, Any, 500, 400, {100, 100, 600, 500}},
        {"fits, but runs off the bottom", Any, Any, 300, 580, {100, 20, 400, 600}},
        // A place the program gives is its own choice; only the size is reduced.
        {"placed by the program", 50, 60, 5000, 300, {50, 60, 850, 360}},
    };
    for (const Case& c : cases) {
        HWND big = CreateWindow("Recorder", "Big", WS_OVERLAPPEDWINDOW, c.x, c.y, c.width, c.height,
                                nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(big, nullptr) << c.name;
        RECT frame;
        GetWindowRect(big, &frame);
        EXPECT_EQ(frame, c.expected) << c.name;
        DestroyWindow(big);
    }
}

TEST_F(WindowTest, SizesReportedForShowMaximiseMinimiseAndRestore)
{
    ShowWindow(hwnd, SW_SHOWNORMAL);
    driver.backend.Maximize(hwnd);
    driver.backend.Minimize(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client, (RECT{0, 0, 0, 0}));
    driver.backend.Restore(hwnd);
    driver.backend.ResizeClient(hwnd, 640, 480);
    const int maxWidth = driver.backend.screenWidth;
    // The maximised client has the screen's full width, but two strips of 20 are taken off its
    // height.
    const int maxHeight = driver.backend.screenHeight - 20 - 20;
    const std::vector<Seen> expected = {
        {WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200)},
        {WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(maxWidth, maxHeight)},
        {WM_SIZE, SIZE_MINIMIZED, 0},
        {WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200)},
        {WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480)},
    };
    std::vector<Seen> sizes;
    // The log still holds what creating the window sent, so the comparison with exactly five
    // entries also shows that creation reports no size beyond them.
    for (const Seen& s : seen) {
        if (s.message == WM_SIZE) {
            sizes.push_back(s);
        }
    }
    EXPECT_EQ(sizes, expected);
    int width = 0;
    int height = 0;
    ASSERT_NE(GetWindowPixels(hwnd, &width, &height), nullptr);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
}

TEST_F(WindowTest, ShowingMaximisedTellsOnlyTheMaximisedSize)
{
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    ASSERT_EQ(seen.back().message, WM_SIZE);
    EXPECT_EQ(seen.back().wParam, SIZE_MAXIMIZED);
    EXPECT_EQ(
        std::count_if(seen.begin(), seen.end(), [](const Seen& s) { return s.message == WM_SIZE; }),
        1);
    // The window was never shown at its normal size, yet restoring must find the 300 by 200 it was
    // created with.
    driver.backend.Restore(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client, (RECT{0, 0, 300, 200}));
}

TEST_F(WindowTest, MouseGoesToTheCaptureWindowInItsOwnCoordinates)
{
    ShowWindow(hwnd, SW_SHOWNORMAL);
    WNDCLASS wc{};
    wc.lpfnWndProc = &RecordingProc;
    wc.lpszClassName = "Other";
    RegisterClass(&wc);
    HWND other =
        CreateWindow("Other", "", WS_POPUP, 500, 400, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(other, SW_SHOW);
    seen.clear();

    EXPECT_EQ(SetCapture(hwnd), nullptr);
    EXPECT_EQ(driver.backend.capture, hwnd);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    driver.Click(other, 10, 20);
    Drain();
    ASSERT_GE(seen.size(), 1u);
    // A popup without a frame has its client origin at its own place, so the click at 10, 20 lies
    // at 510, 420 on the screen. Taking off the client origin of hwnd gives the point as the
    // capturing window must see it.
    const int x = 500 + 10 - origin.x;
    const int y = 400 + 20 - origin.y;
    EXPECT_EQ(seen[0], (Seen{WM_LBUTTONDOWN, MK_LBUTTON,
                             MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y))}));

    ReleaseCapture();
    EXPECT_EQ(driver.backend.capture, nullptr);
    seen.clear();
    driver.MoveMouse(hwnd, -3, 7);  // negative coordinates travel as signed 16-bit values
    Drain();
    ASSERT_EQ(seen.size(), 1u);
    // LOWORD yields 65533 for -3; the cast to a signed 16-bit value brings the sign back.
    EXPECT_EQ(static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(seen[0].lParam))), -3);
}

TEST_F(WindowTest, CursorDisplayCountHidesBelowZero)
{
    // The count starts at 0 and the cursor shows while it is 0 or more. Two hides therefore need
    // two shows: -1, -2, -1 and still hidden, then 0 and visible.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(driver.backend.cursorVisible);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_FALSE(driver.backend.cursorVisible);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(driver.backend.cursorVisible);
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    HCURSOR previous = SetCursor(wait);
    EXPECT_TRUE(driver.backend.waitCursor);
    SetCursor(previous);
    EXPECT_FALSE(driver.backend.waitCursor);
}

TEST_F(WindowTest, MenuComesFromTheClassAndKeepsItsStates)
{
    HMENU menu = GetMenu(hwnd);
    ASSERT_NE(menu, nullptr);
    // The call returns the state before the change, so these results show that item 203 began
    // unchecked and item 100 enabled. An id that the menu lacks gives all ones instead.
    EXPECT_EQ(CheckMenuItem(menu, 203, MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(EnableMenuItem(menu, 100, MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(CheckMenuItem(menu, 999, MF_CHECKED), 0xFFFFFFFFu);
    const std::vector<MenuItemView> view = GetMenuView(menu);
    ASSERT_EQ(view.size(), 2u);
    EXPECT_EQ(view[0].text, "&Game");
    ASSERT_EQ(view[0].popup.size(), 3u);
    EXPECT_TRUE(view[0].popup[0].grayed);
    EXPECT_TRUE(view[0].popup[1].separator);
    EXPECT_EQ(view[0].popup[2].id, 101u);
    EXPECT_TRUE(view[1].popup[0].checked);
}

TEST_F(WindowTest, MenuTrackingIsReportedThroughMenuSelectAndCommand)
{
    ShowWindow(hwnd, SW_SHOWNORMAL);
    seen.clear();
    driver.ChooseMenuItem(hwnd, 101);
    Drain();
    ASSERT_EQ(seen.size(), 4u);  // popup, item, closed, command
    EXPECT_EQ(seen[0].message, WM_MENUSELECT);
    // The expected lParam is copied from the message itself, so this compares the message and the
    // item's id and leaves the flags unchecked.
    EXPECT_EQ(seen[1], (Seen{WM_MENUSELECT, 101, seen[1].lParam}));
    EXPECT_EQ(seen[2], (Seen{WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0)}));
    EXPECT_EQ(seen[3], (Seen{WM_COMMAND, 101, 0}));
}

TEST_F(WindowTest, DestroyingSendsDestroyAndReleasesCaptureAndMenu)
{
    // The capture is taken so that destruction has something to release; GetCapture below must
    // then return null.
    SetCapture(hwnd);
    InputClose(hwnd);
    Drain();
    EXPECT_FALSE(IsWindow(hwnd));
    // WM_DESTROY has to be the last message recorded, so nothing may reach the procedure after it
    // except a paint, which is not logged.
    EXPECT_EQ(seen.back().message, WM_DESTROY);
    EXPECT_EQ(GetCapture(), nullptr);
    const PlatformCounts counts = GetPlatformCounts();
    EXPECT_EQ(counts.windows, 0);
    EXPECT_EQ(counts.deviceContexts, 0);
}

}  // namespace

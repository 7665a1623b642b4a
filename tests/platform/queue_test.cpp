// The message loop's order: posted messages, then WM_PAINT while a window needs painting,
// then nothing; SendMessage calls straight through; WM_QUIT ends GetMessage.
#include "platform/headless/driver.h"
#include "tests/platform/message_log.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<Seen> seen;
bool validateOnPaint = true;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    seen.push_back(Seen{message, wParam, lParam});
    if (message == WM_PAINT && validateOnPaint) {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (message == WM_PAINT) {
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class QueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        seen.clear();
        validateOnPaint = true;
        WNDCLASS wc{};
        wc.lpfnWndProc = &RecordingProc;
        wc.lpszClassName = "Recorder";
        ASSERT_TRUE(RegisterClass(&wc));
        hwnd = CreateWindow("Recorder", "test", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr,
                            nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        UpdateWindow(hwnd);
        seen.clear();
    }

    // Runs a loop like the game's until PeekMessage finds nothing.
    void DrainWithPeek()
    {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&msg);
        }
    }

    HeadlessDriver driver;
    HWND hwnd = nullptr;
};

TEST_F(QueueTest, CreationSendsCreateThenFirstShowSendsSize)
{
    seen.clear();
    HWND second = CreateWindow("Recorder", "two", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr,
                               nullptr, nullptr, nullptr);
    ShowWindow(second, SW_SHOWNORMAL);
    const RECT expectedClient{0, 0, 200 - 8, 200 - 28};
    RECT client;
    GetClientRect(second, &client);
    EXPECT_EQ(client, expectedClient);
    const std::vector<Seen> expected = {
        {WM_CREATE, 0, 0},
        {WM_SIZE, SIZE_RESTORED, MAKELPARAM(192, 172)},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(QueueTest, PostedMessagesComeBeforePaint)
{
    InvalidateRect(hwnd, nullptr, FALSE);
    PostMessage(hwnd, WM_USER + 1, 1, 2);
    PostMessage(hwnd, WM_TIMER, 1, 0);
    DrainWithPeek();
    const std::vector<Seen> expected = {
        {WM_USER + 1, 1, 2},
        {WM_TIMER, 1, 0},
        {WM_PAINT, 0, 0},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(QueueTest, PaintOnlyWhileUpdateRegionIsNotEmpty)
{
    DrainWithPeek();
    EXPECT_TRUE(seen.empty());
    RECT r{10, 10, 20, 20};
    InvalidateRect(hwnd, &r, FALSE);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
    EXPECT_EQ(update, r);
    DrainWithPeek();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE));
}

TEST_F(QueueTest, BeginPaintValidatesAndAPaintThatDoesNotValidateRepeats)
{
    validateOnPaint = false;
    InvalidateRect(hwnd, nullptr, FALSE);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessage(&msg);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);

    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    EXPECT_NE(dc, nullptr);
    const RECT whole{0, 0, 192, 172};
    EXPECT_EQ(ps.rcPaint, whole);
    EndPaint(hwnd, &ps);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

// A polling loop is let through an empty queue every 5 ms and sleeps in between; input ends the
// sleep at once and is handed out, and the sleep after it ends when the poll was due anyway.
TEST_F(QueueTest, EmptyPollSleepsUntilDueOrInput)
{
    MSG msg;
    const DWORD start = timeGetTime();
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));  // nothing due yet: no sleep
    EXPECT_EQ(timeGetTime(), start);
    EXPECT_EQ(driver.backend.waits, 0);

    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(timeGetTime(), start + 5);
    EXPECT_EQ(driver.backend.waits, 1);

    driver.backend.At(start + 7, [this] { PostMessage(hwnd, WM_USER + 1, 0, 0); });
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    EXPECT_EQ(timeGetTime(), start + 7);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(timeGetTime(), start + 10);
    EXPECT_EQ(driver.backend.waits, 3);

    // A poll long overdue (the loop was busy elsewhere) goes on at once.
    driver.backend.now += 1000;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(timeGetTime(), start + 1010);
    EXPECT_EQ(driver.backend.waits, 3);
}

TEST_F(QueueTest, SendMessageCallsTheProcedureAtOnce)
{
    PostMessage(hwnd, WM_USER + 2, 0, 0);
    SendMessage(hwnd, WM_USER + 3, 7, 8);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (Seen{WM_USER + 3, 7, 8}));
}

TEST_F(QueueTest, QuitEndsGetMessageAfterEarlierMessages)
{
    PostMessage(hwnd, WM_USER + 4, 0, 0);
    PostQuitMessage(3);
    PostMessage(hwnd, WM_USER + 5, 0, 0);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 4);
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(QueueTest, GetMessageWaitsForTheScriptedUser)
{
    driver.backend.At(500, [this] { PostMessage(hwnd, WM_USER + 6, 0, 0); });
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 6);
    EXPECT_EQ(timeGetTime(), 500u);
    EXPECT_THROW(GetMessage(&msg, nullptr, 0, 0), HeadlessStall);
}

// Timers: WM_TIMER after posted messages and paints, once per due period however late it is
// taken, and the waits of GetMessage end when a timer is due.
TEST_F(QueueTest, TimersComeLastAndWakeAWaitingGetMessage)
{
    ASSERT_EQ(SetTimer(hwnd, 7, 100, nullptr), 7u);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));  // nothing scripted: waits for the timer
    EXPECT_EQ(timeGetTime(), 100u);
    DispatchMessage(&msg);

    driver.backend.now = 450;  // three periods missed: one message
    InvalidateRect(hwnd, nullptr, FALSE);
    PostMessage(hwnd, WM_USER + 1, 0, 0);
    DrainWithPeek();
    const std::vector<Seen> expected = {
        {WM_TIMER, 7, 0},
        {WM_USER + 1, 0, 0},
        {WM_PAINT, 0, 0},
        {WM_TIMER, 7, 0},
    };
    EXPECT_EQ(seen, expected);

    // Set again, it starts over; killed, it is gone and a wait has nothing to end it.
    driver.backend.now = 500;
    SetTimer(hwnd, 7, 30, nullptr);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(timeGetTime(), 530u);
    EXPECT_TRUE(KillTimer(hwnd, 7));
    EXPECT_FALSE(KillTimer(hwnd, 7));
    EXPECT_THROW(GetMessage(&msg, nullptr, 0, 0), HeadlessStall);
}

std::vector<UINT_PTR> procCalls;

void RecordingTimerProc(HWND, UINT message, UINT_PTR id, DWORD)
{
    EXPECT_EQ(message, WM_TIMER);
    procCalls.push_back(id);
}

TEST_F(QueueTest, ATimerProcIsCalledInPlaceOfTheWindowAndEndsWithIt)
{
    procCalls.clear();
    SetTimer(hwnd, 3, 10, RecordingTimerProc);
    driver.backend.now = 10;
    DrainWithPeek();
    EXPECT_EQ(procCalls, std::vector<UINT_PTR>{3});
    EXPECT_TRUE(seen.empty());

    DestroyWindow(hwnd);
    driver.backend.now = 100;
    DrainWithPeek();
    EXPECT_EQ(procCalls.size(), 1u);
    EXPECT_EQ(SetTimer(hwnd, 3, 10, nullptr), 0u);
}

TEST_F(QueueTest, CloseDestroysTheWindowAndDropsItsMessages)
{
    PostMessage(hwnd, WM_USER + 7, 0, 0);
    SendMessage(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(seen.back(), (Seen{WM_DESTROY, 0, 0}));
    seen.clear();
    DrainWithPeek();
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(PostMessage(hwnd, WM_USER, 0, 0));
}

}  // namespace

namespace {

TEST_F(QueueTest, OverlappingInvalidationsMergeOnlyWhenThatCopiesNoMore)
{
    // Two rectangles shifted by a pixel repaint as their bounding box...
    RECT a{10, 10, 30, 20};
    RECT b{11, 11, 31, 21};
    InvalidateRect(hwnd, &a, FALSE);
    InvalidateRect(hwnd, &b, FALSE);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    EXPECT_EQ(ps.rcPaint, (RECT{10, 10, 31, 21}));
    // ...and drawing anywhere inside it is allowed.
    EXPECT_TRUE(PatBlt(dc, 10, 10, 21, 11, WHITENESS));
    EndPaint(hwnd, &ps);
    EXPECT_EQ(driver.Pixel(hwnd, 30, 10), RGB(255, 255, 255));  // in neither, but in their box

    // Two rectangles touching at a corner stay apart: their box would repaint far more.
    HDC whole = GetDC(hwnd);
    PatBlt(whole, 0, 0, 192, 172, WHITENESS);
    ReleaseDC(hwnd, whole);
    RECT c{0, 0, 10, 10};
    RECT d{9, 9, 100, 100};
    InvalidateRect(hwnd, &c, FALSE);
    InvalidateRect(hwnd, &d, FALSE);
    dc = BeginPaint(hwnd, &ps);
    PatBlt(dc, 0, 0, 100, 100, BLACKNESS);
    EndPaint(hwnd, &ps);
    EXPECT_EQ(driver.Pixel(hwnd, 5, 5), RGB(0, 0, 0));
    EXPECT_EQ(driver.Pixel(hwnd, 50, 50), RGB(0, 0, 0));
    EXPECT_EQ(driver.Pixel(hwnd, 50, 5), RGB(255, 255, 255));  // outside both: not repainted
}

}  // namespace

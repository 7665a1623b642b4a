// Modal dialogs from templates: controls in dialog units, the dialog procedure's messages,
// edit notifications, integer reading, scroll bars, Enter and Escape, and the colour chooser.
#include "platform/headless/driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs two small dialog templates as modal dialogs on a headless backend and checks what their
// procedure and the caller see. DialogBox does not return until something ends the dialog, so
// input is prepared beforehand, as an onDialog callback or a timed action, and runs inside the
// modal loop. TestDlgProc records messages in seen and ends the dialog with endWith; both are
// shared by the tests here and reset before each fixture test. The last test swaps in a backend of
// its own to end the dialog while messages are only being polled.
const DialogItemTemplate Items[] = {
    {"STATIC", "&Value:", -1, SS_RIGHT, 4, 4, 30, 8},
    {"EDIT", "", 100, WS_BORDER | WS_TABSTOP, 40, 2, 20, 12},
    {"SCROLLBAR", "", 101, SBS_HORZ, 4, 20, 60, 9},
    {"BUTTON", "OK", IDOK, BS_PUSHBUTTON | WS_TABSTOP, 10, 34, 24, 14},
};
// TestBox names no font and gets base units of 8 by 16; FontBox asks for its own with DS_SETFONT,
// which its test expects to give 6 by 13.
const DialogTemplate Dialogs[] = {
    {"TestBox", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 10, 10, 80, 50, "Test", nullptr, 0, Items},
    {"FontBox", WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 0, 40, 16, "Font", "Arial", 8, {}},
};
const ResourceScript Script{{}, Dialogs, {}, {}};

struct Seen {
    UINT message;
    WPARAM wParam;
    // For WM_COMMAND this is the high word of lParam, the notification code; for WM_HSCROLL it is
    // the low word, the scroll position.
    WORD notification;
};
std::vector<Seen> seen;
int endWith = 1;

BOOL TestDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_INITDIALOG:
            // Recorded before the edit is filled, because SetDlgItemInt calls back into this
            // procedure with EN_CHANGE before it returns.
            seen.push_back({message, 0, 0});
            SetDlgItemInt(dialog, 100, static_cast<UINT>(-5), TRUE);
            // TRUE leaves the initial focus to the dialog, which gives it to the first tab stop.
            return TRUE;
        case WM_COMMAND:
            seen.push_back({message, wParam, HIWORD(static_cast<std::uintptr_t>(lParam))});
            // Enter and Escape arrive here as IDOK and IDCANCEL as well, so a cancelled dialog
            // gives 0 and a confirmed one endWith.
            if (wParam == IDOK || wParam == IDCANCEL) {
                EndDialog(dialog, wParam == IDOK ? endWith : 0);
            }
            return TRUE;
        case WM_HSCROLL:
            seen.push_back({message, wParam, LOWORD(static_cast<std::uintptr_t>(lParam))});
            return TRUE;
        default:
            return FALSE;
    }
}

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        seen.clear();
        endWith = 1;
        WNDCLASS wc{};
        wc.lpfnWndProc = &OwnerProc;
        wc.lpszClassName = "Owner";
        RegisterClass(&wc);
        owner = CreateWindow("Owner", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr,
                             nullptr, nullptr, nullptr);
        ShowWindow(owner, SW_SHOW);
    }
    // Built before SetUp runs, so the window calls there already have a backend; Script is how
    // DialogBox finds the templates by name.
    HeadlessDriver driver{&Script};
    HWND owner = nullptr;
};

TEST_F(DialogTest, ControlsArePlacedInDialogUnitsOfTheFont)
{
    driver.backend.onDialog = [](HWND dialog) {
        WindowView view;
        ASSERT_TRUE(GetWindowView(dialog, &view));
        // A horizontal unit is a quarter of the base width and a vertical one an eighth of the
        // base height, so both are 2 pixels here: the edit at 40, 2 sized 20 by 12 spans 80, 4 to
        // 120, 28.
        EXPECT_EQ(view.clientWidth, 80 * 8 / 4);
        EXPECT_EQ(view.clientHeight, 50 * 16 / 8);
        EXPECT_EQ(view.title, "Test");
        ASSERT_TRUE(GetWindowView(GetDlgItem(dialog, 100), &view));
        const RECT edit{80, 4, 80 + 40, 4 + 24};
        EXPECT_EQ(view.rect, edit);
        EXPECT_EQ(view.className, "EDIT");
        ASSERT_TRUE(GetWindowView(GetDlgItem(dialog, IDOK), &view));
        EXPECT_EQ(view.rect.left, 20);
        EXPECT_EQ(view.rect.top, 68);
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 100));  // the first tab stop
        InputKey(dialog, VK_ESCAPE);
    };
    EXPECT_EQ(DialogBox(nullptr, "TestBox", owner, &TestDlgProc), 0);
    EXPECT_EQ(GetChildWindows(owner).size(), 0u);  // the dialog is gone with its controls
}

TEST_F(DialogTest, SetFontScalesTheBaseUnits)
{
    auto proc = [](HWND dialog, UINT message, WPARAM, LPARAM) -> BOOL {
        if (message == WM_INITDIALOG) {
            const POINT units = GetDialogBaseUnits(dialog);
            EXPECT_EQ(units.x, 6);
            EXPECT_EQ(units.y, 13);
            // Ends the dialog during its own initialisation, so no input is needed to get out of
            // the loop.
            EndDialog(dialog, 7);
        }
        return FALSE;
    };
    EXPECT_EQ(DialogBox(nullptr, "FontBox", owner, proc), 7);
}

TEST_F(DialogTest, MessagesReachTheProcedureInOrder)
{
    endWith = 42;
    driver.backend.onDialog = [](HWND dialog) {
        InputEditText(GetDlgItem(dialog, 100), "12");
        InputScroll(GetDlgItem(dialog, 101), SB_THUMBTRACK, 33);
        InputButtonClick(GetDlgItem(dialog, IDOK));
    };
    EXPECT_EQ(DialogBox(nullptr, "TestBox", owner, &TestDlgProc), 42);
    // The start, the change made by TestDlgProc itself, one change for the whole text "12", the
    // scroll and the click.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].message, WM_INITDIALOG);
    // SetDlgItemInt inside WM_INITDIALOG raises the edit change at once.
    EXPECT_EQ(seen[1].message, WM_COMMAND);
    EXPECT_EQ(seen[1].wParam, 100u);
    EXPECT_EQ(seen[1].notification, EN_CHANGE);
    EXPECT_EQ(seen[2].notification, EN_CHANGE);
    EXPECT_EQ(seen[3].message, WM_HSCROLL);
    EXPECT_EQ(seen[3].wParam, SB_THUMBTRACK);
    EXPECT_EQ(seen[3].notification, 33);
    EXPECT_EQ(seen[4].wParam, static_cast<WPARAM>(IDOK));
    EXPECT_EQ(seen[4].notification, BN_CLICKED);
}

TEST_F(DialogTest, EnterGivesOkAndTheOwnerIsDisabledMeanwhile)
{
    driver.backend.onDialog = [this](HWND dialog) {
        WindowView view;
        GetWindowView(owner, &view);
        EXPECT_FALSE(view.enabled);
        InputKey(GetDlgItem(dialog, 100), VK_RETURN);
    };
    EXPECT_EQ(DialogBox(nullptr, "TestBox", owner, &TestDlgProc), 1);
    WindowView view;
    GetWindowView(owner, &view);
    EXPECT_TRUE(view.enabled);
}

TEST_F(DialogTest, ScriptedActionsRunWhileTheModalLoopWaits)
{
    // No dialog exists yet when the action is queued, so its handle is looked up only when the
    // action runs.
    driver.backend.After(300, [this] { InputKey(driver.backend.dialogsShown.back(), VK_RETURN); });
    EXPECT_EQ(DialogBox(nullptr, "TestBox", owner, &TestDlgProc), 1);
    EXPECT_GE(timeGetTime(), 300u);
}

TEST_F(DialogTest, UnknownTemplateFails)
{
    // -1 keeps a dialog that never opened apart from 0, the result of a cancelled one.
    EXPECT_EQ(DialogBox(nullptr, "NoSuchBox", owner, &TestDlgProc), -1);
}

struct IntCase {
    const char* name;
    const char* text;
    BOOL isSigned;
    BOOL translated;
    UINT value;
};

TEST_F(DialogTest, GetDlgItemIntTranslatesOnlyWholeNumbers)
{
    // A failed reading gives 0, so the flag alone tells it from a real zero. 2,147,483,648 is one
    // more than a signed int holds, and 4,294,967,295 is the most an unsigned one does.
    const IntCase cases[] = {
        {"plain", "45", FALSE, TRUE, 45},
        {"blanks around", "  7 ", FALSE, TRUE, 7},
        {"negative signed", "-12", TRUE, TRUE, static_cast<UINT>(-12)},
        {"negative unsigned", "-12", FALSE, FALSE, 0},
        {"lone minus", "-", TRUE, FALSE, 0},
        {"empty", "", TRUE, FALSE, 0},
        {"trailing letters", "12abc", TRUE, FALSE, 0},
        {"letters", "abc", FALSE, FALSE, 0},
        {"too large signed", "2147483648", TRUE, FALSE, 0},
        {"largest unsigned", "4294967295", FALSE, TRUE, 4294967295u},
        {"too large unsigned", "4294967296", FALSE, FALSE, 0},
    };
    driver.backend.onDialog = [&cases](HWND dialog) {
        HWND edit = GetDlgItem(dialog, 100);
        for (const IntCase& c : cases) {
            InputEditText(edit, c.text);
            // Neither TRUE nor FALSE, so a call that leaves the flag unwritten fails the
            // comparison.
            BOOL translated = 2;
            const UINT value = GetDlgItemInt(dialog, 100, &translated, c.isSigned);
            EXPECT_EQ(translated, c.translated) << c.name;
            EXPECT_EQ(value, c.value) << c.name;
        }
        EndDialog(dialog, 1);
    };
    DialogBox(nullptr, "TestBox", owner, &TestDlgProc);
}

TEST_F(DialogTest, ScrollPositionStaysInItsRange)
{
    driver.backend.onDialog = [](HWND dialog) {
        HWND bar = GetDlgItem(dialog, 101);
        EXPECT_TRUE(SetScrollRange(bar, SB_CTL, 0, 90, FALSE));
        // SetScrollPos returns the position before the call: 0, then 30. 120 is held at 90 and -3
        // at 0.
        EXPECT_EQ(SetScrollPos(bar, SB_CTL, 30, TRUE), 0);
        EXPECT_EQ(SetScrollPos(bar, SB_CTL, 120, TRUE), 30);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 90);
        SetScrollPos(bar, SB_CTL, -3, TRUE);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
        EndDialog(dialog, 1);
    };
    DialogBox(nullptr, "TestBox", owner, &TestDlgProc);
}

// A colour chooser hook gets the caller's CHOOSECOLOR as the lParam of WM_INITDIALOG, and
// lCustData in it carries the title to show. FALSE leaves the message to the chooser's own
// handling.
UINT RetitleHook(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowText(dialog, reinterpret_cast<const char*>(
                                  reinterpret_cast<CHOOSECOLOR*>(lParam)->lCustData));
    }
    return FALSE;
}

TEST_F(DialogTest, ChooseColorRunsTheHookAndChangesCustomColoursInPlace)
{
    COLORREF custom[16];
    for (COLORREF& c : custom) {
        c = RGB(255, 255, 255);
    }
    CHOOSECOLOR cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = owner;
    cc.rgbResult = RGB(0, 128, 0);
    cc.lpCustColors = custom;
    // CC_RGBINIT makes rgbResult the colour the chooser opens with, and lpfnHook is called only
    // with CC_ENABLEHOOK.
    cc.Flags = CC_RGBINIT | CC_ENABLEHOOK;
    cc.lCustData = reinterpret_cast<LPARAM>("TableSurfaceColor");
    cc.lpfnHook = &RetitleHook;
    // One answer per ChooseColor call, in order: the first picks red and changes custom slot 3,
    // the second has no colour and so cancels.
    driver.backend.colorChoices.push_back(
        {RGB(255, 0, 0), [](COLORREF* c) { c[3] = RGB(1, 2, 3); }});
    driver.backend.colorChoices.push_back({std::nullopt, nullptr});

    EXPECT_TRUE(ChooseColor(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(255, 0, 0));
    EXPECT_EQ(custom[3], RGB(1, 2, 3));
    ASSERT_EQ(driver.backend.colorChoosers.size(), 1u);
    EXPECT_EQ(driver.backend.colorChoosers[0].title, "TableSurfaceColor");
    EXPECT_EQ(driver.backend.colorChoosers[0].initial, RGB(0, 128, 0));

    EXPECT_FALSE(ChooseColor(&cc));  // cancelled
    EXPECT_EQ(cc.rgbResult, RGB(255, 0, 0));
    EXPECT_EQ(GetChildWindows(owner).size(), 0u);
}

}  // namespace

namespace {

// A backend whose events end the dialog while PeekMessage pumps them, and which would wait
// for ever if asked to block afterwards.
class EndingPump : public HeadlessBackend {
public:
    HWND dialog = nullptr;
    bool blockedAfterEnd = false;
    void Pump(bool wait, int timeoutMs) override
    {
        if (!wait && dialog != nullptr) {
            // The handle is cleared before the key goes in, so Enter is sent once, and a waiting
            // Pump from then on is known to come after the end.
            InputKey(std::exchange(dialog, nullptr), VK_RETURN);
            return;
        }
        if (wait && dialog == nullptr) {
            blockedAfterEnd = true;
        }
        HeadlessBackend::Pump(wait, timeoutMs);
    }
    void DialogStarted(HWND started) override { dialog = started; }
};

TEST(DialogLoopTest, InputPumpedWhilePollingEndsTheDialogWithoutWaiting)
{
    HeadlessDriver driver{&Script};
    EndingPump pump;
    pump.configDirectory = driver.backend.configDirectory;
    SetBackend(&pump);
    WNDCLASS wc{};
    wc.lpfnWndProc = &OwnerProc;
    wc.lpszClassName = "Owner";
    RegisterClass(&wc);
    HWND owner = CreateWindow("Owner", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr,
                              nullptr, nullptr, nullptr);
    EXPECT_EQ(DialogBox(nullptr, "TestBox", owner, &TestDlgProc), 1);
    EXPECT_FALSE(pump.blockedAfterEnd);
    DestroyWindow(owner);
    // pump is destroyed before driver, so the driver's backend must be back in place by then.
    SetBackend(&driver.backend);
}

}  // namespace

// The menu bar mirror: items and their states as the core keeps them, and the WM_MENUSELECT
// and WM_COMMAND reports of a user working the menu.
#include "qt_test_support.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace qt_test {
namespace {

// Drives the mirrored QMenuBar from both sides and compares what each side then holds. Calls such
// as CheckMenuItem change the menu through its HMENU, and the QActions are read back; the other
// way round, popups and actions are worked through Qt, and the messages that reach the window are
// compared with expected Seen records. SetUp shows the window before each test, and Settle or
// PumpUntil must run the event loop before posted messages can be compared.
class QtMenuTest : public QtPlatformTest {
protected:
    void SetUp() override
    {
        QtPlatformTest::SetUp();
        ShowAndSettle();
    }

    QMenu* Popup(int index) const { return window->menuBar()->actions().at(index)->menu(); }

    // Searches by label, as ItemText gives it, and returns the first match, or null when no popup
    // holds one. Each action on the bar must have a menu, since it is dereferenced unchecked.
    QAction* Item(UINT id) const
    {
        for (QAction* top : window->menuBar()->actions()) {
            for (QAction* action : top->menu()->actions()) {
                if (!action->isSeparator() && action->text() == ItemText(id)) {
                    return action;
                }
            }
        }
        return nullptr;
    }

    // An id other than the first three falls through to "&Sound", so Item finds the Sound entry
    // for an unknown id rather than null.
    static QString ItemText(UINT id)
    {
        switch (id) {
            case IdOpen:
                return "&Open";
            case IdExit:
                return "E&xit";
            case IdGrid:
                return "&Grid";
            default:
                return "&Sound";
        }
    }

    std::vector<Seen> MenuReports() const { return SeenOf(WM_MENUSELECT); }
};

// For a popup, item is its index on the bar; for a plain entry it is the command id. The flags
// fill the low word of lParam and the handle's low 16 bits the high word: Select(1, MF_POPUP |
// MF_HILITE, menu) has the low word 0x0090.
Seen Select(UINT item, UINT flags, HMENU menu)
{
    return Seen{WM_MENUSELECT, item,
                MAKELPARAM(static_cast<WORD>(flags),
                           static_cast<WORD>(reinterpret_cast<std::uintptr_t>(menu) & 0xFFFF))};
}

// Flags of 0xFFFF with a null menu are the Windows sign that the menu has closed.
const Seen Closed{WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0)};

TEST_F(QtMenuTest, BarHoldsTheItemsWithTheirMnemonicsAndSeparators)
{
    QStringList bar;
    for (QAction* action : window->menuBar()->actions()) {
        bar << action->text();
    }
    EXPECT_EQ(bar, (QStringList{"&File", "&View"}));
    const QList<QAction*> file = Popup(0)->actions();
    ASSERT_EQ(file.size(), 3);
    EXPECT_EQ(file[0]->text(), QString("&Open"));
    EXPECT_TRUE(file[1]->isSeparator());
    EXPECT_EQ(file[2]->text(), QString("E&xit"));
    for (UINT id : {IdOpen, IdExit, IdGrid, IdSound}) {
        ASSERT_NE(Item(id), nullptr) << id;
        EXPECT_FALSE(Item(id)->isChecked()) << id;
        EXPECT_TRUE(Item(id)->isEnabled()) << id;
    }
}

TEST_F(QtMenuTest, CheckedAndGreyedStatesFollowTheCore)
{
    HMENU menu = GetMenu(hwnd);
    // Without MF_BYPOSITION the id is a command, looked up in the submenus too, so the bar's
    // handle is enough.
    CheckMenuItem(menu, IdGrid, MF_CHECKED);
    EnableMenuItem(menu, IdSound, MF_GRAYED);
    EXPECT_TRUE(Item(IdGrid)->isChecked());
    EXPECT_FALSE(Item(IdSound)->isEnabled());
    EXPECT_FALSE(Item(IdOpen)->isChecked());
    EXPECT_TRUE(Item(IdOpen)->isEnabled());

    CheckMenuItem(menu, IdGrid, MF_UNCHECKED);
    EnableMenuItem(menu, IdSound, MF_ENABLED);
    EXPECT_FALSE(Item(IdGrid)->isChecked());
    EXPECT_TRUE(Item(IdSound)->isEnabled());
}

TEST_F(QtMenuTest, ChoosingAnItemPostsItsCommandAndLeavesTheCheckToTheCore)
{
    CheckMenuItem(GetMenu(hwnd), IdGrid, MF_CHECKED);
    Item(IdGrid)->trigger();
    // Qt would flip a checkable item by itself; only the program's CheckMenuItem may.
    EXPECT_TRUE(Item(IdGrid)->isChecked());
    Item(IdExit)->trigger();
    ASSERT_TRUE(PumpUntil([this] { return SeenOf(WM_COMMAND).size() >= 2; }));
    // Leaves time for a surplus command to arrive, which the exact comparison would then catch.
    Settle(20);
    EXPECT_EQ(SeenOf(WM_COMMAND),
              (std::vector<Seen>{{WM_COMMAND, IdGrid, 0}, {WM_COMMAND, IdExit, 0}}));
}

TEST_F(QtMenuTest, ReportsOpeningHighlightingAndOneCloseForTheWholeMenu)
{
    HMENU menu = GetMenu(hwnd);
    const QPoint below = window->menuBar()->mapToGlobal(QPoint(0, window->menuBar()->height()));
    Popup(0)->popup(below);
    Popup(0)->setActiveAction(Item(IdExit));
    // Moving along the bar: one popup hides, the next shows in the same event.
    Popup(0)->hide();
    Popup(1)->popup(below);
    Settle(20);
    // Changed while the popup is open: the report for Grid must carry its new check mark, and
    // nothing of Sound's grey state.
    EnableMenuItem(menu, IdSound, MF_GRAYED);
    CheckMenuItem(menu, IdGrid, MF_CHECKED);
    Popup(1)->setActiveAction(Item(IdGrid));
    Popup(1)->hide();
    ASSERT_TRUE(PumpUntil([this] {
        const std::vector<Seen> reports = MenuReports();
        return !reports.empty() && reports.back() == Closed;
    }));
    Settle(20);
    const std::vector<Seen> expected{Select(0, MF_POPUP | MF_HILITE, menu),
                                     Select(IdExit, MF_HILITE, menu),
                                     Select(1, MF_POPUP | MF_HILITE, menu),
                                     Select(IdGrid, MF_HILITE | MF_CHECKED, menu), Closed};
    EXPECT_EQ(MenuReports(), expected);
}

TEST_F(QtMenuTest, ChoosingAnItemReportsTheCloseBeforeTheCommand)
{
    const QPoint below = window->menuBar()->mapToGlobal(QPoint(0, window->menuBar()->height()));
    Popup(0)->popup(below);
    Settle(20);
    // Drops the reports of the opening, so that the whole of seen can be compared, which also
    // fixes the order of the two message kinds.
    seen.clear();
    Popup(0)->hide();
    Item(IdOpen)->trigger();
    ASSERT_TRUE(PumpUntil([this] { return !SeenOf(WM_COMMAND).empty(); }));
    Settle(20);
    EXPECT_EQ(seen, (std::vector<Seen>{Closed, {WM_COMMAND, IdOpen, 0}}));
}

}  // namespace
}  // namespace qt_test

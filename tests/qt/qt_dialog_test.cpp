// Dialog mirrors: controls placed from dialog units with their texts, typing, every scroll bar
// action, Enter, Escape, closing and mnemonics, custom controls' pixels, message boxes over a
// dialog, and the game's own dialogs run by the program under the Qt backend.
#include "qt_test_support.h"

#include "app/app.h"
#include "colors/color_scheme.h"
#include "opponent/opponent.h"
#include "platform/qt/qt_dialog.h"
#include "res/resources.h"
#include "settings/settings.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QColorDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <string>

namespace qt_test {
namespace {

// --- The user's side, run while the program's modal loop pumps Qt's events ---

// Each step waits until its condition holds, then acts. A script that stalls fails the test
// and calls giveUp, which must end the program's loop.
class UserScript {
public:
    // Steps run in the order they are added, and returning the script itself lets calls be
    // chained. Add them before Start: a step added while another runs could move the vector under
    // the function being executed.
    UserScript& When(std::function<bool()> ready, std::function<void()> act)
    {
        steps_.push_back(Step{std::move(ready), std::move(act)});
        return *this;
    }
    UserScript& Then(std::function<void()> act)
    {
        // The condition holds at once, yet the step still runs on a later tick of the timer, after
        // the step before it has returned.
        return When([] { return true; }, std::move(act));
    }

    // Call this before the call that blocks: the timer fires from whatever event loop is running,
    // so the steps run inside the dialog's or program's own loop. Each tick of 5 ms runs at most
    // one step. giveUp is called once, after a step has waited longer than timeoutMs.
    void Start(std::function<void()> giveUp, int timeoutMs = HangGuardMs)
    {
        clock_.start();
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this, giveUp, timeoutMs] {
            if (running_) {
                return;  // a step's own modal box pumps events; never re-enter it
            }
            if (next_ < steps_.size() && steps_[next_].ready()) {
                running_ = true;
                // The count moves on before the act runs, so Finished() says that the last step
                // was begun, not that it has returned.
                const std::size_t index = next_++;
                steps_[index].act();
                running_ = false;
                // Restarting the clock gives each step its own time limit and leaves out the time
                // its act took.
                clock_.start();
            } else if (next_ < steps_.size() && clock_.elapsed() > timeoutMs) {
                ADD_FAILURE() << "step " << next_ << " never became ready";
                // Marks the script as over, so that the failure is reported and giveUp called a
                // single time. Finished() is true from then on as well, and the stall shows
                // through the failure added above.
                next_ = steps_.size();
                giveUp();
            }
        });
        timer_.start();
    }

    bool Finished() const { return next_ == steps_.size(); }

private:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    // Set while a step's act runs. No other step starts and no timeout is counted in that time,
    // however long a box opened by the act stays up.
    bool running_ = false;
    QTimer timer_;
    QElapsedTimer clock_;
};

// Answers the next modal box of its kind (a message box, the colour chooser) from inside it,
// once it is up and has the keyboard.
template <typename Box>
void WhenBox(std::function<void(Box*)> answer)
{
    // Both objects are on the heap because this returns before the box exists. The timer's
    // function frees them when the box comes or the time runs out.
    auto* poll = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, clock, answer] {
        auto* box = qobject_cast<Box*>(QApplication::activeModalWidget());
        // Being visible is not enough: key presses go by focus, so the box must also be the active
        // window before it is answered.
        const bool up = box != nullptr && box->isVisible() && QApplication::activeWindow() == box;
        if (up || clock->elapsed() > HangGuardMs) {
            // The timer is stopped before the answer runs, since the answer may open another box
            // whose loop would fire it again. It is deleted later because its own signal is being
            // handled here; the clock is no longer used and can go at once.
            poll->stop();
            poll->deleteLater();
            delete clock;
            if (up) {
                answer(box);
            } else {
                ADD_FAILURE() << "no " << Box::staticMetaObject.className() << " came";
            }
        }
    });
    poll->start();
}

void WhenMessageBox(std::function<void(QMessageBox*)> answer)
{
    WhenBox<QMessageBox>(std::move(answer));
}

// Where a part of a horizontal scroll bar is drawn.
QRect ScrollPart(QScrollBar* bar, QStyle::SubControl part)
{
    // The option is filled from the bar's public state, the same values the style works from when
    // it draws the bar. A click at the centre of the returned rectangle therefore hits that part,
    // whatever the style.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Horizontal;
    option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

QString TextOf(HWND hwnd)
{
    // The buffer holds 255 characters and the terminator, ample for the short texts here; the
    // bytes are read as UTF-8.
    char text[256] = "";
    GetWindowText(hwnd, text, sizeof text);
    return QString::fromUtf8(text);
}

// The widget's picture matches the control's pixel buffer.
bool ShowsPixels(QWidget* widget, HWND control)
{
    int width = 0;
    int height = 0;
    const Pixel* pixels = GetWindowPixels(control, &width, &height);
    const QImage shown = widget->grab().toImage();
    // The sizes are compared first, because the buffer is then read row by row with the picture's
    // own coordinates.
    if (pixels == nullptr || shown.width() != width || shown.height() != height) {
        return false;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (shown.pixel(x, y) != pixels[y * width + x]) {
                return false;
            }
        }
    }
    return true;
}

// --- A dialog of our own: every kind of control ---

constexpr int IdValue = 100;
constexpr int IdBar = 101;
constexpr int IdAsk = 103;
constexpr int IdPixels = 104;

// The order is part of the test. Children are fetched by position, Tab follows it, and a text with
// a mnemonic leads to the tab stop after it: "Value" to the edit, "Centred" to the bar, while
// "Zed" comes last and has nothing to lead to.
const DialogItemTemplate TestItems[] = {
    {"STATIC", "&Value:", -1, SS_RIGHT, 4, 4, 30, 8},
    {"EDIT", "", IdValue, WS_BORDER | WS_TABSTOP, 40, 2, 20, 12},
    {"STATIC", "Centred", -1, SS_CENTER, 4, 18, 60, 8},
    {"SCROLLBAR", "", IdBar, SBS_HORZ | WS_TABSTOP, 4, 30, 80, 9},
    {"BUTTON", "&OK", IDOK, BS_PUSHBUTTON | WS_TABSTOP, 4, 44, 30, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 40, 44, 30, 14},
    {"BUTTON", "As&k", IdAsk, BS_PUSHBUTTON | WS_TABSTOP, 76, 44, 30, 14},
    {"TestPixels", "", IdPixels, WS_CHILD | WS_VISIBLE, 90, 2, 20, 20},
    {"STATIC", "&Zed", -1, SS_LEFT, 4, 62, 40, 8},
};
const DialogTemplate TestDialogs[] = {
    {"TestBox", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 10, 10, 120, 76, "Test Box", nullptr, 0,
     TestItems},
};
const ResourceScript TestDialogScript{Menus, TestDialogs, Icons, {}};

// What the dialog procedure received: the message, wParam and the notification (EN_CHANGE),
// the scroll position, or for other commands 1 when a control sent it and 0 for a key.
struct Got {
    UINT message;
    WPARAM wParam;
    WORD detail;
    std::string text;  // the edit's text at EN_CHANGE
};
// Compares all four fields; the vector comparisons in the tests rest on it.
bool operator==(const Got& a, const Got& b)
{
    return a.message == b.message && a.wParam == b.wParam && a.detail == b.detail &&
           a.text == b.text;
}
// GoogleTest finds this function through its argument's type and uses it to print a mismatch. The
// message number is written in hexadecimal, then the stream is switched back to decimal for the
// rest.
void PrintTo(const Got& g, std::ostream* os)
{
    *os << "{msg 0x" << std::hex << g.message << std::dec << ", " << g.wParam << ", " << g.detail
        << ", \"" << g.text << "\"}";
}
Got Scroll(WPARAM code, WORD position)
{
    return Got{WM_HSCROLL, code, position, ""};
}
Got Change(const char* text)
{
    return Got{WM_COMMAND, static_cast<WPARAM>(IdValue), EN_CHANGE, text};
}

// The dialog procedure and the pixel control's procedure are plain functions with no object behind
// them, so what they record and draw is kept in these globals. SetUp puts them back before each
// test.
std::vector<Got> got;
int askAnswer = 0;
COLORREF chosenColor = 0;
COLORREF pixelColor = RGB(255, 0, 0);

// Brings the bar, the edit and the pixel control to one value. Setting the edit's text makes it
// send EN_CHANGE, so TestDlgProc is entered again and records a change before this function goes
// on.
void SetValue(HWND dialog, int value)
{
    SetScrollPos(GetDlgItem(dialog, IdBar), SB_CTL, value, TRUE);
    SetDlgItemInt(dialog, IdValue, static_cast<UINT>(value), TRUE);
    // The green part is twice the value, so a pixel tells which value was painted: 30 gives 60, 40
    // gives 80. The highest value, 90, gives 180 and still fits in a BYTE.
    pixelColor = RGB(0, static_cast<BYTE>(value * 2), 0);
    InvalidateRect(GetDlgItem(dialog, IdPixels), nullptr, FALSE);
}

// Keeps a value in 0..90 like the view-angle dialog: the edit is clamped back, the bar and
// the pixel control follow.
BOOL TestDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // One 32-bit value carries both halves: the high word is the edit's notification, the low word
    // the thumb's position in a scroll message.
    const WORD high = HIWORD(static_cast<std::uintptr_t>(lParam));
    const WORD low = LOWORD(static_cast<std::uintptr_t>(lParam));
    switch (message) {
        case WM_INITDIALOG:
            // The range is set before the position, because a position outside the range is not
            // kept, as the scroll bar test shows when it narrows the range.
            SetScrollRange(GetDlgItem(dialog, IdBar), SB_CTL, 0, 90, FALSE);
            SetValue(dialog, 30);
            return TRUE;
        case WM_COMMAND:
            if (wParam == static_cast<WPARAM>(IdValue) && high == EN_CHANGE) {
                // The text is recorded before any correction, so typing 100 leaves both "100" and
                // the "90" that replaces it in the log.
                got.push_back(
                    Got{message, wParam, high, TextOf(GetDlgItem(dialog, IdValue)).toStdString()});
                BOOL translated = FALSE;
                const int value =
                    static_cast<int>(GetDlgItemInt(dialog, IdValue, &translated, TRUE));
                // For 100 the text is set to 90, which enters this case again. The inner call
                // finds 90, does not correct it and moves the bar, so the outer call need not do
                // so. The recursion ends there, as 90 is within the limit.
                if (translated && value > 90) {
                    SetDlgItemInt(dialog, IdValue, 90, TRUE);
                } else if (translated) {
                    // Only the bar follows here. The text is already what the user typed, and
                    // writing it again would disturb the cursor. A text that is no number, such as
                    // an empty one, leaves the bar where it was.
                    SetScrollPos(GetDlgItem(dialog, IdBar), SB_CTL, value, TRUE);
                }
                return TRUE;
            }
            got.push_back(Got{message, wParam, static_cast<WORD>(lParam != 0 ? 1 : 0), ""});
            if (wParam == IDOK || wParam == IDCANCEL) {
                EndDialog(dialog, static_cast<int>(wParam));
            } else if (wParam == static_cast<WPARAM>(IdAsk)) {
                // The message box and the chooser run their own modal loops inside this command,
                // so the key or click that sent it does not return until both are done.
                askAnswer = MessageBox(dialog, "Sure?", "Ask", MB_YESNO);
                static COLORREF custom[16];
                CHOOSECOLOR cc{};
                cc.lStructSize = sizeof cc;
                cc.hwndOwner = dialog;
                cc.rgbResult = RGB(1, 2, 3);
                cc.lpCustColors = custom;
                // With this flag rgbResult is also the colour the chooser starts with.
                cc.Flags = CC_RGBINIT;
                // The chooser opens only after Yes. chosenColor stays 0 until a colour is
                // accepted, which is what the test's script waits for.
                if (askAnswer == IDYES && ChooseColor(&cc)) {
                    chosenColor = cc.rgbResult;
                }
            }
            return TRUE;
        case WM_HSCROLL: {
            // Recorded before the value changes. A right arrow at 30 therefore logs SB_LINEDOWN
            // with 30, and the SB_ENDSCROLL after it logs 31.
            got.push_back(Got{message, wParam, low, ""});
            const int now = GetScrollPos(GetDlgItem(dialog, IdBar), SB_CTL);
            int value = now;
            switch (wParam) {
                case SB_LINEUP:
                    value = now - 1;
                    break;
                case SB_LINEDOWN:
                    value = now + 1;
                    break;
                case SB_PAGEUP:
                    value = now - 10;
                    break;
                case SB_PAGEDOWN:
                    value = now + 10;
                    break;
                case SB_THUMBTRACK:
                    // While the thumb is dragged the new position is taken from the message, not
                    // from the bar's stored position.
                    value = low;
                    break;
                case SB_TOP:
                    value = 0;
                    break;
                case SB_BOTTOM:
                    value = 90;
                    break;
                default:
                    // SB_THUMBPOSITION and SB_ENDSCROLL end up here. They need no change, since
                    // the steps or tracking before them have already set the value.
                    return FALSE;
            }
            // Steps past either end stop at the limit: a line down at 90 asks for 91 and stays at
            // 90.
            SetValue(dialog, std::clamp(value, 0, 90));
            return TRUE;
        }
        default:
            return FALSE;
    }
}

LRESULT TestPixelsProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HBRUSH brush = CreateSolidBrush(pixelColor);
    HGDIOBJ old = SelectObject(dc, brush);
    PatBlt(dc, 0, 0, 20, 40, PATCOPY);  // the left half; the right half keeps the black
    // The old brush goes back into the device context before the new one is deleted, because a GDI
    // object must not be deleted while it is selected.
    SelectObject(dc, old);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
}

class QtDialogTest : public QtPlatformTest {
protected:
    void SetUp() override
    {
        QtPlatformTest::SetUp();
        SetResourceScript(&TestDialogScript);
        // The class has to be registered before the dialog is created, since one of the template's
        // items is a control of this class.
        WNDCLASS wc{};
        wc.lpfnWndProc = &TestPixelsProc;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = "TestPixels";
        ASSERT_TRUE(RegisterClass(&wc));
        // The globals outlive a test, so what the one before left in them is cleared here.
        got.clear();
        askAnswer = 0;
        chosenColor = 0;
        pixelColor = RGB(255, 0, 0);
        ShowAndSettle();
    }

    // Runs the dialog with the script as its user; returns DialogBox's result.
    int Run(UserScript& user)
    {
        // The script is started first because DialogBox does not return until the dialog has
        // ended. If the script stalls, the topmost modal widget is closed, and a dialog still open
        // after that is ended with -2, which is neither IDOK nor IDCANCEL.
        user.Start([] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();  // a message box, or the dialog itself (Cancel)
            }
            if (HWND open = CurrentDialog()) {
                EndDialog(open, -2);
            }
        });
        const int result = DialogBox(nullptr, "TestBox", hwnd, &TestDlgProc);
        EXPECT_TRUE(user.Finished());
        return result;
    }

    static HWND CurrentDialog()
    {
        // Looks at the topmost modal widget alone, so the result is null while a message box or
        // the chooser is open over the dialog.
        auto* mirror = dynamic_cast<DialogMirror*>(QApplication::activeModalWidget());
        return mirror != nullptr ? mirror->Dialog() : nullptr;
    }
    static bool DialogUp()
    {
        // The dialog must be the active window as well as visible, since the steps that follow
        // send keys to the widget with the focus.
        QWidget* modal = QApplication::activeModalWidget();
        return dynamic_cast<DialogMirror*>(modal) != nullptr && modal->isVisible() &&
               QApplication::activeWindow() == modal;
    }
    template <typename W>
    W* Control(int id) const
    {
        // The cast gives null when the widget is not of the kind asked for, so a caller that names
        // the wrong type gets no widget at all.
        return qobject_cast<W*>(backend->ControlWidget(GetDlgItem(CurrentDialog(), id)));
    }
    QScrollBar* Bar() const { return Control<QScrollBar>(IdBar); }
    QLineEdit* Edit() const { return Control<QLineEdit>(IdValue); }
};

TEST_F(QtDialogTest, ControlsSitAtTheirTemplatePlacesWithTheirTexts)
{
    UserScript user;
    user.When(DialogUp, [&] {
        HWND dialog = CurrentDialog();
        QDialog* shown = backend->DialogWidget(dialog);
        // An ASSERT in a step leaves that step alone. The script goes on to the next one, so
        // Escape still closes the dialog after a failure here.
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->windowTitle(), QString("Test Box"));
        EXPECT_EQ(shown->windowModality(), Qt::WindowModal);
        EXPECT_EQ(shown->parentWidget(), window);
        // The system font's units: 8 pixels a character across, 16 down.
        EXPECT_EQ(shown->size(), QSize(120 * 2, 76 * 2));
        const std::vector<HWND> children = GetChildWindows(dialog);
        // The children come in the template's order, which lets the index serve for both lists
        // below.
        ASSERT_EQ(children.size(), std::size(TestItems));
        for (std::size_t i = 0; i < children.size(); ++i) {
            const DialogItemTemplate& item = TestItems[i];
            QWidget* widget = backend->ControlWidget(children[i]);
            ASSERT_NE(widget, nullptr) << item.className << " " << i;
            EXPECT_EQ(widget->parentWidget(), shown) << i;
            // A unit is a quarter of the character's width and an eighth of its height, 8 / 4 and
            // 16 / 8, so both directions double. The edit at 40, 2 with size 20 by 12 must stand
            // at 80, 4 with size 40 by 24.
            EXPECT_EQ(widget->geometry(), QRect(item.x * 2, item.y * 2, item.cx * 2, item.cy * 2))
                << item.className << " " << i;
            EXPECT_TRUE(widget->isVisible()) << i;
        }
        auto* value = qobject_cast<QLabel*>(backend->ControlWidget(children[0]));
        auto* centred = qobject_cast<QLabel*>(backend->ControlWidget(children[2]));
        auto* zed = qobject_cast<QLabel*>(backend->ControlWidget(children[8]));
        ASSERT_TRUE(value && centred && zed);
        EXPECT_EQ(value->text(), QString("&Value:"));
        EXPECT_EQ(value->buddy(), Edit());
        EXPECT_EQ(value->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        EXPECT_EQ(centred->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // The centred text's buddy is the bar, the next tab stop; the last text has none, so
        // its '&' is no mnemonic and is not shown.
        EXPECT_EQ(centred->buddy(), Bar());
        EXPECT_EQ(zed->buddy(), nullptr);
        EXPECT_EQ(zed->text(), QString("Zed"));
        EXPECT_EQ(zed->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        for (int id : {IDOK, IDCANCEL, IdAsk}) {
            auto* button = Control<QPushButton>(id);
            ASSERT_NE(button, nullptr) << id;
            // Enter has to reach the dialog as a key, which gives IDOK without a sending control.
            // Qt's default button would turn it into a click instead.
            EXPECT_FALSE(button->isDefault() || button->autoDefault()) << id;
        }
        EXPECT_EQ(Control<QPushButton>(IDOK)->text(), QString("&OK"));
        EXPECT_EQ(Edit()->text(), QString("30"));
        EXPECT_EQ(Bar()->orientation(), Qt::Horizontal);
        EXPECT_FALSE(Bar()->invertedControls());
        EXPECT_EQ(Bar()->minimum(), 0);
        EXPECT_EQ(Bar()->maximum(), 90);
        EXPECT_EQ(Bar()->value(), 30);
        // The first tab stop has the focus, its text selected to be typed over; Tab goes
        // round the tab stops in the template's order.
        EXPECT_EQ(QApplication::focusWidget(), Edit());
        EXPECT_EQ(Edit()->selectedText(), QString("30"));
        // The focus starts in the edit, so the first Tab goes to the bar and the fifth comes back
        // to the edit. The texts and the pixel control are no tab stops and are passed over.
        const std::vector<QWidget*> order = {Bar(), Control<QWidget>(IDOK),
                                             Control<QWidget>(IDCANCEL), Control<QWidget>(IdAsk),
                                             Edit()};
        for (std::size_t i = 0; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), order[i]) << "tab " << i;
        }
    });
    // This pointer turns null by itself when the widget is deleted. It lets the test tell the
    // dialog hidden after DialogBox returns from the dialog deleted at a later pump.
    QPointer<QDialog> shown;
    user.Then([&] {
        shown = backend->DialogWidget(CurrentDialog());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(Run(user), IDCANCEL);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->isVisible());
    EXPECT_TRUE(PumpUntil([&] { return shown == nullptr; }));  // deleted at the next pump
    // The owner has the keyboard again, with or without a window manager to give it back.
    EXPECT_EQ(QApplication::activeWindow(), window);
}

TEST_F(QtDialogTest, TypingReachesTheProcedureAndTheCoresCorrectionsShow)
{
    UserScript user;
    user.When(DialogUp, [&] {
        // Opening the dialog set the edit to 30 and so logged a change; that one is not part of
        // what the typing below causes.
        got.clear();
        // "30" is selected: typing replaces it; the third digit makes 100, clamped to 90.
        QTest::keyClicks(Edit(), "100");
        EXPECT_EQ(got, (std::vector<Got>{Change("1"), Change("10"), Change("100"), Change("90")}));
        EXPECT_EQ(Edit()->text(), QString("90"));
        // The corrected text is written by the program, and the cursor must stand after its second
        // digit, ready for more typing.
        EXPECT_EQ(Edit()->cursorPosition(), 2);
        EXPECT_EQ(Bar()->value(), 90);

        // A text the core keeps is left alone: the cursor stays inside it.
        got.clear();
        // The 1 replaces the selected 90, and the 4 goes in before it to make 41. Were the
        // unchanged text written back to the widget, the cursor would not stay at 1, right after
        // the 4.
        Edit()->selectAll();
        QTest::keyClicks(Edit(), "1");
        Edit()->setCursorPosition(0);
        QTest::keyClicks(Edit(), "4");
        EXPECT_EQ(got, (std::vector<Got>{Change("1"), Change("41")}));
        EXPECT_EQ(Edit()->text(), QString("41"));
        EXPECT_EQ(Edit()->cursorPosition(), 1);
        EXPECT_EQ(Bar()->value(), 41);

        got.clear();
        // The cursor stands between the two digits, so Backspace removes the 4 and leaves 1. The
        // core's copy of the text is then read to show that it followed the widget.
        QTest::keyClick(Edit(), Qt::Key_Backspace);
        EXPECT_EQ(got, (std::vector<Got>{Change("1")}));
        EXPECT_EQ(TextOf(GetDlgItem(CurrentDialog(), IdValue)), QString("1"));
    });
    user.Then([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
    EXPECT_EQ(Run(user), IDOK);
}

TEST_F(QtDialogTest, ScrollBarActionsArriveAsTheirCodesAndTheBarShowsTheCoresPosition)
{
    struct Case {
        const char* name;
        std::function<void(QScrollBar*)> user;
        std::vector<Got> expected;
        int value;  // the bar and the edit afterwards
    };
    // The part's rectangle is worked out when the click happens, not when the table is built,
    // because the thumb and the page areas beside it move with the value.
    const auto click = [](QStyle::SubControl part) {
        return [part](QScrollBar* bar) {
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, ScrollPart(bar, part).center());
        };
    };
    const auto key = [](Qt::Key k) { return [k](QScrollBar* bar) { QTest::keyClick(bar, k); }; };
    // The rows depend on each other: each starts from the value the one before left, 30, 31, 30,
    // 40, 30, 0, 90 and 90. Each classic action gives its code with the old position, then
    // SB_ENDSCROLL with the new one. Moving or adding a row changes the positions expected after
    // it.
    const Case cases[] = {
        {"right arrow",
         click(QStyle::SC_ScrollBarAddLine),
         {Scroll(SB_LINEDOWN, 30), Scroll(SB_ENDSCROLL, 31)},
         31},
        {"left arrow",
         click(QStyle::SC_ScrollBarSubLine),
         {Scroll(SB_LINEUP, 31), Scroll(SB_ENDSCROLL, 30)},
         30},
        {"page right",
         click(QStyle::SC_ScrollBarAddPage),
         {Scroll(SB_PAGEDOWN, 30), Scroll(SB_ENDSCROLL, 40)},
         40},
        {"page left",
         click(QStyle::SC_ScrollBarSubPage),
         {Scroll(SB_PAGEUP, 40), Scroll(SB_ENDSCROLL, 30)},
         30},
        {"Home", key(Qt::Key_Home), {Scroll(SB_TOP, 30), Scroll(SB_ENDSCROLL, 0)}, 0},
        {"End", key(Qt::Key_End), {Scroll(SB_BOTTOM, 0), Scroll(SB_ENDSCROLL, 90)}, 90},
        {"Right key", key(Qt::Key_Right), {Scroll(SB_LINEDOWN, 90), Scroll(SB_ENDSCROLL, 90)}, 90},
        {"wheel: no classic action, the thumb stays",
         [](QScrollBar* bar) {
             // One notch of the wheel, sent straight to the bar, must leave the log empty and the
             // value at 90.
             const QPointF at = bar->rect().center();
             QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(bar, &wheel);
         },
         {},
         90},
        {"drag the thumb",
         [](QScrollBar* bar) {
             // Starting from 20 leaves room for two moves of about ten values each without
             // reaching the end at 90.
             SetValue(CurrentDialog(), 20);
             got.clear();
             const QRect thumb = ScrollPart(bar, QStyle::SC_ScrollBarSlider);
             const QRect groove = ScrollPart(bar, QStyle::SC_ScrollBarGroove);
             // Ten values' worth of groove to the right per move.
             const int step = (groove.width() - thumb.width()) * 10 / 90;
             QPoint at = thumb.center();
             QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, at);
             for (int i = 0; i < 2; ++i) {
                 at.rx() += step;
                 // A move is caused by no button, but it must report the left one as still held;
                 // otherwise the bar does not take it as a drag.
                 QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton,
                                  Qt::LeftButton, Qt::NoModifier);
                 QApplication::sendEvent(bar, &move);
             }
             QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, at);
         },
         {},
         0},
    };
    // The procedure's own edit changes are not what this is about.
    const auto scrolls = [] {
        std::vector<Got> found;
        for (const Got& g : got) {
            if (g.message == WM_HSCROLL) {
                found.push_back(g);
            }
        }
        return found;
    };
    UserScript user;
    user.When(DialogUp, [&] {
        Bar()->setFocus();
        for (const Case& c : cases) {
            got.clear();
            c.user(Bar());
            got = scrolls();
            if (std::string(c.name) == "drag the thumb") {
                // Positions depend on the style's pixels: check the codes' shape instead.
                ASSERT_GE(got.size(), 4u) << c.name;
                // The log ends with the last track, then SB_THUMBPOSITION, then SB_ENDSCROLL, so
                // the last tracked position is third from the end. At least four entries mean at
                // least two tracks, enough to compare the first with the last.
                const int last = got[got.size() - 3].detail;
                for (std::size_t i = 0; i + 2 < got.size(); ++i) {
                    EXPECT_EQ(got[i].wParam, SB_THUMBTRACK) << c.name << " " << i;
                }
                EXPECT_GT(got.front().detail, 20) << c.name;
                EXPECT_GT(last, got.front().detail) << c.name;
                EXPECT_EQ(got[got.size() - 2], Scroll(SB_THUMBPOSITION, static_cast<WORD>(last)))
                    << c.name;
                EXPECT_EQ(got.back(), Scroll(SB_ENDSCROLL, static_cast<WORD>(last))) << c.name;
                EXPECT_EQ(Bar()->value(), last) << c.name;
                EXPECT_EQ(Edit()->text(), QString::number(last)) << c.name;
                // The drag's row has no exact list or value, so the checks below do not apply to
                // it.
                continue;
            }
            EXPECT_EQ(got, c.expected) << c.name;
            // The value is checked in all the places that keep it: Qt's value, Qt's slider
            // position, which can differ from it during a drag, the core's scroll position and the
            // edit's text.
            EXPECT_EQ(Bar()->value(), c.value) << c.name;
            EXPECT_EQ(Bar()->sliderPosition(), c.value) << c.name;
            EXPECT_EQ(GetScrollPos(GetDlgItem(CurrentDialog(), IdBar), SB_CTL), c.value) << c.name;
            EXPECT_EQ(Edit()->text(), QString::number(c.value)) << c.name;
        }
        // The program moving the thumb moves the bar.
        SetScrollPos(GetDlgItem(CurrentDialog(), IdBar), SB_CTL, 77, TRUE);
        EXPECT_EQ(Bar()->value(), 77);
        // Narrowing the range to 0..50 has to pull the position 77 down to the new end, in the
        // widget too.
        SetScrollRange(GetDlgItem(CurrentDialog(), IdBar), SB_CTL, 0, 50, TRUE);
        EXPECT_EQ(Bar()->maximum(), 50);
        EXPECT_EQ(Bar()->value(), 50);
    });
    user.Then([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
    EXPECT_EQ(Run(user), IDCANCEL);
}

TEST_F(QtDialogTest, EnterEscapeCloseAndMnemonicsEndOrMoveAsTheCoreSays)
{
    struct Case {
        const char* name;
        std::function<void()> user;
        int result;
        std::vector<Got> commands;  // WM_COMMAND other than the edit's
    };
    // The third field of each expected command tells how it came: 0 for Enter, Escape and the
    // window's close, 1 for a button that was clicked or reached through its mnemonic.
    const Case cases[] = {
        {"Enter in the edit",
         [this] { QTest::keyClick(Edit(), Qt::Key_Return); },
         IDOK,
         {{WM_COMMAND, IDOK, 0, ""}}},
        {"keypad Enter on a button: still the dialog's OK",
         [this] {
             // The focus is put on Cancel on purpose: Enter must still give OK and not press the
             // button that has the focus.
             Control<QWidget>(IDCANCEL)->setFocus();
             QTest::keyClick(Control<QWidget>(IDCANCEL), Qt::Key_Enter, Qt::KeypadModifier);
         },
         IDOK,
         {{WM_COMMAND, IDOK, 0, ""}}},
        {"Escape",
         [this] { QTest::keyClick(Edit(), Qt::Key_Escape); },
         IDCANCEL,
         {{WM_COMMAND, IDCANCEL, 0, ""}}},
        {"close button: WM_CLOSE gives Cancel",
         [this] { backend->DialogWidget(CurrentDialog())->close(); },
         IDCANCEL,
         {{WM_COMMAND, IDCANCEL, 0, ""}}},
        {"click Cancel",
         [this] { Control<QPushButton>(IDCANCEL)->click(); },
         IDCANCEL,
         {{WM_COMMAND, IDCANCEL, 1, ""}}},
        {"Alt+O clicks &OK",
         [this] { QTest::keyClick(Edit(), Qt::Key_O, Qt::AltModifier); },
         IDOK,
         {{WM_COMMAND, IDOK, 1, ""}}},
    };
    // Each row opens a new dialog and has to end it in its one step, so no row depends on what
    // another left behind.
    for (const Case& c : cases) {
        got.clear();
        UserScript user;
        user.When(DialogUp, c.user);
        EXPECT_EQ(Run(user), c.result) << c.name;
        std::vector<Got> commands;
        for (const Got& g : got) {
            // The edit reports changes as soon as the dialog is set up, and those are dropped
            // here. What remains must be the single command that ended the dialog.
            if (g.message == WM_COMMAND && g.wParam != static_cast<WPARAM>(IdValue)) {
                commands.push_back(g);
            }
        }
        EXPECT_EQ(commands, c.commands) << c.name;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.name;
    }

    // A text's mnemonic focuses the control after it; nothing ends.
    UserScript user;
    user.When(DialogUp, [this] {
        // The focus is first moved away from the edit, so that finding it there afterwards is the
        // mnemonic's doing.
        Control<QWidget>(IdAsk)->setFocus();
        QTest::keyClick(Control<QWidget>(IdAsk), Qt::Key_V, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), Edit());
        EXPECT_EQ(CurrentDialog() != nullptr, true);
    });
    user.Then([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
    EXPECT_EQ(Run(user), IDCANCEL);
}

TEST_F(QtDialogTest, CustomControlShowsItsPixelsAndItsRepaints)
{
    int paints = 0;
    UserScript user;
    user.When(
            [this] {
                // The control is painted some time after it is invalidated, so the step waits for
                // matching pixels and not just for the dialog.
                return DialogUp() && ShowsPixels(Control<QWidget>(IdPixels),
                                                 GetDlgItem(CurrentDialog(), IdPixels));
            },
            [&] {
                QWidget* pixels = Control<QWidget>(IdPixels);
                const QImage shown = pixels->grab().toImage();
                EXPECT_EQ(shown.size(), QSize(40, 40));
                EXPECT_EQ(shown.pixel(5, 5), qRgb(0, 60, 0));  // value 30 after WM_INITDIALOG
                // Column 30 lies beyond the 20 columns that the paint fills, so the black
                // background must show there.
                EXPECT_EQ(shown.pixel(30, 5), qRgb(0, 0, 0));
                // Count the repaints the core's Present asks for.
                struct Filter : QObject {
                    int* count;
                    explicit Filter(int* c, QObject* parent) : QObject(parent), count(c) {}
                    // Returning false lets the event go on to the widget, so counting does not
                    // stop the painting.
                    bool eventFilter(QObject*, QEvent* e) override
                    {
                        if (e->type() == QEvent::Paint) {
                            ++*count;
                        }
                        return false;
                    }
                };
                // The widget is the filter's parent and deletes it, so the filter cannot outlive
                // what it watches.
                pixels->installEventFilter(new Filter(&paints, pixels));
                // Grabbing a widget paints it as well, so the counting starts after the grab
                // above, and the next step waits on the count without grabbing.
                paints = 0;
                QTest::mouseClick(Bar(), Qt::LeftButton, Qt::NoModifier,
                                  ScrollPart(Bar(), QStyle::SC_ScrollBarAddPage).center());
            })
        .When([&] { return paints > 0; },
              [&] {
                  QWidget* pixels = Control<QWidget>(IdPixels);
                  EXPECT_TRUE(ShowsPixels(pixels, GetDlgItem(CurrentDialog(), IdPixels)));
                  // The page step took the value from 30 to 40, so the green must be 2 * 40 = 80.
                  EXPECT_EQ(pixels->grab().toImage().pixel(5, 5), qRgb(0, 80, 0));
              })
        .Then([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
    EXPECT_EQ(Run(user), IDCANCEL);
}

TEST_F(QtDialogTest, MessageBoxAndColourChooserOfTheDialogSitOverItAndGiveItTheKeysBack)
{
    // These pointers are compared after the run and not followed, since the widgets they name may
    // be gone by then.
    QWidget* boxParent = nullptr;
    QWidget* chooserParent = nullptr;
    QWidget* dialogWidget = nullptr;
    UserScript user;
    user.When(DialogUp, [&] {
        dialogWidget = backend->DialogWidget(CurrentDialog());
        QWidget* ask = Control<QWidget>(IdAsk);
        // The answers are armed from the outside in, each before the key that needs it. Alt+K
        // opens the message box and does not return while it is up; the chooser's answer is set
        // before Alt+Y, because the procedure opens the chooser as soon as the box returns Yes.
        WhenMessageBox([&](QMessageBox* box) {
            boxParent = box->parentWidget();
            WhenBox<QColorDialog>([&](QColorDialog* chooser) {
                chooserParent = chooser->parentWidget();
                chooser->setCurrentColor(QColor(10, 20, 30));
                chooser->accept();
            });
            QTest::keyClick(box, Qt::Key_Y, Qt::AltModifier);
        });
        QTest::keyClick(ask, Qt::Key_K, Qt::AltModifier);
    });
    // Waits for the dialog to be the active window again as well as for the colour, so the Escape
    // goes to the dialog and also proves that it has the keyboard back.
    user.When([] { return chosenColor != 0 && DialogUp(); },
              [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
    EXPECT_EQ(Run(user), IDCANCEL);
    EXPECT_EQ(askAnswer, IDYES);
    EXPECT_EQ(chosenColor, RGB(10, 20, 30));
    ASSERT_NE(dialogWidget, nullptr);
    EXPECT_EQ(boxParent, dialogWidget);
    EXPECT_EQ(chooserParent, dialogWidget);
}

// A box with Yes and No alone has no way out but its buttons: Escape and the window manager's
// close leave it open, and it offers no close button. A box with OK takes Escape as OK.
TEST_F(QtDialogTest, YesNoBoxIgnoresEscapeAndCloseWhileAnOkBoxTakesEscape)
{
    // All three start with the value that fails, so a box that is not answered cannot pass the
    // checks.
    bool openAfterEscape = false;
    bool openAfterClose = false;
    bool closeButton = true;
    WhenMessageBox([&](QMessageBox* box) {
        closeButton = box->windowFlags().testFlag(Qt::WindowCloseButtonHint);
        QTest::keyClick(box, Qt::Key_Escape);
        // Pending events are run before the look, so that a close put off to the event loop would
        // have taken effect.
        QCoreApplication::processEvents();
        openAfterEscape = box->isVisible();
        box->close();
        QCoreApplication::processEvents();
        openAfterClose = box->isVisible();
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(MessageBox(hwnd, "Shall we play again?", "Game Over", MB_YESNO), IDYES);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_TRUE(openAfterClose);
    EXPECT_FALSE(closeButton);

    // Without a button flag the box has OK alone, and there Escape counts as that button.
    WhenMessageBox([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(MessageBox(hwnd, "Unable to execute Help program.", "Brisk!", MB_ICONEXCLAMATION),
              IDOK);
}

// Input that ends the dialog may come while the loop is between two looks at its state, with
// nothing else on the way to wake it: the dialog must still end at once, without the loop going
// to sleep again.
TEST_F(QtDialogTest, DialogEndsAtOnceWhenInputEndsItWithNothingElsePending)
{
    bool keySent = false;
    int sleepsAfterKey = 0;
    QObject context;  // ends the connection with the test
    // The dispatcher sends this signal just before it may go to sleep. Counting it from the key
    // onwards shows whether the loop waited again, without measuring any time.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &context, [&] { sleepsAfterKey += keySent ? 1 : 0; });
    // A zero timer (unlike a posted call) fires on the next round of events, after the wait
    // that the first timer ended: the key arrives while the loop is not waiting, and it changes
    // nothing on screen that would wake the loop again.
    QTimer key;
    key.setSingleShot(true);
    key.setInterval(0);
    QObject::connect(&key, &QTimer::timeout, [&] {
        // The key goes straight to the dialog's widget with sendEvent, so no event of the window
        // system is left behind that could wake the loop.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(backend->DialogWidget(CurrentDialog()), &enter);
        // Set after the key has been handled in full, so a sleep counted later can only come after
        // the dialog was told to end.
        keySent = true;
    });
    QTimer::singleShot(100, [&] {
        // Away from the edit, whose blinking cursor would wake the loop.
        backend->ControlWidget(GetDlgItem(CurrentDialog(), IDCANCEL))->setFocus();
        key.start();
    });
    // Only a hang guard: a loop asleep after the key is seen above, however quick the machine.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (HWND open = CurrentDialog()) {
            EndDialog(open, -2);
        }
    });
    // If the loop does sleep on, this ends the dialog with -2 and the test fails instead of
    // hanging.
    watchdog.start(HangGuardMs);
    EXPECT_EQ(DialogBox(nullptr, "TestBox", hwnd, &TestDlgProc), IDOK);
    ASSERT_TRUE(keySent);
    EXPECT_EQ(sleepsAfterKey, 0) << "the loop waited for events after the key had ended it";
}

// --- The game's own dialogs ---

// Each control of the game's templates at its place in pixels of the dialog's font, showing
// its text whole.
TEST_F(QtDialogTest, GameDialogsPlaceTheirControlsAndShowTheirTextsWhole)
{
    // The dialogs alone, without the program: they keep their state in a shell of the test's.
    Shell shell;
    // Declared after the shell and so destroyed before it, which means that the shell outlives its
    // use by the dialogs.
    const ShellInUse inUse(&shell);
    SetResourceScript(BriskResources());
    SetUntitledCaption("Brisk!");
    struct Case {
        const char* name;
        DLGPROC proc;
        // The size in pixels of a character of the dialog's font. Four units across and eight down
        // make one character, and the Colors dialog uses a smaller font than the other three.
        POINT units;
    };
    const Case cases[] = {
        {"AboutBox", &AboutDlgProc, {8, 16}},
        {"OpponentBox", &OpponentDlgProc, {8, 16}},
        {"AngleBox", &AngleDlgProc, {8, 16}},
        {"ColorBox", &ColorsDlgProc, {6, 13}},
    };
    // The angle dialog holds a control of this class, and the program that would register it is
    // not running here.
    WNDCLASS wc{};
    wc.lpfnWndProc = &AnglePreviewWndProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = "WBRangle";
    ASSERT_TRUE(RegisterClass(&wc));
    for (const Case& c : cases) {
        const DialogTemplate* found = nullptr;
        for (const DialogTemplate& t : BriskResources()->dialogs) {
            if (std::string(t.name) == c.name) {
                found = &t;
            }
        }
        ASSERT_NE(found, nullptr) << c.name;
        const DialogTemplate& t = *found;
        UserScript user;
        user.When(DialogUp, [&] {
            HWND dialog = CurrentDialog();
            QDialog* shown = backend->DialogWidget(dialog);
            // A template without a caption shows the program's name.
            EXPECT_EQ(shown->windowTitle(), QString(t.caption != nullptr ? t.caption : "Brisk!"))
                << c.name;
            EXPECT_FALSE(shown->windowFlags() &
                         (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
                << c.name;
            EXPECT_EQ(shown->minimumSize(), shown->maximumSize()) << c.name;
            // MulDiv rounds to the nearest pixel where plain division would cut off. With the 6
            // pixel font, 3 units are 18 / 4 = 4.5 and become 5.
            EXPECT_EQ(shown->size(), QSize(MulDiv(t.cx, c.units.x, 4), MulDiv(t.cy, c.units.y, 8)))
                << c.name;
            const std::vector<HWND> children = GetChildWindows(dialog);
            ASSERT_EQ(children.size(), t.items.size()) << c.name;
            for (std::size_t i = 0; i < children.size(); ++i) {
                const DialogItemTemplate& item = t.items[i];
                QWidget* widget = backend->ControlWidget(children[i]);
                const std::string row = std::string(c.name) + " item " + std::to_string(i);
                ASSERT_NE(widget, nullptr) << row;
                const QRect expected(MulDiv(item.x, c.units.x, 4), MulDiv(item.y, c.units.y, 8),
                                     MulDiv(item.cx, c.units.x, 4), MulDiv(item.cy, c.units.y, 8));
                EXPECT_EQ(widget->geometry(), expected) << row;
                QString text;
                // The width that the text may take up: all of a label, but 4 pixels less on a
                // button.
                int room = widget->width();
                if (auto* label = qobject_cast<QLabel*>(widget)) {
                    text = label->text();
                    // The two lowest bits of the style hold a text's alignment; other bits may be
                    // set beside them, so they are masked before the comparison.
                    EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask,
                              (item.style & 3) == SS_CENTER  ? Qt::AlignHCenter
                              : (item.style & 3) == SS_RIGHT ? Qt::AlignRight
                                                             : Qt::AlignLeft)
                        << row;
                    if (text.contains('&')) {
                        // A text with a mnemonic has to be followed directly by its control in the
                        // template, so it cannot be the last item.
                        EXPECT_EQ(label->buddy(), backend->ControlWidget(children[i + 1])) << row;
                    }
                } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
                    text = button->text();
                    room -= 4;
                } else {
                    continue;
                }
                EXPECT_EQ(text, QString(item.text)) << row;
                // The ampersand marks the mnemonic and takes no room on screen, so it is removed
                // before the width is measured.
                const QString shownText = QString(item.text).remove('&');
                EXPECT_LE(QFontMetrics(widget->font()).horizontalAdvance(shownText), room) << row;
            }
            if (std::string(c.name) == "OpponentBox") {
                EXPECT_EQ(Control<QLineEdit>(IDC_QUICKNESS)->text(),
                          QString::number(CurrentShell()->computerOpponent.quickness));
                EXPECT_EQ(Control<QLineEdit>(IDC_AGGRESSIVENESS)->text(),
                          QString::number(CurrentShell()->computerOpponent.aggression));
            }
            if (std::string(c.name) == "AngleBox") {
                EXPECT_EQ(Control<QLineEdit>(IDC_ANGLE_EDIT)->text(),
                          QString::number(CurrentShell()->angleDialog.angle));
                EXPECT_EQ(Control<QScrollBar>(IDC_ANGLE_SCROLL)->value(),
                          CurrentShell()->angleDialog.angle);
                EXPECT_EQ(Control<QScrollBar>(IDC_ANGLE_SCROLL)->maximum(), 90);
            }
        });
        user.Then([] {
            // A dialog may leave no child with the focus; the key is then sent to the dialog
            // itself.
            QTest::keyClick(QApplication::focusWidget() != nullptr
                                ? QApplication::focusWidget()
                                : QApplication::activeModalWidget(),
                            Qt::Key_Escape);
        });
        // The script is started here and not through Run, which opens the test's own dialog. A
        // stalled script ends this one with -2, and that result is checked for below.
        user.Start([] {
            if (HWND open = CurrentDialog()) {
                EndDialog(open, -2);
            }
        });
        const int result = DialogBox(nullptr, c.name, hwnd, c.proc);
        EXPECT_NE(result, -2) << c.name;
        EXPECT_TRUE(user.Finished()) << c.name;
    }
    SetUntitledCaption(QString());
}

// --- The program itself, run from WinMain on the Qt backend ---

class QtProgramDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings directory is redirected before the program starts, so it reads and writes
        // its settings in an empty temporary directory and not in the user's own.
        ASSERT_TRUE(config.isValid());
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        backend = std::make_unique<QtBackend>();
        SetBackend(backend.get());
        ResetPlatform();
        SetResourceScript(BriskResources());
    }

    void TearDown() override
    {
        // The platform is reset while its backend still exists, and the backend is destroyed after
        // that.
        ResetPlatform();
        SetResourceScript(nullptr);
        backend.reset();
        SetBackend(nullptr);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }

    // Runs the program until the script has exited it; returns WinMain's result.
    int RunProgram(UserScript& user)
    {
        // WinMain blocks until the program exits, so the script starts first. When it stalls,
        // things are closed from the inside out: a message box, then the dialog under it, then the
        // program through its Exit command. A step may wait 10 seconds here.
        user.Start(
            [] {
                if (QWidget* modal = QApplication::activeModalWidget()) {
                    if (qobject_cast<QMessageBox*>(modal) != nullptr) {
                        modal->close();
                    }
                }
                if (auto* dialog = dynamic_cast<DialogMirror*>(QApplication::activeModalWidget())) {
                    EndDialog(dialog->Dialog(), 0);
                }
                InputMenuCommand(CurrentShell()->mainWindow, IDM_EXIT);
            },
            10000);
        // Only the address is used: it gives WinMain an instance handle that is not null.
        static char instance;
        const int result =
            WinMain(reinterpret_cast<HINSTANCE>(&instance), nullptr, "", SW_SHOWNORMAL);
        EXPECT_TRUE(user.Finished());
        return result;
    }

    bool ProgramUp() const
    {
        // The table must have been built as well, and the window must be active so that keys sent
        // to it arrive.
        QMainWindow* shown = backend->TopLevelWidget(CurrentShell()->mainWindow);
        return MainTable() != nullptr && shown != nullptr && shown->isVisible() &&
               QApplication::activeWindow() == shown;
    }

    // Chooses a menu item the way a mouse user does.
    void Choose(const QString& text) const
    {
        for (QAction* bar :
             backend->TopLevelWidget(CurrentShell()->mainWindow)->menuBar()->actions()) {
            for (QAction* item :
                 bar->menu() != nullptr ? bar->menu()->actions() : QList<QAction*>{}) {
                if (item->text() == text) {
                    // The dialog has to open after this call has returned. The script starts no
                    // step while another runs, so a dialog opened inside the call would wait for a
                    // step that could not come.
                    item->trigger();
                    return;
                }
            }
        }
        ADD_FAILURE() << "no menu item " << text.toStdString();
    }

    static DialogMirror* OpenDialog()
    {
        // Gives the dialog only when it can take keys, so the steps use it both as their condition
        // and to reach the controls. It is null while a message box is on top.
        auto* mirror = dynamic_cast<DialogMirror*>(QApplication::activeModalWidget());
        return mirror != nullptr && mirror->isVisible() && QApplication::activeWindow() == mirror
                   ? mirror
                   : nullptr;
    }
    template <typename W>
    static W* ControlOf(int id)
    {
        // Looked up anew at each call, so that no step keeps a pointer to a control of a dialog
        // that has closed.
        DialogMirror* mirror = OpenDialog();
        return mirror != nullptr
                   ? qobject_cast<W*>(mirror->ControlWidget(GetDlgItem(mirror->Dialog(), id)))
                   : nullptr;
    }

    static std::string Setting(const char* key)
    {
        char value[64] = "";
        // A key that has not been written gives an empty string, which lets a step wait until the
        // program has saved it.
        GetPrivateProfileString(SettingsSection, key, "", value, sizeof value, SettingsFile);
        return value;
    }

    // A new empty directory for each test, so the program starts from its default settings and not
    // from what another test saved.
    QTemporaryDir config;
    QByteArray oldConfig;
    std::unique_ptr<QtBackend> backend;
};

bool AllBlack(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The mask drops the alpha byte, so opaque black, 0xFF000000, counts as black.
            if ((image.pixel(x, y) & 0xFFFFFF) != 0) {
                return false;
            }
        }
    }
    return true;
}

TEST_F(QtProgramDialogTest, ViewAngleDialogPreviewsAndTheTableIsRebuiltAtTheChosenAngle)
{
    QImage first;
    int chosen = -1;
    const auto preview = [] { return ControlOf<QWidget>(IDC_ANGLE_PREVIEW); };
    const auto edit = [] { return ControlOf<QLineEdit>(IDC_ANGLE_EDIT); };
    const auto bar = [] { return ControlOf<QScrollBar>(IDC_ANGLE_SCROLL); };
    const auto previewShown = [preview](int angle) {
        // The order matters: the dialog must be known to be open before its handle is used. The
        // angle shows that the preview was built anew, and the pixels show that the widget has
        // drawn it.
        return OpenDialog() != nullptr && CurrentShell()->angleDialog.previewBuiltAngle == angle &&
               ShowsPixels(preview(), GetDlgItem(OpenDialog()->Dialog(), IDC_ANGLE_PREVIEW));
    };
    UserScript user;
    user.When([this] { return ProgramUp(); }, [this] { Choose("&View Angle..."); })
        .When([&] { return previewShown(30); },
              [&] {
                  // The preview shows the table at the main table's angle.
                  first = preview()->grab().toImage();
                  // The preview's 54 by 59 units come to 54 * 8 / 4 = 108 by 59 * 16 / 8 = 118
                  // pixels.
                  EXPECT_EQ(first.size(), QSize(MulDiv(54, 8, 4), MulDiv(59, 16, 8)));
                  EXPECT_FALSE(AllBlack(first));
                  EXPECT_EQ(edit()->text(), QString("30"));
                  EXPECT_EQ(bar()->value(), 30);
                  QTest::mouseClick(bar(), Qt::LeftButton, Qt::NoModifier,
                                    ScrollPart(bar(), QStyle::SC_ScrollBarAddLine).center());
                  // The angle and the edit change within the click itself. The preview is built
                  // and drawn later, so the step after this one waits for it.
                  EXPECT_EQ(CurrentShell()->angleDialog.angle, 31);
                  EXPECT_EQ(edit()->text(), QString("31"));
              })
        .When([&] { return previewShown(31); },
              [&] {
                  EXPECT_NE(preview()->grab().toImage(), first);
                  edit()->selectAll();
                  // The selected text is replaced digit by digit, so the angle passes through 4
                  // before it is 45. The new preview is not waited for here.
                  QTest::keyClicks(edit(), "45");
                  EXPECT_EQ(CurrentShell()->angleDialog.angle, 45);
                  EXPECT_EQ(bar()->value(), 45);
                  // Drag the thumb a few values to the right.
                  const QRect thumb = ScrollPart(bar(), QStyle::SC_ScrollBarSlider);
                  const QRect groove = ScrollPart(bar(), QStyle::SC_ScrollBarGroove);
                  QPoint at = thumb.center();
                  QTest::mousePress(bar(), Qt::LeftButton, Qt::NoModifier, at);
                  // Moves the thumb by 15 of the 90 values, to about 60. The exact result depends
                  // on the style's pixels, so only its range is checked and the angle reached is
                  // kept for the later steps.
                  at.rx() += (groove.width() - thumb.width()) * 15 / 90;
                  QMouseEvent move(QEvent::MouseMove, at, bar()->mapToGlobal(at), Qt::NoButton,
                                   Qt::LeftButton, Qt::NoModifier);
                  QApplication::sendEvent(bar(), &move);
                  QTest::mouseRelease(bar(), Qt::LeftButton, Qt::NoModifier, at);
                  chosen = CurrentShell()->angleDialog.angle;
                  EXPECT_GT(chosen, 45);
                  EXPECT_LE(chosen, 90);
                  EXPECT_EQ(edit()->text(), QString::number(chosen));
                  EXPECT_EQ(bar()->value(), chosen);
              })
        .When([&] { return previewShown(chosen); },
              [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); })
        .When([&] { return MainTable() != nullptr && MainTable()->viewAngle == chosen; },
              [&] {
                  // The angle must reach the settings file as well as the table that was rebuilt.
                  EXPECT_EQ(Setting("TableAngle"), std::to_string(chosen));
                  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
                  InputMenuCommand(CurrentShell()->mainWindow, IDM_EXIT);
              });
    EXPECT_EQ(RunProgram(user), 0);
}

// The keyboard way through the menu and the Colors dialog, as the end-to-end scenarios take it.
TEST_F(QtProgramDialogTest, ColorsDialogByKeyboardAppliesTheMonochromeScheme)
{
    QWidget* boxParent = nullptr;
    QString boxTitle;
    UserScript user;
    user.When([this] { return ProgramUp(); },
              [this] {
                  // Alt+O opens the menu through its mnemonic. The C comes in a step of its own,
                  // because it must go to the popup once that is visible.
                  QTest::keyClick(backend->TopLevelWidget(CurrentShell()->mainWindow), Qt::Key_O,
                                  Qt::AltModifier);
              })
        .When(
            [] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                return menu != nullptr && menu->isVisible();
            },
            [] { QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_C); })
        .When([] { return OpenDialog() != nullptr; },
              [&] {
                  EXPECT_EQ(OpenDialog()->windowTitle(), QString("Default Colors"));
                  // The answer is armed before Alt+M, as that key brings up the box that asks
                  // about the monochrome scheme.
                  WhenMessageBox([&](QMessageBox* box) {
                      boxParent = box->parentWidget();
                      boxTitle = box->windowTitle();
                      // Yes has to be the default, since the Return below answers with whatever
                      // button that is.
                      EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
                      QTest::keyClick(box, Qt::Key_Return);
                  });
                  QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
              })
        .When([] { return OpenDialog() != nullptr && !Setting("TopWallColor").empty(); },
              [&] {
                  EXPECT_EQ(boxParent, OpenDialog());
                  EXPECT_EQ(boxTitle, QString("Use Monochrome Colors"));
                  // A colour is stored as three decimal numbers. They are read while the dialog is
                  // still open, so they were saved when the box was answered and not when the
                  // dialog closed.
                  EXPECT_EQ(Setting("TopWallColor"), "51 51 51");
                  EXPECT_EQ(Setting("BackgroundColor"), "0 0 0");
                  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
              })
        .When([] { return QApplication::activeModalWidget() == nullptr; },
              [] { InputMenuCommand(CurrentShell()->mainWindow, IDM_EXIT); });
    EXPECT_EQ(RunProgram(user), 0);
}

TEST_F(QtProgramDialogTest, OpponentDialogRefusesOutOfRangeOverItselfThenTakesTheValues)
{
    QWidget* boxParent = nullptr;
    QString boxText;
    UserScript user;
    user.When([this] { return ProgramUp(); }, [this] { Choose("&Opponent..."); })
        .When([] { return OpenDialog() != nullptr; },
              [&] {
                  QLineEdit* quickness = ControlOf<QLineEdit>(IDC_QUICKNESS);
                  EXPECT_EQ(QApplication::focusWidget(), quickness);
                  // 50 is the value without any saved settings. It is selected, so the 0 typed
                  // next replaces it and does not make 500.
                  EXPECT_EQ(quickness->selectedText(), QString("50"));
                  QTest::keyClicks(quickness, "0");
                  // Set before Return is pressed, because the refusal opens its box while that key
                  // is being handled.
                  WhenMessageBox([&](QMessageBox* box) {
                      boxParent = box->parentWidget();
                      boxText = box->text();
                      QTest::keyClick(box, Qt::Key_Return);
                  });
                  QTest::keyClick(quickness, Qt::Key_Return);
              })
        .When([&] { return OpenDialog() != nullptr && !boxText.isEmpty(); },
              [&] {
                  // The box belongs to the dialog, and the dialog is still open after the refusal
                  // with its values there to be corrected.
                  EXPECT_EQ(boxParent, OpenDialog());
                  EXPECT_EQ(boxText, QString("Quickness must be between 1 and 100."));
                  QLineEdit* quickness = ControlOf<QLineEdit>(IDC_QUICKNESS);
                  quickness->setFocus();
                  quickness->selectAll();
                  // 100 and the 1 typed below are the two ends of the quickness range that the
                  // message names; 100 must be accepted as quickness.
                  QTest::keyClicks(quickness, "100");
                  // Alt+A: the text's mnemonic moves to the aggressiveness, selected whole.
                  QTest::keyClick(quickness, Qt::Key_A, Qt::AltModifier);
                  QLineEdit* aggression = ControlOf<QLineEdit>(IDC_AGGRESSIVENESS);
                  EXPECT_EQ(QApplication::focusWidget(), aggression);
                  QTest::keyClicks(aggression, "1");
                  // Had the old text not been selected, the digit would have been added to it; a
                  // lone 1 shows that it was replaced.
                  EXPECT_EQ(aggression->text(), QString("1"));
                  QTest::keyClick(aggression, Qt::Key_Return);
              })
        .When([] { return QApplication::activeModalWidget() == nullptr; },
              [] {
                  // Checked after the dialog has closed: OK must change the running opponent and
                  // also write both values to the settings file.
                  EXPECT_EQ(CurrentShell()->computerOpponent.quickness, 100);
                  EXPECT_EQ(CurrentShell()->computerOpponent.aggression, 1);
                  EXPECT_EQ(Setting("OppQuickness"), "100");
                  EXPECT_EQ(Setting("OppAggression"), "1");
                  InputMenuCommand(CurrentShell()->mainWindow, IDM_EXIT);
              });
    EXPECT_EQ(RunProgram(user), 0);
}

}  // namespace
}  // namespace qt_test

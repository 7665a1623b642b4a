// The Qt backend's services: message boxes, the colour chooser, help, the clock and the pump,
// capture and the hidden cursor.
#include "qt_test_support.h"

#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_help.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>

#include <cstdlib>

namespace qt_test {
namespace {

using QtBackendTest = QtPlatformTest;

// Acts on the modal dialog once it is up.
template <typename Dialog>
void WhenModal(std::function<void(Dialog*)> act)
{
    // The zero timer fires in the event loop that the modal call starts, so this must be called
    // before the call that blocks. act is copied into the timer's function because WhenModal
    // returns long before it runs.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no modal dialog of the expected kind";
            QApplication::activeModalWidget()->close();
            return;
        }
        act(dialog);
    });
}

void Press(QWidget* widget, int key)
{
    // sendEvent delivers at once and does not take ownership, so the events can live on the stack,
    // and the widget has handled both when Press returns.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

TEST_F(QtBackendTest, MessageBoxShowsCaptionTextIconAndAnswers)
{
    // user runs inside the open box and has to end it; answer is what the blocked MessageBox call
    // must then return.
    struct Case {
        const char* name;
        UINT type;
        QMessageBox::Icon icon;
        int buttons;
        std::function<void(QMessageBox*)> user;
        int answer;
    };
    const Case cases[] = {
        {"OK with the exclamation", MB_ICONEXCLAMATION, QMessageBox::Warning, 1,
         [](QMessageBox* box) { box->buttons().at(0)->click(); }, IDOK},
        {"Yes/No, Yes clicked", MB_YESNO, QMessageBox::NoIcon, 2,
         [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); }, IDYES},
        {"Yes/No, No clicked", MB_YESNO, QMessageBox::NoIcon, 2,
         [](QMessageBox* box) { box->button(QMessageBox::No)->click(); }, IDNO},
        // Escape does not answer a box that asks Yes or No: it stays for the click.
        {"Yes/No, Escape ignored, then Yes", MB_YESNO, QMessageBox::NoIcon, 2,
         [](QMessageBox* box) {
             // If Escape did close the box, no button is clicked on it and the row fails through
             // its answer.
             Press(box, Qt::Key_Escape);
             if (box->isVisible()) {
                 box->button(QMessageBox::Yes)->click();
             }
         },
         IDYES},
        {"Yes/No, Enter takes the default", MB_YESNO, QMessageBox::NoIcon, 2,
         [](QMessageBox* box) { Press(box, Qt::Key_Return); }, IDYES},
    };
    // A box with an empty caption carries the program's name, not the binary's.
    SetUntitledCaption("Brisk!");
    for (const Case& c : cases) {
        // Each row runs twice, with the caption given and with an empty one, and both must show
        // the same title.
        for (const char* caption : {"Brisk!", ""}) {
            QString title, text;
            QMessageBox::Icon icon = QMessageBox::NoIcon;
            qsizetype buttons = 0;
            Qt::WindowFlags flags;
            bool fixedSize = false;
            // The box's properties are copied out while it is open, since they are compared after
            // MessageBox has returned. The user's act comes last because it closes the box.
            WhenModal<QMessageBox>([&](QMessageBox* box) {
                title = box->windowTitle();
                text = box->text();
                icon = box->icon();
                buttons = box->buttons().size();
                flags = box->windowFlags();
                // Equal minimum and maximum sizes are how Qt keeps a window from being resized.
                fixedSize = box->minimumSize() == box->maximumSize();
                c.user(box);
            });
            const int answer = MessageBox(hwnd, "Play again?", caption, c.type);
            const std::string row =
                std::string(c.name) + (*caption != '\0' ? "" : ", empty caption");
            EXPECT_EQ(answer, c.answer) << row;
            EXPECT_EQ(title, QString("Brisk!")) << row;
            EXPECT_EQ(text, QString("Play again?")) << row;
            EXPECT_EQ(icon, c.icon) << row;
            EXPECT_EQ(buttons, c.buttons) << row;
            EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
                << row;
            EXPECT_TRUE(fixedSize) << row;
        }
    }
    // The caption is shared by the whole process, so it is emptied again for the tests that
    // follow.
    SetUntitledCaption(QString());
}

TEST_F(QtBackendTest, ColorChooserCarriesTitleInitialAndCustomColours)
{
    HWND chooser = CreateWindow("QtTestWindow", "Surface colour", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50,
                                nullptr, nullptr, nullptr, nullptr);
    COLORREF custom[16];
    // Each slot gets a colour that tells its index: slot 7 is red 70, slot 3 is red 30. The
    // largest, 15 * 10 = 150, still fits in a BYTE.
    for (int i = 0; i < 16; ++i) {
        custom[i] = RGB(static_cast<BYTE>(i * 10), 0, 0);
    }
    COLORREF color = RGB(1, 2, 3);
    QString title;
    QColor initial;
    QColor customBefore;
    WhenModal<QColorDialog>([&](QColorDialog* dialog) {
        title = dialog->windowTitle();
        initial = dialog->currentColor();
        // Slot 7 is read before anything is changed, which shows the array going into the dialog.
        // Slot 2 is then changed to show it coming back, and slot 3 must keep its 30.
        customBefore = QColorDialog::customColor(7);
        QColorDialog::setCustomColor(2, QColor(9, 8, 7));
        dialog->setCurrentColor(QColor(200, 100, 50));
        dialog->accept();
    });
    EXPECT_TRUE(backend->ChooseColor(hwnd, chooser, &color, custom));
    EXPECT_EQ(title, QString("Surface colour"));
    EXPECT_EQ(initial, QColor(1, 2, 3));
    EXPECT_EQ(customBefore, QColor(70, 0, 0));
    EXPECT_EQ(color, RGB(200, 100, 50));
    EXPECT_EQ(custom[2], RGB(9, 8, 7));
    EXPECT_EQ(custom[3], RGB(30, 0, 0));

    // A colour picked but then rejected must not reach the caller: the call returns false and
    // color keeps the value accepted in the first round.
    WhenModal<QColorDialog>([](QColorDialog* dialog) {
        dialog->setCurrentColor(QColor(0, 255, 0));
        dialog->reject();
    });
    EXPECT_FALSE(backend->ChooseColor(hwnd, chooser, &color, custom));
    EXPECT_EQ(color, RGB(200, 100, 50));
}

// While a box or the chooser is open over the window, the user cannot resize it, and a size the
// window manager forces anyway reaches the core once, after the box, not inside it.
TEST_F(QtBackendTest, SizeChangesWaitUntilTheModalLoopEnds)
{
    HWND chooser = CreateWindow("QtTestWindow", "Chooser", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50,
                                nullptr, nullptr, nullptr, nullptr);
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"message box", [this] { MessageBox(hwnd, "Text", "Caption", MB_OK); }},
        {"colour chooser",
         [this, chooser] {
             COLORREF color = 0;
             COLORREF custom[16] = {};
             backend->ChooseColor(hwnd, chooser, &color, custom);
         }},
    };
    ShowAndSettle();
    for (const Case& c : cases) {
        seen.clear();
        // Read anew in each round, because the first case leaves the window 30 by 20 larger for
        // the second.
        const QSize before = client->size();
        bool fixedWhileOpen = false;
        std::vector<Seen> sizesWhileOpen;
        // This fires inside the modal loop opened below. It notes whether the window is fixed,
        // lifts the limits and forces a resize; the inner timer gives that resize 200 ms to arrive
        // before it looks for WM_SIZE and closes the box.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            fixedWhileOpen = window->minimumSize() == window->maximumSize() &&
                             window->maximumSize() == window->size();
            // A window manager that ignores the size hints.
            window->setMinimumSize(0, 0);
            window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            window->resize(window->size() + QSize(30, 20));
            QTimer::singleShot(200, [&, box] {
                sizesWhileOpen = SeenOf(WM_SIZE);
                if (box != nullptr) {
                    box->close();
                }
            });
        });
        c.open();
        EXPECT_TRUE(fixedWhileOpen) << c.name;
        EXPECT_TRUE(sizesWhileOpen.empty()) << c.name;
        // Looked at before any further pumping, so a size delivered while the modal call was
        // returning would show here.
        EXPECT_TRUE(SeenOf(WM_SIZE).empty()) << c.name << ": delivered inside the modal call";
        ASSERT_TRUE(PumpUntil([this] { return !SeenOf(WM_SIZE).empty(); })) << c.name;
        // Waits a little longer after the first WM_SIZE, so that a second one would be caught by
        // the comparison with a single entry.
        Settle(50);
        const QSize after = before + QSize(30, 20);
        EXPECT_EQ(client->size(), after) << c.name;
        EXPECT_EQ(SeenOf(WM_SIZE), (std::vector<Seen>{{WM_SIZE, SIZE_RESTORED,
                                                       MAKELPARAM(after.width(), after.height())}}))
            << c.name;
        EXPECT_NE(window->minimumSize(), window->maximumSize()) << c.name << ": still fixed";
    }
}

// Qt's chooser keeps custom colours in a settings file of Qt's own; the program keeps its own.
TEST_F(QtBackendTest, ColorChooserLeavesNoQtSettingsFile)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    // Pointing the configuration directory at an empty one makes any file written there visible.
    // The old value is put back before the checks.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    HWND chooser = CreateWindow("QtTestWindow", "Chooser", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50,
                                nullptr, nullptr, nullptr, nullptr);
    COLORREF color = RGB(1, 2, 3);
    COLORREF custom[16] = {};
    WhenModal<QColorDialog>([](QColorDialog* dialog) {
        // Changing a custom colour through Qt's own function gives Qt something it would want to
        // save.
        QColorDialog::setCustomColor(4, QColor(9, 8, 7));
        dialog->accept();
    });
    EXPECT_TRUE(backend->ChooseColor(hwnd, chooser, &color, custom));
    EXPECT_EQ(custom[4], RGB(9, 8, 7));
    // Lets pending events run, so that a delayed save would have happened before the directory is
    // examined.
    Settle(50);
    qputenv("XDG_CONFIG_HOME", previous);
    EXPECT_TRUE(QDir(config.path()).isEmpty())
        << "left: " << QDir(config.path()).entryList().join(' ').toStdString();
    // Wherever Qt would put its own file, none is there.
    EXPECT_FALSE(QFile::exists(QSettings(QSettings::UserScope, "QtProject").fileName()));
}

TEST_F(QtBackendTest, HelpOpensTheDocumentAndQuitClosesIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile document(dir.filePath("index.html"));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.write("<html><head><title>Test help</title></head><body>How to play</body></html>");
    // Closing flushes the text to disk, which the help window needs before it can read the title
    // and the body.
    document.close();
    const QByteArray old = qgetenv("BRISK_HELP_DIR");
    qputenv("BRISK_HELP_DIR", dir.path().toUtf8());

    // No file of the name passed exists in the directory; the index.html there is opened all the
    // same, and its title becomes the window's.
    EXPECT_TRUE(WinHelp(hwnd, "ZIROVE.HLP", HELP_INDEX, 0));
    ASSERT_NE(backend->HelpWindow(), nullptr);
    EXPECT_TRUE(backend->HelpWindow()->isVisible());
    EXPECT_EQ(backend->HelpWindow()->windowTitle(), QString("Test help"));
    EXPECT_TRUE(backend->HelpWindow()->toPlainText().contains("How to play"));
    EXPECT_TRUE(WinHelp(hwnd, "ZIROVE.HLP", HELP_QUIT, 0));
    EXPECT_EQ(backend->HelpWindow(), nullptr);

    qputenv("BRISK_HELP_DIR", old);
}

TEST_F(QtBackendTest, HelpDocumentIsTheFirstIndexFound)
{
    QTemporaryDir first, second;
    QDir(second.path()).mkpath(".");
    QFile document(second.filePath("index.html"));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.close();
    // The first directory exists but holds no index.html, so the search must go past both it and
    // the missing one. With the second directory left out, the result is an empty string.
    QFile later(first.filePath("other.html"));
    ASSERT_TRUE(later.open(QIODevice::WriteOnly));
    later.close();

    const QString missing = first.filePath("missing");
    EXPECT_EQ(FindHelpDocument({missing, first.path(), second.path()}),
              QFileInfo(second.filePath("index.html")).canonicalFilePath());
    EXPECT_EQ(FindHelpDocument({missing, first.path()}), QString());

    // The directory named by the environment comes first in the list; once the variable is unset,
    // something else must stand there or the list be empty.
    qputenv("BRISK_HELP_DIR", "/somewhere/help");
    EXPECT_EQ(HelpDirectories().value(0), QString("/somewhere/help"));
    qunsetenv("BRISK_HELP_DIR");
    EXPECT_NE(HelpDirectories().value(0), QString("/somewhere/help"));
}

TEST_F(QtBackendTest, WaitingPumpEndsAtItsTimeout)
{
    Settle();  // nothing native left to deliver
    // Only a hang guard: a pump that slept past its timeout is ended by this timer instead.
    bool guardFired = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] { guardFired = true; });
    guard.start(HangGuardMs);
    const DWORD start = backend->Now();
    backend->Pump(true, 30);
    const DWORD waited = backend->Now() - start;
    // The lower bound leaves 5 ms of slack under the 30 ms asked for, as timers and the clock are
    // not exact to the millisecond.
    EXPECT_GE(waited, 25u);
    EXPECT_FALSE(guardFired) << "the pump slept " << waited << " ms, past its 30 ms timeout";
}

// Between two ticks nothing wakes the program: what was waiting and what came during the pause
// are both taken in at its end.
TEST_F(QtBackendTest, DozeSleepsThroughEventsAndTakesThemInAtItsEnd)
{
    Settle();
    QElapsedTimer clock;
    clock.start();
    // An event that is not handled at all leaves its time at -1, which fails the check against 40
    // just as an early one does.
    qint64 postedAt = -1;
    qint64 timerAt = -1;
    // One event is already queued when the pause starts and the timer falls due 2 ms into it. Both
    // must be seen at 40 ms or later, and before Doze returns.
    QMetaObject::invokeMethod(
        qApp, [&] { postedAt = clock.elapsed(); }, Qt::QueuedConnection);
    QTimer::singleShot(2, Qt::PreciseTimer, [&] { timerAt = clock.elapsed(); });
    backend->Doze(40);
    EXPECT_GE(clock.elapsed(), 40);
    EXPECT_GE(postedAt, 40) << "waiting at the start, it was taken in before the pause";
    EXPECT_GE(timerAt, 40) << "due during the pause, it ended the pause";
}

TEST_F(QtBackendTest, CaptureGrabsTheMouseAndHiddenCursorIsBlank)
{
    ShowAndSettle();
    // Capture in the core has to become a real mouse grab by the client widget, and its release
    // must leave no grabber behind.
    SetCapture(hwnd);
    EXPECT_EQ(QWidget::mouseGrabber(), client);
    ReleaseCapture();
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // Hiding sets a blank cursor both for the application and on the client widget itself, and
    // showing must undo both.
    ShowCursor(FALSE);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BlankCursor);
    EXPECT_EQ(client->cursor().shape(), Qt::BlankCursor);
    ShowCursor(TRUE);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_NE(client->cursor().shape(), Qt::BlankCursor);

    // The wait cursor is an application override too, so going back to the arrow must remove the
    // override rather than stack another on it.
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace qt_test

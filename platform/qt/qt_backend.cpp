// The Qt backend: clock, event pump, native windows, message boxes, colour chooser, cursor,
// sound and help.
#include "platform/qt/qt_backend.h"

#include "platform/platform.h"
#include "platform/profile_file.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_help.h"
#include "platform/qt/qt_motion.h"
#include "platform/qt/qt_pointer.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/qt_x_put.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTextBrowser>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <utility>

namespace {

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF FromQColor(const QColor& c)
{
    return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()),
               static_cast<BYTE>(c.blue()));
}

QMessageBox::Icon MessageIcon(UINT type)
{
    switch (type & 0xF0) {
        case 0x10:
            return QMessageBox::Critical;
        case 0x20:
            return QMessageBox::Question;
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case 0x40:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// Holds a window still for the length of one modal call.
class GeometryHold {
public:
    explicit GeometryHold(QtWindow* window) : window_(window)
    {
        if (window_ != nullptr) {
            window_->HoldGeometry();
        }
    }
    ~GeometryHold()
    {
        if (window_ != nullptr) {
            window_->ReleaseGeometry();
        }
    }
    GeometryHold(const GeometryHold&) = delete;
    GeometryHold& operator=(const GeometryHold&) = delete;

private:
    QPointer<QtWindow> window_;
};

// X11's DestroyNotify as the xcb platform plugin hands it over, declared here so that the
// backend needs no X11 headers.
struct XcbDestroyNotify {
    std::uint8_t responseType;
    std::uint8_t pad0;
    std::uint16_t sequence;
    std::uint32_t event;
    std::uint32_t window;
};
constexpr std::uint8_t XcbDestroyNotifyCode = 17;

// A window manager's request to close a window: WM_PROTOCOLS with WM_DELETE_WINDOW.
struct XcbClientMessage {
    std::uint8_t responseType;
    std::uint8_t format;
    std::uint16_t sequence;
    std::uint32_t window;
    std::uint32_t type;
    std::uint32_t data32[5];
};
constexpr std::uint8_t XcbClientMessageCode = 33;

// The two atoms of the close request, asked of the X server once; zero where there is none.
struct CloseAtoms {
    std::uint32_t protocols = 0;
    std::uint32_t deleteWindow = 0;
};

CloseAtoms InternCloseAtoms()
{
    CloseAtoms atoms;
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (x11 == nullptr || x11->connection() == nullptr || xcb == nullptr) {
        if (xcb != nullptr) {
            dlclose(xcb);
        }
        return atoms;
    }
    struct InternReply {
        std::uint8_t responseType;
        std::uint8_t pad;
        std::uint16_t sequence;
        std::uint32_t length;
        std::uint32_t atom;
    };
    struct InternCookie {
        unsigned int sequence;
    };
    using Intern = InternCookie (*)(xcb_connection_t*, std::uint8_t, std::uint16_t, const char*);
    using Reply = InternReply* (*)(xcb_connection_t*, InternCookie, void**);
    auto intern = reinterpret_cast<Intern>(dlsym(xcb, "xcb_intern_atom"));
    auto reply = reinterpret_cast<Reply>(dlsym(xcb, "xcb_intern_atom_reply"));
    if (intern != nullptr && reply != nullptr) {
        auto atom = [&](const char* name) -> std::uint32_t {
            InternReply* answer = reply(
                x11->connection(),
                intern(x11->connection(), 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                nullptr);
            const std::uint32_t value = answer != nullptr ? answer->atom : 0;
            std::free(answer);
            return value;
        };
        atoms.protocols = atom("WM_PROTOCOLS");
        atoms.deleteWindow = atom("WM_DELETE_WINDOW");
    }
    dlclose(xcb);
    return atoms;
}

}  // namespace

// A native window destroyed from outside (xdotool windowclose, a killed window manager's
// client list) leaves the program nothing to show: it closes the core window as the close
// button would, so that the program ends the usual way. The window manager's close request is
// taken here too: Qt drops it while a box is open over the window.
class NativeDestroyWatch : public QAbstractNativeEventFilter {
public:
    NativeDestroyWatch(std::function<HWND(WId)> find, std::function<void(HWND)> close)
        : find_(std::move(find)), close_(std::move(close)), atoms_(InternCloseAtoms())
    {
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t") {
            return false;
        }
        const std::uint8_t code =
            static_cast<const XcbDestroyNotify*>(message)->responseType & 0x7F;
        if (code == XcbDestroyNotifyCode) {
            const auto* event = static_cast<const XcbDestroyNotify*>(message);
            if (HWND hwnd = find_(static_cast<WId>(event->window))) {
                close_(hwnd);
            }
            return false;
        }
        if (code == XcbClientMessageCode && atoms_.deleteWindow != 0) {
            const auto* event = static_cast<const XcbClientMessage*>(message);
            if (event->format == 32 && event->type == atoms_.protocols &&
                event->data32[0] == atoms_.deleteWindow) {
                if (HWND hwnd = find_(static_cast<WId>(event->window))) {
                    close_(hwnd);
                    return true;
                }
            }
        }
        return false;
    }

private:
    std::function<HWND(WId)> find_;
    std::function<void(HWND)> close_;
    CloseAtoms atoms_;
};

QtBackend::QtBackend(SoundProbe soundProbe)
    : wave_(std::make_unique<WaveDevice>(soundProbe, WaveDevice::ProbeTimeoutMs,
                                         [] { InputWaveDevicesChanged(); }))
{
    // Qt's colour chooser keeps its custom colours in a settings file of its own; the program
    // keeps them in its own file and leaves no other behind, so Qt's is put where none can be
    // written.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    destroyWatch_ =
        std::make_unique<NativeDestroyWatch>([this](WId id) { return WindowOfNativeId(id); },
                                             [this](HWND hwnd) { CloseRequested(hwnd); });
    QCoreApplication::instance()->installNativeEventFilter(destroyWatch_.get());
    // The mouse's moves over a window's view go to the core without a trip through Qt.
    motion_ =
        std::make_unique<MotionShortcut>(InputExtensionOpcode(), [this](const ServerMotion& move) {
            for (const auto& [hwnd, window] : windows_) {
                if (window->Client()->internalWinId() == move.window) {
                    return window->Client()->TakeServerMotion(move.root, move.local);
                }
            }
            return false;
        });
    QCoreApplication::instance()->installNativeEventFilter(motion_.get());
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        passes_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, qApp,
                                   [this] { motion_->PassStarted(); });
    }
    clock_.start();
    // Each window tells the core whether it is the active one (QtWindow::ReportActive): another
    // program or the help window taking the activation counts, a box or dialog of the program's
    // own over the window does not.
    activation_ = QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp, [this] {
        for (const auto& [hwnd, window] : windows_) {
            window->ReportActive();
        }
    });
    wakeTimer_.setSingleShot(true);
    // The game's loop sleeps until its next tick is due; a coarse timer could end it early.
    wakeTimer_.setTimerType(Qt::PreciseTimer);
}

QtBackend::~QtBackend()
{
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(destroyWatch_.get());
        QCoreApplication::instance()->removeNativeEventFilter(motion_.get());
    }
    QObject::disconnect(passes_);
    QObject::disconnect(activation_);
    delete help_;
    for (QPointer<DialogMirror>& dialog : dialogs_) {
        delete dialog;
    }
    BuryDeadWindows();
    dead_.clear();
    windows_.clear();
}

QMainWindow* QtBackend::TopLevelWidget(HWND hwnd) const
{
    return Find(hwnd);
}

QWidget* QtBackend::ClientWidget(HWND hwnd) const
{
    QtWindow* window = Find(hwnd);
    return window != nullptr ? window->Client() : nullptr;
}

QDialog* QtBackend::DialogWidget(HWND dialog) const
{
    DialogMirror* mirror = FindDialog(dialog);
    return mirror != nullptr && mirror->Dialog() == dialog ? mirror : nullptr;
}

QWidget* QtBackend::ControlWidget(HWND control) const
{
    DialogMirror* mirror = FindDialog(control);
    return mirror != nullptr ? mirror->ControlWidget(control) : nullptr;
}

QtWindow* QtBackend::Find(HWND hwnd) const
{
    auto found = windows_.find(hwnd);
    return found != windows_.end() ? found->second.get() : nullptr;
}

DialogMirror* QtBackend::FindDialog(HWND hwnd) const
{
    for (auto it = dialogs_.rbegin(); it != dialogs_.rend(); ++it) {
        if (*it != nullptr && (*it)->Holds(hwnd)) {
            return *it;
        }
    }
    return nullptr;
}

// A modal Qt dialog sits over its owner: an open dialog, or the owner's top-level window if
// it has a native one.
QWidget* QtBackend::DialogParent(HWND owner) const
{
    for (HWND hwnd = owner; hwnd != nullptr; hwnd = GetParent(hwnd)) {
        if (DialogMirror* dialog = FindDialog(hwnd)) {
            return dialog;
        }
        if (QtWindow* window = Find(hwnd)) {
            return window;
        }
    }
    return nullptr;
}

QtWindow* QtBackend::OwnerWindow(HWND owner) const
{
    for (HWND hwnd = owner; hwnd != nullptr; hwnd = GetParent(hwnd)) {
        if (QtWindow* window = Find(hwnd)) {
            return window;
        }
    }
    return nullptr;
}

HWND QtBackend::WindowOfNativeId(WId id) const
{
    for (const auto& [hwnd, window] : windows_) {
        if (window->internalWinId() == id && id != 0) {
            return hwnd;
        }
    }
    return nullptr;
}

void QtBackend::CloseRequested(HWND hwnd)
{
    closing_ = true;
    // A rejected box's modal call returns as soon as Qt's loop runs again; the close is queued
    // behind it, so whatever asked for the box hears Cancel or No first.
    for (auto it = boxes_.rbegin(); it != boxes_.rend(); ++it) {
        if (*it != nullptr) {
            (*it)->reject();
        }
    }
    InputClose(hwnd);
}

void QtBackend::CloseAll()
{
    // A resize the display reported just before must reach the core first, so that the size
    // the program keeps is the one the user last saw.
    QGuiApplication::sync();
    std::vector<HWND> open;
    for (const auto& [hwnd, window] : windows_) {
        window->ReportGeometryNow();
        open.push_back(hwnd);
    }
    for (HWND hwnd : open) {
        CloseRequested(hwnd);
    }
    if (open.empty()) {
        PostQuitMessage(0);
    }
}

void QtBackend::EndSession()
{
    for (const auto& [hwnd, window] : windows_) {
        window->ReportGeometryNow();
    }
    InputEndSession();
}

void QtBackend::BuryDeadWindows()
{
    for (QPointer<DialogMirror>& dialog : deadDialogs_) {
        delete dialog;
    }
    deadDialogs_.clear();
    dead_.clear();
}

DWORD QtBackend::Now()
{
    // The millisecond count wraps at 2^32 like the classic tick count.
    return static_cast<DWORD>(static_cast<quint64>(clock_.elapsed()));
}

void QtBackend::Pump(bool wait, int timeoutMs)
{
    BuryDeadWindows();
    // Input a dialog fed to the core since the last wait may have ended the dialog without
    // queuing anything; its loop has not looked yet, so this pump must not sleep.
    if (!wait || std::exchange(dialogInput_, false)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // A frame due now goes out in this pass; one due later ends the sleep.
    for (const auto& [hwnd, window] : windows_) {
        const int due = window->MsUntilPresentDue();
        if (due == 0) {
            window->FlushPresents();
        } else if (due > 0 && (timeoutMs < 0 || due < timeoutMs)) {
            timeoutMs = due;
        }
    }
    if (timeoutMs >= 0) {
        wakeTimer_.start(timeoutMs);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    wakeTimer_.stop();
    dialogInput_ = false;
}

void QtBackend::Doze(int ms)
{
    // Between two ticks of a match the display's events can wait: what they change is drawn by
    // the next tick at the earliest, and they are taken in just before it. Waking for each of
    // the mouse's moves would cost a pass through Qt's loop every time, and Qt's timer for the
    // end of the pause another.
    if (!std::exchange(dialogInput_, false) && ms > 0) {
        for (const auto& [hwnd, window] : windows_) {
            if (window->MsUntilPresentDue() == 0) {
                window->FlushPresents();
            }
        }
        timespec pause{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
        while (clock_nanosleep(CLOCK_MONOTONIC, 0, &pause, &pause) == EINTR) {
        }
    }
    Pump(false, 0);
}

void QtBackend::WindowCreated(HWND hwnd)
{
    WindowView view;
    if (!GetWindowView(hwnd, &view)) {
        return;
    }
    // Controls and dialog frames are shown by their dialog; only windows of the program's own
    // classes with no parent window get a native window here.
    if ((view.style & WS_CHILD) != 0 || !view.ownPixels) {
        return;
    }
    windows_[hwnd] = std::make_unique<QtWindow>(hwnd, pointer_);
}

void QtBackend::WindowDestroyed(HWND hwnd)
{
    if (DialogMirror* dialog = FindDialog(hwnd)) {
        if (dialog->Dialog() == hwnd) {
            DialogEnded(hwnd);  // destroyed inside its own loop
        } else {
            dialog->Forget(hwnd);
        }
        return;
    }
    auto found = windows_.find(hwnd);
    if (found == windows_.end()) {
        return;
    }
    QtWindow* window = found->second.get();
    if (captured_ == window->Client()) {
        captured_->releaseMouse();
        captured_ = nullptr;
    }
    window->hide();
    dead_.push_back(std::move(found->second));
    windows_.erase(found);
}

void QtBackend::WindowChanged(HWND hwnd)
{
    if (QtWindow* window = Find(hwnd)) {
        window->Refresh();
    } else if (DialogMirror* dialog = FindDialog(hwnd)) {
        dialog->Refresh(hwnd);
    }
}

void QtBackend::ShowWindow(HWND hwnd, int cmdShow)
{
    if (QtWindow* window = Find(hwnd)) {
        window->Show(cmdShow);
    } else if (DialogMirror* dialog = FindDialog(hwnd);
               dialog != nullptr && dialog->Dialog() != hwnd) {
        dialog->Refresh(hwnd);
    }
}

void QtBackend::SetFullScreen(HWND hwnd, bool fullScreen)
{
    if (QtWindow* window = Find(hwnd)) {
        window->SetFullScreen(fullScreen);
    }
}

UINT QtBackend::Dpi(HWND hwnd)
{
    // Qt's scale, from the desktop's settings or QT_SCALE_FACTOR, says how many of the
    // screen's pixels make one pixel at the normal 96 per inch.
    const QWidget* window = Find(hwnd);
    const qreal scale = window != nullptr ? window->devicePixelRatioF() : DeviceScale();
    return static_cast<UINT>(std::lround(96 * scale));
}

void QtBackend::Present(HWND hwnd, const RECT& rect)
{
    if (QtWindow* window = Find(hwnd)) {
        window->Present(rect);
    } else if (DialogMirror* dialog = FindDialog(hwnd)) {
        dialog->Present(hwnd, rect);
    }
}

bool QtBackend::SharesShownPixels()
{
    return CanPutDirect() && ServerShares();
}

void QtBackend::PixelsToChange()
{
    XPutter::Instance().WaitForReads();
}

// The core runs the dialog's loop and keeps pumping Qt's events, so the dialog is opened
// without a loop of its own.
void QtBackend::DialogStarted(HWND dialog)
{
    if (QtWindow* owner = OwnerWindow(GetParent(dialog))) {
        owner->HoldGeometry();
        heldByDialog_[dialog] = owner;
    }
    auto* mirror = new DialogMirror(dialog, pointer_, DialogParent(GetParent(dialog)));
    mirror->onInput = [this] { dialogInput_ = true; };
    dialogs_.emplace_back(mirror);
    mirror->Start();
}

void QtBackend::DialogEnded(HWND dialog)
{
    if (auto held = heldByDialog_.find(dialog); held != heldByDialog_.end()) {
        if (held->second != nullptr) {
            held->second->ReleaseGeometry();
        }
        heldByDialog_.erase(held);
    }
    auto found =
        std::find_if(dialogs_.begin(), dialogs_.end(), [dialog](const QPointer<DialogMirror>& d) {
            return d != nullptr && d->Dialog() == dialog;
        });
    if (found == dialogs_.end()) {
        return;
    }
    // Ended from inside one of its own handlers, perhaps: deleted at the next pump.
    DialogMirror* mirror = *found;
    const bool hadFocus = mirror->isActiveWindow() || QApplication::activeWindow() == nullptr;
    mirror->hide();
    if (hadFocus) {
        Reactivate(mirror->parentWidget());
    }
    deadDialogs_.push_back(*found);
    dialogs_.erase(found);
}

// A window that had the focus before a box opened over it takes it back: where no window
// manager does so, the keyboard would otherwise reach nothing.
void QtBackend::Reactivate(QWidget* window)
{
    if (window != nullptr && window->isVisible()) {
        window->activateWindow();
    }
}

namespace {

// A message box that, when the core says so, has no way out but its buttons: Escape does
// nothing, and the window manager offers no close button and is refused a close.
class CoreMessageBox : public QMessageBox {
public:
    CoreMessageBox(QWidget* parent, bool buttonsOnly)
        : QMessageBox(parent), buttonsOnly_(buttonsOnly)
    {
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (buttonsOnly_ && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override
    {
        if (buttonsOnly_) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool buttonsOnly_;
};

}  // namespace

int QtBackend::MessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    if (closing_) {
        // Nobody is left to answer: Cancel or No, and said at the terminal if it was a failure.
        if ((type & 0xF0) == MB_ICONEXCLAMATION || (type & 0xF0) == 0x10) {
            std::fprintf(stderr, "brisk: %s\n", text);
        }
        return (type & 0xF) == MB_YESNO ? IDNO : IDOK;
    }
    GeometryHold hold(OwnerWindow(owner));
    QPointer<QWidget> parent = DialogParent(owner);
    const int dismissed = MessageBoxDismissAnswer(type);
    CoreMessageBox box(parent, dismissed == 0);
    MakeFixedDialog(&box);
    if (dismissed == 0) {
        box.setWindowFlag(Qt::WindowCloseButtonHint, false);
        box.setWindowFlag(Qt::WindowSystemMenuHint, false);
    }
    box.setWindowTitle(CaptionOrUntitled(QString::fromUtf8(caption)));
    box.setText(QString::fromUtf8(text));
    box.setIcon(MessageIcon(type));
    if (box.icon() == QMessageBox::Warning || box.icon() == QMessageBox::Critical) {
        // A failure the user must know of is said at the terminal too, in one line.
        std::fprintf(stderr, "brisk: %s\n", text);
    }
    QAbstractButton* yes = nullptr;
    if ((type & 0xF) == MB_YESNO) {
        yes = box.addButton(QMessageBox::Yes);
        box.addButton(QMessageBox::No);
        box.setDefaultButton(static_cast<QPushButton*>(yes));
    } else {
        box.setEscapeButton(box.addButton(QMessageBox::Ok));
    }
    boxes_.emplace_back(&box);
    box.exec();
    std::erase_if(boxes_, [&box](const QPointer<QDialog>& b) { return b == &box || b == nullptr; });
    Reactivate(parent);
    if (yes == nullptr) {
        return IDOK;
    }
    return box.clickedButton() == yes ? IDYES : IDNO;
}

bool QtBackend::ChooseColor(HWND owner, HWND chooser, COLORREF* color, COLORREF custom[16])
{
    if (closing_) {
        return false;
    }
    for (int i = 0; i < 16; ++i) {
        QColorDialog::setCustomColor(i, ToQColor(custom[i]));
    }
    GeometryHold hold(OwnerWindow(owner));
    QPointer<QWidget> parent = DialogParent(owner);
    QColorDialog dialog(ToQColor(*color), parent);
    // Qt's own dialog: a desktop's native one may not carry the custom colours.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    MakeFixedDialog(&dialog);
    char title[256] = "";
    if (GetWindowText(chooser, title, sizeof title) > 0) {
        dialog.setWindowTitle(QString::fromUtf8(title));
    }
    boxes_.emplace_back(&dialog);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    std::erase_if(boxes_,
                  [&dialog](const QPointer<QDialog>& b) { return b == &dialog || b == nullptr; });
    Reactivate(parent);
    // Custom colours the user edited stay edited, whichever button closed the chooser.
    for (int i = 0; i < 16; ++i) {
        custom[i] = FromQColor(QColorDialog::customColor(i));
    }
    if (chosen) {
        *color = FromQColor(dialog.selectedColor());
    }
    return chosen;
}

void QtBackend::SetCapture(HWND hwnd)
{
    if (captured_ != nullptr) {
        captured_->releaseMouse();
        captured_ = nullptr;
    }
    QtWindow* window = Find(hwnd);
    if (window != nullptr && window->isVisible()) {
        captured_ = window->Client();
        captured_->grabMouse();
    }
}

void QtBackend::SetCursorVisible(bool visible)
{
    pointer_.SetVisible(visible);
    for (const auto& [hwnd, window] : windows_) {
        pointer_.StyleClient(window->Client());
    }
}

void QtBackend::SetCursorPos(int x, int y)
{
    pointer_.SetPos(QPoint(x, y));
}

POINT QtBackend::GetCursorPos()
{
    const QPoint p = pointer_.Pos();
    return POINT{p.x(), p.y()};
}

void QtBackend::ClipCursor(const RECT* rect)
{
    pointer_.SetClip(rect);
}

void QtBackend::SetWaitCursor(bool wait)
{
    pointer_.SetWait(wait);
}

UINT QtBackend::WaveDeviceCount()
{
    return wave_->DeviceCount();
}

bool QtBackend::WaveDeviceCaps(WAVEOUTCAPS* caps)
{
    return wave_->Caps(caps);
}

bool QtBackend::PlayWave(const BYTE* image, std::size_t size)
{
    return wave_->Play(image, size);
}

void QtBackend::StopWave()
{
    wave_->Stop();
}

void QtBackend::PrepareWave(bool on)
{
    wave_->Prepare(on);
}

bool QtBackend::Help(HWND, const char*, UINT command)
{
    if (command == HELP_QUIT) {
        delete help_;
        return true;
    }
    // The program names its document (file); this one has a single document and shows it
    // from its start for any other command.
    const QString document = FindHelpDocument(HelpDirectories());
    if (document.isEmpty()) {
        return false;
    }
    if (help_ == nullptr) {
        help_ = OpenHelpWindow(document);
    } else {
        help_->setSource(QUrl::fromLocalFile(document));
    }
    help_->show();
    help_->raise();
    help_->activateWindow();
    return true;
}

RECT QtBackend::WorkArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return RECT{0, 0, 0, 0};
    }
    // The core counts window sizes in the screen's own pixels.
    const QRect area = screen->availableGeometry();
    const QPoint topLeft = ToDevice(area.topLeft());
    const QPoint end = ToDevice(QPointF(area.right() + 1, area.bottom() + 1));
    return RECT{topLeft.x(), topLeft.y(), end.x(), end.y()};
}

std::string QtBackend::ConfigDirectory()
{
    return DefaultConfigDirectory();
}

DWORD QtBackend::WinFlags()
{
    return WF_PMODE | WF_CPU386 | WF_ENHANCED;
}

// Top-level windows: pixels shown from the core's buffer, geometry and mouse reported back.
#include "platform/qt/qt_window.h"

#include "platform/qt/qt_pointer.h"
#include "platform/qt/qt_x_put.h"
#include "platform/resource.h"

#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Long enough for a window manager's size and state events of one change to both arrive.
constexpr int GeometrySettleMs = 20;
// About one refresh of a 60 Hz display, and three of the game's 5 ms tick steps: frames go out
// with a tick instead of waking the program between two.
constexpr int FrameMs = 15;
// How long after its due time a frame waits for a pump before the backstop timer shows it.
constexpr int PresentBackstopMs = 10;
// Up to this many pixels (64 KiB), a frame goes through the connection even where the server
// reads the window's pixels from shared memory.
constexpr std::int64_t SmallPutPixels = 16384;

std::int64_t PixelCount(const QRegion& region)
{
    std::int64_t count = 0;
    for (const QRect& r : region) {
        count += static_cast<std::int64_t>(r.width()) * r.height();
    }
    return count;
}

QIcon IconFromCore(HICON icon)
{
    IconView view;
    if (icon == nullptr || !GetIconView(icon, &view) || view.pixels == nullptr) {
        return QIcon();
    }
    QImage image(view.width, view.height, QImage::Format_ARGB32);
    for (int y = 0; y < view.height; ++y) {
        for (int x = 0; x < view.width; ++x) {
            const COLORREF c = view.pixels[y * view.width + x];
            image.setPixel(
                x, y, c == IconTransparent ? 0u : qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    }
    return QIcon(QPixmap::fromImage(image));
}

// The keys the core hears about from a top-level window; 0 for the rest.
WPARAM VirtualKey(const QKeyEvent* event)
{
    if ((event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
        return 0;
    }
    switch (event->key()) {
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Pause:
            return VK_PAUSE;
        case Qt::Key_F1:
            return VK_F1;
        case Qt::Key_F5:
            return VK_F5;
        case Qt::Key_F6:
            return VK_F6;
        case Qt::Key_F11:
            return VK_F11;
        case Qt::Key_P:
            return 'P';
        default:
            return 0;
    }
}

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QSize DeviceSize(QSize logical, qreal scale)
{
    return QSize(qRound(logical.width() * scale), qRound(logical.height() * scale));
}

WPARAM KeyState(Qt::MouseButtons buttons)
{
    WPARAM keys = 0;
    keys |= (buttons & Qt::LeftButton) ? MK_LBUTTON : 0;
    keys |= (buttons & Qt::RightButton) ? MK_RBUTTON : 0;
    return keys;
}

}  // namespace

ClientView::ClientView(HWND hwnd, PointerControl& pointer, QWidget* parent)
    : QWidget(parent), hwnd_(hwnd), pointer_(pointer)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // On X11 the view is a window of its own that gets the core's pixels straight from the
    // program, so that Qt's backing store never holds a copy of the table.
    direct_ = CanPutDirect();
    if (direct_) {
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    setMouseTracking(true);
    pointer_.StyleClient(this);
}

ClientView::~ClientView() = default;

QPaintEngine* ClientView::paintEngine() const
{
    return direct_ ? nullptr : QWidget::paintEngine();
}

void ClientView::PutDirect(const QRegion& region)
{
    const auto window = static_cast<std::uint32_t>(winId());
    // A child (the full-screen menu bar) is drawn by Qt over the pixels.
    QRegion wanted = region & rect();
    for (const QObject* child : children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (widget != nullptr && widget->isVisible()) {
            wanted -= widget->geometry();
        }
    }
    int width = 0;
    int height = 0;
    const Pixel* pixels = GetWindowPixels(hwnd_, &width, &height);
    if (pixels == nullptr) {
        width = height = 0;
    }
    // Row by row from the core's buffer; black beyond it.
    auto gather = [&](std::uint32_t* to, const QRect& part) {
        const int inside = std::clamp(width - part.left(), 0, part.width());
        for (int y = part.top(); y <= part.bottom(); ++y, to += part.width()) {
            const int row = y < height ? inside : 0;
            if (row > 0) {
                std::memcpy(to, pixels + static_cast<std::size_t>(y) * width + part.left(),
                            static_cast<std::size_t>(row) * sizeof(Pixel));
            }
            std::fill(to + row, to + part.width(), 0xff000000u);
        }
    };
    QRect notice;
    if (!notice_.isEmpty()) {
        QFont font;
        notice = NoticeBand(&font);
    }
    XPutter& putter = XPutter::Instance();
    const QRegion plain = wanted - notice;
    // The pixels the core keeps in shared memory go to the server where they lie, unless there
    // are so few that copying them through the connection costs less than waiting for the
    // server's word that it has read them before the next tick draws.
    const int shared = PixelCount(plain) > SmallPutPixels ? GetWindowSharedPixels(hwnd_) : -1;
    const QRect buffer(0, 0, width, height);
    for (const QRect& r : plain) {
        if (putter.PutShared(window, shared, width, height, r & buffer)) {
            for (const QRect& beyond : QRegion(r) - buffer) {
                putter.FillBlack(window, beyond);
            }
        } else {
            putter.Put(window, r, gather);
        }
    }
    const QRect under = (wanted & notice).boundingRect();
    if (!under.isEmpty()) {
        QImage image(under.size(), QImage::Format_RGB32);
        gather(reinterpret_cast<std::uint32_t*>(image.bits()), under);
        {
            QPainter painter(&image);
            painter.translate(-under.topLeft());
            PaintNotice(painter);
        }
        putter.Put(window, under, [&](std::uint32_t* to, const QRect& part) {
            for (int y = part.top(); y <= part.bottom(); ++y, to += part.width()) {
                std::memcpy(to, image.constScanLine(y - under.top()),
                            static_cast<std::size_t>(part.width()) * sizeof(std::uint32_t));
            }
        });
    }
    putter.Flush();
    if (onPainted) {
        onPainted();
    }
}

void ClientView::paintEvent(QPaintEvent* event)
{
    if (direct_) {
        PutDirect(event->region());
        return;
    }
    QPainter painter(this);
    int width = 0;
    int height = 0;
    const Pixel* pixels = GetWindowPixels(hwnd_, &width, &height);
    QRegion uncovered = event->region();
    if (pixels != nullptr && width > 0 && height > 0) {
        // The core's pixels are in the backing store's own format, which Qt copies as it is.
        // The buffer is in device pixels, drawn one to one on a scaled screen.
        const qreal scale = devicePixelRatioF();
        QImage image(reinterpret_cast<const uchar*>(pixels), width, height, width * 4,
                     QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        const QRectF buffer(0, 0, width / scale, height / scale);
        for (const QRect& r : event->region()) {
            const QRectF inside = QRectF(r) & buffer;
            if (!inside.isEmpty()) {
                painter.drawImage(inside.topLeft(), image,
                                  QRectF(inside.topLeft() * scale, inside.size() * scale));
            }
        }
        uncovered -= buffer.toAlignedRect();
    }
    // Between a native resize and the core's new buffer, the rest shows the class's black.
    for (const QRect& r : uncovered) {
        painter.fillRect(r, Qt::black);
    }
    PaintNotice(painter);
    if (onPainted) {
        onPainted();
    }
}

void ClientView::SetNotice(const QString& text, const QColor& color)
{
    if (text == notice_ && color == noticeColor_) {
        return;
    }
    notice_ = text;
    noticeColor_ = color;
    update();
}

void ClientView::PaintNotice(QPainter& painter)
{
    if (notice_.isEmpty()) {
        return;
    }
    QFont font = painter.font();
    const QRect area = NoticeBand(&font);
    painter.fillRect(area, QColor(0, 0, 0, 208));
    painter.setFont(font);
    painter.setPen(noticeColor_);
    painter.drawText(area, Qt::AlignCenter, notice_);
}

QRect ClientView::NoticeBand(QFont* font) const
{
    // A tenth of the view's height, made smaller until the line fits in nine tenths of its
    // width: readable from the smallest window to a full screen.
    font->setBold(true);
    int pixels = std::clamp(height() / 10, 9, 72);
    font->setPixelSize(pixels);
    const int room = width() * 9 / 10;
    while (pixels > 9 && QFontMetrics(*font).horizontalAdvance(notice_) > room) {
        font->setPixelSize(--pixels);
    }
    const int band = QFontMetrics(*font).height() * 2;
    return QRect(0, (height() - band) / 2, width(), band);
}

bool ClientView::Covered() const
{
    return !notice_.isEmpty() || ChildShown();
}

bool ClientView::ChildShown() const
{
    for (const QObject* child : children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (widget != nullptr && widget->isVisible()) {
            return true;
        }
    }
    return false;
}

bool ClientView::PaintNow(const QRegion& region)
{
    if (direct_) {
        if (!isVisible() || windowHandle() == nullptr || !windowHandle()->isExposed()) {
            return false;
        }
        PutDirect(region);
        return true;
    }
    // What lies over the pixels is drawn by a repaint, which keeps it on top.
    if (Covered()) {
        return false;
    }
    QWidget* top = window();
    QBackingStore* store = top->backingStore();
    QWindow* native = top->windowHandle();
    if (store == nullptr || native == nullptr || !native->isExposed() || !isVisible() ||
        devicePixelRatioF() != 1.0 || store->size() != top->size()) {
        return false;
    }
    int width = 0;
    int height = 0;
    const Pixel* pixels = GetWindowPixels(hwnd_, &width, &height);
    const QRegion wanted = region & rect();
    if (pixels == nullptr || !(wanted - QRect(0, 0, width, height)).isEmpty()) {
        return false;
    }
    const QPoint offset = mapTo(top, QPoint(0, 0));
    const QRegion target = wanted.translated(offset);
    store->beginPaint(target);
    QPaintDevice* device = store->paintDevice();
    QImage* image = device != nullptr && device->devType() == QInternal::Image
                        ? static_cast<QImage*>(device)
                        : nullptr;
    if (image == nullptr || image->devicePixelRatio() != 1.0 ||
        (image->format() != QImage::Format_RGB32 &&
         image->format() != QImage::Format_ARGB32_Premultiplied) ||
        !image->rect().contains(target.boundingRect())) {
        store->endPaint();
        return false;
    }
    for (const QRect& r : wanted) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(image->scanLine(y + offset.y()));
            std::memcpy(row + r.left() + offset.x(),
                        pixels + static_cast<std::size_t>(y) * width + r.left(),
                        static_cast<std::size_t>(r.width()) * sizeof(Pixel));
        }
    }
    store->endPaint();
    store->flush(target, native);
    if (onPainted) {
        onPainted();
    }
    return true;
}

void ClientView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (onResize) {
        onResize();
    }
}

void ClientView::mouseMoveEvent(QMouseEvent* event)
{
    ReportMove(ToDevice(event->globalPosition()), ToDevice(mapToGlobal(QPointF(0, 0))),
               event->buttons());
    if (onFreePointer && pointer_.Visible()) {
        onFreePointer(event->position());
    }
}

bool ClientView::TakeServerMotion(QPoint root, QPoint local)
{
    if (!isVisible() || !isEnabled() || QApplication::activePopupWidget() != nullptr ||
        QApplication::activeModalWidget() != nullptr || ChildShown()) {
        return false;
    }
    ReportMove(root, root - local, QGuiApplication::mouseButtons());
    if (onFreePointer && pointer_.Visible()) {
        onFreePointer(QPointF(local) / devicePixelRatioF());
    }
    return true;
}

void ClientView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        Report(WM_LBUTTONDOWN, event->position(), event->buttons());
    } else if (event->button() == Qt::RightButton) {
        Report(WM_RBUTTONDOWN, event->position(), event->buttons());
    }
}

void ClientView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        Report(WM_LBUTTONUP, event->position(), event->buttons());
    } else if (event->button() == Qt::RightButton) {
        Report(WM_RBUTTONUP, event->position(), event->buttons());
    }
}

void ClientView::Report(UINT message, QPointF position, Qt::MouseButtons buttons)
{
    if (onInput) {
        onInput();
    }
    // Where the pointer is held, the client position is the virtual cursor's.
    const QPoint client = pointer_.Virtual() ? pointer_.Pos() - ToDevice(mapToGlobal(QPointF(0, 0)))
                                             : (position * devicePixelRatioF()).toPoint();
    InputMouse(hwnd_, message, client.x(), client.y(), KeyState(buttons));
}

void ClientView::ReportMove(QPoint real, QPoint origin, Qt::MouseButtons buttons)
{
    if (onInput) {
        onInput();
    }
    // Where the pointer is held or followed, the client position moves with it.
    const QPoint client = pointer_.Follow(real) - origin;
    InputMouse(hwnd_, WM_MOUSEMOVE, client.x(), client.y(), KeyState(buttons));
}

QtWindow::QtWindow(HWND hwnd, PointerControl& pointer)
    : hwnd_(hwnd), client_(new ClientView(hwnd, pointer, this))
{
    WindowView view{};
    GetWindowView(hwnd, &view);
    setCentralWidget(client_);
    if (view.menu != nullptr) {
        menu_ = std::make_unique<MenuMirror>(hwnd, menuBar());
        fullScreenBar_ = new QMenuBar(client_);
        fullScreenBar_->hide();
        fullScreenMenu_ = std::make_unique<MenuMirror>(hwnd, fullScreenBar_);
        client_->onFreePointer = [this](QPointF position) {
            if (!isFullScreen() || fullScreenBar_ == nullptr) {
                return;
            }
            // Over the bar the pointer's moves go to the bar: here it is off the bar.
            if (position.y() < 1.0) {
                ShowFullScreenBar();
            } else {
                HideFullScreenBarWhenIdle(false);
            }
        };
    }
    Refresh();

    // The core sizes windows in device pixels; Qt lays them out in logical ones.
    const qreal scale = devicePixelRatioF();
    reportedSize_ = QSize(view.clientWidth, view.clientHeight);
    wantedClient_ = QSize(qRound(view.clientWidth / scale), qRound(view.clientHeight / scale));
    const int menuHeight =
        view.menu != nullptr ? menuBar()->heightForWidth(wantedClient_.width()) : 0;
    resize(wantedClient_.width(), wantedClient_.height() + std::max(menuHeight, 0));

    geometryTimer_.setSingleShot(true);
    geometryTimer_.setInterval(GeometrySettleMs);
    QObject::connect(&geometryTimer_, &QTimer::timeout, this, [this] { ReportGeometry(); });
    client_->onResize = [this] { ReportGeometrySoon(); };

    presentTimer_.setSingleShot(true);
    presentTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&presentTimer_, &QTimer::timeout, this, [this] { FlushPresents(); });
    client_->onInput = [this] { inputSincePaint_ = true; };
    client_->onPainted = [this] {
        lastPaint_.restart();
        inputSincePaint_ = false;
    };
}

QtWindow::~QtWindow()
{
    // The mirrors' connections end before the bars and their popups go.
    fullScreenMenu_.reset();
    menu_.reset();
}

void QtWindow::Refresh()
{
    WindowView view;
    if (!GetWindowView(hwnd_, &view)) {
        return;
    }
    if (view.title != title_ || windowTitle().isEmpty()) {
        title_ = view.title;
        setWindowTitle(QString::fromUtf8(title_));
    }
    if (view.icon != icon_) {
        icon_ = view.icon;
        // The desktop's icon, drawn for every size up to 256 pixels, stands in for the class's
        // small picture wherever the program has one.
        setWindowIcon(QApplication::windowIcon().isNull() ? IconFromCore(icon_)
                                                          : QApplication::windowIcon());
    }
    if (isEnabled() != view.enabled) {
        setEnabled(view.enabled);
    }
    if (menu_ && view.menu != nullptr) {
        menu_->Sync(view.menu);
    }
    if (fullScreenMenu_ && view.menu != nullptr) {
        fullScreenMenu_->Sync(view.menu);
    }
    client_->SetNotice(QString::fromUtf8(view.notice), ToQColor(view.noticeColor));
    // The core's smallest size is in device pixels; the layout passes it on to the window
    // manager.
    const qreal scale = devicePixelRatioF();
    const QSize smallest(static_cast<int>(std::ceil(view.minClientWidth / scale)),
                         static_cast<int>(std::ceil(view.minClientHeight / scale)));
    if (client_->minimumSize() != smallest) {
        client_->setMinimumSize(smallest);
    }
}

void QtWindow::Show(int cmdShow)
{
    switch (cmdShow) {
        case SW_HIDE:
            hide();
            break;
        case SW_SHOWMAXIMIZED:
            showMaximized();
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            showMinimized();
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            showNormal();
            break;
        default:
            show();
            break;
    }
}

void QtWindow::Present(const RECT& rect)
{
    // The core's rectangle is in the screen's own pixels, the widget's in Qt's scaled ones.
    const qreal scale = client_->devicePixelRatioF();
    pendingPresent_ += QRectF(rect.left / scale, rect.top / scale, (rect.right - rect.left) / scale,
                              (rect.bottom - rect.top) / scale)
                           .toAlignedRect();
    // Until the paint runs, everything the same tick presents joins it.
    const int due = MsUntilPresentDue();
    if (due == 0) {
        FlushPresents();
    } else if (!presentTimer_.isActive()) {
        presentTimer_.start(due + PresentBackstopMs);
    }
}

int QtWindow::MsUntilPresentDue() const
{
    if (pendingPresent_.isEmpty()) {
        return -1;
    }
    if (inputSincePaint_ || !lastPaint_.isValid()) {
        return 0;
    }
    return static_cast<int>(std::max<qint64>(0, FrameMs - lastPaint_.elapsed()));
}

void QtWindow::FlushPresents()
{
    presentTimer_.stop();
    if (!pendingPresent_.isEmpty()) {
        if (!client_->PaintNow(pendingPresent_)) {
            client_->update(pendingPresent_);
        }
        pendingPresent_ = QRegion();
    }
}

void QtWindow::SetFullScreen(bool fullScreen)
{
    // The table gets the whole screen: no menu bar either; the keys still work.
    if (fullScreen) {
        wasMaximized_ = isMaximized();
        menuBar()->hide();
        showFullScreen();
        return;
    }
    menuBar()->show();
    if (fullScreenBar_ != nullptr) {
        fullScreenBar_->hide();
    }
    if (wasMaximized_) {
        showMaximized();
    } else {
        showNormal();
    }
}

void QtWindow::ShowFullScreenBar()
{
    if (fullScreenBar_ == nullptr || !isFullScreen()) {
        return;
    }
    fullScreenBar_->setGeometry(0, 0, client_->width(),
                                fullScreenBar_->heightForWidth(client_->width()));
    if (!fullScreenBar_->isVisible()) {
        // A menu closing takes the bar away with it, unless the pointer or Alt still holds it.
        for (QAction* action : fullScreenBar_->actions()) {
            QMenu* popup = action->menu();
            if (popup != nullptr && !popup->property("hidesFullScreenBar").toBool()) {
                popup->setProperty("hidesFullScreenBar", true);
                QObject::connect(
                    popup, &QMenu::aboutToHide, fullScreenBar_,
                    [this] { HideFullScreenBarWhenIdle(true); }, Qt::QueuedConnection);
            }
        }
        fullScreenBar_->show();
        fullScreenBar_->raise();
    }
}

void QtWindow::HideFullScreenBarWhenIdle(bool pointerMayBeOver)
{
    if (fullScreenBar_ == nullptr || !fullScreenBar_->isVisible() || altHeld_ ||
        fullScreenMenu_->Open()) {
        return;
    }
    if (pointerMayBeOver &&
        fullScreenBar_->rect().contains(fullScreenBar_->mapFromGlobal(QCursor::pos()))) {
        return;
    }
    for (QAction* action : fullScreenBar_->actions()) {
        if (action->menu() != nullptr && action->menu()->isVisible()) {
            return;
        }
    }
    fullScreenBar_->hide();
    // The table under it is drawn again.
    client_->update(fullScreenBar_->geometry());
}

void QtWindow::ReportActive()
{
    // The program's own box or dialog over this window leaves it the player's, as the core
    // holds the match itself for them; the help window does not.
    bool active = !isMinimized() && isActiveWindow();
    if (!active && !isMinimized() && holds_ > 0 && QApplication::activeWindow() != nullptr) {
        active = true;
    }
    if (active) {
        everActive_ = true;
    } else if (!everActive_) {
        return;  // not yet given the activation: nothing was lost
    }
    InputActivate(hwnd_, active);
}

void QtWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Alt && !event->isAutoRepeat()) {
        altHeld_ = false;
        HideFullScreenBarWhenIdle(true);
    }
    QMainWindow::keyReleaseEvent(event);
}

void QtWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Alt && isFullScreen()) {
        altHeld_ = true;
        ShowFullScreenBar();
    }
    const WPARAM key = VirtualKey(event);
    if (key == 0) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    // One press is one command; a held key repeats nothing.
    if (!event->isAutoRepeat()) {
        InputKeyDown(hwnd_, key);
    }
    event->accept();
}

void QtWindow::HoldGeometry()
{
    if (holds_++ > 0) {
        return;
    }
    freeMinimum_ = minimumSize();
    freeMaximum_ = maximumSize();
    // Equal size hints make the window manager offer no resize and no maximise.
    if (!isMaximized() && !isMinimized() && !isFullScreen()) {
        setFixedSize(size());
    }
}

void QtWindow::ReleaseGeometry()
{
    if (holds_ == 0 || --holds_ > 0) {
        return;
    }
    setMinimumSize(freeMinimum_);
    setMaximumSize(freeMaximum_);
    // Not at once: the core's modal call has yet to return to the code that opened it.
    ReportGeometrySoon();
}

void QtWindow::closeEvent(QCloseEvent* event)
{
    // The core decides: its window procedure destroys the window, and that deletes this one.
    event->ignore();
    InputClose(hwnd_);
}

void QtWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        ReportActive();
    }
    if (event->type() == QEvent::WindowStateChange) {
        ReportGeometrySoon();
        // A minimised window is not the active one, whatever else has the focus.
        if (isMinimized() != wasMinimized_) {
            wasMinimized_ = isMinimized();
            ReportActive();
        }
    }
}

void QtWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    KeepCaptionOnScreen();
    ReportOrigin();
}

// A caption off every screen leaves the user no way to move the window or reach its buttons:
// bring it back onto the primary screen's work area.
void QtWindow::KeepCaptionOnScreen()
{
    if (!isVisible() || isMinimized() || isMaximized() || isFullScreen()) {
        return;
    }
    const QRect frame = frameGeometry();
    // With no window manager there is no caption: the menu bar's top row stands for it.
    const QRect caption(frame.left(), frame.top(), frame.width(),
                        std::max(geometry().top() - frame.top(), 1));
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(caption)) {
            return;
        }
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr) {
        return;
    }
    const QRect area = primary->availableGeometry();
    const int x = std::clamp(frame.left(), area.left(),
                             std::max(area.left(), area.right() + 1 - frame.width()));
    const int y = std::clamp(frame.top(), area.top(), area.bottom() + 1 - caption.height());
    move(x, y);
}

// Where the client view shows its own window, an exposure of the top-level window is painted
// from Qt's backing store only outside the view: while a maximise is settling the view's window
// has not grown yet, and flushing that area would leave Qt's X transfer buffer as large as one
// request (16 MB) for the rest of the run. The view's window repaints itself when it is exposed.
bool QtWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Expose || resendingExpose_ || watched != windowHandle()) {
        return QMainWindow::eventFilter(watched, event);
    }
    const auto* expose = static_cast<QExposeEvent*>(event);
    // Qt 6 keeps the region for the widgets' own use; nothing else says what was exposed.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const QRegion exposed = expose->region();
    QT_WARNING_POP
    QRegion outside = exposed - QRect(client_->mapTo(this, QPoint(0, 0)), client_->size());
    if (outside.isEmpty()) {
        // Still an exposure: the window counts as shown from it on.
        outside = QRect(0, 0, 1, 1);
    }
    QExposeEvent clipped(outside);
    resendingExpose_ = true;
    QCoreApplication::sendEvent(watched, &clipped);
    resendingExpose_ = false;
    return true;
}

void QtWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!exposeFiltered_ && client_->Direct() && windowHandle() != nullptr) {
        exposeFiltered_ = true;
        windowHandle()->installEventFilter(this);
    }
    if (!fitted_) {
        // The menu bar's real height is known only now; correct the guess once.
        fitted_ = true;
        if (!isMaximized() && !isMinimized() && client_->size() != wantedClient_) {
            resize(size() + (wantedClient_ - client_->size()));
        }
    }
    KeepCaptionOnScreen();
    ReportOrigin();
}

void QtWindow::ReportGeometrySoon()
{
    if (!geometryTimer_.isActive()) {
        geometryTimer_.start();
    }
}

void QtWindow::ReportGeometryNow()
{
    if (geometryTimer_.isActive()) {
        geometryTimer_.stop();
        ReportGeometry();
    }
}

void QtWindow::ReportGeometry()
{
    if (!isVisible() || holds_ > 0) {
        return;
    }
    if (isMinimized()) {
        if (reportedKind_ != SIZE_MINIMIZED) {
            reportedKind_ = SIZE_MINIMIZED;
            InputResize(hwnd_, 0, 0, SIZE_MINIMIZED);
        }
        return;
    }
    ReportOrigin();
    const WPARAM kind = isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
    const QSize size = DeviceSize(client_->size(), client_->devicePixelRatioF());
    if (size != reportedSize_ || kind != reportedKind_) {
        reportedSize_ = size;
        reportedKind_ = kind;
        InputResize(hwnd_, size.width(), size.height(), kind);
    }
}

void QtWindow::ReportOrigin()
{
    if (!isVisible() || isMinimized()) {
        return;
    }
    const QPoint origin = ToDevice(client_->mapToGlobal(QPointF(0, 0)));
    if (origin != reportedOrigin_) {
        reportedOrigin_ = origin;
        InputMove(hwnd_, origin.x(), origin.y());
    }
}

// Top-level windows: pixels shown from the core's buffer, geometry and mouse reported back.
#include "platform/qt/qt_window.h"

#include "platform/qt/qt_pointer.h"
#include "platform/resource.h"

#include <QCloseEvent>
#include <QIcon>
#include <QImage>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// Long enough for a window manager's size and state events of one change to both arrive.
constexpr int GeometrySettleMs = 20;
// One refresh of a 60 Hz display.
constexpr int FrameMs = 16;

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
    setMouseTracking(true);
    pointer_.StyleClient(this);
}

void ClientView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    int width = 0;
    int height = 0;
    const COLORREF* pixels = GetWindowPixels(hwnd_, &width, &height);
    QRegion uncovered = event->region();
    if (pixels != nullptr && width > 0 && height > 0) {
        // COLORREF 0x00BBGGRR lies in memory as R, G, B, unused: RGBX without a copy.
        const QImage image(reinterpret_cast<const uchar*>(pixels), width, height, width * 4,
                           QImage::Format_RGBX8888);
        const QRect buffer(0, 0, width, height);
        for (const QRect& r : event->region()) {
            const QRect inside = r & buffer;
            if (!inside.isEmpty()) {
                painter.drawImage(inside.topLeft(), image, inside);
            }
        }
        uncovered -= buffer;
    }
    // Between a native resize and the core's new buffer, the rest shows the class's black.
    for (const QRect& r : uncovered) {
        painter.fillRect(r, Qt::black);
    }
    if (onPainted) {
        onPainted();
    }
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
    const QPoint global = event->globalPosition().toPoint();
    const QPoint allowed = pointer_.Confine(global);
    Report(WM_MOUSEMOVE, event->position().toPoint() + (allowed - global), event->buttons());
}

void ClientView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        Report(WM_LBUTTONDOWN, event->position().toPoint(), event->buttons());
    } else if (event->button() == Qt::RightButton) {
        Report(WM_RBUTTONDOWN, event->position().toPoint(), event->buttons());
    }
}

void ClientView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        Report(WM_LBUTTONUP, event->position().toPoint(), event->buttons());
    } else if (event->button() == Qt::RightButton) {
        Report(WM_RBUTTONUP, event->position().toPoint(), event->buttons());
    }
}

void ClientView::Report(UINT message, QPoint position, Qt::MouseButtons buttons)
{
    if (onInput) {
        onInput();
    }
    InputMouse(hwnd_, message, position.x(), position.y(), KeyState(buttons));
}

QtWindow::QtWindow(HWND hwnd, PointerControl& pointer)
    : hwnd_(hwnd), client_(new ClientView(hwnd, pointer, this))
{
    WindowView view{};
    GetWindowView(hwnd, &view);
    setCentralWidget(client_);
    if (view.menu != nullptr) {
        menu_ = std::make_unique<MenuMirror>(hwnd, menuBar());
    }
    Refresh();

    wantedClient_ = QSize(view.clientWidth, view.clientHeight);
    reportedSize_ = wantedClient_;
    const int menuHeight = view.menu != nullptr ? menuBar()->heightForWidth(view.clientWidth) : 0;
    resize(view.clientWidth, view.clientHeight + std::max(menuHeight, 0));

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
    // The mirror's connections end before the bar and its popups go.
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
        setWindowIcon(IconFromCore(icon_));
    }
    if (isEnabled() != view.enabled) {
        setEnabled(view.enabled);
    }
    if (menu_ && view.menu != nullptr) {
        menu_->Sync(view.menu);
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
    pendingPresent_ += QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // Until the paint runs, everything the same tick presents joins it.
    if (inputSincePaint_ || !lastPaint_.isValid() || lastPaint_.elapsed() >= FrameMs) {
        FlushPresents();
    } else if (!presentTimer_.isActive()) {
        presentTimer_.start(static_cast<int>(FrameMs - lastPaint_.elapsed()));
    }
}

void QtWindow::FlushPresents()
{
    presentTimer_.stop();
    if (!pendingPresent_.isEmpty()) {
        client_->update(pendingPresent_);
        pendingPresent_ = QRegion();
    }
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
    if (event->type() == QEvent::WindowStateChange) {
        ReportGeometrySoon();
    }
}

void QtWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    ReportOrigin();
}

void QtWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!fitted_) {
        // The menu bar's real height is known only now; correct the guess once.
        fitted_ = true;
        if (!isMaximized() && !isMinimized() && client_->size() != wantedClient_) {
            resize(size() + (wantedClient_ - client_->size()));
        }
    }
    ReportOrigin();
}

void QtWindow::ReportGeometrySoon()
{
    if (!geometryTimer_.isActive()) {
        geometryTimer_.start();
    }
}

void QtWindow::ReportGeometry()
{
    if (!isVisible()) {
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
    const QSize size = client_->size();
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
    const QPoint origin = client_->mapToGlobal(QPoint(0, 0));
    if (origin != reportedOrigin_) {
        reportedOrigin_ = origin;
        InputMove(hwnd_, origin.x(), origin.y());
    }
}

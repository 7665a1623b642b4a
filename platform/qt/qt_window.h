// The native view of a top-level core window: a Qt main window whose central widget shows the
// core's pixel buffer, with the menu bar mirror; size, moves, mouse and close go to the core.
#pragma once

#include "platform/backend.h"
#include "platform/qt/qt_menu.h"

#include <QColor>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QRegion>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PointerControl;
class QMenuBar;
class QPainter;

// Shows the window's pixels and turns mouse events into core input, in client coordinates.
class ClientView : public QWidget {
public:
    ClientView(HWND hwnd, PointerControl& pointer, QWidget* parent);
    ~ClientView() override;

    std::function<void()> onResize;
    std::function<void()> onInput;    // a mouse event was reported
    std::function<void()> onPainted;  // a paint reached the backing store
    // The pointer moved over the view while it was free (not hidden for the game); logical.
    std::function<void(QPointF)> onFreePointer;

    // A line over the middle of the view on a dark band, drawn over the core's pixels; empty
    // for none.
    void SetNotice(const QString& text, const QColor& color);

    // Writes the region of the core's pixels straight into the window's backing store and sends
    // it to the screen, without a trip through Qt's repaint; false, with nothing done, where
    // that cannot be: not exposed yet, a size change on its way, a scaled screen, a part the
    // core's buffer does not cover, a store of another kind.
    bool PaintNow(const QRegion& region);
    // Whether the view sends the core's pixels to the X server itself, with no copy of them in
    // Qt's backing store.
    bool Direct() const { return direct_; }
    // A move of the pointer read from the display ahead of Qt, root on the screen and local in
    // the view, both in device pixels: reported as Qt's own move would be, unless something
    // of Qt's has a claim on it (a popup, a modal dialog, a bar over the view, the view
    // disabled). Whether it was reported.
    bool TakeServerMotion(QPoint root, QPoint local);

protected:
    QPaintEngine* paintEngine() const override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A button's press or release at position, in Qt's logical pixels; the core gets device
    // pixels, the virtual cursor's position while there is one.
    void Report(UINT message, QPointF position, Qt::MouseButtons buttons);
    // A move to real on the screen, with the view's origin there (device pixels).
    void ReportMove(QPoint real, QPoint origin, Qt::MouseButtons buttons);
    void PaintNotice(QPainter& painter);
    // Whether something is drawn over the core's pixels: a notice or a child widget.
    bool Covered() const;
    // Whether a child widget (the full-screen menu bar) is shown over the view.
    bool ChildShown() const;
    // The notice's dark band, in the view's coordinates.
    QRect NoticeBand(QFont* font) const;
    // Sends the region of the core's pixels (black beyond them, the notice over them) straight
    // to the view's own X window.
    void PutDirect(const QRegion& region);

    HWND hwnd_;
    PointerControl& pointer_;
    QString notice_;
    QColor noticeColor_;
    bool direct_ = false;
};

class QtWindow : public QMainWindow {
public:
    // Created hidden, sized so that the client area is the core window's client size.
    QtWindow(HWND hwnd, PointerControl& pointer);
    ~QtWindow() override;

    ClientView* Client() const { return client_; }
    // Title, icon, enabled state and menu states, read again from the core.
    void Refresh();
    void Show(int cmdShow);
    // Shows the rectangle at once when the user's input came since the last frame or a display
    // refresh has passed; otherwise with the next frame, at most one refresh later.
    void Present(const RECT& rect);
    // Milliseconds until the frame gathered since the last paint is due: 0 when it is, -1 when
    // there is none. The backend's waits end by then.
    int MsUntilPresentDue() const;
    void FlushPresents();
    // While a modal loop of the core runs over this window, the user cannot resize it, and what
    // the window manager does to its size anyway reaches the core once, after the loop. Holds
    // nest.
    void HoldGeometry();
    void ReleaseGeometry();
    bool GeometryHeld() const { return holds_ > 0; }
    void SetFullScreen(bool fullScreen);
    // Tells the core whether the program is the active one and this window not minimised.
    void ReportActive();
    // A size or state change still settling is reported now.
    void ReportGeometryNow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // In full screen the menu bar lies over the top of the table while the pointer is at the
    // screen's top edge or Alt is held, and while one of its menus is open.
    void ShowFullScreenBar();
    void HideFullScreenBarWhenIdle(bool pointerMayBeOver);
    void ReportGeometrySoon();
    void ReportGeometry();
    void ReportOrigin();
    void KeepCaptionOnScreen();

    HWND hwnd_;
    ClientView* client_;
    std::unique_ptr<MenuMirror> menu_;
    QMenuBar* fullScreenBar_ = nullptr;  // a child of the client view
    std::unique_ptr<MenuMirror> fullScreenMenu_;
    bool altHeld_ = false;
    bool everActive_ = false;    // inactivity is news only after the window was once active
    QSize wantedClient_;         // logical pixels
    bool wasMaximized_ = false;  // before the window went full screen
    bool wasMinimized_ = false;
    bool fitted_ = false;
    // What the core was last told, so that one change is reported once; device pixels.
    QSize reportedSize_;
    WPARAM reportedKind_ = SIZE_RESTORED;
    std::optional<QPoint> reportedOrigin_;
    // Size and state changes arrive as separate native events; the report waits for both.
    QTimer geometryTimer_;
    int holds_ = 0;
    QSize freeMinimum_;
    QSize freeMaximum_;
    std::string title_;
    HICON icon_ = nullptr;
    // Frames that only carry the game's own motion are shown at the display's pace, not at the
    // pace of its ticks; a frame that answers input is not held back. A due frame goes out from
    // the next pump; the timer is only a backstop for loops that are not the backend's.
    QRegion pendingPresent_;
    QTimer presentTimer_;
    QElapsedTimer lastPaint_;
    bool inputSincePaint_ = true;
    bool exposeFiltered_ = false;
    bool resendingExpose_ = false;
};

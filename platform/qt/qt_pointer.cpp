// The pointer: blank and wait cursors as Qt override cursors; confinement of a shown pointer by
// X11 pointer barriers where the display has them, with clamp-and-warp on every move as the
// fallback; and for a hidden, confined one the virtual cursor that mouse control follows.
#include "platform/qt/qt_pointer.h"

#include "platform/qt/qt_library.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The few libxcb and XFixes entry points the barriers need, looked up at run time so the
// program does not link against X libraries the Qt platform plugin may not even use.
struct XcbCookie {
    unsigned int sequence;
};
struct XcbScreenIterator {
    const std::uint32_t* screen;  // the first field of a screen is its root window
    int rem;
    int index;
};
struct XfixesVersionReply {
    std::uint8_t responseType;
    std::uint8_t pad0;
    std::uint16_t sequence;
    std::uint32_t length;
    std::uint32_t majorVersion;
    std::uint32_t minorVersion;
};

struct XcbCalls {
    std::uint32_t (*generateId)(xcb_connection_t*);
    int (*flush)(xcb_connection_t*);
    const void* (*getSetup)(xcb_connection_t*);
    XcbScreenIterator (*setupRootsIterator)(const void*);
    void* (*requestCheck)(xcb_connection_t*, XcbCookie);
    XcbCookie (*queryVersion)(xcb_connection_t*, std::uint32_t, std::uint32_t);
    XfixesVersionReply* (*queryVersionReply)(xcb_connection_t*, XcbCookie, void**);
    XcbCookie (*createBarrier)(xcb_connection_t*, std::uint32_t, std::uint32_t, std::uint16_t,
                               std::uint16_t, std::uint16_t, std::uint16_t, std::uint32_t,
                               std::uint16_t, const std::uint16_t*);
    XcbCookie (*deleteBarrier)(xcb_connection_t*, std::uint32_t);
};

bool LoadXcbCalls(XcbCalls* calls)
{
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    void* xfixes = dlopen("libxcb-xfixes.so.0", RTLD_NOW | RTLD_LOCAL);
    if (xcb == nullptr || xfixes == nullptr) {
        return false;
    }
    return LookUp(xcb, "xcb_generate_id", &calls->generateId) &&
           LookUp(xcb, "xcb_flush", &calls->flush) &&
           LookUp(xcb, "xcb_get_setup", &calls->getSetup) &&
           LookUp(xcb, "xcb_setup_roots_iterator", &calls->setupRootsIterator) &&
           LookUp(xcb, "xcb_request_check", &calls->requestCheck) &&
           LookUp(xfixes, "xcb_xfixes_query_version", &calls->queryVersion) &&
           LookUp(xfixes, "xcb_xfixes_query_version_reply", &calls->queryVersionReply) &&
           LookUp(xfixes, "xcb_xfixes_create_pointer_barrier_checked", &calls->createBarrier) &&
           LookUp(xfixes, "xcb_xfixes_delete_pointer_barrier", &calls->deleteBarrier);
}

std::uint16_t Coordinate(int value)
{
    return static_cast<std::uint16_t>(std::clamp(value, 0, 0xFFFF));
}

// The whole desktop in device pixels.
QRect DeviceDesktop()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return QRect(0, 0, 1 << 15, 1 << 15);
    }
    const QRect logical = screen->virtualGeometry();
    return QRect(ToDevice(logical.topLeft()),
                 ToDevice(QPointF(logical.right() + 1, logical.bottom() + 1)) - QPoint(1, 1));
}

// How near the screen's edge the real pointer may come before it is sent back: more than a
// fast mouse moves between two events.
int EdgeMargin(const QRect& desktop)
{
    return std::max(32, std::min(desktop.width(), desktop.height()) / 8);
}

}  // namespace

qreal DeviceScale()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}

QPoint ToDevice(QPointF logical)
{
    return (logical * DeviceScale()).toPoint();
}

QPointF ToLogical(QPointF device)
{
    return device / DeviceScale();
}

// Four barriers around the clip rectangle; the server then stops the pointer at its edges
// (the left and top edge lines are inside, the right and bottom ones just outside).
class PointerBarriers {
public:
    static std::unique_ptr<PointerBarriers> Open()
    {
        auto* x11 = qGuiApp != nullptr
                        ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                        : nullptr;
        if (x11 == nullptr || x11->connection() == nullptr) {
            return nullptr;
        }
        auto barriers = std::unique_ptr<PointerBarriers>(new PointerBarriers);
        barriers->connection_ = x11->connection();
        XcbCalls& x = barriers->x_;
        if (!LoadXcbCalls(&x)) {
            return nullptr;
        }
        // Barriers came with XFixes 5; asking for that version also enables them for us.
        XfixesVersionReply* reply = x.queryVersionReply(
            barriers->connection_, x.queryVersion(barriers->connection_, 5, 0), nullptr);
        const bool usable = reply != nullptr && reply->majorVersion >= 5;
        std::free(reply);
        if (!usable) {
            return nullptr;
        }
        const XcbScreenIterator screens = x.setupRootsIterator(x.getSetup(barriers->connection_));
        if (screens.screen == nullptr) {
            return nullptr;
        }
        barriers->root_ = *screens.screen;
        return barriers;
    }

    ~PointerBarriers() { Clear(); }

    // False when the server refused them; the caller then relies on clamp-and-warp.
    bool Set(const QRect& r)
    {
        Clear();
        const std::uint16_t left = Coordinate(r.left());
        const std::uint16_t top = Coordinate(r.top());
        const std::uint16_t right = Coordinate(r.right() + 1);
        const std::uint16_t bottom = Coordinate(r.bottom() + 1);
        const std::array<std::array<std::uint16_t, 4>, 4> lines{{{left, top, left, bottom},
                                                                 {right, top, right, bottom},
                                                                 {left, top, right, top},
                                                                 {left, bottom, right, bottom}}};
        bool created = true;
        for (const auto& line : lines) {
            const std::uint32_t id = x_.generateId(connection_);
            void* error = x_.requestCheck(
                connection_, x_.createBarrier(connection_, id, root_, line[0], line[1], line[2],
                                              line[3], 0, 0, nullptr));
            if (error != nullptr) {
                std::free(error);
                created = false;
                break;
            }
            ids_.push_back(id);
        }
        if (!created) {
            Clear();
        }
        return created;
    }

    void Clear()
    {
        for (std::uint32_t id : ids_) {
            x_.deleteBarrier(connection_, id);
        }
        if (!ids_.empty()) {
            x_.flush(connection_);
        }
        ids_.clear();
    }

private:
    PointerBarriers() = default;

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    XcbCalls x_{};
    std::vector<std::uint32_t> ids_;
};

PointerControl::PointerControl() : barriers_(PointerBarriers::Open()) {}

PointerControl::~PointerControl()
{
    if (overrideShape_ >= 0) {
        QGuiApplication::restoreOverrideCursor();
    }
}

void PointerControl::SetClip(const RECT* rect)
{
    if (rect == nullptr) {
        clip_.reset();
        if (barriers_) {
            barriers_->Clear();
        }
        UpdateMode();
        return;
    }
    // An empty rectangle still holds the pointer at its top-left corner.
    clip_ = QRect(QPoint(rect->left, rect->top), QPoint(std::max(rect->right - 1, rect->left),
                                                        std::max(rect->bottom - 1, rect->top)));
    UpdateMode();
    if (virtual_) {
        return;
    }
    Confine(ToDevice(QCursor::pos()));
    if (barriers_) {
        barriers_->Set(*clip_);
    }
}

QPoint PointerControl::Confine(QPoint global)
{
    if (!clip_ || clip_->contains(global)) {
        return global;
    }
    const QPoint inside = Clamped(global);
    QCursor::setPos(ToLogical(inside).toPoint());
    return inside;
}

QPoint PointerControl::Clamped(QPoint p) const
{
    if (!clip_) {
        return p;
    }
    return QPoint(std::clamp(p.x(), clip_->left(), clip_->right()),
                  std::clamp(p.y(), clip_->top(), clip_->bottom()));
}

void PointerControl::UpdateMode()
{
    const bool wanted = clip_.has_value() && !visible_;
    if (wanted == virtual_) {
        return;
    }
    virtual_ = wanted;
    if (virtual_) {
        // The real pointer roams freely from here on; only the virtual one is held.
        if (barriers_) {
            barriers_->Clear();
        }
        position_ = Clamped(home_);
        if (!pendingWarp_) {
            lastReal_ = ToDevice(QCursor::pos());
        }
        return;
    }
    // Shown again, the pointer appears where the program last had it.
    const QRect desktop = DeviceDesktop();
    SetPos(QPoint(std::clamp(position_.x(), desktop.left(), desktop.right()),
                  std::clamp(position_.y(), desktop.top(), desktop.bottom())));
    if (clip_ && barriers_) {
        barriers_->Set(*clip_);
    }
}

void PointerControl::Warp(QPoint device)
{
    // Qt places the pointer in logical pixels; the event will carry what it became.
    const QPoint logical = ToLogical(device).toPoint();
    const QPoint landed = ToDevice(logical);
    if (landed == lastReal_ && !pendingWarp_) {
        return;
    }
    if (!pendingWarp_) {
        preWarpReal_ = lastReal_;
    }
    pendingWarp_ = landed;
    lastReal_ = landed;
    QCursor::setPos(logical);
}

QPoint PointerControl::Follow(QPoint real)
{
    if (!virtual_) {
        lastReal_ = real;
        return Confine(real);
    }
    QPoint delta;
    if (pendingWarp_ &&
        (real - *pendingWarp_).manhattanLength() > (real - preWarpReal_).manhattanLength()) {
        // Motion the user made before the warp reached the display server.
        delta = real - preWarpReal_;
        preWarpReal_ = real;
    } else {
        // The warp's own event, or later motion merged with it, measures from the warp.
        delta = real - lastReal_;
        lastReal_ = real;
        pendingWarp_.reset();
    }
    position_ = Clamped(position_ + delta);

    const QRect desktop = DeviceDesktop();
    const int margin = EdgeMargin(desktop);
    const QRect inner = desktop.adjusted(margin, margin, -margin, -margin);
    if (!pendingWarp_ && !inner.contains(real) && inner.isValid()) {
        Warp(QPoint(std::clamp(home_.x(), inner.left() + 1, inner.right() - 1),
                    std::clamp(home_.y(), inner.top() + 1, inner.bottom() - 1)));
    }
    return position_;
}

void PointerControl::SetPos(QPoint device)
{
    home_ = device;
    if (virtual_) {
        position_ = Clamped(device);
        return;
    }
    const QPoint allowed = Confine(device);
    lastReal_ = ToDevice(QCursor::pos());
    Warp(allowed);
}

QPoint PointerControl::Pos() const
{
    return virtual_ ? position_ : ToDevice(QCursor::pos());
}

void PointerControl::SetVisible(bool visible)
{
    visible_ = visible;
    ApplyOverride();
    UpdateMode();
}

void PointerControl::SetWait(bool wait)
{
    wait_ = wait;
    ApplyOverride();
}

void PointerControl::StyleClient(QWidget* client) const
{
    if (visible_) {
        client->unsetCursor();
    } else {
        client->setCursor(Qt::BlankCursor);
    }
}

void PointerControl::ApplyOverride()
{
    // At most one override cursor of ours is on Qt's stack at any time.
    const int wanted = !visible_ ? Qt::BlankCursor : wait_ ? Qt::WaitCursor : -1;
    if (wanted == overrideShape_) {
        return;
    }
    if (overrideShape_ < 0) {
        QGuiApplication::setOverrideCursor(QCursor(static_cast<Qt::CursorShape>(wanted)));
    } else if (wanted < 0) {
        QGuiApplication::restoreOverrideCursor();
    } else {
        QGuiApplication::changeOverrideCursor(QCursor(static_cast<Qt::CursorShape>(wanted)));
    }
    overrideShape_ = wanted;
}

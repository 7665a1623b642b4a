// The pointer as the core sets it: shown or hidden, the wait cursor, and the rectangle it is
// confined to, all in the screen's own (device) pixels.
#pragma once

#include "platform/types.h"

#include <QPoint>
#include <QPointF>
#include <QRect>

#include <memory>
#include <optional>

class QWidget;
class PointerBarriers;

// The core counts screen positions in the screen's own pixels, Qt in its scaled (logical) ones.
qreal DeviceScale();
QPoint ToDevice(QPointF logical);
QPointF ToLogical(QPointF device);

class PointerControl {
public:
    PointerControl();
    ~PointerControl();
    PointerControl(const PointerControl&) = delete;
    PointerControl& operator=(const PointerControl&) = delete;

    // Screen coordinates in device pixels, right and bottom excluded; null frees the pointer.
    // A pointer outside the new rectangle is moved into it at once.
    void SetClip(const RECT* rect);
    std::optional<QRect> Clip() const { return clip_; }
    // Where the pointer may stand nearest to global (device pixels). When that is not global
    // the pointer is warped there, which is how confinement works where the display server
    // cannot do it.
    QPoint Confine(QPoint global);

    // While the pointer is hidden and clipped the program follows a virtual cursor instead of
    // the real one: it moves by the real pointer's motion and stops at the clip, and the real
    // pointer is warped back towards the middle of the window whenever it nears the screen's
    // edge, so the screen's edges never stop it short of the clip.
    bool Virtual() const { return virtual_; }
    // A real pointer position (device pixels) reported by a mouse event; returns the position
    // the program sees.
    QPoint Follow(QPoint real);
    void SetPos(QPoint device);
    QPoint Pos() const;

    void SetVisible(bool visible);
    void SetWait(bool wait);
    bool Visible() const { return visible_; }
    // Gives a client area the cursor shape of the current state.
    void StyleClient(QWidget* client) const;

private:
    void ApplyOverride();
    void UpdateMode();
    QPoint Clamped(QPoint p) const;
    void Warp(QPoint device);

    bool virtual_ = false;
    QPoint position_;  // the virtual cursor
    QPoint home_;      // where the real pointer is sent back to: the last position set
    QPoint lastReal_;  // the real pointer as the last mouse event had it
    // A warp whose own motion event has not come in yet: events nearer to where the pointer
    // was than to where it was sent were made before it and still measure from there.
    std::optional<QPoint> pendingWarp_;
    QPoint preWarpReal_;

    std::optional<QRect> clip_;
    bool visible_ = true;
    bool wait_ = false;
    int overrideShape_ = -1;  // the Qt::CursorShape pushed as override cursor, -1 for none
    std::unique_ptr<PointerBarriers> barriers_;
};

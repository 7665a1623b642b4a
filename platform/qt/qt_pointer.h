// The pointer as the core sets it: shown or hidden, the wait cursor, and the rectangle it is
// confined to.
#pragma once

#include "platform/types.h"

#include <QPoint>
#include <QRect>

#include <memory>
#include <optional>

class QWidget;
class PointerBarriers;

class PointerControl {
public:
    PointerControl();
    ~PointerControl();
    PointerControl(const PointerControl&) = delete;
    PointerControl& operator=(const PointerControl&) = delete;

    // Screen coordinates, right and bottom excluded; null frees the pointer. A pointer
    // outside the new rectangle is moved into it at once.
    void SetClip(const RECT* rect);
    std::optional<QRect> Clip() const { return clip_; }
    // Where the pointer may stand nearest to global. When that is not global the pointer is
    // warped there, which is how confinement works where the display server cannot do it.
    QPoint Confine(QPoint global);

    void SetVisible(bool visible);
    void SetWait(bool wait);
    bool Visible() const { return visible_; }
    // Gives a client area the cursor shape of the current state.
    void StyleClient(QWidget* client) const;

private:
    void ApplyOverride();

    std::optional<QRect> clip_;
    bool visible_ = true;
    bool wait_ = false;
    int overrideShape_ = -1;  // the Qt::CursorShape pushed as override cursor, -1 for none
    std::unique_ptr<PointerBarriers> barriers_;
};

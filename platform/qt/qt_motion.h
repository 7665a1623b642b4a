// Pointer motion read straight from the X server's input events, ahead of Qt's own mouse
// handling: during play the mouse's moves are the program's busiest input, and each one that
// Qt delivers goes through its whole event machinery to end as one core message.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QPoint>

#include <cstdint>
#include <functional>
#include <optional>

// One move of a master pointer (the pointer the user sees), in the display's own pixels.
struct ServerMotion {
    std::uint32_t window = 0;  // the X window it was reported to
    QPoint root;               // on the screen
    QPoint local;              // in the window
};

// What an event the xcb platform plugin hands over is, for the motion shortcut.
enum class ServerInput {
    Motion,  // a master pointer's move: ServerMotion
    Queued,  // other pointer or key input, which Qt queues and delivers after this pass
    Other,
};

// Sorts an event as libxcb delivers it; inputOpcode is the XInput extension's major opcode (0
// where there is none).
ServerInput ClassifyServerInput(const void* event, std::uint8_t inputOpcode);
// The move an event of kind Motion carries.
ServerMotion ReadServerMotion(const void* event);

// The XInput extension's major opcode on the program's X display; 0 where there is none (not
// X11, or no libxcb).
std::uint8_t InputExtensionOpcode();

// Hands master pointer moves to take, which answers whether it dealt with one; Qt handles the
// rest. A move that follows other input of the same pass is left to Qt, so that the program
// hears of it after that input, as it happened.
class MotionShortcut : public QAbstractNativeEventFilter {
public:
    using Take = std::function<bool(const ServerMotion&)>;
    MotionShortcut(std::uint8_t inputOpcode, Take take);

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;
    // Qt delivered what it had queued: the next pass starts.
    void PassStarted() { queued_ = false; }

private:
    std::uint8_t opcode_;
    Take take_;
    bool queued_ = false;
};

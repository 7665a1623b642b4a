// Master pointer moves taken from the X server's XInput 2 events before Qt handles them.
#include "platform/qt/qt_motion.h"

#include "platform/qt/qt_library.h"

#include <QGuiApplication>

#include <dlfcn.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// X11 event codes: the core protocol's keys, buttons, motion and crossing, and the generic
// event that carries XInput 2's.
constexpr std::uint8_t FirstCoreInput = 2;  // KeyPress
constexpr std::uint8_t LastCoreInput = 8;   // LeaveNotify
constexpr std::uint8_t GenericEventCode = 35;
// XInput 2 event types.
constexpr std::uint16_t XiMotion = 6;

// An XInput 2 device event as libxcb lays it out: the wire's first 32 bytes, then the full
// sequence number libxcb inserts, then the rest of the wire event.
struct XiDeviceEvent {
    std::uint8_t responseType;
    std::uint8_t extension;
    std::uint16_t sequence;
    std::uint32_t length;
    std::uint16_t eventType;
    std::uint16_t deviceId;
    std::uint32_t time;
    std::uint32_t detail;
    std::uint32_t root;
    std::uint32_t event;
    std::uint32_t child;
    std::uint32_t fullSequence;
    std::int32_t rootX;  // 16.16 fixed point
    std::int32_t rootY;
    std::int32_t eventX;
    std::int32_t eventY;
    std::uint16_t buttonsLength;
    std::uint16_t valuatorsLength;
    std::uint16_t sourceId;
};
static_assert(offsetof(XiDeviceEvent, rootX) == 36 && offsetof(XiDeviceEvent, sourceId) == 56);

int Whole(std::int32_t fixed)
{
    return static_cast<int>(std::lround(fixed / 65536.0));
}

}  // namespace

ServerInput ClassifyServerInput(const void* event, std::uint8_t inputOpcode)
{
    XiDeviceEvent head{};
    std::memcpy(&head, event, 32);
    const std::uint8_t code = head.responseType & 0x7F;
    if (code >= FirstCoreInput && code <= LastCoreInput) {
        return ServerInput::Queued;
    }
    if (code != GenericEventCode || inputOpcode == 0 || head.extension != inputOpcode) {
        return ServerInput::Other;
    }
    if (head.eventType != XiMotion) {
        // Buttons, crossing, focus, touch: whatever Qt makes of them, it delivers later.
        return ServerInput::Queued;
    }
    // A slave device's own events (a tablet Qt listens to) are Qt's; a master pointer's carry
    // the slave that moved as their source.
    XiDeviceEvent motion{};
    std::memcpy(&motion, event, sizeof motion);
    return motion.deviceId != motion.sourceId ? ServerInput::Motion : ServerInput::Queued;
}

ServerMotion ReadServerMotion(const void* event)
{
    XiDeviceEvent motion{};
    std::memcpy(&motion, event, sizeof motion);
    ServerMotion move;
    move.window = motion.event;
    move.root = QPoint(Whole(motion.rootX), Whole(motion.rootY));
    // The window's origin is a whole pixel: the local point is the same fraction off it.
    const QPoint origin((motion.rootX - motion.eventX) >> 16, (motion.rootY - motion.eventY) >> 16);
    move.local = move.root - origin;
    return move;
}

std::uint8_t InputExtensionOpcode()
{
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        return 0;
    }
    void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (xcb == nullptr) {
        return 0;
    }
    using Query = xcb_query_extension_cookie_t (*)(xcb_connection_t*, std::uint16_t, const char*);
    using Reply = xcb_query_extension_reply_t* (*)(xcb_connection_t*, xcb_query_extension_cookie_t,
                                                   xcb_generic_error_t**);
    Query query = nullptr;
    Reply reply = nullptr;
    std::uint8_t opcode = 0;
    if (LookUp(xcb, "xcb_query_extension", &query) &&
        LookUp(xcb, "xcb_query_extension_reply", &reply)) {
        static constexpr char Name[] = "XInputExtension";
        xcb_query_extension_reply_t* answer =
            reply(x11->connection(), query(x11->connection(), sizeof Name - 1, Name), nullptr);
        if (answer != nullptr && answer->present != 0) {
            opcode = answer->major_opcode;
        }
        std::free(answer);
    }
    dlclose(xcb);
    return opcode;
}

MotionShortcut::MotionShortcut(std::uint8_t inputOpcode, Take take)
    : opcode_(inputOpcode), take_(std::move(take))
{
}

bool MotionShortcut::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (opcode_ == 0 || type != "xcb_generic_event_t") {
        return false;
    }
    switch (ClassifyServerInput(message, opcode_)) {
        case ServerInput::Queued:
            queued_ = true;
            return false;
        case ServerInput::Motion:
            return !queued_ && take_(ReadServerMotion(message));
        case ServerInput::Other:
            return false;
    }
    return false;
}

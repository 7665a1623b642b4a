// Pixels put straight on an X window: shared memory where the server reads it, the connection
// otherwise.
#include "platform/qt/qt_x_put.h"

#include "platform/qt/qt_library.h"
#include "platform/qt/qt_pointer.h"

#include <QGuiApplication>

#include <dlfcn.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Pixels per band sent through the connection: 64 KiB, which stays in the cache.
constexpr std::size_t BandPixels = 16384;

// The libxcb calls, looked up at run time so that the program does not link against libraries
// the Qt platform plugin may not use. The shared-memory ones are null where libxcb-shm is
// missing.
struct XcbCalls {
    // Borrowed from Qt, not opened here. Calls() sets it only once the core lookups and the pixel
    // check have succeeded.
    xcb_connection_t* connection = nullptr;
    decltype(&xcb_generate_id) generateId = nullptr;
    decltype(&xcb_create_gc) createGc = nullptr;
    decltype(&xcb_put_image) putImage = nullptr;
    decltype(&xcb_poly_fill_rectangle) fillRectangles = nullptr;
    decltype(&xcb_flush) flush = nullptr;
    decltype(&xcb_get_input_focus) getInputFocus = nullptr;
    decltype(&xcb_get_input_focus_reply) getInputFocusReply = nullptr;
    decltype(&xcb_discard_reply) discardReply = nullptr;
    decltype(&xcb_request_check) requestCheck = nullptr;
    // Whether this group is usable is read from shmPutImage alone, so test that one before calling
    // any of the others.
    decltype(&xcb_shm_query_version) shmQueryVersion = nullptr;
    decltype(&xcb_shm_query_version_reply) shmQueryVersionReply = nullptr;
    decltype(&xcb_shm_attach_checked) shmAttach = nullptr;
    decltype(&xcb_shm_detach) shmDetach = nullptr;
    decltype(&xcb_shm_put_image) shmPutImage = nullptr;
};

// Stops at the first name that is missing and may leave the table half filled; Calls() then hands
// out no table at all.
bool FindCore(void* xcb, XcbCalls* calls)
{
    return LookUp(xcb, "xcb_generate_id", &calls->generateId) &&
           LookUp(xcb, "xcb_create_gc", &calls->createGc) &&
           LookUp(xcb, "xcb_put_image", &calls->putImage) &&
           LookUp(xcb, "xcb_poly_fill_rectangle", &calls->fillRectangles) &&
           LookUp(xcb, "xcb_flush", &calls->flush) &&
           LookUp(xcb, "xcb_get_input_focus", &calls->getInputFocus) &&
           LookUp(xcb, "xcb_get_input_focus_reply", &calls->getInputFocusReply) &&
           LookUp(xcb, "xcb_discard_reply", &calls->discardReply) &&
           LookUp(xcb, "xcb_request_check", &calls->requestCheck);
}

void FindShared(XcbCalls* calls)
{
    // The handle is never closed, because the pointers found through it are used for the rest of
    // the program's life.
    void* shm = dlopen("libxcb-shm.so.0", RTLD_NOW | RTLD_LOCAL);
    if (shm == nullptr || !LookUp(shm, "xcb_shm_query_version", &calls->shmQueryVersion) ||
        !LookUp(shm, "xcb_shm_query_version_reply", &calls->shmQueryVersionReply) ||
        !LookUp(shm, "xcb_shm_attach_checked", &calls->shmAttach) ||
        !LookUp(shm, "xcb_shm_detach", &calls->shmDetach) ||
        !LookUp(shm, "xcb_shm_put_image", &calls->shmPutImage)) {
        // Earlier lookups may have succeeded, so clearing this pointer marks the whole group as
        // missing.
        calls->shmPutImage = nullptr;
    }
}

// Whether the server takes 0xffRRGGBB pixels as they lie in memory.
bool TakesPixels(void* xcb, xcb_connection_t* connection)
{
    decltype(&xcb_get_setup) getSetup = nullptr;
    decltype(&xcb_setup_roots_iterator) roots = nullptr;
    decltype(&xcb_setup_pixmap_formats) formats = nullptr;
    decltype(&xcb_setup_pixmap_formats_length) formatCount = nullptr;
    if (!LookUp(xcb, "xcb_get_setup", &getSetup) ||
        !LookUp(xcb, "xcb_setup_roots_iterator", &roots) ||
        !LookUp(xcb, "xcb_setup_pixmap_formats", &formats) ||
        !LookUp(xcb, "xcb_setup_pixmap_formats_length", &formatCount)) {
        return false;
    }
    const xcb_setup_t* setup = getSetup(connection);
    // With the least significant byte first, 0xffRRGGBB travels as BB GG RR ff. Only the first
    // screen's root is looked at.
    if (setup == nullptr || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST ||
        roots(setup).data == nullptr || roots(setup).data->root_depth != 24) {
        return false;
    }
    const xcb_format_t* format = formats(setup);
    for (int i = 0; i < formatCount(setup); ++i) {
        // Depth 24 says how many bits count, not how they are stored. Only 32 bits per pixel gives
        // rows of exactly width * 4 bytes, which is the size Put() sends.
        if (format[i].depth == 24) {
            return format[i].bits_per_pixel == 32;
        }
    }
    return false;
}

// Null unless the display takes the pixels as they are.
const XcbCalls* Calls()
{
    // Worked out on the first call and kept, null included: a call made before the QGuiApplication
    // exists would turn direct output off for good.
    static const XcbCalls* calls = []() -> const XcbCalls* {
        auto* x11 = qGuiApp != nullptr
                        ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                        : nullptr;
        if (x11 == nullptr || x11->connection() == nullptr || DeviceScale() != 1.0) {
            return nullptr;
        }
        void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
        // Static because its address is returned and outlives the lambda.
        static XcbCalls found;
        if (xcb == nullptr || !FindCore(xcb, &found) || !TakesPixels(xcb, x11->connection())) {
            return nullptr;
        }
        found.connection = x11->connection();
        // Its failure does not matter here: without shared memory, Put() still works through the
        // connection.
        FindShared(&found);
        return &found;
    }();
    return calls;
}

}  // namespace

bool ServerShares()
{
    static const bool shares = [] {
        const XcbCalls* x = Calls();
        if (x == nullptr || x->shmPutImage == nullptr) {
            return false;
        }
        // Waits for one round trip to the server, on the first call only. The reply is null when
        // the server lacks the extension; the error itself is not wanted.
        auto* version =
            x->shmQueryVersionReply(x->connection, x->shmQueryVersion(x->connection), nullptr);
        const bool answered = version != nullptr;
        std::free(version);
        return answered;
    }();
    return shares;
}

bool CanPutDirect()
{
    return Calls() != nullptr;
}

XPutter& XPutter::Instance()
{
    static auto* putter = new XPutter;
    return *putter;
}

// One graphics context, made for the first window drawn on and reused for the others. X allows
// that only for windows of the same root and depth.
std::uint32_t XPutter::Gc(std::uint32_t window)
{
    if (gc_ == 0) {
        const XcbCalls* x = Calls();
        gc_ = x->generateId(x->connection);
        const std::uint32_t black = 0;
        x->createGc(x->connection, gc_, window, XCB_GC_FOREGROUND, &black);
    }
    return gc_;
}

void XPutter::Put(std::uint32_t window, const QRect& r, const Gather& gather)
{
    if (r.isEmpty()) {
        return;
    }
    const XcbCalls* x = Calls();
    const int w = r.width();
    // At least one whole row must fit, or rows below would be 0 and the loop would never advance.
    band_.resize(std::max(BandPixels, static_cast<std::size_t>(w)));
    // A width of 1000 gives 16 rows a band, so a height of 40 goes out as 16, 16 and 8 rows. A
    // width of 20000 grows the band to 20000 pixels and gives 1 row.
    const int rows = static_cast<int>(band_.size()) / w;
    // QRect's bottom() is the last row inside the rectangle, hence the <= here and the + 1 in the
    // height.
    for (int y = r.top(); y <= r.bottom(); y += rows) {
        const QRect band(r.left(), y, w, std::min(rows, r.bottom() + 1 - y));
        gather(band_.data(), band);
        // xcb has copied or sent the data by the time this returns, so the next turn may overwrite
        // band_.
        x->putImage(x->connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, Gc(window),
                    static_cast<std::uint16_t>(band.width()),
                    static_cast<std::uint16_t>(band.height()),
                    static_cast<std::int16_t>(band.left()), static_cast<std::int16_t>(band.top()),
                    0, 24, static_cast<std::uint32_t>(band.width() * band.height() * 4),
                    reinterpret_cast<const std::uint8_t*>(band_.data()));
    }
}

bool XPutter::PutShared(std::uint32_t window, int id, int width, int height, const QRect& r)
{
    // The refused id is remembered so that later frames do not pay for another failing round trip.
    // Only the latest refusal is kept.
    if (id < 0 || id == refusedId_ || !ServerShares()) {
        return false;
    }
    const XcbCalls* x = Calls();
    xcb_connection_t* c = x->connection;
    // The segment stays attached between calls; only a new id costs a detach and an attach. The
    // server works in order, so puts already made from the old segment finish before its detach.
    if (id != imageId_) {
        if (image_ != 0) {
            x->shmDetach(c, image_);
        }
        // Cleared before the attach, so that after a refusal no id passes for attached.
        imageId_ = -1;
        image_ = x->generateId(c);
        // Refused by a server on another machine, or one that may not read this user's memory.
        xcb_generic_error_t* error =
            x->requestCheck(c, x->shmAttach(c, image_, static_cast<std::uint32_t>(id), 1));
        if (error != nullptr) {
            std::free(error);
            // Nothing is attached under this id, so the next change of image must not detach it.
            image_ = 0;
            refusedId_ = id;
            return false;
        }
        imageId_ = id;
    }
    // An empty rectangle still attaches the segment and reports whether the server can read it.
    if (!r.isEmpty()) {
        // The full width and height tell the server how the rows lie in the segment; r is both the
        // source and the destination.
        x->shmPutImage(c, window, Gc(window), static_cast<std::uint16_t>(width),
                       static_cast<std::uint16_t>(height), static_cast<std::int16_t>(r.left()),
                       static_cast<std::int16_t>(r.top()), static_cast<std::uint16_t>(r.width()),
                       static_cast<std::uint16_t>(r.height()), static_cast<std::int16_t>(r.left()),
                       static_cast<std::int16_t>(r.top()), 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, image_,
                       0);
        // The server reads the memory some time after this call, so the pixels must stay unchanged
        // until WaitForReads() returns.
        unsynced_ = true;
    }
    return true;
}

void XPutter::FillBlack(std::uint32_t window, const QRect& r)
{
    if (r.isEmpty()) {
        return;
    }
    const XcbCalls* x = Calls();
    const xcb_rectangle_t area{
        static_cast<std::int16_t>(r.left()), static_cast<std::int16_t>(r.top()),
        static_cast<std::uint16_t>(r.width()), static_cast<std::uint16_t>(r.height())};
    x->fillRectangles(x->connection, window, Gc(window), 1, &area);
}

void XPutter::Flush()
{
    const XcbCalls* x = Calls();
    if (unsynced_) {
        // Its reply says that the server has read the pixels put before it.
        if (syncPending_) {
            // The newer request covers the older one's puts as well, and a reply nobody collects
            // would stay queued in xcb.
            x->discardReply(x->connection, syncSequence_);
        }
        // Any request with a reply would serve; the focus itself is not used.
        syncSequence_ = x->getInputFocus(x->connection).sequence;
        syncPending_ = true;
        unsynced_ = false;
    }
    // Needed even without a sync, since Put() and FillBlack() only queue their requests.
    x->flush(x->connection);
}

// Call before writing to the shared pixels again. It returns at once when nothing has been put
// from shared memory since the last wait.
void XPutter::WaitForReads()
{
    if (unsynced_) {
        Flush();
    }
    if (syncPending_) {
        const XcbCalls* x = Calls();
        // Replies come in order: this one comes after the server has done every put before
        // it. A broken connection answers null at once.
        std::free(x->getInputFocusReply(x->connection, xcb_get_input_focus_cookie_t{syncSequence_},
                                        nullptr));
        // A reply can be collected only once, so its sequence number must not be waited on again.
        syncPending_ = false;
    }
}

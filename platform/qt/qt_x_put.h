// Pixels put straight on an X window, without Qt's backing store: through memory the X server
// shares with the program where it can (MIT-SHM), otherwise through the connection.
#pragma once

#include <QRect>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Whether the display takes Pixel values as they are: an X11 display of depth 24 in 32 bits,
// least significant byte first, unscaled. Asked once; the answer holds for the program's life.
bool CanPutDirect();
// Whether the display has the shared-memory extension (and libxcb-shm is there to use it).
bool ServerShares();

// Puts rectangles of pixels on X windows of the program's display. Only where CanPutDirect().
class XPutter {
public:
    // The program's one putter. It is never destroyed: its X resources go with the connection.
    static XPutter& Instance();

    XPutter(const XPutter&) = delete;
    XPutter& operator=(const XPutter&) = delete;

    // Writes the rows of part (a band of whole rows of one rectangle) one after another, each
    // part.width() pixels long.
    using Gather = std::function<void(std::uint32_t* to, const QRect& part)>;

    // Puts r on window through the connection, its pixels written by gather band by band.
    void Put(std::uint32_t window, const QRect& r, const Gather& gather);
    // Puts r of a width x height image that lies in the System V shared memory id on window,
    // where it is, with nothing copied; false, with nothing put, where the server cannot read
    // that memory. r lies within the image.
    bool PutShared(std::uint32_t window, int id, int width, int height, const QRect& r);
    // Fills r on window with black.
    void FillBlack(std::uint32_t window, const QRect& r);
    // Sends what was put.
    void Flush();
    // Returns once the server has read every pixel it was given from shared memory.
    void WaitForReads();

private:
    XPutter() = default;
    std::uint32_t Gc(std::uint32_t window);

    std::uint32_t gc_ = 0;  // foreground black
    // The image put where it lies: its System V id and X id; an id the server refused.
    int imageId_ = -1;
    std::uint32_t image_ = 0;
    int refusedId_ = -1;
    // Shared memory was put since the last request for a sync; such a request is out.
    bool unsynced_ = false;
    bool syncPending_ = false;
    std::uint32_t syncSequence_ = 0;
    // Pixels on their way through the connection.
    std::vector<std::uint32_t> band_;
};

// Off-screen surfaces: a memory DC with a compatible bitmap, and the one copy between them.
#pragma once

#include "platform/types.h"

#include <cstdint>

struct Surface {
    HDC dc;
    HBITMAP bitmap;
    HBITMAP oldBitmap;  // what dc held before bitmap; put back before dc is deleted
    std::int16_t width;
    std::int16_t height;
};

// Fills the caller's record; a failed surface has every field 0.
Surface* CreateSurface(HDC hdc, std::int16_t width, std::int16_t height, Surface* surface);
// Releases the DC and bitmap; the caller frees the record.
void DestroySurface(Surface* surface);
// Copies (x, y, w, h) of the surface to the same place on hdcDest; w == 0 means the whole
// surface, and a surface without a bitmap paints black.
void BlitSurface(HDC hdcDest, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h,
                 const Surface* surface);

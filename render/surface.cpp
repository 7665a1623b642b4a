// Off-screen surfaces.
#include "render/surface.h"

#include "platform/platform.h"

// Pairs a memory DC with a bitmap to draw on off screen, to be copied out later. The record is
// cleared first and each failure path returns without a half-made pair, so DestroySurface can take
// the result either way.
Surface* CreateSurface(HDC hdc, std::int16_t width, std::int16_t height, Surface* surface)
{
    *surface = Surface{};
    // Made from hdc because a new memory DC starts with a monochrome bitmap, and one compatible
    // with that would be monochrome too.
    surface->bitmap = CreateCompatibleBitmap(hdc, width, height);
    if (surface->bitmap == nullptr) {
        return surface;
    }
    surface->dc = CreateCompatibleDC(hdc);
    if (surface->dc == nullptr) {
        DeleteObject(surface->bitmap);
        surface->bitmap = nullptr;
        return surface;
    }
    surface->oldBitmap = SelectObject(surface->dc, surface->bitmap);
    surface->width = width;
    surface->height = height;
    return surface;
}

void DestroySurface(Surface* surface)
{
    if (surface->dc != nullptr) {
        if (surface->bitmap != nullptr) {
            // A bitmap can't be deleted while a DC holds it, so the old one goes back first.
            SelectObject(surface->dc, surface->oldBitmap);
        }
        DeleteDC(surface->dc);
    }
    if (surface->bitmap != nullptr) {
        DeleteObject(surface->bitmap);
    }
}

void BlitSurface(HDC hdcDest, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h,
                 const Surface* surface)
{
    if (hdcDest == nullptr) {
        return;
    }
    if (w == 0) {
        w = surface->width;
        h = surface->height;
    }
    if (surface->bitmap != nullptr) {
        BitBlt(hdcDest, x, y, w, h, surface->dc, x, y, SRCCOPY);
    } else {
        PatBlt(hdcDest, x, y, w, h, BLACKNESS);
    }
}

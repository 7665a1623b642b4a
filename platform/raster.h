// The rasterizer behind GDI: fills and lines on a 32-bit pixel buffer, every call clipped to a
// union of rectangles. Follows the classic rules the game's pictures rely on.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <span>

// A pixel as displays take it: 0xffRRGGBB, in memory blue, green, red and an opaque alpha. It is
// the layout of X's 24-bit colour in 32 bits (least significant byte first) and of QImage's RGB32,
// so a frame goes to the screen without being converted.
using Pixel = std::uint32_t;

constexpr Pixel ToPixel(COLORREF c)
{
    return 0xff000000u | ((c & 0xffu) << 16) | (c & 0xff00u) | ((c >> 16) & 0xffu);
}

constexpr COLORREF ToColor(Pixel p)
{
    return ((p >> 16) & 0xffu) | (p & 0xff00u) | ((p & 0xffu) << 16);
}

struct PixelBuffer {
    Pixel* pixels;  // row by row, stride pixels per row
    int width;
    int height;
    int stride;
};

// Every drawing call writes only pixels inside the buffer and inside at least one clip
// rectangle (right and bottom edges excluded). Overlapping clip rectangles are allowed.
using ClipRects = std::span<const RECT>;

// Fills rect (right and bottom excluded).
void RasterFillRect(const PixelBuffer& dest, const RECT& rect, Pixel color, ClipRects clip);

// Fills the polygon's interior by the alternate (even-odd) rule, with top and left edges
// included and right and bottom edges excluded.
void RasterFillPolygon(const PixelBuffer& dest, std::span<const POINT> points, Pixel color,
                       ClipRects clip);

// One-pixel lines from point to point; each segment leaves out its last pixel.
void RasterPolyline(const PixelBuffer& dest, std::span<const POINT> points, Pixel color,
                    ClipRects clip);

// Fills the ellipse inscribed in bounds, right and bottom edges excluded.
void RasterFillEllipse(const PixelBuffer& dest, const RECT& bounds, Pixel color, ClipRects clip);

// Outlines the ellipse inscribed in bounds with a one-pixel line.
void RasterEllipseOutline(const PixelBuffer& dest, const RECT& bounds, Pixel color, ClipRects clip);

// Copies width x height pixels from (srcX, srcY) of src to (x, y) of dest. Source pixels
// outside src are left out; src and dest may be the same buffer.
void RasterCopy(const PixelBuffer& dest, int x, int y, int width, int height,
                const PixelBuffer& src, int srcX, int srcY, ClipRects clip);

// The rasterizer behind GDI: fills and lines on a 32-bit pixel buffer, every call clipped to a
// union of rectangles. Follows the classic rules the game's pictures rely on.
#pragma once

#include "platform/types.h"

#include <span>

struct PixelBuffer {
    COLORREF* pixels;  // row by row, stride pixels per row
    int width;
    int height;
    int stride;
};

// Every drawing call writes only pixels inside the buffer and inside at least one clip
// rectangle (right and bottom edges excluded). Overlapping clip rectangles are allowed.
using ClipRects = std::span<const RECT>;

// Fills rect (right and bottom excluded).
void RasterFillRect(const PixelBuffer& dest, const RECT& rect, COLORREF color, ClipRects clip);

// Fills the polygon's interior by the alternate (even-odd) rule, with top and left edges
// included and right and bottom edges excluded.
void RasterFillPolygon(const PixelBuffer& dest, std::span<const POINT> points, COLORREF color,
                       ClipRects clip);

// One-pixel lines from point to point; each segment leaves out its last pixel.
void RasterPolyline(const PixelBuffer& dest, std::span<const POINT> points, COLORREF color,
                    ClipRects clip);

// Fills the ellipse inscribed in bounds, right and bottom edges excluded.
void RasterFillEllipse(const PixelBuffer& dest, const RECT& bounds, COLORREF color, ClipRects clip);

// Outlines the ellipse inscribed in bounds with a one-pixel line.
void RasterEllipseOutline(const PixelBuffer& dest, const RECT& bounds, COLORREF color,
                          ClipRects clip);

// Copies width x height pixels from (srcX, srcY) of src to (x, y) of dest. Source pixels
// outside src are left out; src and dest may be the same buffer.
void RasterCopy(const PixelBuffer& dest, int x, int y, int width, int height,
                const PixelBuffer& src, int srcX, int srcY, ClipRects clip);

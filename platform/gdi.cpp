// GDI objects and device contexts: bitmaps, brushes, pens, rectangular regions, selection,
// clipping, and the drawing calls that hand their work to the rasterizer.
#include "platform/core.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <type_traits>

using namespace core;

namespace {

// Larger bitmaps are refused like an allocation the system cannot satisfy.
constexpr int MaxBitmapSide = 16384;

// Keeps GDI objects and device contexts in tables of the shared State, under handles drawn from
// one running counter. Drawing calls pass through Prepare, which finds the DC and its pixels, then
// give the raster functions a colour and the effective clip; for window DCs, NoteDrawn gathers the
// touched area until FlushDC presents it. Each object counts the DCs it is selected into, and
// DeleteObject refuses while that count is above zero, so code that puts a handle into a DC must
// keep the count right. CreateStockObjects has to run before a DC is created, because new DCs
// start with stock objects.
HGDIOBJ NewObject(State& s, GdiObject object)
{
    const std::uintptr_t key = s.nextHandle++;
    s.gdi.emplace(key, std::move(object));
    return reinterpret_cast<HGDIOBJ>(key);
}

GdiObject MakeBrushOrPen(GdiKind kind, COLORREF color, bool empty, bool stock)
{
    GdiObject object;
    object.kind = kind;
    // Only the three colour bytes are kept; the top byte of a COLORREF is dropped.
    object.color = color & 0x00FFFFFF;
    object.empty = empty;
    object.stock = stock;
    return object;
}

// The pixels a DC draws into, or null when it has none.
Bitmap* Target(DeviceContext& dc)
{
    if (dc.window != nullptr) {
        Window* window = FindWindow(dc.window);
        return window != nullptr ? ClientPixels(*window) : nullptr;
    }
    GdiObject* bitmap = FindGdi(dc.bitmap, GdiKind::Bitmap);
    return bitmap != nullptr ? &bitmap->bitmap : nullptr;
}

// Adds what was really visible of r to the window's dirty rectangle. Memory DCs are left out,
// since FlushDC presents only windows.
void NoteDrawn(DeviceContext& dc, const RECT& r)
{
    if (dc.window == nullptr) {
        return;
    }
    RECT clipped{0, 0, 0, 0};
    for (const RECT& area : dc.effective) {
        RECT part;
        if (IntersectRects(area, r, &part)) {
            // The parts are merged into one bounding box, which may cover untouched pixels: parts
            // spanning 0 to 10 and 90 to 100 are noted as 0 to 100.
            clipped = UnionRects(clipped, part);
        }
    }
    if (IsEmpty(clipped)) {
        return;
    }
    // FlushDC clears only the flag, so dirtyRect may still hold an area already presented and must
    // not be merged in unless dirty is set.
    dc.dirtyRect = dc.dirty ? UnionRects(dc.dirtyRect, clipped) : clipped;
    dc.dirty = true;
}

// Puts the corners in order, so that shapes given backwards still work: 10, 0, 4, 5 becomes 4, 0,
// 10, 5.
RECT Normalized(int left, int top, int right, int bottom)
{
    return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                std::max(top, bottom)};
}

RECT PointBounds(const POINT* points, int count)
{
    // Right and bottom are exclusive, hence the added 1: points (2,3) and (5,3) give 2, 3, 6, 4.
    // The first point is read unchecked, so count must be at least 1.
    RECT r{points[0].x, points[0].y, points[0].x + 1, points[0].y + 1};
    for (int i = 1; i < count; ++i) {
        r.left = std::min(r.left, points[i].x);
        r.top = std::min(r.top, points[i].y);
        r.right = std::max(r.right, points[i].x + 1);
        r.bottom = std::max(r.bottom, points[i].y + 1);
    }
    return r;
}

// Borrowed pointers to records owned by State, meant for a single drawing call; deleting the DC or
// its bitmap leaves them dangling.
struct DrawContext {
    DeviceContext* dc;
    Bitmap* target;
};

// Fails, leaving out untouched, when the DC is unknown or has no pixels to draw into. Reads come
// through here as well, since GetPixel and the source side of BitBlt use it, so they too can cause
// the backend notice below.
bool Prepare(HDC hdc, DrawContext* out)
{
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr) {
        return false;
    }
    Bitmap* target = Target(*dc);
    if (target == nullptr) {
        return false;
    }
    // The display may still be reading pixels it was given.
    if (target->pixels.SharedId() >= 0 && S().backend != nullptr) {
        S().backend->PixelsToChange();
    }
    *out = DrawContext{dc, target};
    return true;
}

const GdiObject* SelectedBrush(DeviceContext& dc)
{
    return FindGdi(dc.brush, GdiKind::Brush);
}
const GdiObject* SelectedPen(DeviceContext& dc)
{
    return FindGdi(dc.pen, GdiKind::Pen);
}

// Puts incoming into the slot and moves the selection count from the old object to the new. The
// old handle may be unknown, but incoming must exist, because its count is raised without a check;
// SelectObject has looked it up by then. Selecting the object already in the slot lowers and
// raises the same count, so nothing changes.
template <typename H>
H Swap(DeviceContext& dc, H& slot, H incoming)
{
    H previous = slot;
    if (GdiObject* old = FindGdiAny(previous)) {
        --old->selectedIn;
    }
    slot = incoming;
    ++FindGdiAny(incoming)->selectedIn;
    if constexpr (std::is_same_v<H, HBITMAP>) {
        UpdateEffectiveClip(dc);  // only a bitmap changes the drawable area
    }
    return previous;
}

}  // namespace

namespace core {

void CreateStockObjects(State& s)
{
    // The last argument marks these as stock: DeleteObject reports success for them but keeps them
    // in the table, so DCs can rely on them.
    s.stock[WHITE_BRUSH] =
        NewObject(s, MakeBrushOrPen(GdiKind::Brush, RGB(255, 255, 255), false, true));
    s.stock[BLACK_BRUSH] = NewObject(s, MakeBrushOrPen(GdiKind::Brush, RGB(0, 0, 0), false, true));
    s.stock[NULL_BRUSH] = NewObject(s, MakeBrushOrPen(GdiKind::Brush, 0, true, true));
    s.stock[WHITE_PEN] =
        NewObject(s, MakeBrushOrPen(GdiKind::Pen, RGB(255, 255, 255), false, true));
    s.stock[BLACK_PEN] = NewObject(s, MakeBrushOrPen(GdiKind::Pen, RGB(0, 0, 0), false, true));
    s.stock[NULL_PEN] = NewObject(s, MakeBrushOrPen(GdiKind::Pen, 0, true, true));
    GdiObject bitmap;
    bitmap.kind = GdiKind::Bitmap;
    bitmap.stock = true;
    // Each memory DC starts with this single pixel, so it has something to draw into before a real
    // bitmap is selected. Selecting it back releases the caller's bitmap for deletion.
    bitmap.bitmap.Resize(1, 1, ToPixel(RGB(0, 0, 0)));
    s.stockBitmap = static_cast<HBITMAP>(NewObject(s, std::move(bitmap)));
}

DeviceContext* FindDC(HDC dc)
{
    auto found = S().dcs.find(Key(dc));
    return found == S().dcs.end() ? nullptr : &found->second;
}

GdiObject* FindGdiAny(HGDIOBJ object)
{
    auto found = S().gdi.find(Key(object));
    return found == S().gdi.end() ? nullptr : &found->second;
}

// A handle of the wrong kind counts as missing, so a pen passed where a brush is wanted gives
// null.
GdiObject* FindGdi(HGDIOBJ object, GdiKind kind)
{
    GdiObject* found = FindGdiAny(object);
    return found != nullptr && found->kind == kind ? found : nullptr;
}

// Rebuilds the list of rectangles that drawing may touch: a window's visible parts or a whole
// bitmap, cut to the pixel bounds and then to the clip region if there is one. An empty list means
// that nothing can be drawn. The list is derived, so it must be rebuilt after a change to the DC's
// bitmap, visible parts or clip region.
void UpdateEffectiveClip(DeviceContext& dc)
{
    dc.effective.clear();
    Bitmap* target = Target(dc);
    if (target == nullptr) {
        return;
    }
    const RECT bounds{0, 0, target->width, target->height};
    std::vector<RECT> base;
    if (dc.window != nullptr) {
        for (const RECT& r : dc.visible) {
            RECT part;
            if (IntersectRects(r, bounds, &part)) {
                base.push_back(part);
            }
        }
    } else {
        base.push_back(bounds);
    }
    if (!dc.hasClipRegion) {
        dc.effective = std::move(base);
        return;
    }
    // Each base rectangle is cut with each clip rectangle, so two visible parts and three clip
    // rectangles give up to six entries; pairs that do not meet add none.
    for (const RECT& a : base) {
        for (const RECT& b : dc.clipRegion) {
            RECT part;
            if (IntersectRects(a, b, &part)) {
                dc.effective.push_back(part);
            }
        }
    }
}

HDC CreateWindowDC(HWND hwnd, const std::vector<RECT>& visible, bool paint)
{
    State& s = S();
    DeviceContext dc;
    dc.window = hwnd;
    dc.paint = paint;
    dc.visible = visible;
    dc.brush = static_cast<HBRUSH>(s.stock[WHITE_BRUSH]);
    dc.pen = static_cast<HPEN>(s.stock[BLACK_PEN]);
    // These counts are given back by DestroyDCRecord. A window DC draws into its window's pixels
    // and gets no bitmap, so there are only two to raise.
    ++FindGdiAny(dc.brush)->selectedIn;
    ++FindGdiAny(dc.pen)->selectedIn;
    UpdateEffectiveClip(dc);
    const std::uintptr_t key = s.nextHandle++;
    s.dcs.emplace(key, std::move(dc));
    return reinterpret_cast<HDC>(key);
}

void FlushDC(DeviceContext& dc)
{
    if (dc.window != nullptr && dc.dirty && FindWindow(dc.window) != nullptr) {
        S().backend->Present(dc.window, dc.dirtyRect);
    }
    // Cleared even when the window is gone and nothing was presented, so old drawing is not
    // carried into a later flush.
    dc.dirty = false;
}

void DestroyDCRecord(HDC hdc)
{
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr) {
        return;
    }
    // The order matters: drawing is presented while the record exists, then the selected objects
    // are released, and the erase comes last because dc points into the table.
    FlushDC(*dc);
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(dc->brush), static_cast<HGDIOBJ>(dc->pen),
                           static_cast<HGDIOBJ>(dc->bitmap)}) {
        // A window DC was given no bitmap, so a lookup may find nothing to release.
        if (GdiObject* selected = FindGdiAny(object)) {
            --selected->selectedIn;
        }
    }
    S().dcs.erase(Key(hdc));
}

}  // namespace core

HDC CreateCompatibleDC(HDC)
{
    State& s = S();
    DeviceContext dc;
    dc.bitmap = s.stockBitmap;
    dc.brush = static_cast<HBRUSH>(s.stock[WHITE_BRUSH]);
    dc.pen = static_cast<HPEN>(s.stock[BLACK_PEN]);
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(dc.bitmap), static_cast<HGDIOBJ>(dc.brush),
                           static_cast<HGDIOBJ>(dc.pen)}) {
        // All three objects are shared stock, so their counts rise with every memory DC;
        // DestroyDCRecord lowers them again for whatever is selected by then.
        ++FindGdiAny(object)->selectedIn;
    }
    UpdateEffectiveClip(dc);
    const std::uintptr_t key = s.nextHandle++;
    s.dcs.emplace(key, std::move(dc));
    return reinterpret_cast<HDC>(key);
}

BOOL DeleteDC(HDC hdc)
{
    DeviceContext* dc = FindDC(hdc);
    // Only memory DCs are deleted here; a DC that belongs to a window is refused.
    if (dc == nullptr || dc->window != nullptr) {
        return FALSE;
    }
    DestroyDCRecord(hdc);
    return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    if (width <= 0 || height <= 0 || width > MaxBitmapSide || height > MaxBitmapSide) {
        return nullptr;
    }
    // A countdown of n lets n more requests through and then refuses the rest: with 2, the third
    // returns null and the value stays at 0. A negative value sets no limit. Requests refused for
    // their size above do not use it up.
    int& countdown = S().bitmapFailureCountdown;
    if (countdown == 0) {
        return nullptr;
    }
    if (countdown > 0) {
        --countdown;
    }
    GdiObject object;
    object.kind = GdiKind::Bitmap;
    // Running out of memory is reported as a null handle like the other failures. The object is
    // not in the table yet, so nothing has to be undone.
    try {
        object.bitmap.Resize(width, height, ToPixel(RGB(0, 0, 0)));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return static_cast<HBITMAP>(NewObject(S(), std::move(object)));
}

void SetBitmapFailureAfter(int successes)
{
    S().bitmapFailureCountdown = successes;
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    return static_cast<HBRUSH>(NewObject(S(), MakeBrushOrPen(GdiKind::Brush, color, false, false)));
}

// The width is ignored, and PS_NULL is the only style that matters: it makes a pen that draws no
// line.
HPEN CreatePen(int style, int, COLORREF color)
{
    return static_cast<HPEN>(
        NewObject(S(), MakeBrushOrPen(GdiKind::Pen, color, style == PS_NULL, false)));
}

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    GdiObject object;
    object.kind = GdiKind::Region;
    const RECT r = Normalized(left, top, right, bottom);
    // An empty rectangle gives a region without rectangles, which as a clip region stops all
    // drawing.
    if (!IsEmpty(r)) {
        object.rects.push_back(r);
    }
    return static_cast<HRGN>(NewObject(S(), std::move(object)));
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode)
{
    GdiObject* d = FindGdi(dest, GdiKind::Region);
    GdiObject* a = FindGdi(src1, GdiKind::Region);
    GdiObject* b = FindGdi(src2, GdiKind::Region);
    if (d == nullptr || a == nullptr || (mode != RGN_COPY && b == nullptr)) {
        return ERROR;
    }
    // Built apart from dest, because dest may also be one of the sources and must not change while
    // they are read.
    std::vector<RECT> result;
    switch (mode) {
        case RGN_COPY:
            result = a->rects;
            break;
        case RGN_OR:
            result = a->rects;
            // The lists are joined end to end without merging, so a region may hold overlapping
            // rectangles.
            result.insert(result.end(), b->rects.begin(), b->rects.end());
            break;
        case RGN_AND:
            for (const RECT& ra : a->rects) {
                for (const RECT& rb : b->rects) {
                    RECT part;
                    // Each pair that overlaps adds its common part: 0, 0, 10, 10 with 5, 5, 20, 20
                    // gives 5, 5, 10, 10.
                    if (IntersectRects(ra, rb, &part)) {
                        result.push_back(part);
                    }
                }
            }
            break;
        default:
            // Other modes leave dest as it was.
            return ERROR;
    }
    d->rects = std::move(result);
    if (d->rects.empty()) {
        return NULLREGION;
    }
    return d->rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

HGDIOBJ GetStockObject(int object)
{
    if (object < 0 || object >= static_cast<int>(std::size(S().stock))) {
        return nullptr;
    }
    return S().stock[object];
}

// The object's kind picks the slot, and the handle that was there is returned so the caller can
// put it back later. For brushes, pens and bitmaps, null means that nothing was selected.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object)
{
    DeviceContext* dc = FindDC(hdc);
    GdiObject* incoming = FindGdiAny(object);
    if (dc == nullptr || incoming == nullptr) {
        return nullptr;
    }
    switch (incoming->kind) {
        case GdiKind::Brush:
            return Swap(*dc, dc->brush, static_cast<HBRUSH>(object));
        case GdiKind::Pen:
            return Swap(*dc, dc->pen, static_cast<HPEN>(object));
        case GdiKind::Bitmap:
            // A bitmap lives in one memory DC at a time.
            if (dc->window != nullptr || (incoming->selectedIn > 0 && !incoming->stock)) {
                return nullptr;
            }
            return Swap(*dc, dc->bitmap, static_cast<HBITMAP>(object));
        // A region takes no slot and its selection count does not rise. Its rectangles are copied,
        // and the result is a region code in the form of a handle, so it must not be selected
        // back.
        case GdiKind::Region:
            return reinterpret_cast<HGDIOBJ>(
                static_cast<std::intptr_t>(SelectClipRgn(hdc, static_cast<HRGN>(object))));
    }
    return nullptr;
}

// The cast to HGDIOBJ picks the general overload, which does the work; without it this function
// would call itself.
HBRUSH SelectObject(HDC dc, HBRUSH brush)
{
    return static_cast<HBRUSH>(SelectObject(dc, static_cast<HGDIOBJ>(brush)));
}

HPEN SelectObject(HDC dc, HPEN pen)
{
    return static_cast<HPEN>(SelectObject(dc, static_cast<HGDIOBJ>(pen)));
}

HBITMAP SelectObject(HDC dc, HBITMAP bitmap)
{
    return static_cast<HBITMAP>(SelectObject(dc, static_cast<HGDIOBJ>(bitmap)));
}

BOOL DeleteObject(HGDIOBJ object)
{
    GdiObject* found = FindGdiAny(object);
    if (found == nullptr) {
        return FALSE;
    }
    if (found->stock) {
        return TRUE;
    }
    if (found->selectedIn > 0) {
        return FALSE;  // still selected into a DC
    }
    if (found->kind == GdiKind::Bitmap) {
        // Must come before the erase, while the handle still leads to the bitmap's pixels.
        StopShowingBitmap(static_cast<HBITMAP>(object));
    }
    S().gdi.erase(Key(object));
    return TRUE;
}

int SelectClipRgn(HDC hdc, HRGN region)
{
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr) {
        return ERROR;
    }
    // Null removes the clip, so the whole visible area can be drawn again. That is the opposite of
    // an empty region, which lets nothing through.
    if (region == nullptr) {
        dc->hasClipRegion = false;
        dc->clipRegion.clear();
        UpdateEffectiveClip(*dc);
        return SIMPLEREGION;
    }
    GdiObject* r = FindGdi(region, GdiKind::Region);
    if (r == nullptr) {
        return ERROR;
    }
    // The DC keeps its own copy; the region may be changed or deleted afterwards.
    dc->hasClipRegion = true;
    dc->clipRegion = r->rects;
    UpdateEffectiveClip(*dc);
    if (dc->clipRegion.empty()) {
        return NULLREGION;
    }
    return dc->clipRegion.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop)
{
    DrawContext c;
    if (!Prepare(hdc, &c)) {
        return FALSE;
    }
    COLORREF color;
    if (rop == BLACKNESS) {
        color = RGB(0, 0, 0);
    } else if (rop == WHITENESS) {
        color = RGB(255, 255, 255);
    } else if (rop == PATCOPY) {
        const GdiObject* brush = SelectedBrush(*c.dc);
        // A null brush counts as success, but it draws nothing and marks nothing dirty.
        if (brush == nullptr || brush->empty) {
            return TRUE;
        }
        color = brush->color;
    } else {
        return FALSE;
    }
    // Negative sizes extend to the left or upwards: x 10 with width -4 fills 6 to 10.
    const RECT r = Normalized(x, y, x + width, y + height);
    RasterFillRect(c.target->Buffer(), r, ToPixel(color), c.dc->effective);
    NoteDrawn(*c.dc, r);
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop)
{
    // PatBlt handles the operations that need no source and returns FALSE for those it does not
    // know.
    if (rop != SRCCOPY) {
        return PatBlt(dest, x, y, width, height, rop);
    }
    DrawContext to;
    DrawContext from;
    if (!Prepare(dest, &to) || !Prepare(src, &from)) {
        return FALSE;
    }
    if (width < 0 || height < 0) {
        return FALSE;
    }
    // A window painted from the bitmap it shows already holds those pixels where they go.
    if (to.target != from.target || x != srcX || y != srcY) {
        RasterCopy(to.target->Buffer(), x, y, width, height, from.target->Buffer(), srcX, srcY,
                   to.dc->effective);
    }
    // Noted even when the copy was skipped, because the window still has to be presented.
    NoteDrawn(*to.dc, RECT{x, y, x + width, y + height});
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count)
{
    DrawContext c;
    if (points == nullptr || count < 2 || !Prepare(hdc, &c)) {
        return FALSE;
    }
    const std::span<const POINT> outline(points, static_cast<std::size_t>(count));
    const GdiObject* brush = SelectedBrush(*c.dc);
    // Filled before the outline is drawn, so the pen's line stays on top.
    if (brush != nullptr && !brush->empty) {
        RasterFillPolygon(c.target->Buffer(), outline, ToPixel(brush->color), c.dc->effective);
    }
    const GdiObject* pen = SelectedPen(*c.dc);
    if (pen != nullptr && !pen->empty) {
        std::vector<POINT> closed(points, points + count);
        // The first point is repeated to draw the closing edge: a triangle becomes a line through
        // four points.
        closed.push_back(points[0]);
        RasterPolyline(c.target->Buffer(), closed, ToPixel(pen->color), c.dc->effective);
    }
    NoteDrawn(*c.dc, PointBounds(points, count));
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count)
{
    DrawContext c;
    if (points == nullptr || count < 2 || !Prepare(hdc, &c)) {
        return FALSE;
    }
    const GdiObject* pen = SelectedPen(*c.dc);
    if (pen != nullptr && !pen->empty) {
        RasterPolyline(c.target->Buffer(),
                       std::span<const POINT>(points, static_cast<std::size_t>(count)),
                       ToPixel(pen->color), c.dc->effective);
        // Unlike in Polygon, nothing is noted with a null pen, because the line is all there is to
        // draw.
        NoteDrawn(*c.dc, PointBounds(points, count));
    }
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    DrawContext c;
    if (!Prepare(hdc, &c)) {
        return FALSE;
    }
    const RECT r = Normalized(left, top, right, bottom);
    const GdiObject* brush = SelectedBrush(*c.dc);
    // As in Polygon, the fill goes first and the outline over it; a null brush or null pen leaves
    // its part out.
    if (brush != nullptr && !brush->empty) {
        RasterFillEllipse(c.target->Buffer(), r, ToPixel(brush->color), c.dc->effective);
    }
    const GdiObject* pen = SelectedPen(*c.dc);
    if (pen != nullptr && !pen->empty) {
        RasterEllipseOutline(c.target->Buffer(), r, ToPixel(pen->color), c.dc->effective);
    }
    NoteDrawn(*c.dc, r);
    return TRUE;
}

BOOL FillRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    DrawContext c;
    // The brush is used directly, without being selected, so the DC's own brush and the selection
    // counts stay as they are.
    const GdiObject* b = FindGdi(brush, GdiKind::Brush);
    if (rect == nullptr || b == nullptr || !Prepare(hdc, &c)) {
        return FALSE;
    }
    if (!b->empty) {
        RasterFillRect(c.target->Buffer(), *rect, ToPixel(b->color), c.dc->effective);
        NoteDrawn(*c.dc, *rect);
    }
    return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    DrawContext c;
    if (!Prepare(hdc, &c)) {
        return CLR_INVALID;
    }
    // The clip rectangles were cut to the pixel bounds when the list was built, so this test also
    // keeps the index in range: (5,2) at width 100 reads entry 205. A point that is clipped away
    // gives CLR_INVALID even though a pixel lies there.
    for (const RECT& r : c.dc->effective) {
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
            return ToColor(c.target->pixels[static_cast<std::size_t>(y) *
                                                static_cast<std::size_t>(c.target->width) +
                                            static_cast<std::size_t>(x)]);
        }
    }
    return CLR_INVALID;
}

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0) {
        return -1;
    }
    // Rounds half away from zero, as the classic call does.
    const long long product = static_cast<long long>(number) * numerator;
    // Half the denominator is added to the magnitude and the sign is put back afterwards, because
    // integer division cuts towards zero: 156 / 8 becomes (156 + 4) / 8 = 20, and -156 / 8 becomes
    // -20.
    const long long half = std::llabs(static_cast<long long>(denominator)) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    const long long magnitude =
        (std::llabs(product) + half) / std::llabs(static_cast<long long>(denominator));
    const long long result = negative ? -magnitude : magnitude;
    // A result that does not fit an int gives -1, as a zero denominator does, so callers cannot
    // tell either from a true -1.
    if (result > 0x7FFFFFFFLL || result < -0x7FFFFFFFLL - 1) {
        return -1;
    }
    return static_cast<int>(result);
}

PlatformCounts GetPlatformCounts()
{
    PlatformCounts counts{};
    for (const auto& [key, object] : S().gdi) {
        // Stock objects are left out because callers cannot free them; the rest is what has been
        // created and not yet deleted.
        if (!object.stock) {
            ++counts.gdiObjects;
        }
    }
    counts.deviceContexts = static_cast<int>(S().dcs.size());
    counts.windows = static_cast<int>(S().windows.size());
    counts.procInstances = S().procInstances;
    return counts;
}

// Reports the sizes of all buffers that hold pixels, from created bitmaps and from windows. The
// stock bitmap and windows whose buffer is empty are passed over.
std::vector<PixelBufferView> GetPixelBuffers()
{
    std::vector<PixelBufferView> buffers;
    for (const auto& [key, object] : S().gdi) {
        if (object.kind == GdiKind::Bitmap && !object.stock) {
            buffers.push_back(PixelBufferView{object.bitmap.width, object.bitmap.height});
        }
    }
    for (const auto& [key, window] : S().windows) {
        if (window.pixels.pixels.size() > 0) {
            buffers.push_back(PixelBufferView{window.pixels.width, window.pixels.height});
        }
    }
    return buffers;
}

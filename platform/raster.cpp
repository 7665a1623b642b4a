// Scan conversion behind GDI: rectangles, polygons, lines, ellipses and copies on a pixel
// buffer, cut span by span to the buffer and to a union of clip rectangles. Integer arithmetic
// only, so a picture is the same on every run and every machine.
#include "platform/raster.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using std::int32_t;
using std::int64_t;
using std::uint64_t;

// Products of two squared 32-bit lengths in the ellipse test need 128 bits.
using Wide = unsigned __int128;

// A half-open box in 64 bits: int32 corners and their differences never overflow it.
struct Box {
    int64_t left;
    int64_t top;
    int64_t right;
    int64_t bottom;
};

// A few items on the stack, spilling to the heap only for long lists, so the per-tick calls
// allocate nothing.
template <typename T, std::size_t N>
class SmallList {
public:
    explicit SmallList(std::size_t capacity)
    {
        if (capacity > N) {
            spill_.resize(capacity);
            data_ = spill_.data();
        }
    }
    SmallList(const SmallList&) = delete;
    SmallList& operator=(const SmallList&) = delete;

    void Clear() { size_ = 0; }
    void Push(const T& item) { data_[size_++] = item; }
    std::size_t Size() const { return size_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

private:
    std::array<T, N> fixed_;
    std::vector<T> spill_;
    T* data_ = fixed_.data();
    std::size_t size_ = 0;
};

Pixel* Row(const PixelBuffer& buffer, int64_t y)
{
    return buffer.pixels + static_cast<std::ptrdiff_t>(y) * buffer.stride;
}

// Fills pixels [left, right) of a row. Fixed-size block copies compile to wide stores, which a
// plain loop over a span of unknown length does not get at the usual optimisation level.
void FillPixels(Pixel* row, int32_t left, int32_t right, Pixel color)
{
    constexpr int32_t BlockPixels = 8;
    Pixel block[BlockPixels];
    std::fill(block, block + BlockPixels, color);
    Pixel* p = row + left;
    int32_t count = right - left;
    for (; count >= BlockPixels; count -= BlockPixels, p += BlockPixels) {
        std::memcpy(p, block, sizeof block);
    }
    std::fill(p, p + count, color);
}

// The clip rectangles that matter for one call: cut to the buffer and to the shape's bounds,
// empty ones dropped, sorted by left edge. Walking them in that order with a "covered up to"
// mark yields each row's pieces left to right without overlap, even where the caller's
// rectangles overlap (which matters for copies within one buffer).
class ClipList {
public:
    ClipList(const PixelBuffer& dest, ClipRects clip, const Box& area) : rects_(clip.size())
    {
        if (dest.pixels == nullptr || dest.width <= 0 || dest.height <= 0) {
            return;
        }
        const Box limit{std::max<int64_t>(area.left, 0), std::max<int64_t>(area.top, 0),
                        std::min<int64_t>(area.right, dest.width),
                        std::min<int64_t>(area.bottom, dest.height)};
        for (const RECT& r : clip) {
            const int64_t left = std::max<int64_t>(limit.left, r.left);
            const int64_t top = std::max<int64_t>(limit.top, r.top);
            const int64_t right = std::min<int64_t>(limit.right, r.right);
            const int64_t bottom = std::min<int64_t>(limit.bottom, r.bottom);
            if (left >= right || top >= bottom) {
                continue;
            }
            const RECT kept{static_cast<int32_t>(left), static_cast<int32_t>(top),
                            static_cast<int32_t>(right), static_cast<int32_t>(bottom)};
            if (rects_.Size() == 0) {
                bounds_ = kept;
            } else {
                bounds_.left = std::min(bounds_.left, kept.left);
                bounds_.top = std::min(bounds_.top, kept.top);
                bounds_.right = std::max(bounds_.right, kept.right);
                bounds_.bottom = std::max(bounds_.bottom, kept.bottom);
            }
            std::size_t i = rects_.Size();
            rects_.Push(kept);
            for (; i > 0 && rects_[i - 1].left > kept.left; --i) {
                rects_[i] = rects_[i - 1];
            }
            rects_[i] = kept;
        }
    }

    bool Empty() const { return rects_.Size() == 0; }
    std::size_t Count() const { return rects_.Size(); }
    // Bounding box of what may be drawn; meaningless when Empty().
    int32_t Left() const { return bounds_.left; }
    int32_t Top() const { return bounds_.top; }
    int32_t Right() const { return bounds_.right; }
    int32_t Bottom() const { return bounds_.bottom; }

    // Calls piece(left, right) for the disjoint parts of [x0, x1) on row y inside the clip.
    template <typename F>
    void ForEachPiece(int64_t y, int64_t x0, int64_t x1, F&& piece) const
    {
        int64_t covered = x0;
        for (const RECT& r : rects_) {
            if (r.left >= x1) {
                break;
            }
            if (y < r.top || y >= r.bottom) {
                continue;
            }
            const int64_t left = std::max<int64_t>(covered, r.left);
            const int64_t right = std::min<int64_t>(x1, r.right);
            if (left < right) {
                piece(static_cast<int32_t>(left), static_cast<int32_t>(right));
                covered = right;
            }
        }
    }

    bool Contains(int64_t x, int64_t y) const
    {
        for (const RECT& r : rects_) {
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
                return true;
            }
        }
        return false;
    }

private:
    SmallList<RECT, 8> rects_;
    RECT bounds_{0, 0, 0, 0};
};

// Where the edge from lo to hi (lo.y < hi.y) crosses row y (lo.y <= y < hi.y), rounded up:
// the first pixel at or right of the crossing. Pixels from one crossing's value up to the next
// one's are inside, which puts a left edge in and a right edge out.
int64_t CrossingCeil(const POINT& lo, const POINT& hi, int64_t y)
{
    const int64_t dx = static_cast<int64_t>(hi.x) - lo.x;
    const uint64_t dy = static_cast<uint64_t>(static_cast<int64_t>(hi.y) - lo.y);
    const uint64_t t = static_cast<uint64_t>(y - lo.y);
    // |dx| and t are below 2^32, so their product fits in 64 unsigned bits.
    const uint64_t run = static_cast<uint64_t>(dx < 0 ? -dx : dx) * t;
    const int64_t whole = static_cast<int64_t>(run / dy);
    if (dx >= 0) {
        return lo.x + whole + (run % dy != 0 ? 1 : 0);
    }
    return lo.x - whole;
}

// The steps of a one-pixel line: pixel i (0 <= i < major) lies i steps along the major axis
// and Offset(i) steps along the minor one, i * minor / major rounded to nearest with halves
// toward the start, as the classic incremental algorithm rounds them.
struct LineSteps {
    uint64_t major;  // > 0
    uint64_t minor;  // <= major

    uint64_t Offset(uint64_t i) const
    {
        // i and minor are below 2^32; split i * minor / major so that nothing overflows.
        const uint64_t p = i * minor;
        return p / major + (2 * (p % major) + major - 1) / (2 * major);
    }

    // The first i in [0, major] whose offset is at least k (major when there is none).
    uint64_t FirstReaching(int64_t k) const
    {
        if (k <= 0) {
            return 0;
        }
        if (static_cast<uint64_t>(k) > minor) {
            return major;
        }
        uint64_t below = 0;        // Offset(0) = 0 < k
        uint64_t reached = major;  // Offset(major) = minor >= k
        while (reached - below > 1) {
            const uint64_t mid = below + (reached - below) / 2;
            if (Offset(mid) >= static_cast<uint64_t>(k)) {
                reached = mid;
            } else {
                below = mid;
            }
        }
        return reached;
    }
};

// The steps i, as a half-open range, for which start + sign * i lies in [boxLo, boxHi).
std::pair<int64_t, int64_t> StepsInside(int64_t start, int64_t sign, int64_t boxLo, int64_t boxHi)
{
    if (sign > 0) {
        return {boxLo - start, boxHi - start};
    }
    return {start - boxHi + 1, start - boxLo + 1};
}

// One segment from a towards b, without b itself. Only the stretch that can land inside the
// clip's bounding box is walked, so far-off endpoints cost nothing.
void DrawSegment(const PixelBuffer& dest, const ClipList& clips, const POINT& a, const POINT& b,
                 Pixel color)
{
    const int64_t dx = static_cast<int64_t>(b.x) - a.x;
    const int64_t dy = static_cast<int64_t>(b.y) - a.y;
    if (dx == 0 && dy == 0) {
        return;
    }
    if (dy == 0) {
        const int64_t left = dx > 0 ? a.x : static_cast<int64_t>(b.x) + 1;
        const int64_t right = dx > 0 ? b.x : static_cast<int64_t>(a.x) + 1;
        clips.ForEachPiece(a.y, left, right,
                           [&](int32_t l, int32_t r) { FillPixels(Row(dest, a.y), l, r, color); });
        return;
    }
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const int64_t majorDelta = xMajor ? dx : dy;
    const int64_t minorDelta = xMajor ? dy : dx;
    const int64_t majorStart = xMajor ? a.x : a.y;
    const int64_t minorStart = xMajor ? a.y : a.x;
    const int64_t majorSign = majorDelta < 0 ? -1 : 1;
    const int64_t minorSign = minorDelta < 0 ? -1 : 1;
    const LineSteps steps{static_cast<uint64_t>(majorDelta * majorSign),
                          static_cast<uint64_t>(minorDelta * minorSign)};

    const auto [majorLo, majorHi] =
        StepsInside(majorStart, majorSign, xMajor ? clips.Left() : clips.Top(),
                    xMajor ? clips.Right() : clips.Bottom());
    const auto [minorLo, minorHi] =
        StepsInside(minorStart, minorSign, xMajor ? clips.Top() : clips.Left(),
                    xMajor ? clips.Bottom() : clips.Right());
    const int64_t first =
        std::max<int64_t>({majorLo, 0, static_cast<int64_t>(steps.FirstReaching(minorLo))});
    const int64_t last = std::min<int64_t>({majorHi, static_cast<int64_t>(steps.major),
                                            static_cast<int64_t>(steps.FirstReaching(minorHi))});
    if (first >= last) {
        return;
    }

    // Offset(i) = (2 i minor + major - 1) / (2 major); carry the quotient and remainder.
    const uint64_t p = static_cast<uint64_t>(first) * steps.minor;
    const uint64_t fraction = 2 * (p % steps.major) + steps.major - 1;
    uint64_t offset = p / steps.major + fraction / (2 * steps.major);
    uint64_t remainder = fraction % (2 * steps.major);
    for (int64_t i = first; i < last; ++i) {
        const int64_t u = majorStart + majorSign * i;
        const int64_t v = minorStart + minorSign * static_cast<int64_t>(offset);
        const int64_t x = xMajor ? u : v;
        const int64_t y = xMajor ? v : u;
        if (clips.Contains(x, y)) {
            Row(dest, y)[x] = color;
        }
        remainder += 2 * steps.minor;
        if (remainder >= 2 * steps.major) {
            remainder -= 2 * steps.major;
            ++offset;
        }
    }
}

Box Normalized(const RECT& r)
{
    return Box{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom)};
}

// The ellipse inscribed in a w x h box, measured in half pixels from its centre: the pixel
// whose centre lies X half pixels across and Y half pixels down from the centre of the box is
// inside when X² h² + Y² w² <= w² h². Being symmetric in X and Y, each row is one span,
// described by how many pixels it is inset from both sides of the box. Thin ellipses would
// lose their tips to that test, so the middle row or two always reach both sides and every row
// keeps at least its middle pixel or two: the ellipse touches each side of its box.
class EllipseRows {
public:
    explicit EllipseRows(const Box& box)
        : box_(box),
          width_(static_cast<uint64_t>(box.right - box.left)),
          height_(static_cast<uint64_t>(box.bottom - box.top)),
          widthSquared_(width_ * width_),
          heightSquared_(height_ * height_),
          maxInset_((width_ - 1) / 2)
    {
    }

    // The inset of row y (inside the box); `known` is a lower bound for it. Rows farther from
    // the middle are never wider, so a walk outward from the middle passes each row's inset on
    // to the next and usually needs a single test per row.
    uint64_t Inset(int64_t y, uint64_t known) const
    {
        const int64_t halfY = 2 * (y - box_.top) + 1 - static_cast<int64_t>(height_);
        const uint64_t absY = static_cast<uint64_t>(halfY < 0 ? -halfY : halfY);
        if (absY <= 1) {
            return 0;
        }
        const Wide limit = static_cast<Wide>(widthSquared_) * (heightSquared_ - absY * absY);
        if (known >= maxInset_ || Inside(known, limit)) {
            return std::min(known, maxInset_);
        }
        // Gallop outward for an inset whose end pixels are inside, then bisect back to the
        // first one.
        uint64_t outside = known;
        uint64_t inside = maxInset_;
        for (uint64_t step = 1; outside + step < maxInset_; step *= 2) {
            if (Inside(outside + step, limit)) {
                inside = outside + step;
                break;
            }
            outside += step;
        }
        while (inside - outside > 1) {
            const uint64_t mid = outside + (inside - outside) / 2;
            if (Inside(mid, limit)) {
                inside = mid;
            } else {
                outside = mid;
            }
        }
        return inside;
    }

    // The first row of the lower half; the rows above it mirror the rows from here down.
    int64_t MiddleRow() const { return box_.top + static_cast<int64_t>(height_ / 2); }
    bool HasRow(int64_t y) const { return y >= box_.top && y < box_.bottom; }
    int64_t SpanLeft(uint64_t inset) const { return box_.left + static_cast<int64_t>(inset); }
    int64_t SpanRight(uint64_t inset) const { return box_.right - static_cast<int64_t>(inset); }

private:
    bool Inside(uint64_t inset, Wide limit) const
    {
        const uint64_t halfX = width_ - 1 - 2 * inset;
        return static_cast<Wide>(halfX * halfX) * heightSquared_ <= limit;
    }

    Box box_;
    uint64_t width_;
    uint64_t height_;
    uint64_t widthSquared_;
    uint64_t heightSquared_;
    uint64_t maxInset_;  // leaves the middle pixel, or the middle two
};

}  // namespace

// A rect with its corners swapped is empty: the caller normalises where it must.
void RasterFillRect(const PixelBuffer& dest, const RECT& rect, Pixel color, ClipRects clip)
{
    const ClipList clips(dest, clip, Box{rect.left, rect.top, rect.right, rect.bottom});
    if (clips.Empty()) {
        return;
    }
    for (int32_t y = clips.Top(); y < clips.Bottom(); ++y) {
        Pixel* row = Row(dest, y);
        clips.ForEachPiece(y, clips.Left(), clips.Right(),
                           [&](int32_t l, int32_t r) { FillPixels(row, l, r, color); });
    }
}

void RasterFillPolygon(const PixelBuffer& dest, std::span<const POINT> points, Pixel color,
                       ClipRects clip)
{
    const std::size_t count = points.size();
    if (count < 3) {
        return;
    }
    Box bounds{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const POINT& p : points) {
        bounds.left = std::min<int64_t>(bounds.left, p.x);
        bounds.top = std::min<int64_t>(bounds.top, p.y);
        bounds.right = std::max<int64_t>(bounds.right, p.x);
        bounds.bottom = std::max<int64_t>(bounds.bottom, p.y);
    }
    // Right and bottom edges are out, so the pixels lie within the points' bounds as they are.
    const ClipList clips(dest, clip, bounds);
    if (clips.Empty()) {
        return;
    }
    SmallList<int64_t, 16> crossings(count);
    for (int32_t y = clips.Top(); y < clips.Bottom(); ++y) {
        crossings.Clear();
        for (std::size_t i = 0; i < count; ++i) {
            const POINT& a = points[i];
            const POINT& b = points[i + 1 < count ? i + 1 : 0];
            // An edge covers the rows from its upper end up to, not including, its lower end:
            // top edges in, bottom edges out, horizontal edges nowhere.
            if (a.y == b.y) {
                continue;
            }
            const POINT& lo = a.y < b.y ? a : b;
            const POINT& hi = a.y < b.y ? b : a;
            if (y >= lo.y && y < hi.y) {
                crossings.Push(CrossingCeil(lo, hi, y));
            }
        }
        // A closed outline crosses every row an even number of times; pairs bound the spans.
        std::sort(crossings.begin(), crossings.end());
        Pixel* row = Row(dest, y);
        for (std::size_t k = 0; k + 1 < crossings.Size(); k += 2) {
            clips.ForEachPiece(y, crossings[k], crossings[k + 1],
                               [&](int32_t l, int32_t r) { FillPixels(row, l, r, color); });
        }
    }
}

void RasterPolyline(const PixelBuffer& dest, std::span<const POINT> points, Pixel color,
                    ClipRects clip)
{
    if (points.size() < 2) {
        return;
    }
    Box bounds{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const POINT& p : points) {
        bounds.left = std::min<int64_t>(bounds.left, p.x);
        bounds.top = std::min<int64_t>(bounds.top, p.y);
        bounds.right = std::max<int64_t>(bounds.right, static_cast<int64_t>(p.x) + 1);
        bounds.bottom = std::max<int64_t>(bounds.bottom, static_cast<int64_t>(p.y) + 1);
    }
    const ClipList clips(dest, clip, bounds);
    if (clips.Empty()) {
        return;
    }
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        DrawSegment(dest, clips, points[i], points[i + 1], color);
    }
}

// Corners may come in either order; a box with no width or no height draws nothing.
void RasterFillEllipse(const PixelBuffer& dest, const RECT& bounds, Pixel color, ClipRects clip)
{
    const Box box = Normalized(bounds);
    if (box.left == box.right || box.top == box.bottom) {
        return;
    }
    const ClipList clips(dest, clip, box);
    if (clips.Empty()) {
        return;
    }
    const EllipseRows rows(box);
    const auto fillRow = [&](int64_t y, uint64_t inset) {
        Pixel* row = Row(dest, y);
        clips.ForEachPiece(y, rows.SpanLeft(inset), rows.SpanRight(inset),
                           [&](int32_t l, int32_t r) { FillPixels(row, l, r, color); });
    };
    // Walk outward from the middle in both directions so that each row starts from the inset
    // of the row before it.
    uint64_t inset = 0;
    for (int64_t y = std::max<int64_t>(rows.MiddleRow(), clips.Top()); y < clips.Bottom(); ++y) {
        inset = rows.Inset(y, inset);
        fillRow(y, inset);
    }
    inset = 0;
    for (int64_t y = std::min<int64_t>(rows.MiddleRow() - 1, clips.Bottom() - 1); y >= clips.Top();
         --y) {
        inset = rows.Inset(y, inset);
        fillRow(y, inset);
    }
}

// The outline is the filled ellipse's rim: its pixels that have a side neighbour outside it.
// That keeps the line one pixel thin and closed, and inside the same box.
void RasterEllipseOutline(const PixelBuffer& dest, const RECT& bounds, Pixel color, ClipRects clip)
{
    const Box box = Normalized(bounds);
    if (box.left == box.right || box.top == box.bottom) {
        return;
    }
    const ClipList clips(dest, clip, box);
    if (clips.Empty()) {
        return;
    }
    const EllipseRows rows(box);
    struct Span {
        int64_t left;
        int64_t right;
    };
    const auto span = [&](int64_t y) {
        const uint64_t inset = rows.Inset(y, 0);
        return Span{rows.SpanLeft(inset), rows.SpanRight(inset)};
    };
    for (int64_t y = clips.Top(); y < clips.Bottom(); ++y) {
        const Span here = span(y);
        Pixel* row = Row(dest, y);
        const auto fill = [&](int32_t l, int32_t r) { FillPixels(row, l, r, color); };
        // Inner pixels have both side neighbours in this row and lie in the rows above and
        // below; everything else in the row is rim. The top and bottom rows are all rim.
        if (!rows.HasRow(y - 1) || !rows.HasRow(y + 1)) {
            clips.ForEachPiece(y, here.left, here.right, fill);
            continue;
        }
        const Span above = span(y - 1);
        const Span below = span(y + 1);
        const int64_t innerLeft = std::max({here.left + 1, above.left, below.left});
        const int64_t innerRight = std::min({here.right - 1, above.right, below.right});
        if (innerLeft >= innerRight) {
            clips.ForEachPiece(y, here.left, here.right, fill);
        } else {
            clips.ForEachPiece(y, here.left, innerLeft, fill);
            clips.ForEachPiece(y, innerRight, here.right, fill);
        }
    }
}

void RasterCopy(const PixelBuffer& dest, int x, int y, int width, int height,
                const PixelBuffer& src, int srcX, int srcY, ClipRects clip)
{
    if (width <= 0 || height <= 0 || src.pixels == nullptr) {
        return;
    }
    // Destination pixels whose source lies outside src are left alone.
    const int64_t shiftX = static_cast<int64_t>(x) - srcX;
    const int64_t shiftY = static_cast<int64_t>(y) - srcY;
    const Box area{std::max<int64_t>(x, shiftX), std::max<int64_t>(y, shiftY),
                   std::min<int64_t>(static_cast<int64_t>(x) + width, src.width + shiftX),
                   std::min<int64_t>(static_cast<int64_t>(y) + height, src.height + shiftY)};
    const ClipList clips(dest, clip, area);
    if (clips.Empty()) {
        return;
    }
    // Within one buffer, rows and pieces are copied in the order that reads every source
    // pixel before it is overwritten; each piece itself is a memmove.
    const bool sameBuffer = dest.pixels == src.pixels;
    const bool bottomUp = sameBuffer && shiftY > 0;
    const bool rightToLeft = sameBuffer && shiftY == 0 && shiftX > 0;
    SmallList<std::pair<int32_t, int32_t>, 8> pieces(clips.Count());
    const auto copyRow = [&](int64_t row) {
        Pixel* to = Row(dest, row);
        const Pixel* from = Row(src, row - shiftY);
        const auto copy = [&](int32_t l, int32_t r) {
            std::memmove(to + l, from + (l - shiftX),
                         static_cast<std::size_t>(r - l) * sizeof(Pixel));
        };
        if (!rightToLeft) {
            clips.ForEachPiece(row, clips.Left(), clips.Right(), copy);
            return;
        }
        pieces.Clear();
        clips.ForEachPiece(row, clips.Left(), clips.Right(), [&](int32_t l, int32_t r) {
            pieces.Push({l, r});
        });
        for (std::size_t k = pieces.Size(); k > 0; --k) {
            copy(pieces[k - 1].first, pieces[k - 1].second);
        }
    };
    if (bottomUp) {
        for (int64_t row = clips.Bottom() - 1; row >= clips.Top(); --row) {
            copyRow(row);
        }
    } else {
        for (int64_t row = clips.Top(); row < clips.Bottom(); ++row) {
            copyRow(row);
        }
    }
}

// The core's process-wide state, its handles, reset and the backend it talks to.
#include "platform/core.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

const char* const IDC_ARROW = "#32512";
const char* const IDC_WAIT = "#32514";

namespace core {

State& S()
{
    static State state;
    if (state.stockBitmap == nullptr) {
        CreateStockObjects(state);
    }
    return state;
}

std::uintptr_t NewHandleValue()
{
    // Handles are never reused, so a stale one is always recognised as stale.
    return S().nextHandle++;
}

PixelStorage::PixelStorage(PixelStorage&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      sharedId_(std::exchange(other.sharedId_, -1))
{
}

PixelStorage& PixelStorage::operator=(PixelStorage&& other) noexcept
{
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        sharedId_ = std::exchange(other.sharedId_, -1);
    }
    return *this;
}

PixelStorage::~PixelStorage()
{
    Release();
}

void PixelStorage::Release()
{
    if (sharedId_ >= 0) {
        shmdt(data_);
    } else {
        std::free(data_);
    }
    data_ = nullptr;
    size_ = 0;
    sharedId_ = -1;
}

bool PixelStorage::Share()
{
    if (sharedId_ >= 0 || size_ == 0) {
        return sharedId_ >= 0;
    }
    const std::size_t bytes = size_ * sizeof(Pixel);
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) {
        return false;
    }
    void* memory = shmat(id, nullptr, 0);
    // Marked for removal at once: the memory goes when the last process lets go of it, even
    // after a crash; Linux still lets the display server attach it until then.
    shmctl(id, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1)) {
        return false;
    }
    // Its pages are small ones: made in one call instead of a fault for each, which takes a
    // third off moving a 4K frame.
    madvise(memory, bytes, MADV_POPULATE_WRITE);
    std::memcpy(memory, data_, bytes);
    std::free(data_);
    data_ = static_cast<Pixel*>(memory);
    sharedId_ = id;
    return true;
}

void PixelStorage::Assign(std::size_t count, Pixel fill)
{
    Release();
    if (count == 0) {
        return;
    }
    constexpr std::size_t HugePage = std::size_t{2} << 20;
    const std::size_t bytes = count * sizeof(Pixel);
    void* memory = nullptr;
    if (bytes >= HugePage) {
        const std::size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
        if (posix_memalign(&memory, HugePage, rounded) == 0) {
            madvise(memory, rounded, MADV_HUGEPAGE);
        }
    } else {
        memory = std::malloc(bytes);
    }
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    data_ = static_cast<Pixel*>(memory);
    size_ = count;
    std::fill_n(data_, count, fill);
}

void Bitmap::Resize(int w, int h, Pixel fill)
{
    width = std::max(w, 0);
    height = std::max(h, 0);
    pixels.Assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

bool IntersectRects(const RECT& a, const RECT& b, RECT* out)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom) {
        *out = RECT{0, 0, 0, 0};
        return false;
    }
    *out = r;
    return true;
}

bool IsEmpty(const RECT& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

RECT UnionRects(const RECT& a, const RECT& b)
{
    if (IsEmpty(a)) {
        return b;
    }
    if (IsEmpty(b)) {
        return a;
    }
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace core

using namespace core;

void SetBackend(Backend* backend)
{
    S().backend = backend;
}

Backend& CurrentBackend()
{
    if (S().backend == nullptr) {
        std::fprintf(stderr, "brisk: no platform backend installed\n");
        std::abort();
    }
    return *S().backend;
}

void ResetPlatform()
{
    State& s = S();
    Backend* backend = s.backend;
    const ResourceScript* resources = s.resources;
    s = State{};
    s.backend = backend;
    s.resources = resources;
    CreateStockObjects(s);
}

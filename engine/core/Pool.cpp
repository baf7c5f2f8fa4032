#include "engine/core/Pool.h"

#include <new>
#include <vector>

namespace engine::pool {

namespace {

constexpr std::size_t kLine = 64;
constexpr std::size_t kClasses = 16;  // slots up to 1 KB; larger ones come from the heap
constexpr std::size_t kChunk = 64 * 1024;
// Chunks start on a page, so that a slot's offset in its chunk is a multiple of the slot's size: a type
// aligned wider than a line has a size that is a multiple of its alignment, and so its slots are aligned.
constexpr std::size_t kChunkAlign = 4096;

// Under the address sanitizer every slot comes from the heap, so that a use after removal is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

struct Free {
    Free* next;
};

struct SizeClass {
    Free* free = nullptr;
    char* next = nullptr;  // the unused rest of the newest chunk
    char* end = nullptr;
};

struct Pools {
    SizeClass classes[kClasses];
};

// Never destroyed: objects may be removed while statics are torn down at exit.
Pools& pools() {
    static Pools* p = new Pools;
    return *p;
}

std::size_t classOf(std::size_t size) {
    return (size + kLine - 1) / kLine - 1;
}

// Whether the pool's slots for `size` meet `align` (see kChunkAlign).
bool slotsAligned(std::size_t size, std::size_t align) {
    return align <= kLine || (align <= kChunkAlign && size % align == 0);
}

}  // namespace

void* take(std::size_t size, std::size_t align) {
    const std::size_t k = classOf(size == 0 ? 1 : size);
    const std::size_t wide = align > kLine ? align : kLine;
    if (!kPooled || k >= kClasses || !slotsAligned(size, align))
        return ::operator new(size, std::align_val_t(wide));
    SizeClass& c = pools().classes[k];
    if (Free* f = c.free) {
        c.free = f->next;
        return f;
    }
    const std::size_t slot = (k + 1) * kLine;
    if (!c.next || c.next + slot > c.end) {
        // Chunks live as long as the process: their slots go back to the pool, never to the heap.
        c.next = static_cast<char*>(::operator new(kChunk, std::align_val_t(kChunkAlign)));
        c.end = c.next + kChunk;
    }
    void* p = c.next;
    c.next += slot;
    return p;
}

void give(void* p, std::size_t size, std::size_t align) noexcept {
    if (!p) return;
    const std::size_t k = classOf(size == 0 ? 1 : size);
    const std::size_t wide = align > kLine ? align : kLine;
    if (!kPooled || k >= kClasses || !slotsAligned(size, align)) {
        ::operator delete(p, std::align_val_t(wide));
        return;
    }
    SizeClass& c = pools().classes[k];
    Free* f = static_cast<Free*>(p);
    f->next = c.free;
    c.free = f;
}

}  // namespace engine::pool

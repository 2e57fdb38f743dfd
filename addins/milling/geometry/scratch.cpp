// The per-thread cache of large blocks behind ScratchVector (see scratch.h).
#include "addins/milling/geometry/scratch.h"

#include <array>
#include <bit>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define NUVEX_POISON(block, bytes) ASAN_POISON_MEMORY_REGION(block, bytes)
#define NUVEX_UNPOISON(block, bytes) ASAN_UNPOISON_MEMORY_REGION(block, bytes)
#else
#define NUVEX_POISON(block, bytes) ((void)(block), (void)(bytes))
#define NUVEX_UNPOISON(block, bytes) ((void)(block), (void)(bytes))
#endif

namespace {

constexpr int kLeastClass = std::countr_zero(kScratchLeast);
constexpr int kClasses = 64 - kLeastClass;

// The blocks a thread keeps, by size class: class c holds blocks of
// kScratchLeast << c bytes, the most recently freed last.
struct KeptBlocks {
    std::array<std::vector<void*>, kClasses> free;
    size_t bytes = 0;

    void ReleaseAll() noexcept
    {
        for (int c = 0; c < kClasses; ++c) {
            for (void* block : free[static_cast<size_t>(c)])
                ::operator delete(block, kScratchLeast << c);
            free[static_cast<size_t>(c)].clear();
        }
        bytes = 0;
    }
};

// The calling thread's blocks; null before its first large block and once
// the thread is ending (a list freed by a later destructor then goes back
// to the system at once).
thread_local KeptBlocks* t_kept = nullptr;

struct KeptBlocksOwner {
    KeptBlocks blocks;
    KeptBlocksOwner() { t_kept = &blocks; }
    ~KeptBlocksOwner()
    {
        t_kept = nullptr;
        blocks.ReleaseAll();
    }
};

// The calling thread's blocks, made on first use.
KeptBlocks* Kept()
{
    thread_local KeptBlocksOwner owner;
    return t_kept;
}

int ClassOf(size_t bytes) { return std::bit_width((bytes - 1) >> kLeastClass); }

} // namespace

void* ScratchAllocate(size_t bytes)
{
    if (bytes < kScratchLeast)
        return ::operator new(bytes);
    const int c = ClassOf(bytes);
    if (c >= kClasses)
        throw std::bad_alloc();
    if (KeptBlocks* kept = Kept(); kept && !kept->free[static_cast<size_t>(c)].empty()) {
        void* block = kept->free[static_cast<size_t>(c)].back();
        kept->free[static_cast<size_t>(c)].pop_back();
        kept->bytes -= kScratchLeast << c;
        return block;
    }
    return ::operator new(kScratchLeast << c);
}

void ScratchFree(void* block, size_t bytes) noexcept
{
    if (!block)
        return;
    if (bytes < kScratchLeast) {
        ::operator delete(block);
        return;
    }
    const int c = ClassOf(bytes);
    const size_t size = kScratchLeast << c;
    KeptBlocks* kept = Kept();
    if (kept && kept->bytes + size <= kScratchKeptMost) {
        try {
            kept->free[static_cast<size_t>(c)].push_back(block);
            kept->bytes += size;
            return;
        } catch (...) {
            // No room to note it: it goes back to the system.
        }
    }
    ::operator delete(block, size);
}

size_t ScratchKeptBytes() noexcept { return t_kept ? t_kept->bytes : 0; }

void ScratchRelease() noexcept
{
    if (t_kept)
        t_kept->ReleaseAll();
}

namespace {

// Segment blocks: two size classes, of 64 and kSegmentBlockMost bytes (a
// line and an arc). Each kept block holds the next one's address in its
// first bytes.
constexpr size_t kSegmentClassBytes[2] = {64, kSegmentBlockMost};

struct SegmentBlocks {
    void* head[2] = {nullptr, nullptr};
    size_t count[2] = {0, 0};
    // 0: nothing kept yet; 1: kept, released when the thread ends; 2: the
    // thread is ending, blocks go back to the heap at once.
    int state = 0;
};

// Trivially destructible, so that no guard is asked at each use; the owner
// below releases the blocks when the thread ends.
constinit thread_local SegmentBlocks t_segments;

void ReleaseSegmentBlocks() noexcept
{
    for (int c = 0; c < 2; ++c) {
        while (void* block = t_segments.head[c]) {
            NUVEX_UNPOISON(block, kSegmentClassBytes[c]);
            t_segments.head[c] = *static_cast<void**>(block);
            ::operator delete(block, kSegmentClassBytes[c]);
        }
        t_segments.count[c] = 0;
    }
}

struct SegmentBlocksOwner {
    ~SegmentBlocksOwner()
    {
        t_segments.state = 2;
        ReleaseSegmentBlocks();
    }
};

int SegmentClassOf(size_t bytes) { return bytes <= kSegmentClassBytes[0] ? 0 : bytes <= kSegmentBlockMost ? 1 : -1; }

} // namespace

void* SegmentBlockAllocate(size_t bytes)
{
    const int c = SegmentClassOf(bytes);
    if (c < 0)
        return ::operator new(bytes);
    if (void* block = t_segments.head[c]) {
        NUVEX_UNPOISON(block, kSegmentClassBytes[c]);
        t_segments.head[c] = *static_cast<void**>(block);
        --t_segments.count[c];
        return block;
    }
    return ::operator new(kSegmentClassBytes[c]);
}

void SegmentBlockFree(void* block, size_t bytes) noexcept
{
    if (!block)
        return;
    const int c = SegmentClassOf(bytes);
    if (c < 0) {
        ::operator delete(block, bytes);
        return;
    }
    if (t_segments.state == 0) {
        thread_local SegmentBlocksOwner owner;
        (void)owner;
        t_segments.state = 1;
    }
    if (t_segments.state != 1 || t_segments.count[c] >= kSegmentBlocksKept) {
        ::operator delete(block, kSegmentClassBytes[c]);
        return;
    }
    *static_cast<void**>(block) = t_segments.head[c];
    t_segments.head[c] = block;
    ++t_segments.count[c];
    NUVEX_POISON(block, kSegmentClassBytes[c]);
}

// Working memory of the offset that is kept for the next one: a cache of
// large blocks per thread and the allocator that draws on it.
//
// An offset of a long chain fills lists of tens of megabytes (candidates,
// their crossings, boxes, the distance tree) and frees them when it ends.
// The C library hands memory that large back to the system when it is
// freed, so that every offset touched its lists as fresh pages, which the
// system must map and clear first: on a chain of 100 000 segments some
// 10 000 pages a call, a fifth of its time. Pockets and the stages of one
// offset run many offsets in a row, so the blocks are kept instead: a list
// that ScratchVector holds takes a kept block of its size class when there
// is one, and gives it back when it is freed. What is kept is bounded
// (kScratchKeptMost a thread); blocks beyond that go back to the system.
// Lists of a few kilobytes (the boxes and trees of a chain of a thousand
// segments) are kept too: the C library serves such a block after the many
// small segments an offset frees by first sorting all of those into its
// free lists, and hands the space back when it is freed, which cost a small
// offset more than its lists themselves. Lists below kScratchLeast bytes
// come from the heap as usual.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

// Blocks smaller than this come from the heap unchanged.
inline constexpr size_t kScratchLeast = size_t{1} << 12;
// The most bytes of blocks a thread keeps while none of its lists use them.
inline constexpr size_t kScratchKeptMost = size_t{256} << 20;

// A block of at least `bytes` (rounded up to its size class, a power of
// two, for blocks of kScratchLeast and more); throws std::bad_alloc as new
// does.
void* ScratchAllocate(size_t bytes);
// Gives back a block that ScratchAllocate(bytes) returned.
void ScratchFree(void* block, size_t bytes) noexcept;
// The bytes of blocks the calling thread keeps now.
size_t ScratchKeptBytes() noexcept;
// Gives every block the calling thread keeps back to the system.
void ScratchRelease() noexcept;

// The blocks of segments (every offset makes and drops them by the
// thousand, more than the C library keeps at hand for one size, so that
// most went through its slower paths): blocks of up to kSegmentBlockMost
// bytes come from, and go back to, a list per size class kept by the
// calling thread, of at most kSegmentBlocksKept blocks each; larger ones,
// and blocks beyond that, from and to the heap. A block may be freed by
// another thread than the one that made it. With the address sanitizer a
// kept block is poisoned until it is handed out again.
//
// The lists stay short: a block handed out again is one freed a moment ago,
// still in the processor's cache (4 096 blocks of the larger class are half
// a megabyte). Lists of 32 768 blocks each handed out blocks long gone
// from the cache and scattered over megabytes, so that the segments made
// one after another lay far apart: a gear's offset at 100 000 segments
// took a fifth longer than with no lists at all.
inline constexpr size_t kSegmentBlockMost = 128;
inline constexpr size_t kSegmentBlocksKept = size_t{1} << 12;
void* SegmentBlockAllocate(size_t bytes);
void SegmentBlockFree(void* block, size_t bytes) noexcept;

template <typename T>
class ScratchAllocator {
public:
    using value_type = T;

    ScratchAllocator() noexcept = default;
    template <typename U>
    ScratchAllocator(const ScratchAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t n)
    {
        if (n > static_cast<size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(ScratchAllocate(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { ScratchFree(p, n * sizeof(T)); }

    template <typename U>
    bool operator==(const ScratchAllocator<U>&) const noexcept
    {
        return true;
    }
};

// A list of the offset's working memory.
template <typename T>
using ScratchVector = std::vector<T, ScratchAllocator<T>>;

#pragma once

// Big documents live in buffers of tens of megabytes that are filled right after they are allocated. Fresh
// memory costs a page fault per 4 KiB on its first touch, which on some systems costs more than reading and
// converting the text itself; asking for huge pages makes that one fault per 2 MiB. The advice changes
// nothing else and is ignored where it is not supported.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <utility>

inline void adviseLargeBuffer(const void* data, std::size_t bytes)
{
    constexpr std::uintptr_t huge = std::uintptr_t{2} << 20;
    if (bytes < 2 * huge)
        return;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + huge - 1) & ~(huge - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(huge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// An allocator for the index segments: a full segment (2 MiB of records) is placed on a huge-page boundary
// so that it can be backed by one huge page; smaller blocks come from the ordinary allocator. Growing a
// container leaves the new elements uninitialised (every record is written whole before it is read), so
// that no page is touched before it is used.
template <class T>
struct LargeBufferAllocator
{
    using value_type = T;
    static constexpr std::size_t kHuge = std::size_t{2} << 20;

    LargeBufferAllocator() = default;
    template <class U>
    LargeBufferAllocator(const LargeBufferAllocator<U>&) noexcept
    {}

    T* allocate(std::size_t count)
    {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < kHuge)
            return std::allocator<T>().allocate(count);
        const std::size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
        void* block = std::aligned_alloc(kHuge, rounded);
        if (!block)
            throw std::bad_alloc();
        madvise(block, rounded, MADV_HUGEPAGE);
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t count) noexcept
    {
        if (count * sizeof(T) < kHuge)
            std::allocator<T>().deallocate(block, count);
        else
            std::free(block);
    }
    template <class U, class... Arguments>
    void construct(U* place, Arguments&&... arguments)
    {
        if constexpr (sizeof...(Arguments) == 0)
            ::new (static_cast<void*>(place)) U;
        else
            ::new (static_cast<void*>(place)) U(std::forward<Arguments>(arguments)...);
    }
    template <class U>
    bool operator==(const LargeBufferAllocator<U>&) const noexcept
    {
        return true;
    }
};

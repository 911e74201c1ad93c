#pragma once

// Big documents live in buffers of tens of megabytes that are filled right after they are allocated. Fresh
// memory costs a page fault per 4 KiB on its first touch, which on some systems costs more than reading and
// converting the text itself; asking for huge pages makes that one fault per 2 MiB. The advice changes
// nothing else and is ignored where it is not supported.

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>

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

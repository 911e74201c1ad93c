// The character entity table that DecodeEntities looks names up in.
#pragma once

#include <array>

struct EntityEntry
{
    const char* name; // folded to lower case
    char16_t character;
};

inline constexpr int kEntityBuckets = 130;

// Entries grouped by bucket; bucket b holds kEntityEntries[kEntityBucketStart[b] .. kEntityBucketStart[b + 1]).
extern const EntityEntry kEntityEntries[];
extern const std::array<unsigned short, kEntityBuckets + 1> kEntityBucketStart;

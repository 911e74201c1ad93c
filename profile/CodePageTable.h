// The encoding name table that CodePageOfEncoding looks names up in.
#pragma once

#include <array>

struct CodePageEntry
{
    const char* name; // lower case
    int codePage;
};

inline constexpr int kCodePageBuckets = 155;

// Entries grouped by bucket; bucket b holds kCodePageEntries[kCodePageBucketStart[b] .. kCodePageBucketStart[b + 1]).
extern const CodePageEntry kCodePageEntries[];
extern const std::array<unsigned short, kCodePageBuckets + 1> kCodePageBucketStart;

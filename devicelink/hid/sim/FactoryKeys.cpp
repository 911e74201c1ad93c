/*
 * Builds the key table for both layers by encoding each key's factory code into that key's own
 * slot, one payload per key. A key whose table entry is kNoCode gets an empty-slot encoding. Any
 * other key gets a definition built from a configuration array that ends in its single code.
 */
#include "FactoryKeys.h"

#include <iterator>

namespace {

// The single code each key sends, keys 1..81 per layer; kNoCode: the slot holds no definition.
constexpr int kLayerCount = 2;
constexpr std::uint8_t kNoCode = 0;
constexpr std::uint8_t kFactoryCodes[kLayerCount][kKeysPerLayer] = {
    {
        1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,  23, 24, 25, 26, 27,
        84, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 83, 42, 43, 44, 45, 46, 47,  48, 49, 50, 51, 52,
        53, 54, 86, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 87, 82, 67, 68, 69, 70, 156, 74, 0,  88, 89, 90,
    },
    {
        135, 0,   0, 0,   0,   0,   0,   0,   0, 0,   112, 0,   0,   139, 148, 149, 150, 172, 159, 0, 0,
        0,   0,   0, 114, 113, 164, 166, 162, 0, 0,   0,   0,   0,   0,   0,   81,  0,   78,  0,   0, 137,
        167, 163, 0, 0,   0,   165, 0,   0,   0, 0,   120, 0,   0,   136, 168, 0,   0,   0,   118, 0, 0,
        0,   154, 0, 0,   117, 118, 145, 85,  0, 153, 0,   146, 156, 161, 0,   143, 144, 142,
    },
};

} // namespace

std::array<std::vector<std::uint8_t>, kSlotCount> factoryKeyTable()
{
    std::array<std::vector<std::uint8_t>, kSlotCount> table;
    for (int layerIndex = 0; layerIndex < kLayerCount; ++layerIndex) {
        for (int key = 1; key <= kKeysPerLayer; ++key) {
            std::vector<std::uint8_t>& stored = table[slotIndex(layerIndex, key)];
            // Each payload is reset to kPayloadSize zero bytes before encoding, so any bytes the
            // encoder leaves untouched read as zero.
            stored.assign(kPayloadSize, 0);
            int code = kFactoryCodes[layerIndex][key - 1];
            if (code == kNoCode) {
                // The empty-slot encoder is passed the one-based layer, layerIndex + 1, while the
                // table row and keyDefineFromConfiguration take the zero-based index.
                encodeEmptySlot(stored.data(), layerIndex + 1, key);
                continue;
            }
            // A normal definition of one code always fits its single payload.
            const int array[] = {0, 1, code};
            // Starts at the full payload size and is passed to encode by reference.
            int length = kPayloadSize;
            keyDefineFromConfiguration(layerIndex, key, array, std::size(array))
                ->encode(stored.data(), kPayloadSize, length);
        }
    }
    return table;
}

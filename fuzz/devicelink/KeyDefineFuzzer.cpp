// Feeds arbitrary keyboard replies, configuration arrays and firmware lines to the protocol code. A decoded
// definition must survive encode and decode unchanged.
#include "Firmware.h"
#include "KeyDefine.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

std::vector<int> configurationOf(const CKeyDefine& record)
{
    std::vector<int> array(record.configurationSize());
    record.toConfiguration(array.data());
    return array;
}

// Arrays from the program may hold values wider than their wire fields (codes go out as their low byte), so
// only definitions decoded from the wire must come back exactly.
void roundTrip(const CKeyDefine& record, bool exact)
{
    const std::vector<int> original = configurationOf(record);
    if (original[0] == 1 && original[2] == 0)
        return; // a continuous record without codes goes out without its delay, by design
    int length = 0;
    record.encode(nullptr, 64, length);
    if (length == 0)
        return; // a macro without steps sends nothing
    std::vector<std::uint8_t> bytes(length, 0);
    if (!record.encode(bytes.data(), 64, length))
        std::abort();
    auto again = decodeKeyDefinition(bytes.data(), length / 64);
    if (!again || (exact && configurationOf(*again) != original))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0];
    ++data;
    --size;
    if (mode % 3 == 0) {
        // Replies from the keyboard, in whole payloads.
        std::vector<std::uint8_t> payloads((size / 64 + 1) * 64, 0);
        std::memcpy(payloads.data(), data, size);
        const int count = static_cast<int>(payloads.size() / 64);
        if (payloadsOfDefinition(payloads.data()) <= count) {
            if (auto record = decodeKeyDefinition(payloads.data(), payloadsOfDefinition(payloads.data())))
                roundTrip(*record, true);
        }
    } else if (mode % 3 == 1) {
        // Configuration arrays from the program.
        std::vector<int> array(size / 4 + 1, 0);
        std::memcpy(array.data(), data, size / 4 * 4);
        if (auto record = keyDefineFromConfiguration(0, 1, array.data(), static_cast<int>(array.size())))
            roundTrip(*record, false);
    } else {
        std::uint8_t payload[64];
        encodeFirmwareLine(std::string_view(reinterpret_cast<const char*>(data), size), payload);
    }
    return 0;
}

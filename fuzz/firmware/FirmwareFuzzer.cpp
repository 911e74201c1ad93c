// Checks arbitrary text as a firmware file. A file the check accepts must go out as records the transfer takes,
// carry a data byte and give each address one value; a contradiction it names must be one.
#include "Firmware.h"
#include "IntelHex.h"
#include "KeyDefine.h"

#include <HexDigit.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Each address's values, read from the records sent, in the plainest way; small files only.
struct Image
{
    std::map<std::uint64_t, std::vector<std::pair<int, int>>> values; // address -> (value, record number)
};

Image imageOf(std::string_view sent)
{
    Image image;
    std::uint64_t base = 0;
    int record = 0;
    for (std::size_t at = 0; at < sent.size();) {
        const std::size_t end = sent.find("\r\n", at);
        const std::string_view line = sent.substr(at, end - at);
        at = end + 2;
        ++record;
        auto byte = [&](std::size_t i) { return hexDigitValue(line[1 + 2 * i]) * 16 + hexDigitValue(line[2 + 2 * i]); };
        const int count = byte(0);
        const std::uint64_t offset = static_cast<std::uint64_t>(byte(1) * 256 + byte(2));
        const int type = byte(3);
        if (type == 0) {
            for (int i = 0; i < count; ++i)
                image.values[base + offset + static_cast<std::uint64_t>(i)].push_back({byte(4 + i), record});
        } else if (type == 2 || type == 4) {
            base = static_cast<std::uint64_t>(byte(4) * 256 + byte(5)) << (type == 2 ? 4 : 16);
        }
    }
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const HexCheck check = checkIntelHex(text);
    if (!check.ok()) {
        if (!firmwareTextForDownload(text).empty() || hexProblemText(check, "en-US").empty())
            std::abort();
        return 0;
    }
    const std::string sent = firmwareTextForDownload(text);
    // Every record once, CR LF ended, each a line the transfer takes; checking them again changes nothing.
    int records = 0;
    std::uint8_t payload[kPayloadSize];
    for (std::size_t at = 0; at < sent.size(); ++records) {
        const std::size_t end = sent.find("\r\n", at);
        if (end == std::string::npos || end == at ||
            !encodeFirmwareLine(std::string_view(sent).substr(at, end - at), payload))
            std::abort();
        at = end + 2;
    }
    const HexCheck again = checkIntelHex(sent);
    if (records != check.records || !again.ok() || again.records != records)
        std::abort();
    if (size > 65536)
        return 0;
    const Image image = imageOf(sent);
    if (image.values.empty())
        std::abort();
    for (const auto& [address, values] : image.values) {
        for (const auto& [value, record] : values) {
            if (value != values.front().first)
                std::abort();
        }
    }
    return 0;
}

#include "hid/sim/TraceReplay.h"

#include "HexDigit.h"

#include <algorithm>
#include <cstring>

void CTraceReplay::parse(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = std::min(text.find('\n', at), text.size());
        addLine(text.substr(at, end - at));
        at = end + 1;
    }
    queueReplies();
}

void CTraceReplay::written(const std::uint8_t* payload)
{
    std::size_t match = position;
    while (match < entries.size() &&
           !(entries[match].written && std::memcmp(entries[match].payload.data(), payload, kPayloadSize) == 0))
        ++match;
    if (match < entries.size()) {
        pending.clear();
        position = match + 1;
    } else if (position < entries.size() && entries[position].written) {
        ++position;
    }
    queueReplies();
}

bool CTraceReplay::nextReply(std::uint8_t* payload)
{
    if (pending.empty())
        return false;
    std::memcpy(payload, pending.front().data(), kPayloadSize);
    pending.pop_front();
    return true;
}

void CTraceReplay::addLine(std::string_view line)
{
    if (line.size() < 2 + 2 * kPayloadSize || (line[0] != 'W' && line[0] != 'R') || line[1] != ' ')
        return;
    Payload payload{};
    for (int i = 0; i < kPayloadSize; ++i) {
        int high = hexDigitValue(line[2 + 2 * i]);
        int low = hexDigitValue(line[3 + 2 * i]);
        if (high < 0 || low < 0)
            return;
        payload[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    entries.push_back({line[0] == 'W', payload});
}

void CTraceReplay::queueReplies()
{
    while (position < entries.size() && !entries[position].written)
        pending.push_back(entries[position++].payload);
}

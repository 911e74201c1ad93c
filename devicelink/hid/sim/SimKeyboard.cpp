#include "SimKeyboard.h"

#include "HexDigit.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace {

constexpr char kStateHeader[] = "orvo-sim-state 1";
constexpr char kVersionText[] = "ORVO-SIM 1.00";

const char kHexDigits[] = "0123456789abcdef";

void appendHex(std::string& out, const std::uint8_t* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        out += kHexDigits[bytes[i] >> 4];
        out += kHexDigits[bytes[i] & 0x0F];
    }
}

bool parseHex(const std::string& text, std::vector<std::uint8_t>& out)
{
    if (text.size() % 2)
        return false;
    out.resize(text.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        int high = hexDigitValue(text[2 * i]);
        int low = hexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        out[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

} // namespace

SimKeyboard::SimKeyboard() = default;

void SimKeyboard::forget()
{
    int dropped = droppedSlot;
    *this = SimKeyboard{};
    droppedSlot = dropped;
}

bool SimKeyboard::receive(const std::uint8_t* payload)
{
    switch (payload[1]) {
    case CMD_KEY_WRITE_BEGIN:
        for (auto& slot : pendingKeys)
            slot.clear();
        assemblingSlot = -1;
        assemblingLeft = 0;
        return false;
    case CMD_KEY_DEFINITION:
        receiveKeyDefinition(payload);
        return false;
    case CMD_KEY_END:
        keys.swap(pendingKeys);
        for (auto& slot : pendingKeys)
            slot.clear();
        assemblingSlot = -1;
        assemblingLeft = 0;
        return true;
    case CMD_KEY_READ:
        replies.clear(); // a new request restarts the answer
        answerKeyRead();
        return false;
    case CMD_VERSION: {
        replies.clear();
        Payload reply{};
        reply[1] = CMD_VERSION;
        std::memcpy(reply.data() + 2, kVersionText, sizeof kVersionText - 1);
        replies.push_back(reply);
        return false;
    }
    case CMD_LIGHT_WRITE_BEGIN:
        pendingLight.fill(0);
        pendingLightOffset = 0;
        return false;
    case CMD_LIGHT_DATA: {
        // Never store past the light area, whatever the piece claims.
        int n = std::min({static_cast<int>(payload[2]), kLightPieceSize, kLightAreaSize - pendingLightOffset});
        std::memcpy(pendingLight.data() + pendingLightOffset, payload + 3, n);
        pendingLightOffset += n;
        return false;
    }
    case CMD_LIGHT_END:
        light = pendingLight;
        pendingLight.fill(0);
        pendingLightOffset = 0;
        return true;
    case CMD_LIGHT_READ:
        replies.clear();
        answerLightRead();
        return false;
    case CMD_FIRMWARE_LINE:
        return receiveFirmwareLine(payload);
    default:
        return false;
    }
}

void SimKeyboard::receiveKeyDefinition(const std::uint8_t* payload)
{
    int slot = slotIndex(payload[2] - 1, payload[3]);
    if (slot < 0)
        return;
    std::vector<std::uint8_t>& stored = pendingKeys[slot];
    if (slot == assemblingSlot && assemblingLeft > 0) {
        stored.insert(stored.end(), payload, payload + kPayloadSize);
        --assemblingLeft;
        return;
    }
    int payloads = payloadsOfDefinition(payload);
    stored.reserve(static_cast<std::size_t>(payloads) * kPayloadSize);
    stored.assign(payload, payload + kPayloadSize);
    assemblingSlot = slot;
    assemblingLeft = payloads - 1;
}

bool SimKeyboard::receiveFirmwareLine(const std::uint8_t* payload)
{
    if (firmware.complete)
        firmware = SimFirmwareImage{}; // a new download after a finished one
    // Bytes 2..63 hold the decoded record: count, address (2), type, data, checksum.
    const std::uint8_t* record = payload + 2;
    const int room = kPayloadSize - 2;
    int count = record[0];
    int type = record[3];
    bool good = 5 + count <= room && type <= 5;
    if (good) {
        unsigned sum = 0;
        for (int i = 0; i < 5 + count; ++i)
            sum += record[i];
        good = (sum & 0xFF) == 0;
    }
    if (good && (type == 2 || type == 4) && count != 2)
        good = false;
    if (!good) {
        ++firmware.badLines;
        return false;
    }
    ++firmware.goodLines;
    std::uint32_t offset = record[1] * 256u + record[2];
    switch (type) {
    case 0:
        for (int i = 0; i < count; ++i)
            firmware.bytes[firmware.upperAddress + offset + i] = record[4 + i];
        return false;
    case 1:
        firmware.complete = true;
        return true;
    case 2:
        firmware.upperAddress = (record[4] * 256u + record[5]) << 4;
        return false;
    case 4:
        firmware.upperAddress = (record[4] * 256u + record[5]) << 16;
        return false;
    default: // start addresses: nothing to store
        return false;
    }
}

void SimKeyboard::answerKeyRead()
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (slot == droppedSlot)
            continue;
        const std::vector<std::uint8_t>& stored = keys[slot];
        for (std::size_t at = 0; at + kPayloadSize <= stored.size(); at += kPayloadSize) {
            Payload reply;
            std::memcpy(reply.data(), stored.data() + at, kPayloadSize);
            replies.push_back(reply);
        }
    }
    Payload end;
    end.fill(CMD_KEY_END);
    replies.push_back(end);
}

void SimKeyboard::answerLightRead()
{
    for (int offset = 0; offset < kLightAreaSize; offset += kLightPieceSize) {
        int n = std::min(kLightPieceSize, kLightAreaSize - offset);
        Payload reply{};
        reply[1] = CMD_LIGHT_DATA;
        reply[2] = static_cast<std::uint8_t>(n);
        std::memcpy(reply.data() + 3, light.data() + offset, n);
        replies.push_back(reply);
    }
    Payload end{};
    end[1] = CMD_LIGHT_END;
    replies.push_back(end);
}

bool SimKeyboard::nextReply(std::uint8_t* payload)
{
    if (replies.empty())
        return false;
    std::memcpy(payload, replies.front().data(), kPayloadSize);
    replies.pop_front();
    return true;
}

std::string SimKeyboard::serialize() const
{
    std::string out = kStateHeader;
    out += '\n';
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (keys[slot].empty())
            continue;
        out += "key " + std::to_string(slot) + ' ';
        appendHex(out, keys[slot].data(), keys[slot].size());
        out += '\n';
    }
    out += "light ";
    appendHex(out, light.data(), light.size());
    out += '\n';
    out += "firmware " + std::to_string(firmware.goodLines) + ' ' + std::to_string(firmware.badLines) + ' ' +
           (firmware.complete ? "1" : "0") + ' ' + std::to_string(firmware.upperAddress) + '\n';
    // Runs of consecutive addresses, one line each.
    auto it = firmware.bytes.begin();
    while (it != firmware.bytes.end()) {
        std::uint32_t start = it->first;
        std::vector<std::uint8_t> run;
        std::uint32_t next = start;
        while (it != firmware.bytes.end() && it->first == next) {
            run.push_back(it->second);
            ++it;
            ++next;
        }
        out += "image " + std::to_string(start) + ' ';
        appendHex(out, run.data(), run.size());
        out += '\n';
    }
    return out;
}

bool SimKeyboard::deserialize(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kStateHeader)
        return false;
    std::array<std::vector<std::uint8_t>, kSlotCount> newKeys;
    std::array<std::uint8_t, kLightAreaSize> newLight{};
    SimFirmwareImage newFirmware;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        std::vector<std::uint8_t> bytes;
        if (kind == "key") {
            int slot = -1;
            std::string hex;
            fields >> slot >> hex;
            if (slot < 0 || slot >= kSlotCount || !parseHex(hex, bytes) || bytes.size() % kPayloadSize)
                return false;
            newKeys[slot] = std::move(bytes);
        } else if (kind == "light") {
            std::string hex;
            fields >> hex;
            if (!parseHex(hex, bytes) || bytes.size() != newLight.size())
                return false;
            std::copy(bytes.begin(), bytes.end(), newLight.begin());
        } else if (kind == "firmware") {
            int complete = 0;
            fields >> newFirmware.goodLines >> newFirmware.badLines >> complete >> newFirmware.upperAddress;
            if (!fields)
                return false;
            newFirmware.complete = complete != 0;
        } else if (kind == "image") {
            std::uint32_t start = 0;
            std::string hex;
            fields >> start >> hex;
            if (!fields || !parseHex(hex, bytes))
                return false;
            for (std::size_t i = 0; i < bytes.size(); ++i)
                newFirmware.bytes[start + static_cast<std::uint32_t>(i)] = bytes[i];
        } else if (!kind.empty()) {
            return false;
        }
    }
    keys = std::move(newKeys);
    light = newLight;
    firmware = std::move(newFirmware);
    return true;
}

#include "SimKeyboard.h"

#include "FactoryKeys.h"
#include "HexDigit.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <sstream>

namespace {

constexpr char kStateHeader[] = "orvo-sim-state 1";
constexpr char kImageHeader[] = "orvo-sim-image 1\n"; // then per run: start, length (4 bytes each, LSB first), bytes
constexpr char kVersionText[] = "ORVO-SIM 1.00";
constexpr std::size_t kDigestDigits = 16;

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

void appendWord(std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

std::uint32_t wordAt(const std::string& in, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(in[at + i]);
    return value;
}

using Runs = std::map<std::uint32_t, std::vector<std::uint8_t>>;

// Stores bytes that do not cross the end of the address space.
void storeWithin(Runs& runs, std::uint32_t address, const std::uint8_t* data, std::size_t count)
{
    auto run = runs.upper_bound(address);
    if (run != runs.begin() && std::prev(run)->first + std::uint64_t{std::prev(run)->second.size()} >= address)
        --run;
    else
        run = runs.emplace_hint(run, address, std::vector<std::uint8_t>{});
    std::vector<std::uint8_t>& bytes = run->second;
    std::size_t at = address - run->first;
    if (bytes.size() < at + count)
        bytes.resize(at + count);
    std::memcpy(bytes.data() + at, data, count);
    // Runs that the new bytes reach or touch join this one; where they overlap, the new bytes win.
    std::uint64_t end = run->first + std::uint64_t{bytes.size()};
    for (auto next = std::next(run); next != runs.end() && next->first <= end; next = runs.erase(next)) {
        std::uint64_t nextEnd = next->first + std::uint64_t{next->second.size()};
        if (nextEnd > end) {
            bytes.insert(bytes.end(), next->second.end() - static_cast<std::ptrdiff_t>(nextEnd - end),
                         next->second.end());
            end = nextEnd;
        }
    }
}

} // namespace

void SimFirmwareImage::store(std::uint32_t address, const std::uint8_t* data, std::size_t count)
{
    if (count == 0)
        return;
    sideDigest.clear();
    std::size_t first = static_cast<std::size_t>(std::min<std::uint64_t>(count, (std::uint64_t{1} << 32) - address));
    storeWithin(runs, address, data, first);
    if (first < count)
        storeWithin(runs, 0, data + first, count - first);
}

SimKeyboard::SimKeyboard() = default;

void SimKeyboard::forget()
{
    int dropped = droppedSlot;
    *this = SimKeyboard{};
    droppedSlot = dropped;
}

void SimKeyboard::resetToFactory()
{
    forget();
    keys = factoryKeyTable();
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
        firmware.store(firmware.upperAddress + offset, record + 4, static_cast<std::size_t>(count));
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
    if (!firmware.sideDigest.empty())
        out += "image-file " + std::to_string(firmware.sideSize) + ' ' + firmware.sideDigest + '\n';
    return out;
}

std::string SimKeyboard::firmwareBlob() const
{
    std::string out = kImageHeader;
    for (const auto& [start, bytes] : firmware.runs) {
        appendWord(out, start);
        appendWord(out, static_cast<std::uint32_t>(bytes.size()));
        out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    return out;
}

// 64-bit FNV-1a: enough to tell the side file of one image from another's, or from a damaged one.
std::string SimKeyboard::digestOf(const std::string& bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (char c : bytes)
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 0x100000001b3u;
    std::string out(kDigestDigits, '0');
    for (std::size_t i = kDigestDigits; i-- > 0; hash >>= 4)
        out[i] = kHexDigits[hash & 0x0F];
    return out;
}

bool SimKeyboard::loadFirmwareBlob(const std::string& blob)
{
    Runs runs;
    bool good = blob.size() == firmware.sideSize && digestOf(blob) == firmware.sideDigest &&
                blob.compare(0, sizeof kImageHeader - 1, kImageHeader) == 0;
    for (std::size_t at = sizeof kImageHeader - 1; good && at < blob.size();) {
        good = blob.size() - at >= 8;
        if (!good)
            break;
        std::uint32_t start = wordAt(blob, at);
        std::uint32_t length = wordAt(blob, at + 4);
        at += 8;
        good = length > 0 && blob.size() - at >= length && start + std::uint64_t{length} <= std::uint64_t{1} << 32;
        if (good) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(blob.data() + at);
            storeWithin(runs, start, bytes, length);
            at += length;
        }
    }
    firmware.runsLoaded = true;
    if (!good) {
        firmware.runs.clear();
        firmware.sideDigest.clear();
        firmware.sideSize = 0;
        return false;
    }
    firmware.runs = std::move(runs);
    return true;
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
        } else if (kind == "image") { // the image inside the text, as older versions saved it
            std::uint32_t start = 0;
            std::string hex;
            fields >> start >> hex;
            if (!fields || !parseHex(hex, bytes))
                return false;
            newFirmware.store(start, bytes.data(), bytes.size());
        } else if (kind == "image-file") {
            std::string& digest = newFirmware.sideDigest;
            fields >> newFirmware.sideSize >> digest;
            if (!fields || digest.size() != kDigestDigits ||
                !std::all_of(digest.begin(), digest.end(), [](char c) { return hexDigitValue(c) >= 0; }))
                return false;
            newFirmware.runsLoaded = false;
        } else if (!kind.empty()) {
            return false;
        }
    }
    if (!newFirmware.runsLoaded && !newFirmware.runs.empty())
        return false; // an image both inside the text and apart
    keys = std::move(newKeys);
    light = newLight;
    firmware = std::move(newFirmware);
    return true;
}

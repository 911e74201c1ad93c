/*
 * Converts key definitions between three forms: the record classes, the int configuration arrays
 * exchanged with callers, and 64-byte payloads for the keyboard. keyDefineFromConfiguration and
 * toConfiguration move between arrays and records. encode and decode move between records and
 * payloads; putHeader gives every payload the same five-byte start, and a macro spreads its body
 * over as many payloads as it needs. payloadsOfDefinition tells a reader how many payloads to
 * collect before calling decodeKeyDefinition. encodeEmptySlot and commandPayload build the fixed
 * payloads used around a transfer.
 */
#include "KeyDefine.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Bytes 0..4 shared by every definition payload: 0x00, CMD_KEY_DEFINITION, the wire layer (1 or
// 2), the key and the type, each truncated to a byte.
void putHeader(std::uint8_t* payload, const CKeyDefine& record)
{
    payload[0] = 0x00;
    payload[1] = CMD_KEY_DEFINITION;
    payload[2] = static_cast<std::uint8_t>(record.layer);
    payload[3] = static_cast<std::uint8_t>(record.key);
    payload[4] = static_cast<std::uint8_t>(record.type);
}

// Big-endian 16 bits, high byte first: 1000 becomes 0x03 0xE8, and any bits above 16 are dropped.
void putWord(std::uint8_t* at, int value)
{
    at[0] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    at[1] = static_cast<std::uint8_t>(value & 0xFF);
}

// Reads back what putWord writes: 0x03 0xE8 gives 1000.
int word(const std::uint8_t* at)
{
    return at[0] * 256 + at[1];
}

// Whole payloads needed for a macro body of L bytes; an empty body needs none.
int macroPayloads(int bodyLength)
{
    // Ceiling division by 53: a 53-byte body needs 1 payload and a 54-byte body needs 2.
    return (bodyLength + kMacroPieceSize - 1) / kMacroPieceSize;
}

template <class T>
std::unique_ptr<T> makeRecord(auto... arguments)
{
    // Allocation uses nothrow new, so running out of memory yields a null record instead of an
    // exception; callers test the result.
    return std::unique_ptr<T>(new (std::nothrow) T(arguments...));
}

} // namespace

int slotIndex(int layerIndex, int key)
{
    // First-layer keys occupy 0..80 and Fn-layer keys 81..161; layer index 1 with key 1 gives 81.
    if (layerIndex < 0 || layerIndex > 1 || key < 1 || key > kKeysPerLayer)
        return -1;
    return layerIndex * kKeysPerLayer + key - 1;
}

// ---- normal --------------------------------------------------------------------------------------------------

bool CNormalKeyDefine::encode(std::uint8_t* buffer, int reportSize, int& length, int* headerLength) const
{
    // headerLength is set before the buffer test, so a sizing call also reports it.
    if (headerLength)
        *headerLength = 6;
    // Sizing call: a normal record always fits in one payload.
    if (!buffer) {
        length = reportSize;
        return false;
    }
    // At most reportSize - 6 codes fit, which is 58 for a 64-byte payload; bytes after the codes
    // keep the caller's zeros.
    if (length < reportSize || static_cast<int>(codes.size()) > reportSize - 6)
        return false;
    putHeader(buffer, *this);
    buffer[5] = static_cast<std::uint8_t>(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i)
        buffer[6 + i] = static_cast<std::uint8_t>(codes[i]);
    return true;
}

bool CNormalKeyDefine::decode(const std::uint8_t* bytes, int reportSize, int length)
{
    // Byte 5 is the code count, and 6 + count must stay inside the payload, so a count of 59 is
    // refused.
    if (length < reportSize || 6 + bytes[5] > reportSize)
        return false;
    int n = bytes[5];
    codes.assign(bytes + 6, bytes + 6 + n);
    return true;
}

int CNormalKeyDefine::configurationSize() const
{
    // One kind marker, one count, then one int per code.
    return 2 + static_cast<int>(codes.size());
}

void CNormalKeyDefine::toConfiguration(int* array) const
{
    array[0] = 0;
    array[1] = static_cast<int>(codes.size());
    std::copy(codes.begin(), codes.end(), array + 2);
}

// ---- continuous ----------------------------------------------------------------------------------------------

bool CContinousKeyDefine::encode(std::uint8_t* buffer, int reportSize, int& length, int* headerLength) const
{
    if (headerLength)
        *headerLength = 8;
    if (!buffer) {
        length = reportSize;
        return false;
    }
    // At most reportSize - 8 codes fit, which is 56 for a 64-byte payload.
    if (length < reportSize || static_cast<int>(codes.size()) > reportSize - 8)
        return false;
    putHeader(buffer, *this);
    if (codes.empty())
        return true; // the keyboard reads bytes 5 to 7 as zero then, whatever the delay
    // The delay goes in bytes 5..6, high byte first, and the code count in byte 7.
    putWord(buffer + 5, delay);
    buffer[7] = static_cast<std::uint8_t>(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i)
        buffer[8 + i] = static_cast<std::uint8_t>(codes[i]);
    return true;
}

bool CContinousKeyDefine::decode(const std::uint8_t* bytes, int reportSize, int length)
{
    // The delay is read from bytes 5..6 whatever the count, so an all-zero payload gives an empty
    // record with delay 0.
    if (length < reportSize || 8 + bytes[7] > reportSize)
        return false;
    int n = bytes[7];
    delay = word(bytes + 5);
    codes.assign(bytes + 8, bytes + 8 + n);
    return true;
}

int CContinousKeyDefine::configurationSize() const
{
    // One kind marker, the delay, the count, then the codes.
    return 3 + static_cast<int>(codes.size());
}

void CContinousKeyDefine::toConfiguration(int* array) const
{
    array[0] = 1;
    array[1] = delay;
    array[2] = static_cast<int>(codes.size());
    std::copy(codes.begin(), codes.end(), array + 3);
}

// ---- macro ---------------------------------------------------------------------------------------------------

int CMacroKeyDefine::bodyLength() const
{
    int n = static_cast<int>(steps.size());
    if (n == 0)
        return 0;
    // With delays, every step but the last adds a marker and two delay bytes, so n + 3(n - 1)
    // bytes: 3 steps take 9.
    return stepDelayFlag ? 4 * n - 3 : n;
}

bool CMacroKeyDefine::encode(std::uint8_t* buffer, int reportSize, int& length, int* headerLength) const
{
    if (headerLength)
        *headerLength = kMacroHeaderSize;
    int body = bodyLength();
    // Body bytes per payload, 53 for 64-byte payloads. needed rounds up to whole payloads, so a
    // 54-byte body needs 128 bytes and an empty body needs 0, leaving nothing to write.
    int piece = reportSize - kMacroHeaderSize;
    int needed = (body + piece - 1) / piece * reportSize;
    if (!buffer) {
        length = needed;
        return false;
    }
    // kMacroMaxBody is checked only once a buffer is given; the sizing call reports any size.
    if (length < needed || body > kMacroMaxBody)
        return false;
    int n = static_cast<int>(steps.size());
    int at = 0; // position in the body
    auto putBodyByte = [&](int value) {
        // Body position at goes into payload at / piece, after that payload's 11-byte header:
        // position 53 lands at byte 11 of the second payload.
        buffer[(at / piece) * reportSize + kMacroHeaderSize + at % piece] = static_cast<std::uint8_t>(value);
        ++at;
    };
    for (int i = 0; i < n; ++i) {
        putBodyByte(steps[i]);
        if (stepDelayFlag && i < n - 1) {
            // A step with no stored delay is sent with delay 0.
            int delay = i < static_cast<int>(stepDelays.size()) ? stepDelays[i] : 0;
            putBodyByte(kMacroDelayMarker);
            putBodyByte(delay >> 8);
            putBodyByte(delay);
        }
    }
    // Every payload repeats the same header, including the total body length, so a reader can
    // learn the payload count from the first one alone.
    for (int offset = 0; offset < needed; offset += reportSize) {
        std::uint8_t* payload = buffer + offset;
        putHeader(payload, *this);
        payload[5] = static_cast<std::uint8_t>(cycles);
        payload[6] = static_cast<std::uint8_t>(stepDelayFlag);
        putWord(payload + 7, interval);
        putWord(payload + 9, body);
    }
    return true;
}

bool CMacroKeyDefine::decode(const std::uint8_t* bytes, int reportSize, int length)
{
    // piece must match the writer's value, 53 for 64-byte payloads.
    int piece = reportSize - kMacroHeaderSize;
    if (length < reportSize)
        return false;
    cycles = bytes[5];
    stepDelayFlag = bytes[6];
    interval = word(bytes + 7);
    int body = word(bytes + 9);
    // At least one payload is required even for an empty body, because the header lives in it.
    int payloads = std::max(1, (body + piece - 1) / piece);
    if (length < payloads * reportSize)
        return false;
    auto bodyByte = [&](int i) { return bytes[(i / piece) * reportSize + kMacroHeaderSize + i % piece]; };
    steps.clear();
    stepDelays.clear();
    // An empty body is a macro without steps, also with step delays (where (L - 1) / 4 + 1 would claim one).
    int n = body == 0 ? 0 : (stepDelayFlag ? (body - 1) / 4 + 1 : body);
    steps.reserve(n);
    for (int i = 0; i < n; ++i) {
        if (stepDelayFlag) {
            // Step i sits at body byte 4i, its delay marker at 4i + 1 (skipped without a check)
            // and its delay at 4i + 2..4i + 3; a 9-byte body gives steps at 0, 4 and 8.
            steps.push_back(bodyByte(4 * i));
            if (i < n - 1)
                stepDelays.push_back(bodyByte(4 * i + 2) * 256 + bodyByte(4 * i + 3));
        } else {
            steps.push_back(bodyByte(i));
        }
    }
    return true;
}

int CMacroKeyDefine::configurationSize() const
{
    // Six head ints plus the steps and delays; 3 steps with delays give 6 + 5 = 11.
    return 6 + static_cast<int>(macroConfigurationElements(static_cast<long long>(steps.size()), stepDelayFlag));
}

void CMacroKeyDefine::toConfiguration(int* array) const
{
    int n = static_cast<int>(steps.size());
    array[0] = 2;
    // Types 2..4 carry the play mode 0..2.
    array[1] = type - 2;
    array[2] = cycles;
    array[3] = stepDelayFlag;
    array[4] = interval;
    array[5] = n;
    for (int i = 0; i < n; ++i) {
        if (stepDelayFlag) {
            // With delays, steps and delays alternate: step i goes at 6 + 2i and the delay after
            // it at 7 + 2i, so 3 steps fill elements 6..10.
            array[6 + 2 * i] = steps[i];
            if (i < n - 1)
                array[7 + 2 * i] = i < static_cast<int>(stepDelays.size()) ? stepDelays[i] : 0;
        } else {
            array[6 + i] = steps[i];
        }
    }
}

// ---- configuration array and replies ------------------------------------------------------------------------

std::unique_ptr<CKeyDefine> keyDefineFromConfiguration(int layerIndex, int key, const int* array, int count)
{
    // count < 2 is refused because every kind reads at least elements 0 and 1.
    if (slotIndex(layerIndex, key) < 0 || !array || count < 2)
        return nullptr;
    // Arrays use layer index 0 or 1, while records carry the wire layer 1 or 2.
    int layer = layerIndex + 1;
    switch (array[0]) {
    case 0: {
        int n = array[1];
        if (n < 0 || n > kNormalMaxCodes || count < 2 + n)
            return nullptr;
        auto record = makeRecord<CNormalKeyDefine>(key, layer);
        if (record)
            record->codes.assign(array + 2, array + 2 + n);
        return record;
    }
    case 1: {
        if (count < 3)
            return nullptr;
        int n = array[2];
        if (n < 0 || n > kContinuousMaxCodes || count < 3 + n)
            return nullptr;
        auto record = makeRecord<CContinousKeyDefine>(key, layer);
        if (record) {
            record->delay = array[1];
            record->codes.assign(array + 3, array + 3 + n);
        }
        return record;
    }
    case 2: {
        if (count < 6)
            return nullptr;
        int playMode = array[1];
        int flag = array[3];
        int n = array[5];
        if (playMode < 0 || playMode > 2 || n < 0)
            return nullptr;
        // The body length is computed in long long so that 4n - 3 cannot overflow int for a huge n
        // before the 65535 limit is checked.
        long long body = n == 0 ? 0 : (flag ? 4LL * n - 3 : n);
        if (body > kMacroMaxBody || count - 6 < macroConfigurationElements(n, flag))
            return nullptr;
        // Play mode 0..2 becomes type 2..4.
        auto record = makeRecord<CMacroKeyDefine>(key, layer, 2 + playMode);
        if (!record)
            return nullptr;
        record->cycles = array[2];
        record->stepDelayFlag = flag;
        record->interval = array[4];
        record->steps.resize(n);
        // n - 1 delays, one between each pair of steps; a macro without steps gets none.
        if (flag && n > 0)
            record->stepDelays.resize(n - 1);
        for (int i = 0; i < n; ++i) {
            if (flag) {
                record->steps[i] = array[6 + 2 * i];
                if (i < n - 1)
                    record->stepDelays[i] = array[7 + 2 * i];
            } else {
                record->steps[i] = array[6 + i];
            }
        }
        return record;
    }
    default:
        return nullptr;
    }
}

int payloadsOfDefinition(const std::uint8_t* firstPayload)
{
    // Only macro types 2..4 can span several payloads, so any other type byte counts as one
    // payload.
    int type = firstPayload[4];
    if (type < 2 || type > 4)
        return 1;
    // The body length is read from bytes 9..10: 106 bytes give 2 payloads, and an empty body still
    // gives 1.
    return std::max(1, macroPayloads(word(firstPayload + 9)));
}

std::unique_ptr<CKeyDefine> decodeKeyDefinition(const std::uint8_t* payloads, int count)
{
    if (!payloads || count < 1)
        return nullptr;
    int layer = payloads[2];
    int key = payloads[3];
    int type = payloads[4];
    // Wire layer 1 or 2 becomes index 0 or 1.
    if (slotIndex(layer - 1, key) < 0)
        return nullptr;
    std::unique_ptr<CKeyDefine> record;
    if (type == 0)
        record = makeRecord<CNormalKeyDefine>(key, layer);
    else if (type == 1)
        record = makeRecord<CContinousKeyDefine>(key, layer);
    else if (type <= 4)
        record = makeRecord<CMacroKeyDefine>(key, layer, type);
    // A type above 4 leaves record null and is refused here. So is a failed allocation, or a
    // decode whose counts run past the count payloads.
    if (!record || !record->decode(payloads, kPayloadSize, count * kPayloadSize))
        return nullptr;
    return record;
}

void encodeEmptySlot(std::uint8_t* payload, int layer, int key)
{
    // Type byte 4 and count byte 5 stay zero, which reads as a normal key without codes.
    std::memset(payload, 0, kPayloadSize);
    payload[1] = CMD_KEY_DEFINITION;
    payload[2] = static_cast<std::uint8_t>(layer);
    payload[3] = static_cast<std::uint8_t>(key);
}

void commandPayload(std::uint8_t* payload, std::uint8_t command)
{
    std::memset(payload, 0, kPayloadSize);
    payload[1] = command;
}

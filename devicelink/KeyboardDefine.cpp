/*
 * Implements CLumo's side of the key table and the light area: slots holds one optional record per
 * layer and key, and lightArea caches the 243 light bytes. The set and get methods touch only this
 * state. The write and read methods move it over transport; each starts with beginExchange and a
 * begin payload, then the data payloads, then an end marker. Replies pass the reply-fit predicates
 * before they are used, and progress reaches window as WM_DEVICE_PROGRESS.
 */
#include "KeyboardDefine.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// A reply of the key table: its end, or a definition of a slot in the table, of a known type.
bool keyTableReplyFits(const std::uint8_t* payload)
{
    // The end is recognised by byte 0 and a definition by byte 1; because of the slot and type
    // checks, any definition that passes yields a valid slot index.
    return payload[0] == CMD_KEY_END ||
           (payload[1] == CMD_KEY_DEFINITION && slotIndex(payload[2] - 1, payload[3]) >= 0 && payload[4] <= 4);
}

// A further payload of a macro's definition.
bool definitionContinues(const std::uint8_t* payload)
{
    // Only byte 1 is checked; the layer, key and type of later payloads are not compared with the
    // first payload's.
    return payload[1] == CMD_KEY_DEFINITION;
}

// A piece of the light area, or its end.
bool lightReplyFits(const std::uint8_t* payload)
{
    // A data piece may claim at most 61 bytes, which is what bytes 3..63 hold.
    return payload[1] == CMD_LIGHT_END || (payload[1] == CMD_LIGHT_DATA && payload[2] <= kLightPieceSize);
}

} // namespace

bool CLumo::prepare()
{
    // Empties every key slot; the light cache is left as it is.
    for (auto& record : slots)
        record.reset();
    return true;
}

bool CLumo::setKeyConfiguration(int layer, int key, const int* array, int count)
{
    int index = slotIndex(layer, key);
    if (index < 0)
        return false;
    std::unique_ptr<CKeyDefine> record = keyDefineFromConfiguration(layer, key, array, count);
    // A refused array leaves the slot's previous record in place.
    if (!record)
        return false;
    slots[index] = std::move(record);
    return true;
}

bool CLumo::getKeyConfiguration(int layer, int key, int* array, int count) const
{
    int index = slotIndex(layer, key);
    if (index < 0 || !array)
        return false;
    const CKeyDefine* record = slots[index].get();
    // An empty slot answers as a normal key without codes, which needs two ints.
    int needed = record ? record->configurationSize() : 2;
    // When count is too small, the call returns false and leaves array untouched.
    if (count < needed)
        return false;
    if (record) {
        record->toConfiguration(array);
    } else {
        array[0] = 0;
        array[1] = 0;
    }
    return true;
}

bool CLumo::writeKeyConfigurationToDev(HWND window)
{
    std::uint8_t payload[kPayloadSize];
    commandPayload(payload, CMD_KEY_WRITE_BEGIN);
    if (!transport->beginExchange() || !sendPayload(*transport, payload))
        return false;
    // All 162 slots are sent in order: first-layer keys 1..81, then the Fn layer.
    for (int index = 0; index < kSlotCount; ++index) {
        int layer = index / kKeysPerLayer + 1;
        int key = index % kKeysPerLayer + 1;
        if (const CKeyDefine* record = slots[index].get()) {
            int length = 0;
            record->encode(nullptr, kPayloadSize, length);
            // The buffer is zero-filled, as encode expects. A macro without steps needs 0 bytes,
            // gets a 1-byte buffer so the allocation is never empty, and sends nothing.
            std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[std::max(length, 1)]());
            if (!bytes || (length > 0 && !record->encode(bytes.get(), kPayloadSize, length)))
                return false;
            for (int offset = 0; offset < length; offset += kPayloadSize) {
                if (!sendPayload(*transport, bytes.get() + offset))
                    return false;
            }
        } else {
            encodeEmptySlot(payload, layer, key);
            if (!sendPayload(*transport, payload))
                return false;
        }
        // Progress is the slot index, 0..161.
        postMessage(window, WM_DEVICE_PROGRESS, static_cast<WPARAM>(index), 0);
    }
    // End payload: 0x00 followed by 63 bytes of CMD_KEY_END. An earlier failure returns false,
    // with the preceding payloads already sent.
    payload[0] = 0x00;
    std::memset(payload + 1, CMD_KEY_END, kPayloadSize - 1);
    return sendPayload(*transport, payload);
}

bool CLumo::readKeyDefinationFromDev(HWND window)
{
    std::uint8_t payload[kPayloadSize];
    commandPayload(payload, CMD_KEY_READ);
    if (!transport->beginExchange() || !sendPayload(*transport, payload))
        return false;
    // Slots the keyboard never reports keep what they held before.
    std::vector<std::uint8_t> record;
    for (;;) {
        if (!receiveReply(*transport, payload, keyTableReplyFits))
            return false;
        if (payload[0] == CMD_KEY_END)
            return true;
        int index = slotIndex(payload[2] - 1, payload[3]);
        // A macro spans several payloads that follow straight away; take them all before judging the record.
        int count = payloadsOfDefinition(payload);
        record.resize(static_cast<std::size_t>(count) * kPayloadSize);
        std::memcpy(record.data(), payload, kPayloadSize);
        for (int i = 1; i < count; ++i) {
            if (!receiveReply(*transport, record.data() + i * kPayloadSize, definitionContinues)) {
                // When a macro's later payloads fail, its slot is emptied rather than left with
                // its old record.
                if (index >= 0)
                    slots[index].reset();
                return false;
            }
        }
        std::unique_ptr<CKeyDefine> decoded = decodeKeyDefinition(record.data(), count);
        if (!decoded)
            continue; // a record we cannot read: leave the table alone
        slots[index] = std::move(decoded);
        postMessage(window, WM_DEVICE_PROGRESS, static_cast<WPARAM>(index), 0);
    }
}

bool CLumo::setKeyboardLightArea(const int* values)
{
    // lightArea takes the new low bytes before anything is sent, so it holds them even when
    // sending fails.
    for (int i = 0; i < kLightAreaSize; ++i)
        lightArea[i] = static_cast<std::uint8_t>(values[i] & 0xFF);
    std::uint8_t payload[kPayloadSize];
    commandPayload(payload, CMD_LIGHT_WRITE_BEGIN);
    if (!transport->beginExchange() || !sendPayload(*transport, payload))
        return false;
    for (int offset = 0; offset < kLightAreaSize;) {
        // The 243 bytes go out as pieces of 61, 61, 61 and 60.
        int n = std::min(kLightPieceSize, kLightAreaSize - offset);
        commandPayload(payload, CMD_LIGHT_DATA);
        payload[2] = static_cast<std::uint8_t>(n);
        std::memcpy(payload + 3, lightArea.data() + offset, n);
        if (!sendPayload(*transport, payload))
            return false;
        offset += n;
    }
    // The end payload is 64 bytes of CMD_LIGHT_END, byte 0 included.
    std::memset(payload, CMD_LIGHT_END, kPayloadSize);
    return sendPayload(*transport, payload);
}

bool CLumo::getKeyboardLightArea(int* values) const
{
    // Reads the cache, not the keyboard; values needs room for 243 ints.
    for (int i = 0; i < kLightAreaSize; ++i)
        values[i] = lightArea[i];
    return true;
}

bool CLumo::readKeyLightFromDev()
{
    std::uint8_t payload[kPayloadSize];
    commandPayload(payload, CMD_LIGHT_READ);
    if (!transport->beginExchange() || !sendPayload(*transport, payload))
        return false;
    // lightArea is not cleared first, so bytes the keyboard does not send keep their old values.
    int offset = 0;
    for (;;) {
        if (!receiveReply(*transport, payload, lightReplyFits))
            return false;
        if (payload[1] == CMD_LIGHT_END)
            return true;
        // Nothing lands past the light area, whatever the pieces add up to.
        int n = std::min(static_cast<int>(payload[2]), kLightAreaSize - offset);
        // Once offset reaches 243, n is 0 and any further pieces are dropped.
        std::memcpy(lightArea.data() + offset, payload + 3, n);
        offset += n;
    }
}

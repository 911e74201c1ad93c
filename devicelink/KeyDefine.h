#pragma once

// Key-definition records and their byte encoding. Pure functions over bytes: nothing here touches a device,
// so every payload can be built and checked without a keyboard.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

constexpr int kReportSize = 65;  // report id 0, then the payload
constexpr int kPayloadSize = 64; // what follows the report id
constexpr int kKeysPerLayer = 81;
constexpr int kSlotCount = 2 * kKeysPerLayer;

constexpr std::uint8_t CMD_KEY_DEFINITION = 0xF0;
constexpr std::uint8_t CMD_KEY_WRITE_BEGIN = 0xF1;
constexpr std::uint8_t CMD_KEY_READ = 0xF2;
constexpr std::uint8_t CMD_KEY_END = 0xF6;
constexpr std::uint8_t CMD_VERSION = 0xF9;
constexpr std::uint8_t CMD_LIGHT_DATA = 0xE0;
constexpr std::uint8_t CMD_LIGHT_WRITE_BEGIN = 0xE1;
constexpr std::uint8_t CMD_LIGHT_READ = 0xE2;
constexpr std::uint8_t CMD_LIGHT_END = 0xE6;
constexpr std::uint8_t CMD_FIRMWARE_LINE = 0x3A;

constexpr int kLightAreaSize = 243; // three values for each of the 81 keys
constexpr int kLightPieceSize = 61; // light bytes per data payload (bytes 3..63)

constexpr int kNormalMaxCodes = 58;     // bytes 6..63
constexpr int kContinuousMaxCodes = 56; // bytes 8..63
constexpr int kMacroHeaderSize = 11;
constexpr int kMacroPieceSize = kPayloadSize - kMacroHeaderSize; // 53 body bytes per payload
constexpr int kMacroMaxBody = 65535;                             // L travels as 16 bits
constexpr std::uint8_t kMacroDelayMarker = 0xC8;

// Slot index of a layer index (0 first layer, 1 Fn layer) and key (1..81); -1 when out of range.
int slotIndex(int layerIndex, int key);

class CKeyDefine
{
public:
    CKeyDefine(int key, int layer, int type) : key(key), layer(layer), type(type) {}
    virtual ~CKeyDefine() = default;

    // Without buffer: stores the bytes the record needs (whole payloads) in length and returns false. With a
    // zero-filled buffer of length bytes: writes the payload(s) and returns true; false when length is too
    // small. reportSize is the payload size, always 64. headerLength, when given, receives 6 or 8 (normal,
    // continuous) or 11 (macro).
    virtual bool encode(std::uint8_t* buffer, int reportSize, int& length, int* headerLength = nullptr) const = 0;
    // Fills the record from length received payload bytes (whole payloads). False, with the record in an
    // unspecified state, when the bytes claim more than they hold.
    virtual bool decode(const std::uint8_t* bytes, int reportSize, int length) = 0;

    // Number of ints of this record's configuration array.
    virtual int configurationSize() const = 0;
    // Writes the configuration array into array, which holds at least configurationSize() ints.
    virtual void toConfiguration(int* array) const = 0;

    int key;   // 1..81
    int layer; // as on the wire: 1 first layer, 2 Fn layer
    int type;  // 0 normal, 1 continuous, 2..4 macro with play mode 0..2
};

class CNormalKeyDefine : public CKeyDefine
{
public:
    CNormalKeyDefine(int key, int layer) : CKeyDefine(key, layer, 0) {}
    bool encode(std::uint8_t* buffer, int reportSize, int& length, int* headerLength = nullptr) const override;
    bool decode(const std::uint8_t* bytes, int reportSize, int length) override;
    int configurationSize() const override;
    void toConfiguration(int* array) const override;

    std::vector<int> codes; // each sent as its low byte
};

class CContinousKeyDefine : public CKeyDefine
{
public:
    CContinousKeyDefine(int key, int layer) : CKeyDefine(key, layer, 1) {}
    bool encode(std::uint8_t* buffer, int reportSize, int& length, int* headerLength = nullptr) const override;
    bool decode(const std::uint8_t* bytes, int reportSize, int length) override;
    int configurationSize() const override;
    void toConfiguration(int* array) const override;

    int delay = 0; // sent as 16 bits
    std::vector<int> codes;
};

class CMacroKeyDefine : public CKeyDefine
{
public:
    CMacroKeyDefine(int key, int layer, int type) : CKeyDefine(key, layer, type) {}
    bool encode(std::uint8_t* buffer, int reportSize, int& length, int* headerLength = nullptr) const override;
    bool decode(const std::uint8_t* bytes, int reportSize, int length) override;
    int configurationSize() const override;
    void toConfiguration(int* array) const override;

    // Body length on the wire: one byte per step, or four per step but the last with step delays.
    int bodyLength() const;

    int cycles = 0;        // sent as one byte
    int stepDelayFlag = 0; // nonzero: a delay follows every step but the last
    int interval = 0;      // sent as 16 bits
    std::vector<int> steps;
    std::vector<int> stepDelays; // delay after step i, for i < steps.size() - 1 (empty without step delays)
};

// Builds a record from a configuration array of count ints for a layer index (0, 1) and key (1..81).
// Returns null, building nothing, when the slot is out of range, element 0 is not 0, 1 or 2, the array is
// shorter than its own counts say, or it does not fit its record (more than 58 or 56 codes, a macro body
// over 65535 bytes, a play mode outside 0..2, a negative count).
std::unique_ptr<CKeyDefine> keyDefineFromConfiguration(int layerIndex, int key, const int* array, int count);

// Ints after the six-int head of a macro's configuration array: a code per step, and a delay between two steps
// when the steps have delays.
constexpr long long macroConfigurationElements(long long steps, int stepDelayFlag)
{
    if (steps <= 0)
        return 0;
    return stepDelayFlag ? 2 * steps - 1 : steps;
}

// Number of the count ints of a configuration array that its definition uses: 2 + codes (normal), 3 + codes
// (continuous), 6 + steps and delays (macro); at most count. The ints after them mean nothing. count when
// element 0 is not 0, 1 or 2 or the array is shorter than its head. Inline, so that orvoctl, which links the
// shared library, reaches it without an export.
inline int configurationLength(const int* array, int count)
{
    if (!array || count < 2)
        return std::max(count, 0);
    long long length = count;
    if (array[0] == 0)
        length = 2LL + std::max(array[1], 0);
    else if (array[0] == 1 && count >= 3)
        length = 3LL + std::max(array[2], 0);
    else if (array[0] == 2 && count >= 6)
        length = 6 + macroConfigurationElements(array[5], array[3]);
    return static_cast<int>(std::min<long long>(length, count));
}

// Number of payloads the definition starting with this payload spans (1 unless it is a macro whose body
// needs more). firstPayload holds 64 bytes.
int payloadsOfDefinition(const std::uint8_t* firstPayload);

// Decodes a key definition from count whole payloads (the first says layer, key and type). Returns null
// when the layer is not 1 or 2, the key not 1..81, the type above 4, or a count runs past the bytes.
std::unique_ptr<CKeyDefine> decodeKeyDefinition(const std::uint8_t* payloads, int count);

// Payload of a slot without definition: 0x00, 0xF0, layer, key, then zeros (a normal record without codes).
void encodeEmptySlot(std::uint8_t* payload, int layer, int key);

// Payload 0x00, command, then 62 zero bytes.
void commandPayload(std::uint8_t* payload, std::uint8_t command);

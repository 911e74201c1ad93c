#pragma once

// The keyboard's side of the exchanges: takes the host's payloads, keeps what a keyboard keeps, and queues
// the replies a keyboard sends. No I/O here; the simulated backend moves the bytes and the state file.

#include "KeyDefine.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

using Payload = std::array<std::uint8_t, kPayloadSize>;

struct SimFirmwareImage
{
    std::map<std::uint32_t, std::uint8_t> bytes; // address -> data byte
    int goodLines = 0;
    int badLines = 0;
    bool complete = false;
    std::uint32_t upperAddress = 0; // from extended segment / linear address records
};

class SimKeyboard
{
public:
    SimKeyboard();

    // Takes one payload written by the host; replies go to the queue. Returns true when the keyboard's
    // memory changed in a way worth saving (a complete key or light write, the end of a firmware image).
    bool receive(const std::uint8_t* payload);
    // Moves the next queued reply into payload; false when none is queued.
    bool nextReply(std::uint8_t* payload);
    void clearReplies() { replies.clear(); }
    // Empties the memory (keys, light, firmware) and what is in progress; the test knobs stay.
    void forget();

    std::string serialize() const;
    // Replaces the memory with a serialized one; false (memory unchanged) when the text is malformed.
    bool deserialize(const std::string& text);

    std::array<std::vector<std::uint8_t>, kSlotCount> keys; // stored payloads per slot
    std::array<std::uint8_t, kLightAreaSize> light{};
    SimFirmwareImage firmware;
    int droppedSlot = -1; // left out of key-table replies

private:
    void receiveKeyDefinition(const std::uint8_t* payload);
    bool receiveFirmwareLine(const std::uint8_t* payload);
    void answerKeyRead();
    void answerLightRead();

    std::deque<Payload> replies;
    std::array<std::vector<std::uint8_t>, kSlotCount> pendingKeys; // a key write in progress, kept at 0xF6
    int assemblingSlot = -1;                                       // slot whose multi-payload macro arrives
    int assemblingLeft = 0;
    std::array<std::uint8_t, kLightAreaSize> pendingLight{};
    int pendingLightOffset = 0;
};

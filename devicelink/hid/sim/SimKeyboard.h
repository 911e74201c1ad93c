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
    // Stores count data bytes from address on; addresses wrap at 4 GiB as the loader's do.
    void store(std::uint32_t address, const std::uint8_t* data, std::size_t count);

    std::map<std::uint32_t, std::vector<std::uint8_t>> runs; // start address -> consecutive bytes; runs never touch
    int goodLines = 0;
    int badLines = 0;
    bool complete = false;
    std::uint32_t upperAddress = 0; // from extended segment / linear address records
    // The runs live apart from the state text, in a side file named by the digest of its bytes, so that a large
    // image costs nothing to the commands that do not look at it. Empty digest: the runs changed since.
    std::string sideDigest;
    std::uint64_t sideSize = 0;
    bool runsLoaded = true; // false while the runs are in the side file only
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
    bool hasReply() const { return !replies.empty(); }
    void clearReplies() { replies.clear(); }
    // Empties the memory (keys, light, firmware) and what is in progress; the test knobs stay.
    void forget();
    // Empties the memory as forget does, then holds the factory key table, as a new keyboard does.
    void resetToFactory();

    // The memory as text. The firmware image's runs are not in it: the text names their side file (see
    // SimFirmwareImage), which must have been written from firmwareBlob() first when the runs changed.
    std::string serialize() const;
    // Replaces the memory with a serialized one; false (memory unchanged) when the text is malformed. The
    // firmware runs stay in their side file (runsLoaded false) until loadFirmwareBlob.
    bool deserialize(const std::string& text);

    // The firmware runs as the bytes of their side file, and the digest that names such bytes.
    std::string firmwareBlob() const;
    static std::string digestOf(const std::string& bytes);
    // Takes the runs from their side file's bytes. False, and the image left without runs, when the bytes are
    // not the ones the state names (size or digest differ) or are malformed.
    bool loadFirmwareBlob(const std::string& blob);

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

#pragma once

// Answers from a protocol trace (ORVO_HID_TRACE's lines: "W" and 128 hex digits for a report written, "R" for one
// read): each R line is the reply that follows the W lines before it. The simulated keyboard answers from it for
// ORVO_HID_REPLAY, and the tests replay an owner's trace through a mocked hidraw node with it.

#include "hid/sim/SimKeyboard.h"

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

class CTraceReplay
{
public:
    // Takes the trace's text; lines that are no W or R report (S lines, comments) are passed over.
    void parse(std::string_view text);
    // The host wrote payload: continue after the first W line from here that holds the same payload (the
    // replies in between belonged to another request), or after the next W line when none does.
    void written(const std::uint8_t* payload);
    // Moves the next reply due into payload; false when none is due.
    bool nextReply(std::uint8_t* payload);
    bool hasReply() const { return !pending.empty(); }

private:
    void addLine(std::string_view line);
    void queueReplies();

    struct Entry
    {
        bool written;
        Payload payload;
    };
    std::vector<Entry> entries;
    std::size_t position = 0;
    std::deque<Payload> pending;
};

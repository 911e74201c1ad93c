#pragma once

// Report transport to the keyboard and its discovery. The transport only moves 65-byte reports; what they
// mean is the business of the key table, the light area and the firmware download.

#include "KeyboardAccess.h"
#include "hid/HidBackend.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

class CKeyboardUtil
{
public:
    // Takes the opened interface and how its opening went; a null device stands for an interface that could not
    // be opened, whose reports fail for the opening's reason.
    explicit CKeyboardUtil(std::unique_ptr<hid::Device> device, OpenStatus opening = OpenStatus::Opened);
    virtual ~CKeyboardUtil();
    CKeyboardUtil(const CKeyboardUtil&) = delete;
    CKeyboardUtil& operator=(const CKeyboardUtil&) = delete;

    // Writes one report of length bytes (65: report id 0, then the payload). False when it was not taken.
    virtual bool writeReport(const std::uint8_t* buffer, int length);
    // Reads one 65-byte report and copies length bytes following the report id into buffer; length becomes
    // the larger of its value and the bytes received minus one. Waits at most the smaller of timeout (ms)
    // and the process's read time-out (readTimeoutMs). False, buffer unchanged, when nothing arrived in
    // time or the read failed.
    virtual bool readReport(std::uint8_t* buffer, int& length, int timeout);

    // Starts an exchange: forgets the last failure, then reads and drops the input that waits from before (a reply
    // that came too late, reports nobody asked for), each as an S line of the trace. False when a read failed
    // (lastFailure says why): the exchange cannot go on.
    bool beginExchange();
    // Why a report failed since the exchange began; fault None while none did.
    ExchangeFailure lastFailure() const { return failure; }
    // Records why the exchange failed although its reports went through.
    void noteFailure(ExchangeFault fault) { failure = {fault, 0}; }

private:
    void trace(char direction, const std::uint8_t* payload);
    void noteError(int error);

    std::unique_ptr<hid::Device> device;
    OpenStatus opening;
    ExchangeFailure failure;
    std::FILE* traceFile = nullptr; // ORVO_HID_TRACE
};

class CLumoUtil : public CKeyboardUtil
{
public:
    using CKeyboardUtil::CKeyboardUtil;
    // Version query into text (at least 62 UTF-16 units): the text in the 62 bytes after the reply's command byte,
    // one character per byte, then zeros. False, text unchanged, when a report could not be exchanged or no
    // reply with the version's command and printable text came in time.
    virtual bool readVersion(char16_t* text);
};

// Payload helpers over a transport: the 64 payload bytes travel behind report id 0.
bool sendPayload(CKeyboardUtil& transport, const std::uint8_t* payload);
// Reads one report's payload into 64 bytes (callers' time-out 100000, bounded by readTimeoutMs).
bool receivePayload(CKeyboardUtil& transport, std::uint8_t* payload);
// Reads replies into payload until one fits (the exchange's command, a sane shape), for at most readTimeoutMs
// from now: a reply that does not fit is skipped. False when none fitted in time or a read failed; the
// transport's lastFailure says why (UnexpectedReply when replies came, but none that fits).
bool receiveReply(CKeyboardUtil& transport, std::uint8_t* payload, bool (*fits)(const std::uint8_t* payload));

// Discovery over the current backend; OrvoConfig::deviceNode, when set, leaves only that node's interface in it.
// The path test: "mi_01" at a position above 0, and exactly "0483"
// after the first "vid_" and "4060" after the first "pid_" (case-sensitive).
bool matchKeyboardPath(std::u16string_view path);
// Opens the first interface that passes the path test; null when none does. An interface that cannot be
// opened or that another opener holds still gives a transport, whose reports fail. lastKeyboardOpening
// (KeyboardAccess.h) says afterwards how it went.
std::unique_ptr<CLumoUtil> openKeyboard();
// True when an interface passes the path test; nothing is opened.
bool keyboardPresent();
// 1 when the first interface of vendor 0483 on "mi_01" is product 4060, else 0.
int keyboardType();

// The process's longest read wait in milliseconds: ORVO_HID_TIMEOUT_MS, else 2000, unless set.
int readTimeoutMs();

#pragma once

// Small helpers of the device link tests: a temporary folder, a window that records what is posted to it,
// and a transport that records written payloads and answers from a script.

#include "KeyDefine.h"
#include "KeyboardUtil.h"
#include "OrvoConfig.h"
#include "OrvoSim.h"
#include "WindowMessages.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvohwi-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir()
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    std::string file(const std::string& name) const { return (std::filesystem::path(path) / name).string(); }
    std::filesystem::path path;
};

struct PostedMessage
{
    unsigned message;
    WPARAM wParam;
    LPARAM lParam;
};

class RecordingWindow
{
public:
    RecordingWindow()
    {
        id = registerWindow([this](unsigned message, WPARAM wParam, LPARAM lParam) {
            std::lock_guard guard(lock);
            messages.push_back({message, wParam, lParam});
        });
    }
    ~RecordingWindow() { unregisterWindow(id); }
    std::vector<PostedMessage> all()
    {
        std::lock_guard guard(lock);
        return messages;
    }
    std::vector<WPARAM> progress()
    {
        std::lock_guard guard(lock);
        std::vector<WPARAM> values;
        for (const PostedMessage& m : messages) {
            if (m.message == WM_DEVICE_PROGRESS)
                values.push_back(m.wParam);
        }
        return values;
    }
    HWND id;

private:
    std::mutex lock;
    std::vector<PostedMessage> messages;
};

using Bytes = std::vector<std::uint8_t>;

// Payload of 64 bytes from its first bytes, zero-filled.
inline Bytes payloadOf(std::initializer_list<int> head)
{
    Bytes payload(kPayloadSize, 0);
    std::size_t i = 0;
    for (int value : head)
        payload[i++] = static_cast<std::uint8_t>(value);
    return payload;
}

// Records the payloads written, answers reads from a script, and fails its k-th report when asked.
class ScriptedTransport : public CLumoUtil
{
public:
    ScriptedTransport() : CLumoUtil(nullptr) {}
    bool writeReport(const std::uint8_t* buffer, int length) override
    {
        if (!countReport() || length != kReportSize || buffer[0] != 0)
            return false;
        written.emplace_back(buffer + 1, buffer + kReportSize);
        return true;
    }
    bool readReport(std::uint8_t* buffer, int& length, int) override
    {
        if (!countReport() || replies.empty())
            return false;
        std::memcpy(buffer, replies.front().data(), length);
        replies.pop_front();
        return true;
    }
    std::vector<Bytes> written;
    std::deque<Bytes> replies;
    int failAt = 0; // 1-based report number that fails
    int reports = 0;

private:
    bool countReport() { return ++reports != failAt; }
};

// Every test that reaches the simulated keyboard gets its own state file and a short read time-out.
class SimFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(orvoSimEnable(dir.file("keyboard.sim")));
        orvoSetReadTimeout(50);
    }
    void TearDown() override
    {
        orvoSimDisable();
        orvoSetReadTimeout(0);
    }
    TempDir dir;
};

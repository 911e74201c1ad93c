#include "KeyGrab.h"
#include "OrvoConfig.h"
#include "OrvoSim.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using keygrab::InputSource;
using keygrab::LoopEnd;

namespace {

struct Message
{
    unsigned message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Message&) const = default;
};

void PrintTo(const Message& m, std::ostream* os)
{
    *os << "{" << m.message << ", 0x" << std::hex << m.wParam << ", 0x" << m.lParam << std::dec << "}";
}

// A registered window that keeps what is posted to it.
class Window
{
public:
    Window()
        : id(registerWindow([this](unsigned message, WPARAM wParam, LPARAM lParam) {
              std::lock_guard guard(lock);
              received.push_back({message, wParam, lParam});
              arrived.notify_all();
          }))
    {}
    ~Window() { unregisterWindow(id); }

    // Waits until count messages have arrived (or a few seconds have passed) and returns them.
    std::vector<Message> waitFor(size_t count)
    {
        std::unique_lock guard(lock);
        arrived.wait_for(guard, 5s, [&] { return received.size() >= count; });
        return received;
    }
    std::vector<Message> messages()
    {
        std::lock_guard guard(lock);
        return received;
    }

    const HWND id;

private:
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<Message> received;
};

struct Pipe
{
    Pipe() { EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0); }
    ~Pipe()
    {
        closeReader();
        closeWriter();
    }
    void closeReader() { closeFd(fds[0]); }
    void closeWriter() { closeFd(fds[1]); }
    int reader() const { return fds[0]; }
    // Hands the read end to the grab, which closes it.
    int giveReader() { return std::exchange(fds[0], -1); }

    void writeBytes(const void* bytes, size_t size) { ASSERT_EQ(write(fds[1], bytes, size), ssize_t(size)); }
    void event(unsigned short type, unsigned short code, int value)
    {
        input_event e{};
        e.type = type;
        e.code = code;
        e.value = value;
        writeBytes(&e, sizeof e);
    }
    void key(unsigned short code, int value) { event(EV_KEY, code, value); }
    // True once nobody holds the read end any more (the grab closed it).
    bool readerClosed() const
    {
        pollfd p{fds[1], POLLOUT, 0};
        return poll(&p, 1, 2000) == 1 && (p.revents & POLLERR) != 0;
    }

private:
    static void closeFd(int& fd)
    {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    int fds[2] = {-1, -1};
};

// Pipes stand in for devices: no key state to read, and a grab that the test can refuse.
std::atomic<bool> fakeKeysDown{false};
std::atomic<bool> fakeGrabWorks{true};
std::atomic<int> fakeGrabs{0};
std::atomic<int> fakeReleases{0};

const keygrab::SourceOps fakeOps{
    [](int) { return fakeKeysDown.load(); },
    [](int, bool grab) {
        if (!grab) {
            ++fakeReleases;
            return true;
        }
        ++fakeGrabs;
        return fakeGrabWorks.load();
    },
};

class FakeDevices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakeKeysDown = false;
        fakeGrabWorks = true;
        fakeGrabs = 0;
        fakeReleases = 0;
    }
    void TearDown() override { UninstallHook(); }
};

struct KeyCall
{
    unsigned message;
    unsigned short code;
    int value;
    bool operator==(const KeyCall&) const = default;
};

// Runs the loop on its own thread, so the test can write while it reads.
class LoopRun
{
public:
    LoopRun(std::vector<InputSource> sources, std::chrono::milliseconds idle)
        : sources(std::move(sources)), started(std::chrono::steady_clock::now()), thread([this, idle] {
              end = keygrab::runKeyLoop(this->sources, wake.reader(), idle, fakeOps,
                                        [this](unsigned message, const KeyEventRecord& r) {
                                            std::lock_guard guard(lock);
                                            calls.push_back({message, r.linuxCode, r.value});
                                        });
              elapsed = std::chrono::steady_clock::now() - started;
          })
    {}
    ~LoopRun()
    {
        stop();
        for (const InputSource& s : sources)
            close(s.fd);
    }
    void stop()
    {
        wake.closeWriter();
        if (thread.joinable())
            thread.join();
    }
    LoopEnd finish()
    {
        thread.join();
        return end;
    }
    std::vector<KeyCall> keyCalls()
    {
        std::lock_guard guard(lock);
        return calls;
    }
    // Waits (a few seconds at most) until the loop has handed on count key events.
    void waitForCalls(size_t count)
    {
        for (int i = 0; i < 500 && keyCalls().size() < count; ++i)
            std::this_thread::sleep_for(10ms);
    }

    std::chrono::steady_clock::duration elapsed{};

private:
    Pipe wake;
    std::vector<InputSource> sources;
    std::chrono::steady_clock::time_point started;
    std::mutex lock;
    std::vector<KeyCall> calls;
    LoopEnd end = LoopEnd::Stopped;
    std::thread thread;
};

} // namespace

// ---- Translation and message layout ------------------------------------------------------------------------

struct KeyCase
{
    const char* name;
    std::vector<KeyEventRecord> events;
    std::vector<Message> expected; // WM_HOOK_KEY messages as {message, wParam, lParam}
};

class KeyMessages : public ::testing::TestWithParam<KeyCase>
{};

constexpr LPARAM ext = 0x01000000;
constexpr WPARAM up = 0x80000000;
constexpr WPARAM sys = 0x40000000;

TEST_P(KeyMessages, PostsDesktopLayout)
{
    Window window;
    keygrab::setHookWindow(window.id);
    CKeyMessageKinds kinds;
    for (const KeyEventRecord& e : GetParam().events) {
        long data = static_cast<long>(reinterpret_cast<std::intptr_t>(&e));
        EXPECT_EQ(KeyBoardProc(0, kinds.messageOf(e.linuxCode, e.value), data), 1);
    }
    std::vector<Message> expected = GetParam().expected;
    for (Message& m : expected)
        m.message = WM_HOOK_KEY;
    EXPECT_EQ(window.messages(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyMessages,
    ::testing::Values(
        KeyCase{"APressRelease", {{KEY_A, 1}, {KEY_A, 0}}, {{0, 0x41, 0}, {0, up | 0x41, 0}}},
        KeyCase{
            "AutoRepeatIsPress", {{KEY_A, 1}, {KEY_A, 2}, {KEY_A, 0}}, {{0, 0x41, 0}, {0, 0x41, 0}, {0, up | 0x41, 0}}},
        KeyCase{"RightCtrlExtended", {{KEY_RIGHTCTRL, 1}, {KEY_RIGHTCTRL, 0}}, {{0, 0xA3, ext}, {0, up | 0xA3, ext}}},
        KeyCase{"LeftCtrlPlain", {{KEY_LEFTCTRL, 1}}, {{0, 0xA2, 0}}},
        KeyCase{
            "AltHeldThenTab",
            {{KEY_LEFTALT, 1}, {KEY_TAB, 1}, {KEY_TAB, 0}, {KEY_LEFTALT, 0}, {KEY_TAB, 1}},
            {{0, sys | 0xA4, 0}, {0, sys | 0x09, 0}, {0, up | sys | 0x09, 0}, {0, up | sys | 0xA4, 0}, {0, 0x09, 0}}},
        KeyCase{"OtherAltStillHeld",
                {{KEY_LEFTALT, 1}, {KEY_RIGHTALT, 1}, {KEY_LEFTALT, 0}, {KEY_F4, 1}, {KEY_RIGHTALT, 0}, {KEY_F4, 0}},
                {{0, sys | 0xA4, 0},
                 {0, sys | 0xA5, ext},
                 {0, up | sys | 0xA4, 0},
                 {0, sys | 0x73, 0},
                 {0, up | sys | 0xA5, ext},
                 {0, up | 0x73, 0}}},
        KeyCase{"KeypadEnterVersusEnter", {{KEY_ENTER, 1}, {KEY_KPENTER, 1}}, {{0, 0x0D, 0}, {0, 0x0D, ext}}},
        KeyCase{"LeftAndRightShift", {{KEY_LEFTSHIFT, 1}, {KEY_RIGHTSHIFT, 1}}, {{0, 0xA0, 0}, {0, 0xA1, 0}}},
        KeyCase{"KeysWithoutCodePostNothing", {{BTN_LEFT, 1}, {KEY_POWER, 1}, {KEY_MAX, 1}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VirtualKeyTable, CodesOfTheCatalogue)
{
    struct Row
    {
        unsigned linuxCode;
        unsigned virtualKey;
        bool extended;
    };
    const Row rows[] = {
        {KEY_0, 0x30, false},          {KEY_Z, 0x5A, false},        {KEY_SEMICOLON, 0xBA, false},
        {KEY_EQUAL, 0xBB, false},      {KEY_GRAVE, 0xC0, false},    {KEY_LEFTBRACE, 0xDB, false},
        {KEY_APOSTROPHE, 0xDE, false}, {KEY_102ND, 0xE2, false},    {KEY_F24, 0x87, false},
        {KEY_KP0, 0x60, false},        {KEY_KPDOT, 0x6E, false},    {KEY_KPSLASH, 0x6F, true},
        {KEY_NUMLOCK, 0x90, true},     {KEY_SYSRQ, 0x2C, true},     {KEY_PAUSE, 0x13, false},
        {KEY_CAPSLOCK, 0x14, false},   {KEY_DELETE, 0x2E, true},    {KEY_LEFT, 0x25, true},
        {KEY_LEFTMETA, 0x5B, true},    {KEY_RIGHTMETA, 0x5C, true}, {KEY_COMPOSE, 0x5D, true},
        {KEY_SLEEP, 0x5F, true},       {KEY_MUTE, 0xAD, true},      {KEY_CALC, 0xB7, true},
        {KEY_BACK, 0xA6, true},        {KEY_HOMEPAGE, 0xAC, true},  {KEY_MAX, 0, false},
        {1u << 20, 0, false},
    };
    for (const Row& row : rows) {
        VirtualKey key = virtualKeyOfLinuxKey(row.linuxCode);
        EXPECT_EQ(key.virtualKey, row.virtualKey) << "Linux key " << row.linuxCode;
        EXPECT_EQ(key.extended, row.extended) << "Linux key " << row.linuxCode;
    }
}

// ---- The reading loop ----------------------------------------------------------------------------------------

TEST_F(FakeDevices, LoopReadsKeyEventsOfEverySourceInOrder)
{
    Pipe first, second;
    LoopRun run({{first.giveReader(), true}, {second.giveReader(), true}}, 60s);
    first.event(EV_MSC, MSC_SCAN, 0x70004);
    first.key(KEY_LEFTALT, 1);
    first.event(EV_SYN, SYN_REPORT, 0);
    run.waitForCalls(1);
    // A record split across two reads is put back together.
    input_event tab{};
    tab.type = EV_KEY;
    tab.code = KEY_TAB;
    tab.value = 1;
    second.writeBytes(&tab, 10);
    std::this_thread::sleep_for(50ms);
    second.writeBytes(reinterpret_cast<const char*>(&tab) + 10, sizeof tab - 10);
    second.key(KEY_TAB, 7); // no such key state
    run.waitForCalls(2);
    first.key(KEY_LEFTALT, 0);
    first.closeWriter();
    second.closeWriter();

    EXPECT_EQ(run.finish(), LoopEnd::SourcesLost);
    EXPECT_EQ(run.keyCalls(),
              (std::vector<KeyCall>{
                  {WM_SYSKEYDOWN, KEY_LEFTALT, 1}, {WM_SYSKEYDOWN, KEY_TAB, 1}, {WM_SYSKEYUP, KEY_LEFTALT, 0}}));
    EXPECT_EQ(fakeReleases, 2); // both ended sources were released
}

TEST_F(FakeDevices, LoopStopsAtOnceWhenWoken)
{
    Pipe device;
    LoopRun run({{device.giveReader(), true}}, 60s);
    std::this_thread::sleep_for(20ms);
    run.stop();
    EXPECT_LT(run.elapsed, 2s);
    EXPECT_TRUE(run.keyCalls().empty());
}

TEST_F(FakeDevices, LoopEndsAfterIdleTimeoutCountedFromLastKey)
{
    Pipe device;
    LoopRun run({{device.giveReader(), true}}, 300ms);
    std::this_thread::sleep_for(150ms);
    device.event(EV_SYN, SYN_REPORT, 0); // not a key event: does not extend the grab
    device.key(KEY_A, 1);
    EXPECT_EQ(run.finish(), LoopEnd::IdleTimeout);
    EXPECT_GE(run.elapsed, 440ms);
    EXPECT_LT(run.elapsed, 5s);
}

TEST_F(FakeDevices, HeldKeysDelayTheGrabAndAreNotRecorded)
{
    fakeKeysDown = true;
    Pipe device;
    LoopRun run({{device.giveReader(), false}}, 60s);
    device.key(KEY_ENTER, 2); // still held from before: reaches the rest of the desktop
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(fakeGrabs, 0);
    fakeKeysDown = false;
    device.key(KEY_ENTER, 0);
    for (int i = 0; i < 500 && fakeGrabs == 0; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(fakeGrabs, 1);
    device.key(KEY_B, 1);
    device.closeWriter();
    EXPECT_EQ(run.finish(), LoopEnd::SourcesLost);
    EXPECT_EQ(run.keyCalls(), (std::vector<KeyCall>{{WM_KEYDOWN, KEY_B, 1}}));
}

TEST_F(FakeDevices, SourceWhoseGrabIsRefusedIsDropped)
{
    fakeGrabWorks = false;
    Pipe device;
    LoopRun run({{device.giveReader(), false}}, 60s);
    EXPECT_EQ(run.finish(), LoopEnd::SourcesLost);
    EXPECT_TRUE(device.readerClosed());
}

// ---- The grab thread -----------------------------------------------------------------------------------------

TEST_F(FakeDevices, GrabPostsKeysThenStopsItselfWhenIdle)
{
    Window window;
    Pipe device;
    ASSERT_TRUE(keygrab::installHookOn(window.id, {{device.giveReader(), true}}, 300ms, fakeOps));
    EXPECT_TRUE(IsHookInstalled());
    device.key(KEY_RIGHTCTRL, 1);
    EXPECT_EQ(window.waitFor(2),
              (std::vector<Message>{{WM_HOOK_KEY, 0xA3, ext}, {WM_HOOK_TIMEOUT, HOOK_ENDED_IDLE, 0}}));
    EXPECT_FALSE(IsHookInstalled());
    EXPECT_TRUE(device.readerClosed());
    EXPECT_EQ(fakeReleases, 1);
}

TEST_F(FakeDevices, GrabSaysWhenEveryKeyboardWentAway)
{
    Window window;
    Pipe device;
    ASSERT_TRUE(keygrab::installHookOn(window.id, {{device.giveReader(), true}}, 60s, fakeOps));
    device.closeWriter(); // unplugged
    EXPECT_EQ(window.waitFor(1), (std::vector<Message>{{WM_HOOK_TIMEOUT, HOOK_ENDED_KEYBOARDS_GONE, 0}}));
    EXPECT_FALSE(IsHookInstalled());
}

TEST_F(FakeDevices, UninstallEndsTheGrabPromptlyWithoutTimeoutMessage)
{
    Window window;
    Pipe device;
    ASSERT_TRUE(keygrab::installHookOn(window.id, {{device.giveReader(), true}}, 60s, fakeOps));
    auto started = std::chrono::steady_clock::now();
    UninstallHook();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    EXPECT_FALSE(IsHookInstalled());
    EXPECT_TRUE(device.readerClosed());
    EXPECT_TRUE(window.messages().empty());
}

TEST_F(FakeDevices, InstallingAgainOnlyReplacesTheWindow)
{
    Window firstWindow, secondWindow;
    Pipe first, second;
    ASSERT_TRUE(keygrab::installHookOn(firstWindow.id, {{first.giveReader(), true}}, 60s, fakeOps));
    ASSERT_TRUE(keygrab::installHookOn(secondWindow.id, {{second.giveReader(), true}}, 60s, fakeOps));
    EXPECT_TRUE(second.readerClosed()); // no second grab stays behind
    first.key(KEY_A, 1);
    EXPECT_EQ(secondWindow.waitFor(1), (std::vector<Message>{{WM_HOOK_KEY, 0x41, 0}}));
    EXPECT_TRUE(firstWindow.messages().empty());
    UninstallHook();
    EXPECT_TRUE(first.readerClosed());
    EXPECT_FALSE(IsHookInstalled());
}

TEST_F(FakeDevices, NoKeyboardToOpenIsReportedAsNotInstalled)
{
    // A directory with an event node that is no input device, and one that does not exist.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("orvo-input-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "event0") << "not a device";
    for (std::filesystem::path tried : {dir, dir / "missing"}) {
        OrvoConfig config = orvoConfiguration();
        config.inputDir = tried.string();
        orvoConfigure(config);
        Window window;
        InstallHook(window.id);
        EXPECT_FALSE(IsHookInstalled()) << tried;
        // The program then feeds KeyBoardProc itself, and the messages still reach the window.
        KeyEventRecord a{KEY_A, 0};
        KeyBoardProc(0, WM_KEYUP, static_cast<long>(reinterpret_cast<std::intptr_t>(&a)));
        EXPECT_EQ(window.messages(), (std::vector<Message>{{WM_HOOK_KEY, up | 0x41, 0}})) << tried;
        UninstallHook();
    }
    orvoResetConfiguration();
    std::filesystem::remove_all(dir);
}

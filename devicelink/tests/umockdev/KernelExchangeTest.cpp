// The device library against the keyboard as the kernel shows it (sysfs, hidraw nodes), mocked with umockdev: the
// library runs unchanged, as it runs against a real keyboard.

#include "MockKeyboardBed.h"
#include "TestSupport.h"

#include <KeyboardAccess.h>
#include <OrvoHWI.h>

#include <cerrno>
#include <fstream>
#include <thread>

using namespace mockdev;
using namespace std::chrono_literals;

namespace {

constexpr int kReadTimeoutMs = 300;

Payload payload(std::initializer_list<int> head)
{
    Payload bytes{};
    std::size_t i = 0;
    for (int value : head)
        bytes[i++] = static_cast<std::uint8_t>(value);
    return bytes;
}

Payload lightPiece()
{
    return payload({0x00, CMD_LIGHT_DATA, 61, 0x41, 0x42});
}

Payload keyTableEnd()
{
    Payload bytes;
    bytes.fill(CMD_KEY_END);
    return bytes;
}

std::vector<Payload> copies(const Payload& report, std::size_t count)
{
    return std::vector<Payload>(count, report);
}

// A case's own keyboard, plugged in, and a connection to it.
struct Plugged
{
    CMockKeyboardBed bed;
    int keyboard = bed.addKeyboard();
    CHidrawNode& node = bed.configurationNode(keyboard);
    CLumoHWI device;
    bool opened = device.__createDev();
};

class KernelExchange : public ::testing::Test
{
protected:
    void SetUp() override { configure({}); }
    void TearDown() override { orvoResetConfiguration(); }

    // The hidraw backend with a short read time-out, tracing to trace when given.
    void configure(const std::string& trace)
    {
        OrvoConfig config = orvoEnvironmentConfig();
        config.simulate = false;
        config.replayTrace.clear();
        config.readTimeoutMs = kReadTimeoutMs;
        config.traceFile = trace;
        orvoConfigure(config);
    }
    static std::u16string version(CLumoHWI& device)
    {
        char16_t text[64] = {};
        if (!device.ReadKeyboardVersion(text))
            return u"(failed)";
        return text;
    }
    // Waits until the node holds count reports (a late reply arrived).
    static void waitForInput(const CHidrawNode& node, std::size_t count)
    {
        for (int i = 0; i < 200 && node.waiting() < count; ++i)
            std::this_thread::sleep_for(10ms);
        ASSERT_EQ(node.waiting(), count);
    }

    CMockKeyboardBed bed;
    TempDir dir;
};

TEST_F(KernelExchange, FindsInterfaceOneAndAsksItsVersion)
{
    bed.addKeyboard();
    CLumoHWI device;
    EXPECT_TRUE(device.DetectDevice());
    EXPECT_EQ(device.DetectDeviceType(), 1);
    ASSERT_TRUE(device.__createDev());
    EXPECT_EQ(version(device), u"ORVO-SIM 1.00");
    ASSERT_EQ(bed.configurationNode(0).written().size(), 1u);
    EXPECT_EQ(bed.configurationNode(0).written()[0], payload({0x00, CMD_VERSION}));
    EXPECT_TRUE(bed.keystrokeNode(0).written().empty()); // interface 0 carries keystrokes; nothing goes there
}

// Two keyboards: each is listed with its node, USB port and serial; the first is opened unless one is chosen; an
// unplugged one leaves the list.
TEST_F(KernelExchange, ListsEveryKeyboardAndOpensTheOneChosen)
{
    bed.addKeyboard(simulatedKeyboard(), "ORVO0001");
    bed.addKeyboard();
    const std::vector<KeyboardDevice> keyboards = listKeyboards();
    ASSERT_EQ(keyboards.size(), 2u);
    EXPECT_EQ(keyboards[0].node, "/dev/hidraw1"); // interface 1; hidraw0 is interface 0
    EXPECT_EQ(keyboards[0].usbPath, bed.usbPort(0));
    EXPECT_EQ(keyboards[0].serial, "ORVO0001");
    EXPECT_EQ(keyboards[1].node, "/dev/hidraw3");
    EXPECT_EQ(keyboards[1].usbPath, bed.usbPort(1));
    EXPECT_EQ(keyboards[1].serial, "");

    for (const char* chosen : {"/dev/hidraw3", "hidraw3"}) {
        OrvoConfig config = orvoConfiguration();
        config.deviceNode = chosen;
        orvoConfigure(config);
        CLumoHWI device;
        ASSERT_TRUE(device.__createDev());
        EXPECT_EQ(version(device), u"ORVO-SIM 1.00");
        EXPECT_TRUE(bed.configurationNode(0).written().empty());
        EXPECT_EQ(lastKeyboardOpening().node, "/dev/hidraw3");
    }

    OrvoConfig config = orvoConfiguration();
    config.deviceNode = "/dev/hidraw1";
    orvoConfigure(config);
    bed.unplug(0);
    EXPECT_FALSE(CLumoHWI().DetectDevice());
    CLumoHWI device;
    EXPECT_FALSE(device.__createDev());
    EXPECT_EQ(lastKeyboardOpening().node, "/dev/hidraw1");
    config.deviceNode.clear();
    orvoConfigure(config);
    EXPECT_EQ(listKeyboards().size(), 1u);
}

TEST_F(KernelExchange, KeysLightAndFirmwareTravelWholeThroughHidraw)
{
    bed.addKeyboard();
    CLumoHWI device;
    ASSERT_TRUE(device.__createDev());
    RecordingWindow window;

    // A table with a two-payload macro goes out and comes back through the node.
    ASSERT_TRUE(device.prepare());
    int single[] = {0, 1, 4};
    int macro[6 + 60] = {2, 0, 3, 0, 10, 60};
    for (int i = 0; i < 60; ++i)
        macro[6 + i] = 4 + i % 20;
    ASSERT_TRUE(device.setKeyConfiguration(0, 2, single, 3));
    ASSERT_TRUE(device.setKeyConfiguration(1, 81, macro, 66));
    ASSERT_TRUE(device.writeKeyConfigurationToDev(window.id));
    EXPECT_EQ(bed.configurationNode(0).written().size(), 1u + 161u + 2u + 1u);
    ASSERT_TRUE(device.prepare());
    ASSERT_TRUE(device.readKeyDefinationFromDev(window.id));
    std::vector<int> read(128, 0);
    ASSERT_TRUE(device.getKeyConfiguration(1, 81, read.data(), 128));
    EXPECT_EQ(std::vector<int>(read.begin(), read.begin() + 66), std::vector<int>(macro, macro + 66));
    ASSERT_TRUE(device.getKeyConfiguration(0, 2, read.data(), 128));
    EXPECT_EQ(std::vector<int>(read.begin(), read.begin() + 3), std::vector<int>(single, single + 3));

    int light[kLightAreaSize];
    for (int i = 0; i < kLightAreaSize; ++i)
        light[i] = (i * 7) & 0xFF;
    ASSERT_TRUE(device.setKeyboardLightArea(light));
    // A new connection holds no colours: the read must bring them over the wire.
    ASSERT_TRUE(device.__closeDev());
    ASSERT_TRUE(device.__createDev());
    ASSERT_TRUE(device.readKeyLightFromDev());
    int back[kLightAreaSize] = {};
    ASSERT_TRUE(device.getKeyboardLightArea(back));
    EXPECT_TRUE(std::equal(back, back + kLightAreaSize, light));

    const std::size_t before = bed.configurationNode(0).written().size();
    char firmware[] = ":020000040800F2\r\n:0400000001020304F2\r\n:00000001FF\r\n";
    ASSERT_TRUE(device.WriteFirmwareToKeyboard(firmware, static_cast<int>(sizeof firmware - 1), window.id));
    const std::vector<Payload> written = bed.configurationNode(0).written();
    ASSERT_EQ(written.size(), before + 3);
    EXPECT_EQ(written.back(), payload({0x00, CMD_FIRMWARE_LINE, 0x00, 0x00, 0x00, 0x01, 0xFF}));
}

// Input the keyboard sent before the exchange asked (a late reply, reports nobody asked for) is never its answer,
// and a reply that does not fit the exchange is passed over.
TEST_F(KernelExchange, AnswersOnlyWithTheRepliesTheExchangeAskedFor)
{
    struct Case
    {
        const char* name;
        std::vector<Payload> before; // waiting in the ring when the exchange starts
        int replacedCommand;         // -1: the keyboard's own reply
    } cases[] = {
        {"two stale reports", copies(lightPiece(), 2), -1},
        {"a full ring of stale reports", copies(lightPiece(), 100), -1},
        {"a stale end of a key table", {keyTableEnd()}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plugged own;
        ASSERT_TRUE(own.opened);
        CHidrawNode& node = own.node;
        CLumoHWI& device = own.device;
        node.sendInput(c.before);
        EXPECT_EQ(version(device), u"ORVO-SIM 1.00");
        node.sendInput(c.before);
        RecordingWindow window;
        EXPECT_TRUE(device.readKeyDefinationFromDev(window.id));
        EXPECT_EQ(window.progress().size(), 162u); // every slot of the factory table arrived
    }
}

TEST_F(KernelExchange, RefusesAVersionReplyThatIsNoVersion)
{
    struct Case
    {
        const char* name;
        void (*change)(Payload&);
    } cases[] = {
        {"another command", [](Payload& reply) { reply[1] = CMD_LIGHT_DATA; }},
        {"bytes that are no text", [](Payload& reply) { reply[4] = 0x01, reply[5] = 0xFE; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plugged own;
        ASSERT_TRUE(own.opened);
        CHidrawNode& node = own.node;
        CLumoHWI& device = own.device;
        node.changeNextReply(c.change);
        EXPECT_EQ(version(device), u"(failed)");
        EXPECT_EQ(device.lastExchangeFailure().fault, ExchangeFault::UnexpectedReply);
        EXPECT_EQ(version(device), u"ORVO-SIM 1.00");
    }
}

// A reply that comes after the exchange gave up on it is not the answer to the next exchange, whether it arrived
// before that exchange started or while it waits.
TEST_F(KernelExchange, ALateReplyIsNotTheNextExchangesAnswer)
{
    for (bool arrivedBefore : {true, false}) {
        SCOPED_TRACE(arrivedBefore ? "arrived before the next exchange" : "arrives during it");
        Plugged own;
        ASSERT_TRUE(own.opened);
        CHidrawNode& node = own.node;
        CLumoHWI& device = own.device;
        node.setReplyDelay(std::chrono::milliseconds(kReadTimeoutMs * 3 / 2));
        EXPECT_FALSE(device.readKeyLightFromDev());
        EXPECT_EQ(device.lastExchangeFailure().fault, ExchangeFault::NotAnswering);
        node.setReplyDelay(0ms);
        if (arrivedBefore)
            waitForInput(node, 5);
        EXPECT_EQ(version(device), u"ORVO-SIM 1.00");
    }
}

// Failures of the system end the exchange with false at once, saying what happened; nothing hangs.
TEST_F(KernelExchange, FailuresOfTheNodeEndTheExchangeAndSayWhatHappened)
{
    struct Case
    {
        const char* name;
        void (*fault)(CHidrawNode&);
        ExchangeFault expected;
    } cases[] = {
        {"read fails with EIO", [](CHidrawNode& node) { node.failCall(CHidrawNode::Call::Read, EIO); },
         ExchangeFault::Unplugged},
        {"write fails with ENODEV", [](CHidrawNode& node) { node.failCall(CHidrawNode::Call::Write, ENODEV); },
         ExchangeFault::Unplugged},
        {"unplugged between write and reply", [](CHidrawNode& node) { node.unplugAfterWrites(1); },
         ExchangeFault::Unplugged},
        {"no reply", [](CHidrawNode& node) { node.setSilent(true); }, ExchangeFault::NotAnswering},
        {"short write", [](CHidrawNode& node) { node.shortenNextWrite(); }, ExchangeFault::Failed},
        {"write fails with EPIPE", [](CHidrawNode& node) { node.failCall(CHidrawNode::Call::Write, EPIPE); },
         ExchangeFault::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plugged own;
        ASSERT_TRUE(own.opened);
        CHidrawNode& node = own.node;
        CLumoHWI& device = own.device;
        c.fault(node);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(version(device), u"(failed)");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kReadTimeoutMs * 4));
        EXPECT_EQ(device.lastExchangeFailure().fault, c.expected);
    }
}

TEST_F(KernelExchange, AKeyboardAnotherProgramHoldsIsBusy)
{
    bed.addKeyboard();
    CLumoHWI holder;
    ASSERT_TRUE(holder.__createDev());
    CLumoHWI second;
    ASSERT_TRUE(second.__createDev()); // found, but its reports fail
    EXPECT_EQ(lastKeyboardOpening().status, OpenStatus::Busy);
    EXPECT_EQ(version(second), u"(failed)");
    EXPECT_EQ(second.lastExchangeFailure().fault, ExchangeFault::Busy);
    EXPECT_EQ(version(holder), u"ORVO-SIM 1.00");
}

TEST_F(KernelExchange, AnUnplugDuringAKeyExchangeEndsIt)
{
    for (bool reading : {true, false}) {
        SCOPED_TRACE(reading ? "key read" : "key write");
        Plugged own;
        ASSERT_TRUE(own.opened);
        CHidrawNode& node = own.node;
        CLumoHWI& device = own.device;
        RecordingWindow window;
        node.unplugAfterWrites(reading ? 1 : 40);
        if (reading) {
            // The table's replies are on their way when the keyboard goes.
            EXPECT_FALSE(device.readKeyDefinationFromDev(window.id));
        } else {
            EXPECT_FALSE(device.writeKeyConfigurationToDev(window.id));
            EXPECT_EQ(window.progress().size(), 39u); // the start report, then slots 0 to 38 went
        }
        EXPECT_EQ(device.lastExchangeFailure().fault, ExchangeFault::Unplugged);
    }
}

// The kernel keeps at most 63 input reports for a reader; what arrives while they wait is lost, and the next
// exchange starts from an empty ring, noting every report it dropped in the trace.
TEST_F(KernelExchange, StaleInputFillsTheKernelsRingAndTheNextExchangeDropsIt)
{
    const std::string trace = dir.file("trace.txt");
    configure(trace);
    bed.addKeyboard();
    CHidrawNode& node = bed.configurationNode(0);
    CLumoHWI device;
    ASSERT_TRUE(device.__createDev());
    node.sendInput(copies(lightPiece(), 100));
    EXPECT_EQ(node.waiting(), 63u);
    EXPECT_EQ(node.dropped(), 37u);
    EXPECT_EQ(version(device), u"ORVO-SIM 1.00");
    EXPECT_EQ(node.waiting(), 0u);
    std::ifstream in(trace);
    int stale = 0;
    for (std::string line; std::getline(in, line);)
        stale += line.rfind("S ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(stale, 63);
}

} // namespace

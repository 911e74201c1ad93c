// Finding the keyboard: the path test, and the hidraw backend on a fake sysfs tree and /dev.

#include "FakeSysfs.h"
#include "KeyboardAccess.h"
#include "OrvoHWI.h"
#include "TestSupport.h"
#include "hid/linux/HidrawBackend.h"

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(Discovery, PathTest)
{
    struct Case
    {
        std::u16string path;
        bool matches;
    } cases[] = {
        {u"hid#vid_0483&pid_4060&mi_01#hidraw2", true},
        {u"\\\\?\\hid#vid_0483&pid_4060&mi_01#7&1a2b&0&0000#{4d1e55b2}", true},
        {u"hid#VID_0483&PID_4060&MI_01#hidraw2", false},
        {u"hid#vid_0483&pid_4060&mi_00#hidraw2", false},
        {u"hid#vid_0483&pid_5000&mi_01#hidraw2", false},
        {u"hid#vid_1234&pid_4060&mi_01#hidraw2", false},
        {u"mi_01#vid_0483&pid_4060", false},    // the marker must not open the path
        {u"hid#pid_4060&mi_01#vid_048", false}, // fewer than four characters after vid_
        {u"hid#vid_0483&pid_40", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchKeyboardPath(c.path), c.matches) << std::string(c.path.begin(), c.path.end());
}

// Discovery over a fake sysfs tree, with the simulated keyboard off.
class HidrawDiscovery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OrvoConfig config = orvoConfiguration();
        config.simulate = false;
        config.replayTrace.clear();
        config.sysfsRoot = sysfs.sysRoot();
        config.devRoot = sysfs.devRoot();
        config.readTimeoutMs = 50;
        orvoConfigure(config);
    }
    void TearDown() override { orvoResetConfiguration(); }
    void addNode(const std::string& node, const std::string& hidId, int interface, int physInterface = 0)
    {
        sysfs.addNode(node, hidId, interface, physInterface);
    }
    TempDir dir;
    FakeSysfs sysfs{dir.path};
};

TEST_F(HidrawDiscovery, InterfacesInKernelOrderAndTheKeyboardFoundBehindAnotherProduct)
{
    addNode("hidraw10", "0003:0000046D:0000C52B", 2);
    addNode("hidraw2", "0003:00000483:00004060", -1, 1); // the keyboard, interface from HID_PHYS
    addNode("hidraw1", "0003:00000483:00004060", 0);
    addNode("hidraw0", "0003:00000483:00005000", 1); // another product of the vendor comes first
    std::vector<std::u16string> expected{u"hid#vid_0483&pid_5000&mi_01#hidraw0", u"hid#vid_0483&pid_4060&mi_00#hidraw1",
                                         u"hid#vid_0483&pid_4060&mi_01#hidraw2",
                                         u"hid#vid_046d&pid_c52b&mi_02#hidraw10"};
    EXPECT_EQ(hid::hidrawBackend().interfacePaths(), expected);

    CLumoHWI device;
    EXPECT_TRUE(device.DetectDevice());
    EXPECT_EQ(device.DetectDeviceType(), 0); // decided by the first vendor interface on mi_01
    ASSERT_TRUE(device.__createDev());

    // The reports go to hidraw2, report id 0 first.
    int node = open(sysfs.nodePath("hidraw2").c_str(), O_RDWR);
    ASSERT_GE(node, 0);
    EXPECT_TRUE(device.setKeyboardLightArea(std::vector<int>(243, 5).data()));
    std::uint8_t report[65];
    ASSERT_EQ(read(node, report, sizeof report), 65);
    EXPECT_EQ(Bytes(report, report + 3), (Bytes{0, 0, 0xE1}));
    close(node);
}

TEST_F(HidrawDiscovery, WithoutTheKeyboardNothingIsFoundOrOpened)
{
    addNode("hidraw0", "0003:00000483:00005000", 1);
    addNode("hidraw1", "0003:00000483:00004060", 0);
    addNode("hidraw2", "0003:00000483", 1); // no product id: not an interface discovery can judge
    EXPECT_EQ(hid::hidrawBackend().interfacePaths().size(), 2u);
    CLumoHWI device;
    EXPECT_FALSE(device.DetectDevice());
    EXPECT_EQ(device.DetectDeviceType(), 0);
    EXPECT_FALSE(device.__createDev());
}

TEST_F(HidrawDiscovery, TypeTestIsOneWhenTheKeyboardIsTheFirstVendorInterface)
{
    addNode("hidraw0", "0003:00000483:00004060", 1);
    addNode("hidraw1", "0003:00000483:00005000", 1);
    EXPECT_EQ(CLumoHWI().DetectDeviceType(), 1);
}

TEST_F(HidrawDiscovery, SecondOpenerGetsATransportWhoseReportsFail)
{
    addNode("hidraw0", "0003:00000483:00004060", 1);
    CLumoHWI first;
    CLumoHWI second;
    ASSERT_TRUE(first.__createDev());
    ASSERT_TRUE(second.__createDev());
    EXPECT_FALSE(second.setKeyboardLightArea(std::vector<int>(243).data()));
    EXPECT_TRUE(first.setKeyboardLightArea(std::vector<int>(243).data()));
}

// __createDev answers yes or no; the reason behind a connection without working reports is kept for orvoctl.
TEST_F(HidrawDiscovery, OpeningSaysWhyTheConnectionDoesNotWork)
{
    addNode("hidraw0", "0003:00000483:00005000", 1);
    EXPECT_FALSE(CLumoHWI().__createDev());
    EXPECT_EQ(lastKeyboardOpening().status, OpenStatus::Absent);
    EXPECT_EQ(lastKeyboardOpening().node, "");

    addNode("hidraw1", "0003:00000483:00004060", 1);
    const std::string node = sysfs.nodePath("hidraw1").string();
    CLumoHWI first;
    ASSERT_TRUE(first.__createDev());
    EXPECT_EQ(lastKeyboardOpening().status, OpenStatus::Opened);
    EXPECT_EQ(lastKeyboardOpening().node, node);
    ASSERT_TRUE(CLumoHWI().__createDev());
    EXPECT_EQ(lastKeyboardOpening().status, OpenStatus::Busy);
    EXPECT_EQ(lastKeyboardOpening().node, node);
    first.__closeDev();

    if (::geteuid() != 0) { // root opens every node
        ASSERT_EQ(chmod(node.c_str(), 0), 0);
        ASSERT_TRUE(CLumoHWI().__createDev());
        EXPECT_EQ(lastKeyboardOpening().status, OpenStatus::PermissionDenied);
        EXPECT_EQ(lastKeyboardOpening().node, node);
    }
    fs::remove(node); // listed in sysfs, but the node is not there (yet)
    ASSERT_TRUE(CLumoHWI().__createDev());
    EXPECT_EQ(lastKeyboardOpening().status, OpenStatus::Absent);
    EXPECT_EQ(lastKeyboardOpening().node, node);
    fs::create_directory(node);
    ASSERT_TRUE(CLumoHWI().__createDev());
    EXPECT_EQ(lastKeyboardOpening().status, OpenStatus::Failed);
}

TEST_F(HidrawDiscovery, ReadTakesTheUnnumberedReportThenTimesOut)
{
    addNode("hidraw0", "0003:00000483:00004060", 1);
    auto transport = openKeyboard();
    ASSERT_TRUE(transport);
    // hidraw hands over the 64 data bytes of an unnumbered input report, without report id.
    int node = open(sysfs.nodePath("hidraw0").c_str(), O_RDWR);
    ASSERT_GE(node, 0);
    Bytes reply = payloadOf({0, 0xF0, 1, 5, 0, 1, 4});
    reply[63] = 0x77;
    ASSERT_EQ(write(node, reply.data(), reply.size()), 64);
    std::uint8_t payload[64];
    int length = 64;
    ASSERT_TRUE(transport->readReport(payload, length, 100000));
    EXPECT_EQ(Bytes(payload, payload + 64), reply);
    EXPECT_EQ(length, 64);

    auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(transport->readReport(payload, length, 100000));
    auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, std::chrono::milliseconds(45));
    EXPECT_LT(waited, std::chrono::seconds(1));
    close(node);
}

} // namespace

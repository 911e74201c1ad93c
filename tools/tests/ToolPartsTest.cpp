#include "DeviceAccess.h"
#include "ProgressBar.h"
#include "Utf8.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A sysfs tree laid out as the kernel does it: /sys/class/hidraw/hidrawN links into the device tree, and
// its "device" link points at the HID device, whose parent folder is the USB interface.
class FakeSysfs : public testing::Test
{
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("orvoctl-sysfs-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "sys/class/hidraw");
        fs::create_directories(root / "dev");
    }
    void TearDown() override { fs::remove_all(root); }

    void addNode(const std::string& node, const std::string& hidId, const std::string& interface)
    {
        fs::path usbInterface = root / "sys/devices/usb1/1-2" / ("1-2:1." + interface);
        fs::path hidDevice = usbInterface / ("0003:" + node);
        fs::create_directories(hidDevice / "hidraw" / node);
        std::ofstream(usbInterface / "bInterfaceNumber") << "0" << interface << "\n";
        std::ofstream(hidDevice / "uevent") << "DRIVER=hid-generic\nHID_ID=" << hidId << "\nHID_NAME=Keyboard\n";
        fs::create_directory_symlink(hidDevice, hidDevice / "hidraw" / node / "device");
        fs::create_directory_symlink(hidDevice / "hidraw" / node, root / "sys/class/hidraw" / node);
        std::ofstream(root / "dev" / node) << "";
    }

    fs::path root;
};

TEST_F(FakeSysfs, FindsOnlyTheConfigurationInterfaceOfTheKeyboard)
{
    addNode("hidraw0", "0003:00000483:00004060", "0"); // the keystrokes interface
    addNode("hidraw1", "0003:00000483:00004060", "1");
    addNode("hidraw2", "0003:00000483:00005000", "1"); // same vendor, other product
    addNode("hidraw3", "0003:0000046D:0000C52B", "1");
    std::vector<KeyboardNode> nodes = findKeyboardNodes((root / "sys").string(), (root / "dev").string());
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].devicePath, (root / "dev/hidraw1").string());
}

TEST_F(FakeSysfs, NoSysfsMeansNoNode)
{
    EXPECT_TRUE(findKeyboardNodes((root / "missing").string(), (root / "dev").string()).empty());
}

TEST(DeviceAccess, AdviceCarriesTheRuleForInterfaceOneOnly)
{
    std::string rule = udevRuleText();
    EXPECT_NE(rule.find("ATTRS{idVendor}==\"0483\""), std::string::npos);
    EXPECT_NE(rule.find("ATTRS{idProduct}==\"4060\""), std::string::npos);
    EXPECT_NE(rule.find("ATTRS{bInterfaceNumber}==\"01\""), std::string::npos);
    EXPECT_NE(rule.find("TAG+=\"uaccess\""), std::string::npos);
    EXPECT_EQ(rule.find("MODE="), std::string::npos); // no world-writable node
    std::string advice = permissionAdvice("/dev/hidraw7");
    EXPECT_NE(advice.find("/dev/hidraw7"), std::string::npos);
    EXPECT_NE(advice.find(rule), std::string::npos);
    EXPECT_NE(advice.find("udevadm control --reload"), std::string::npos);
}

TEST(ProgressBar, RendersClampedPercentages)
{
    EXPECT_EQ(renderProgress("Keys", 0, 162), "Keys  [                              ]   0%");
    EXPECT_EQ(renderProgress("Keys", 81, 162), "Keys  [###############               ]  50%");
    EXPECT_EQ(renderProgress("Keys", 500, 162), "Keys  [##############################] 100%");
    EXPECT_EQ(renderProgress("Keys", -3, 162), renderProgress("Keys", 0, 162));
}

TEST(Utf8, RoundTripsTheCatalogueTexts)
{
    const std::u16string texts[] = {u"ESC", u"A  \u2193\u2193", u"\u9996\u5c42\uff1a", u"\U0001F600"};
    for (const std::u16string& text : texts)
        EXPECT_EQ(fromUtf8(toUtf8(text)), text);
    EXPECT_EQ(toUtf8(u"A  \u2191\u2191"), "A  \xE2\x86\x91\xE2\x86\x91");
    EXPECT_EQ(displayWidth(toUtf8(u"A  \u2191\u2191")), 5u);
    EXPECT_EQ(fromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD"); // overlong '/'
    EXPECT_EQ(toUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

} // namespace

// The device library against the keyboard as the kernel shows it (sysfs, hidraw), mocked with umockdev.

#include "MockKeyboardBed.h"
#include "TestSupport.h"

#include <KeyboardAccess.h>
#include <OrvoHWI.h>

using namespace mockdev;

namespace {

class KernelExchange : public ::testing::Test
{
protected:
    void SetUp() override { orvoSetReadTimeout(300); }
    void TearDown() override
    {
        orvoSetReadTimeout(0);
    }
    std::u16string version(CLumoHWI& device)
    {
        char16_t text[64] = {};
        if (!device.ReadKeyboardVersion(text))
            return u"(failed)";
        return text;
    }
    CMockKeyboardBed bed;
};

TEST_F(KernelExchange, FindsInterfaceOneAndAsksItsVersion)
{
    bed.addKeyboard();
    CLumoHWI device;
    EXPECT_TRUE(device.DetectDevice());
    EXPECT_EQ(device.DetectDeviceType(), 1);
    ASSERT_TRUE(device.__createDev());
    EXPECT_EQ(version(device), u"ORVO-SIM 1.00");
    EXPECT_EQ(bed.configurationNode(0).written().size(), 1u);
    EXPECT_TRUE(bed.keystrokeNode(0).written().empty());
}

} // namespace

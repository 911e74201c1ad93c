// orvoctl against the keyboard as the kernel shows it (sysfs, hidraw nodes), mocked with umockdev: what it lists,
// and what it says when the keyboard fails in the ways real devices fail.

#include "MockKeyboardBed.h"
#include "SpawnOrvoctl.h"
#include "TestSupport.h"

#include <OrvoHWI.h>

#include <gtest/gtest.h>

#include <cerrno>

using namespace mockdev;

namespace {

class OrvoctlKernel : public ::testing::Test
{
protected:
    Outcome orvoctl(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), ORVOCTL_PATH);
        std::vector<std::string> env = environmentWithoutOrvo(); // umockdev's preload and test bed included
        env.push_back("ORVO_HID_TIMEOUT_MS=500");
        // The backups a write makes first stay in this test's folder.
        env.push_back("XDG_STATE_HOME=" + dir.file("state"));
        return spawnAndWait(arguments, env, dir.file("stdout"), O_WRONLY | O_CREAT | O_TRUNC, dir.file("stderr"));
    }

    CMockKeyboardBed bed;
    TempDir dir;
};

TEST_F(OrvoctlKernel, ListsEveryKeyboardAndWantsOneChosenWhenThereAreSeveral)
{
    bed.addKeyboard(simulatedKeyboard(), "ORVO0001");
    bed.addKeyboard();
    Outcome detect = orvoctl({"detect"});
    EXPECT_EQ(detect.status, 0) << detect.err;
    EXPECT_EQ(detect.out, "keyboard present, device type 1\n"
                          "/dev/hidraw1  USB 1-2  serial ORVO0001\n"
                          "/dev/hidraw3  USB 1-3\n");

    Outcome unchosen = orvoctl({"version"});
    EXPECT_EQ(unchosen.status, 2);
    EXPECT_EQ(unchosen.out, "");
    EXPECT_EQ(unchosen.err, "orvoctl: 2 keyboards are attached; choose one with --device NODE:\n"
                            "  /dev/hidraw1  USB 1-2  serial ORVO0001\n"
                            "  /dev/hidraw3  USB 1-3\n");
    EXPECT_TRUE(bed.configurationNode(0).written().empty());

    Outcome chosen = orvoctl({"--device", "/dev/hidraw3", "version"});
    EXPECT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(chosen.out, "ORVO-SIM 1.00\n");
    EXPECT_TRUE(bed.configurationNode(0).written().empty());
    EXPECT_EQ(bed.configurationNode(1).written().size(), 1u);

    bed.unplug(1);
    Outcome gone = orvoctl({"--device", "hidraw3", "version"});
    EXPECT_EQ(gone.status, 1);
    EXPECT_EQ(gone.err, "orvoctl: no keyboard at hidraw3; 'orvoctl detect' lists the keyboards attached\n");
}

// Each way a keyboard fails has its own message, naming the node.
TEST_F(OrvoctlKernel, SaysWhatHappenedAtTheKeyboard)
{
    struct Case
    {
        const char* name;
        void (*fault)(CHidrawNode&);
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {"stale input before the question",
         [](CHidrawNode& node) { node.sendInput(std::vector<Payload>(2, Payload{0x00, CMD_LIGHT_DATA, 61, 'A'})); },
         0, "ORVO-SIM 1.00\n", ""},
        {"another command in reply", [](CHidrawNode& node) { node.changeNextReply([](Payload& r) { r[1] = 0xE0; }); },
         1, "",
         "orvoctl: the keyboard (/dev/hidraw1) answered something other than what was asked; plug it in again, and "
         "if it goes on, record what it answers with --trace FILE\n"},
        {"read fails with EIO", [](CHidrawNode& node) { node.failCall(CHidrawNode::Call::Read, EIO); }, 1, "",
         "orvoctl: the keyboard (/dev/hidraw1) was unplugged\n"},
        {"write fails with ENODEV", [](CHidrawNode& node) { node.failCall(CHidrawNode::Call::Write, ENODEV); }, 1, "",
         "orvoctl: the keyboard (/dev/hidraw1) was unplugged\n"},
        {"unplugged between question and answer", [](CHidrawNode& node) { node.unplugAfterWrites(1); }, 1, "",
         "orvoctl: the keyboard (/dev/hidraw1) was unplugged\n"},
        {"no answer", [](CHidrawNode& node) { node.setSilent(true); }, 1, "",
         "orvoctl: the keyboard (/dev/hidraw1) does not answer (no reply within 500 ms); plug it in again\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMockKeyboardBed own;
        const int keyboard = own.addKeyboard();
        c.fault(own.configurationNode(keyboard));
        Outcome version = orvoctl({"version"});
        EXPECT_EQ(version.status, c.status);
        EXPECT_EQ(version.out, c.out);
        EXPECT_EQ(version.err, c.err);
    }
}

TEST_F(OrvoctlKernel, AKeyboardAnotherProgramHoldsIsNamedAsSuch)
{
    bed.addKeyboard();
    CLumoHWI holder; // as Orvo holds it while its window is open
    ASSERT_TRUE(holder.__createDev());
    Outcome version = orvoctl({"version"});
    EXPECT_EQ(version.status, 1);
    EXPECT_EQ(version.err, "orvoctl: another program holds the keyboard (/dev/hidraw1); close Orvo or the other "
                           "orvoctl that uses it\n");
}

TEST_F(OrvoctlKernel, WritesAndVerifiesAProfileThroughTheKernel)
{
    bed.addKeyboard();
    ASSERT_EQ(orvoctl({"default", "-o", dir.file("factory.prf")}).status, 0);
    // The first write reads what the keyboard holds through the same node and keeps it as a backup.
    Outcome write = orvoctl({"write", dir.file("factory.prf"), "--verify"});
    EXPECT_EQ(write.status, 0) << write.err;
    EXPECT_EQ(write.out, "keys and backlight written and verified\n");
    const std::string backups = dir.file("state") + "/orvo/backups/";
    EXPECT_EQ(write.err.rfind("orvoctl: kept what the keyboard held in " + backups, 0), 0u) << write.err;

    // Unplugged half-way through the table: the write fails and says so.
    bed.configurationNode(0).unplugAfterWrites(50);
    write = orvoctl({"write", dir.file("factory.prf"), "--no-backup"});
    EXPECT_EQ(write.status, 1);
    EXPECT_EQ(write.err, "orvoctl: writing the keys to the keyboard failed: the keyboard (/dev/hidraw1) was "
                         "unplugged\n");
}

// What an owner sends with a bug report: the keyboard's devices as umockdev-record describes them, and what orvoctl
// exchanged with it (--trace). Replayed through the described node, orvoctl reads what the keyboard held.
TEST_F(OrvoctlKernel, AnOwnersTraceReplaysThroughTheRecordedKeyboard)
{
    ASSERT_TRUE(bed.addRecordedDevices(ORVOCTL_TEST_DATA "/orvo-keyboard.umockdev", "/dev/hidraw3",
                                       replayedTrace(ORVOCTL_TEST_DATA "/orvo-keyboard.trace")));
    Outcome detect = orvoctl({"detect"});
    EXPECT_EQ(detect.status, 0) << detect.err;
    EXPECT_EQ(detect.out, "keyboard present, device type 1\n/dev/hidraw3  USB 3-1\n");
    Outcome read = orvoctl({"read"});
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, readText(ORVOCTL_TEST_DATA "/orvo-keyboard-read.prf"));
}

} // namespace

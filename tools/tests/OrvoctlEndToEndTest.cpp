// Runs the orvoctl binary against the simulated keyboard. Each test has its own folder and state file, so the
// keyboard's memory carries over between the commands of one test and nowhere else.

#include "CommandLine.h"
#include "FakeSysfs.h"
#include "Orvoctl.h"
#include "RandomKeyRecords.h"
#include "SpawnOrvoctl.h"

#include <AppData.h>
#include <KeyboardLayout.h>
#include <OrvoHWI.h>
#include <OrvoSim.h>
#include <Profile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

void writeText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

class Orvoctl : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("orvoctl-e2e-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        state = folder / "keyboard.sim";
        // Backups of the keyboard, also of the commands run in this process, go to xdg/orvo/backups.
        ::setenv("XDG_STATE_HOME", (folder / "xdg").c_str(), 1);
    }

    void TearDown() override
    {
        orvoSimDisable();
        fs::remove_all(folder);
    }

    // Runs orvoctl with arguments; the simulated keyboard keeps its memory in this test's state file. extraEnv
    // entries ("NAME=value") are added to the environment, over the defaults.
    Outcome orvoctl(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnv = {},
                    bool asNobody = false)
    {
        std::vector<std::string> argStrings = launcher;
        if (asNobody) // root may open every node; an ordinary user may not
            argStrings = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        argStrings.push_back(ORVOCTL_PATH);
        argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
        // The extra entries take the place of the environment's of the same names.
        const auto replaced = [&extraEnv](const std::string& entry) {
            return std::any_of(extraEnv.begin(), extraEnv.end(), [&entry](const std::string& extra) {
                return entry.compare(0, extra.find('=') + 1, extra, 0, extra.find('=') + 1) == 0;
            });
        };
        std::vector<std::string> envStrings = environmentWithoutOrvo();
        std::erase_if(envStrings, replaced);
        // Before the defaults, so that they win: getenv takes the first entry of a name.
        envStrings.insert(envStrings.end(), extraEnv.begin(), extraEnv.end());
        envStrings.push_back("ORVO_SIM_STATE=" + state.string());
        envStrings.push_back("ORVO_HID_TIMEOUT_MS=500");
        fs::path outPath = standardOutput.empty() ? folder / "stdout" : standardOutput;
        return spawnAndWait(argStrings, envStrings, outPath, standardOutputFlags, folder / "stderr",
                            standardOutput.empty());
    }

    // What the simulated keyboard's memory holds now, read from the state file.
    OrvoSimFirmware firmwareReceived()
    {
        EXPECT_TRUE(orvoSimEnable(state.string()));
        OrvoSimFirmware firmware = orvoSimFirmware();
        orvoSimDisable();
        return firmware;
    }

    fs::path folder;
    fs::path state;
    fs::path standardOutput;           // where the runs' standard output goes when not to a file of the folder
    std::vector<std::string> launcher; // runs orvoctl through this command (with its arguments) when set
    int standardOutputFlags = O_WRONLY | O_CREAT | O_TRUNC;
};

// The keyboard stores hardware codes only. The factory assignment calls codes 166 to 199 Function, a read calls
// them Single (as the program's read does), so those keys come back with Mode 1; nothing else differs.
void expectFactoryReadBack(const std::string& factory, const std::string& readBack)
{
    std::vector<std::string> before = lines(factory), after = lines(readBack);
    ASSERT_EQ(before.size(), after.size());
    std::vector<std::string> changed;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i])
            continue;
        std::string expected = before[i];
        expected.replace(expected.find("Mode=\"7\""), 8, "Mode=\"1\"");
        EXPECT_EQ(after[i], expected);
        changed.push_back(before[i].substr(0, before[i].find(" Mode")));
    }
    EXPECT_EQ(changed, (std::vector<std::string>{"<KEY ID=\"18\" Level=\"1\"", "<KEY ID=\"28\" Level=\"1\"",
                                                 "<KEY ID=\"43\" Level=\"1\"", "<KEY ID=\"57\" Level=\"1\""}));
}

const std::string soundFirmware = ":020000040800F2\r\n"
                                  ":10010000214601360121470136007EFE09D2190140\r\n"
                                  ":00000001FF\r\n";

TEST_F(Orvoctl, DetectsTheSimulatedKeyboardAndReadsItsVersion)
{
    Outcome detect = orvoctl({"--simulate", "detect"});
    EXPECT_EQ(detect.status, 0) << detect.err;
    EXPECT_EQ(detect.out, "keyboard present, device type 1\nkeyboard1\n");

    Outcome version = orvoctl({"--simulate", "version"});
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_FALSE(version.out.empty());
    EXPECT_EQ(version.out.back(), '\n');
    EXPECT_EQ(version.err, "");
}

TEST_F(Orvoctl, WithoutAKeyboardDetectAndVersionFailWithStatusOne)
{
    // No simulation and an empty sysfs: no keyboard anywhere.
    std::vector<std::string> env = FakeSysfs(folder).environment();
    Outcome detect = orvoctl({"detect"}, env);
    EXPECT_EQ(detect.status, 1);
    EXPECT_EQ(detect.out, "no keyboard found\n");
    Outcome version = orvoctl({"version"}, env);
    EXPECT_EQ(version.status, 1);
    EXPECT_EQ(version.out, "");
    EXPECT_EQ(version.err, "orvoctl: no keyboard found (USB 0483:4060, interface 1); orvoctl --simulate tries the "
                           "commands on a simulated keyboard\n");
}

TEST_F(Orvoctl, AKeyboardNodeThatRefusesTheUserIsExplainedWithTheUdevRule)
{
    // sysfs as the kernel lays it out, with the keyboard's configuration node readable by root only.
    bool root = ::geteuid() == 0;
    if (root && ::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "needs setpriv to run orvoctl as an ordinary user";
    if (root && orvoctl({"--help"}, {}, true).status != 0)
        GTEST_SKIP() << "an ordinary user cannot run orvoctl from this build tree";
    FakeSysfs sysfs(folder);
    sysfs.addNode("hidraw5", "0003:00000483:00004060", 1);
    std::string node = sysfs.nodePath("hidraw5").string();
    if (!root)
        fs::permissions(node, fs::perms::none);
    fs::permissions(folder, fs::perms::all, fs::perm_options::add); // the ordinary user must reach the tree
    std::vector<std::string> env = sysfs.environment();

    Outcome version = orvoctl({"version"}, env, root);
    EXPECT_EQ(version.status, 1);
    EXPECT_EQ(version.out, "");
    EXPECT_EQ(version.err.rfind("orvoctl: permission denied: cannot open the keyboard at " + node + "\n", 0), 0u)
        << version.err;
    EXPECT_NE(version.err.find("ATTRS{bInterfaceNumber}==\"01\", TAG+=\"uaccess\""), std::string::npos);
    EXPECT_NE(version.err.find("/etc/udev/rules.d/70-orvo.rules"), std::string::npos);

    // The keyboard is there all the same: detect says so, and adds the advice.
    Outcome detect = orvoctl({"detect"}, env, root);
    EXPECT_EQ(detect.status, 0);
    EXPECT_EQ(detect.out, "keyboard present, device type 1\n" + node + "\n");
    EXPECT_NE(detect.err.find("may not open it"), std::string::npos) << detect.err;
}

TEST_F(Orvoctl, AKeyboardNodeMissingFromDevIsNoPermissionProblem)
{
    // sysfs lists the keyboard, but its node is gone (unplugged, or udev has not made it yet): nothing a udev rule
    // would mend.
    FakeSysfs sysfs(folder);
    sysfs.addNode("hidraw5", "0003:00000483:00004060", 1);
    fs::remove(sysfs.nodePath("hidraw5"));
    Outcome version = orvoctl({"version"}, sysfs.environment());
    EXPECT_EQ(version.status, 1);
    EXPECT_EQ(version.err, "orvoctl: the keyboard (" + sysfs.nodePath("hidraw5").string() + ") was unplugged\n");
    Outcome detect = orvoctl({"detect"}, sysfs.environment());
    EXPECT_EQ(detect.status, 0);
    EXPECT_EQ(detect.err, "");
}

TEST_F(Orvoctl, FlashSendsASoundFile)
{
    writeText(folder / "fw.hex", soundFirmware);
    Outcome flash = orvoctl({"--simulate", "flash", (folder / "fw.hex").string()});
    EXPECT_EQ(flash.status, 0) << flash.err;
    EXPECT_NE(flash.out.find("downloaded successfully"), std::string::npos);
    OrvoSimFirmware firmware = firmwareReceived();
    EXPECT_EQ(firmware.goodLines, 3);
    EXPECT_EQ(firmware.badLines, 0);
    EXPECT_TRUE(firmware.complete);
    EXPECT_EQ(firmware.image.size(), 16u);
}

TEST_F(Orvoctl, FlashTakesLineFeedEndedFiles)
{
    std::string unixText = soundFirmware;
    for (std::size_t at; (at = unixText.find('\r')) != std::string::npos;)
        unixText.erase(at, 1);
    writeText(folder / "fw.hex", unixText);
    Outcome flash = orvoctl({"--simulate", "flash", (folder / "fw.hex").string()});
    EXPECT_EQ(flash.status, 0) << flash.err;
    EXPECT_EQ(firmwareReceived().goodLines, 3);
}

TEST_F(Orvoctl, FlashRefusesADamagedFileAndSendsNothing)
{
    fs::path file = folder / "fw.hex";
    writeText(file, soundFirmware);
    ASSERT_EQ(orvoctl({"--simulate", "flash", file.string()}).status, 0);
    std::string badChecksum = soundFirmware;
    badChecksum.replace(badChecksum.find("0140\r\n"), 4, "0141");
    const std::vector<std::pair<std::string, std::string>> files = {
        {badChecksum, "line 2 has a bad checksum (should be 40)"},
        // The keyboard would take an end record alone, or after empty data records, as a whole download.
        {":00000001FF\r\n", "line 1 ends the file, but no record before it carries a data byte, so no firmware "
                            "to download"},
        {":0000000000\n:00000001FF\n", "line 2 ends the file, but no record before it carries a data byte, so no "
                                       "firmware to download"},
        {":0100000011EE\n:0100000022DD\n:00000001FF\n", "line 2 gives address 00000000 another value than line 1"},
        {":020001021000EB\n", "line 1 is a record of type 02, whose address field must be 0000"},
    };
    std::string trace = (folder / "trace.log").string();
    for (const auto& [text, problem] : files) {
        writeText(file, text);
        Outcome flash = orvoctl({"--simulate", "--trace", trace, "flash", file.string()});
        EXPECT_EQ(flash.status, 2);
        EXPECT_EQ(flash.out, "");
        EXPECT_EQ(flash.err, "orvoctl: " + file.string() + ": " + problem + "; nothing was sent\n");
        // The image flashed before is whole.
        OrvoSimFirmware firmware = firmwareReceived();
        EXPECT_EQ(firmware.goodLines, 3);
        EXPECT_EQ(firmware.badLines, 0);
        EXPECT_EQ(firmware.image.size(), 16u);
        EXPECT_EQ(readText(trace), ""); // not one report exchanged
    }
}

TEST_F(Orvoctl, TraceRecordsTheReports)
{
    std::string trace = (folder / "trace.log").string();
    Outcome version = orvoctl({"--simulate", "--trace", trace, "version"});
    EXPECT_EQ(version.status, 0) << version.err;
    std::string log = readText(trace);
    EXPECT_NE(log.find('W'), std::string::npos);
    EXPECT_NE(log.find('R'), std::string::npos);
}

// A trace or lock file that is no regular file is refused at once instead of blocking the open (a FIFO waits for
// a reader or writer for ever); a trace that cannot be written is reported, and the command fails for it.
TEST_F(Orvoctl, ATraceOrLockThatCannotBeUsedIsReportedWithoutWaiting)
{
    fs::path fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string refused = "orvoctl: cannot write the trace file " + fifo.string() + ": not a regular file\n";
    struct Row
    {
        std::vector<std::string> arguments;
        std::vector<std::string> env;
        std::vector<std::string> launcher;
        std::string out;
        std::string err;
    };
    std::vector<Row> rows = {
        {{"--simulate", "--trace", fifo.string(), "version"}, {}, {}, "", refused},
        {{"--simulate", "version"}, {"ORVO_HID_TRACE=" + fifo.string()}, {}, "ORVO-SIM 1.00\n", refused},
        {{"--simulate", "--trace", "/dev/full", "version"},
         {},
         {},
         "",
         "orvoctl: cannot write the trace file /dev/full: not a regular file\n"},
    };
    if (::access("/usr/bin/prlimit", X_OK) == 0) {
        const std::string trace = (folder / "trace.log").string();
        rows.push_back({{"--simulate", "--trace", trace, "version"},
                        {},
                        {"/usr/bin/prlimit", "--fsize=200"},
                        "ORVO-SIM 1.00\n",
                        "orvoctl: cannot write the trace file " + trace + ": File too large\n"});
    }
    for (const Row& row : rows) {
        launcher = row.launcher;
        Outcome run = orvoctl(row.arguments, row.env);
        launcher.clear();
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.out, row.out);
        EXPECT_EQ(run.err, row.err);
    }

    fs::path lock = state.string() + ".lock";
    fs::remove(lock);
    ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0);
    for (const char* command : {"version", "read"}) {
        Outcome run = orvoctl({"--simulate", command});
        EXPECT_EQ(run.status, 2) << command;
        EXPECT_EQ(run.err, "orvoctl: cannot lock the simulated keyboard's state file " + state.string() +
                               ": its lock file is not a regular file\n");
    }
}

// Names and values from a file, and the file's own name, reach the terminal with their control characters
// escaped: no escape sequence, no forged line. The profile itself is read as it is.
TEST_F(Orvoctl, ControlCharactersFromFilesArePrintedEscaped)
{
    const fs::path profile = folder / "e\nvil\x1b[2J.prf";
    writeText(profile, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Orvo>\n<PredefinedCombo>\n"
                       "<List SizeOfView=\"5\" ViewStartAt=\"0\" CursorPos=\"0\" Cycles=\"1\" IsAutoInterval=\"0\" "
                       "Delay=\"30\" PlayMode=\"0\">\n"
                       "<x ID=\"0\" t1=\"T\x1b]0;owned\x07 &#27;c \xc2\x9b\"/>\n</List>\n</PredefinedCombo>\n"
                       "<CurrentSettings>\n<KEY ID=\"2\" Level=\"0\" Mode=\"1&#10;orvoctl: forged\" HWCode=\"30\"/>\n"
                       "</CurrentSettings>\n</Orvo>\n");
    const std::string shownName = folder.string() + "/e\\nvil\\x1b[2J.prf";
    Outcome show = orvoctl({"show", profile.string()});
    EXPECT_EQ(show.status, 0) << show.err;
    EXPECT_NE(show.out.find("  T\\x1b]0;owned\\x07 \\x1bc \\u009b: \n"), std::string::npos) << show.out;
    // The warning quotes the value with its line end escaped, on a line of its own.
    EXPECT_NE(show.err.find("Mode=\"1\\norvoctl: forged\""), std::string::npos) << show.err;
    for (const std::string& line : lines(show.err))
        EXPECT_EQ(line.rfind("orvoctl: warning: " + shownName + ": ", 0), 0u) << line;
    for (const std::string& text : {show.out, show.err}) {
        for (char c : text)
            EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);
        EXPECT_EQ(text.find("\xc2\x9b"), std::string::npos);
    }
    // A name that is no profile, and a firmware file, in the messages that fail.
    Outcome flash = orvoctl({"--simulate", "flash", profile.string()});
    EXPECT_EQ(flash.status, 2);
    EXPECT_EQ(flash.err, "orvoctl: " + shownName + ": line 1 does not start with ':'; nothing was sent\n");
    Outcome write = orvoctl({"--simulate", "write", (folder / "no\x07such.prf").string()});
    EXPECT_EQ(write.status, 2);
    EXPECT_EQ(write.err.rfind("orvoctl: cannot read " + folder.string() + "/no\\x07such.prf: ", 0), 0u) << write.err;
}

TEST_F(Orvoctl, AFreshKeyboardReadsBackAsTheFactoryProfile)
{
    // No state file yet: the keyboard holds what it ships with, so nothing need be written before the read.
    Outcome read = orvoctl({"--simulate", "read"});
    ASSERT_EQ(read.status, 0) << read.err;
    expectFactoryReadBack(orvoctl({"default"}).out, read.out);
}

TEST_F(Orvoctl, DefaultThenWriteThenReadGivesBackTheSameProfile)
{
    fs::path written = folder / "factory.prf", readBack = folder / "read.prf";
    Outcome made = orvoctl({"default", "-o", written.string()});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out, "");
    Outcome write = orvoctl({"--simulate", "write", written.string()});
    ASSERT_EQ(write.status, 0) << write.err;
    EXPECT_EQ(write.out, "keys and backlight written\n");
    Outcome read = orvoctl({"--simulate", "read", "-o", readBack.string()});
    ASSERT_EQ(read.status, 0) << read.err;
    expectFactoryReadBack(readText(written), readText(readBack));

    // Without -o the profile goes to standard output, and nothing else does.
    Outcome toStdout = orvoctl({"--simulate", "read"});
    ASSERT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, readText(readBack));
    Outcome defaultToStdout = orvoctl({"default"});
    EXPECT_EQ(defaultToStdout.out, readText(written));
    // "-o -" is the same.
    EXPECT_EQ(orvoctl({"--simulate", "read", "-o", "-"}).out, readText(readBack));
    EXPECT_EQ(orvoctl({"default", "--output=-"}).out, readText(written));
}

// The key definitions of a trace, in order: the ones the keyboard sent (R) or the ones it was sent (W).
std::vector<std::string> keyPayloads(const std::string& trace, char direction)
{
    std::vector<std::string> payloads;
    for (const std::string& line : lines(trace)) {
        if (line.size() > 6 && line[0] == direction && line.compare(2, 4, "00f0") == 0)
            payloads.push_back(line.substr(2));
    }
    return payloads;
}

// What read -o saves, write sends back byte for byte: every code in every kind of record.
TEST_F(Orvoctl, ReadThenWriteGivesTheKeyboardBackWhatItHeld)
{
    ASSERT_TRUE(orvoSimEnable(state.string()));
    {
        CLumoHWI device;
        ASSERT_TRUE(device.__createDev());
        RandomKeyRecords records(1213);
        int serial = 0;
        for (int layer = 0; layer < LAYER_COUNT; ++layer) {
            for (int key = 1; key <= KEY_COUNT; ++key) {
                std::vector<int> array = records.make(serial++);
                device.setKeyConfiguration(layer, key, array.data(), static_cast<int>(array.size()));
            }
        }
        // The listed codes that a read used to change, in a macro with delay steps.
        std::vector<int> macro = {2, 1, 0, 1, 0, 5, 76, 5, 77, 6, 155, 7, 0, 8, 200};
        device.setKeyConfiguration(0, 31, macro.data(), static_cast<int>(macro.size()));
        ASSERT_TRUE(device.writeKeyConfigurationToDev(0));
        device.__closeDev();
    }
    orvoSimDisable();

    const fs::path profile = folder / "back.prf";
    const std::string readTrace = (folder / "read.log").string(), writeTrace = (folder / "write.log").string();
    Outcome read = orvoctl({"--simulate", "--trace", readTrace, "read", "-o", profile.string()});
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_NE(readText(profile).find("t1=\"Sleep #76\""), std::string::npos);
    Outcome write = orvoctl({"--simulate", "--trace", writeTrace, "write", profile.string()});
    ASSERT_EQ(write.status, 0) << write.err;
    const std::vector<std::string> sent = keyPayloads(readText(readTrace), 'R');
    EXPECT_GT(sent.size(), 162u); // long macros take more than one report
    EXPECT_EQ(keyPayloads(readText(writeTrace), 'W'), sent);
}

// A keyboard table with a repeat count or an interval where the keyboard's own program sends 0: the profile keeps
// them, and one warning line names the keys.
TEST_F(Orvoctl, ReadWarnsOfValuesAWriteSendsAsZero)
{
    ASSERT_TRUE(orvoSimEnable(state.string()));
    {
        CLumoHWI device;
        ASSERT_TRUE(device.__createDev());
        std::vector<int> held = {2, 1, 9, 1, 700, 2, 4, 20, 5};
        device.setKeyConfiguration(0, 31, held.data(), static_cast<int>(held.size()));
        std::vector<int> toggled = {2, 2, 3, 0, 50, 1, 4};
        device.setKeyConfiguration(1, 5, toggled.data(), static_cast<int>(toggled.size()));
        ASSERT_TRUE(device.writeKeyConfigurationToDev(0));
        device.__closeDev();
    }
    orvoSimDisable();
    Outcome read = orvoctl({"--simulate", "read"});
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.err, "orvoctl: warning: macros with a repeat count their play mode does not use, or an interval "
                        "beside recorded delays, which a write sends as 0: key 31 (W), first layer; key 5 (F4), Fn "
                        "layer\n");
    EXPECT_NE(read.out.find("Cycles=\"9\" IsAutoInterval=\"0\" Delay=\"700\" PlayMode=\"1\""), std::string::npos);
}

// Before a write, what the keyboard holds is backed up; writing the backup gives it back.
TEST_F(Orvoctl, WriteBacksUpTheKeyboardAndTheBackupRestoresIt)
{
    const fs::path backups = folder / "xdg" / "orvo" / "backups";
    ASSERT_TRUE(orvoSimEnable(state.string()));
    {
        CLumoHWI device;
        ASSERT_TRUE(device.__createDev());
        RandomKeyRecords records(33);
        for (int key = 1; key <= KEY_COUNT; ++key) {
            std::vector<int> array = records.make(key);
            device.setKeyConfiguration(1, key, array.data(), static_cast<int>(array.size()));
        }
        ASSERT_TRUE(device.writeKeyConfigurationToDev(0));
        int light[KEY_COUNT * 3];
        for (int i = 0; i < KEY_COUNT * 3; ++i)
            light[i] = i % 256;
        device.setKeyboardLightArea(light);
        device.__closeDev();
    }
    const std::string held = readText(state);
    orvoSimDisable();
    EXPECT_EQ(orvoctl({"backups"}).out, "");

    const fs::path factory = folder / "factory.prf";
    ASSERT_EQ(orvoctl({"default", "-o", factory.string()}).status, 0);
    Outcome write = orvoctl({"--simulate", "write", factory.string()});
    ASSERT_EQ(write.status, 0) << write.err;
    Outcome listed = orvoctl({"backups"});
    ASSERT_EQ(lines(listed.out).size(), 1u) << listed.out;
    const std::string backup = lines(listed.out).front();
    EXPECT_EQ(fs::path(backup).parent_path(), backups);
    EXPECT_EQ(write.err, "orvoctl: kept what the keyboard held in " + backup + "\n");
    EXPECT_NE(readText(state), held);

    // Restoring is writing the backup; the keyboard holds what it held, byte for byte.
    Outcome restore = orvoctl({"--simulate", "write", backup, "--no-backup"});
    ASSERT_EQ(restore.status, 0) << restore.err;
    EXPECT_EQ(restore.err, "");
    EXPECT_EQ(readText(state), held);
    // Held as the newest backup holds it: no second one.
    Outcome again = orvoctl({"--simulate", "write", backup});
    EXPECT_EQ(again.err, "orvoctl: the keyboard holds what its backup " + backup + " holds; no new backup\n");
    EXPECT_EQ(lines(orvoctl({"backups"}).out).size(), 1u);

    // A backup that cannot be kept stops the write before anything is sent.
    writeText(folder / "blocked", "");
    Outcome blocked =
        orvoctl({"--simulate", "write", factory.string()}, {"XDG_STATE_HOME=" + (folder / "blocked").string()});
    EXPECT_EQ(blocked.status, 2);
    EXPECT_EQ(blocked.err.rfind("orvoctl: cannot keep a backup of the keyboard in " + (folder / "blocked").string() +
                                    "/orvo/backups: ",
                                0),
              0u)
        << blocked.err;
    EXPECT_EQ(readText(state), held);
    Outcome nowhere = orvoctl({"--simulate", "write", factory.string()}, {"XDG_STATE_HOME=", "HOME="});
    EXPECT_EQ(nowhere.status, 2);
    EXPECT_NE(nowhere.err.find("nothing was written"), std::string::npos) << nowhere.err;
    EXPECT_EQ(readText(state), held);
}

// A step text that names nothing is not sent as code 0: the key is named with the step.
TEST_F(Orvoctl, AStepThatNamesNothingIsNamedAndNotSent)
{
    fs::path profile = folder / "unknown.prf";
    ASSERT_EQ(orvoctl({"default", "-o", profile.string()}).status, 0);
    std::string text = readText(profile);
    const std::string key = "<KEY ID=\"5\" Level=\"1\"";
    const std::size_t start = text.find(key);
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = text.find("</KEY>", start);
    ASSERT_NE(end, std::string::npos);
    text.replace(start, end - start,
                 key + " Mode=\"2\" HWCode=\"0\"><ComboKey><List SizeOfView=\"6\" ViewStartAt=\"0\" "
                       "CursorPos=\"0\" Cycles=\"1\" IsAutoInterval=\"0\" Delay=\"30\" PlayMode=\"0\">"
                       "<x ID=\"0\" t1=\"A\"><List/></x><x ID=\"1\" t1=\"-- --\"><List/></x></List></ComboKey>");
    writeText(profile, text);
    Outcome write = orvoctl({"--simulate", "write", profile.string()});
    EXPECT_EQ(write.status, 1);
    EXPECT_NE(write.err.find("not written, a step names no key or code (step 2)"), std::string::npos) << write.err;
}

TEST_F(Orvoctl, WriteVerifyFindsNoDifferenceOnASoundKeyboard)
{
    fs::path profile = folder / "factory.prf";
    ASSERT_EQ(orvoctl({"default", "-o", profile.string()}).status, 0);
    Outcome write = orvoctl({"--simulate", "write", profile.string(), "--verify"});
    EXPECT_EQ(write.status, 0) << write.err;
    EXPECT_EQ(write.out, "keys and backlight written and verified\n");
}

// A keyboard that cannot keep a table refuses it: status 1, no success line, the old table read back, no file
// left. The simulated one cannot when its temporary's place is taken or the file size limit stops the save.
TEST_F(Orvoctl, AWriteTheKeyboardCannotKeepFails)
{
    fs::path factory = folder / "factory.prf", changed = folder / "changed.prf";
    ASSERT_EQ(orvoctl({"default", "-o", factory.string()}).status, 0);
    ASSERT_EQ(orvoctl({"--simulate", "write", factory.string()}).status, 0);
    std::string text = readText(factory);
    text.replace(text.find("HWCode=\"4\""), 10, "HWCode=\"5\"");
    writeText(changed, text);
    const std::string before = readText(state);
    for (bool sizeLimit : {false, true}) {
        SCOPED_TRACE(sizeLimit);
        if (sizeLimit && ::access("/usr/bin/prlimit", X_OK) != 0)
            continue;
        if (sizeLimit)
            launcher = {"/usr/bin/prlimit", "--fsize=4096"};
        else
            fs::create_directory(state.string() + ".tmp");
        Outcome write = orvoctl({"--simulate", "write", changed.string(), "--verify", "--no-backup"});
        launcher.clear();
        fs::remove(state.string() + ".tmp");
        EXPECT_EQ(write.status, 1) << write.err;
        EXPECT_EQ(write.out, "");
        // With the reason the keyboard could not keep it.
        EXPECT_EQ(write.err.rfind("orvoctl: writing the keys to the keyboard failed; cannot write the simulated "
                                  "keyboard's state file " +
                                      state.string() + ": ",
                                  0),
                  0u)
            << write.err;
        EXPECT_EQ(readText(state), before);
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"changed.prf", "factory.prf", "keyboard.sim", "keyboard.sim.lock",
                                                   "stderr", "stdout", "xdg"}));
    }
}

TEST_F(Orvoctl, WriteVerifyReportsAKeyTheKeyboardDrops)
{
    fs::path profile = folder / "factory.prf";
    ASSERT_EQ(orvoctl({"default", "-o", profile.string()}).status, 0);
    ASSERT_EQ(orvoctl({"--simulate", "write", profile.string()}).status, 0); // the keyboard has a memory now
    // The keyboard's knob lives in this process, so this one write runs orvoctl's commands in-process.
    ASSERT_TRUE(orvoSimEnable(state.string()));
    orvoSimDropKeyOnRead(0, 5);
    Invocation invocation;
    invocation.command = Command::Write;
    invocation.file = profile.string();
    invocation.verify = true;
    invocation.noBackup = true; // the backup's own read would not report the key either
    fs::path outPath = folder / "out", errPath = folder / "err";
    std::FILE* out = std::fopen(outPath.c_str(), "w");
    std::FILE* err = std::fopen(errPath.c_str(), "w");
    int status = runOrvoctl(invocation, out, err);
    std::fclose(out);
    std::fclose(err);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(readText(outPath), "key 5 (F4), first layer: profile asks Single F4, keyboard holds NotSet\n");
    EXPECT_EQ(readText(errPath), "orvoctl: the keyboard differs from " + profile.string() + " in 1 place\n");
}

TEST_F(Orvoctl, AProfileOfTheProgramGoesToTheKeyboardAndBack)
{
    // A profile as the program saves it: a combination, a macro with delays, an emulation, a double click and
    // colours.
    buildKeyCatalogue(theAppData);
    resetToDefaults(theAppData);
    auto assign = [](int key, int layer, int mode, int hwCode, std::vector<std::u16string> items) {
        int slot = keySlot(key, layer);
        theAppData.Mode[slot] = mode;
        theAppData.HWCode[slot] = hwCode;
        theAppData.ComboKey[slot].clear();
        for (const std::u16string& item : items)
            theAppData.ComboKey[slot].append(item);
    };
    assign(30, 0, KeyMode::Combo, 0, {u"Left CONTROL", u"C"});
    assign(31, 1, KeyMode::Macro, 0, {u"A  \u2193\u2193", u"[20 ms]", u"A  \u2191\u2191"});
    assign(32, 0, KeyMode::Emulation, 0, {u"H", u"I"});
    theAppData.ComboKey[keySlot(32, 0)].Delay = 50;
    assign(33, 0, KeyMode::Mouse, 199, {});
    for (int key = 1; key <= KEY_COUNT; ++key) {
        theAppData.lightValues[key][0] = key;
        theAppData.lightValues[key][1] = 255 - key;
        theAppData.lightValues[key][2] = (key * 7) % 256;
    }
    fs::path profile = folder / "program.prf";
    ASSERT_TRUE(saveProfile(theAppData, profile).ok());

    Outcome write = orvoctl({"--simulate", "write", profile.string(), "--verify"});
    EXPECT_EQ(write.status, 0) << write.err;
    EXPECT_EQ(write.out, "keys and backlight written and verified\n");

    fs::path back = folder / "back.prf";
    ASSERT_EQ(orvoctl({"--simulate", "read", "-o", back.string()}).status, 0);
    Outcome show = orvoctl({"show", back.string()});
    ASSERT_EQ(show.status, 0) << show.err;
    EXPECT_NE(show.out.find("Combo: Left CONTROL | C"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("Emulation: H | I"), std::string::npos);
    EXPECT_NE(show.out.find("Mouse: Left Double Click"), std::string::npos);
    EXPECT_NE(show.out.find("key 31 (W), Fn layer: A | [20 ms] | A (plays 1 time)"), std::string::npos);
    EXPECT_NE(show.out.find("key 32 (E), first layer: H | I (a key every 50 ms)"), std::string::npos);
    CAppData* readModel = new CAppData; // large; not on the stack
    ASSERT_TRUE(loadProfile(*readModel, back).ok());
    for (int key = 1; key <= KEY_COUNT; ++key) {
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(readModel->lightValues[key][j], theAppData.lightValues[key][j]) << key;
    }
    delete readModel;
}

TEST_F(Orvoctl, AKeyTheKeyboardCannotHoldIsNamedAndFailsTheWrite)
{
    buildKeyCatalogue(theAppData);
    resetToDefaults(theAppData);
    int slot = keySlot(30, 0);
    theAppData.Mode[slot] = KeyMode::Combo;
    theAppData.ComboKey[slot].clear();
    for (int i = 0; i < 59; ++i) // one report holds 58 codes
        theAppData.ComboKey[slot].append(u"A");
    fs::path profile = folder / "long.prf";
    ASSERT_TRUE(saveProfile(theAppData, profile).ok());
    const std::string notWritten = "orvoctl: key 30 (Q), first layer: not written, more keys than the keyboard "
                                   "takes (58 in a combination, 56 in an emulation); the keyboard got an empty key "
                                   "instead\n";
    // Nothing on standard output claims the profile is on the keyboard, verified or not.
    const std::vector<std::pair<std::vector<std::string>, std::string>> runs = {
        {{"--simulate", "write", profile.string(), "--no-backup"},
         "orvoctl: 1 key not written; the other keys and the backlight were written\n"},
        {{"--simulate", "write", profile.string(), "--verify", "--no-backup"},
         "orvoctl: 1 key not written; the other keys and the backlight were written and verified\n"},
    };
    for (const auto& [arguments, summary] : runs) {
        Outcome write = orvoctl(arguments);
        EXPECT_EQ(write.status, 1) << arguments.back();
        EXPECT_EQ(write.out, "") << arguments.back();
        EXPECT_EQ(write.err, notWritten + summary);
    }
}

TEST_F(Orvoctl, WriteVerifyMeasuresTheKeyboardAgainstTheProfile)
{
    // Colours travel as their low byte: 300 arrives as 44, -5 as 251. The keyboard then does not hold what
    // the profile asks for, though it holds what was sent.
    buildKeyCatalogue(theAppData);
    resetToDefaults(theAppData);
    theAppData.lightValues[3][0] = 300;
    theAppData.lightValues[3][1] = -5;
    fs::path profile = folder / "bright.prf";
    ASSERT_TRUE(saveProfile(theAppData, profile).ok());
    Outcome write = orvoctl({"--simulate", "write", profile.string(), "--verify"});
    EXPECT_EQ(write.status, 1);
    EXPECT_EQ(write.out, "light area 3 (key 3, F2), red: profile asks 300, keyboard holds 44\n"
                         "light area 3 (key 3, F2), green: profile asks -5, keyboard holds 251\n");
    EXPECT_NE(write.err.find("orvoctl: the keyboard differs from " + profile.string() + " in 2 places\n"),
              std::string::npos)
        << write.err;
    EXPECT_EQ(write.err.find("verified"), std::string::npos) << write.err;
}

// A function goes by the name the key dialog and the key caps give it.
TEST_F(Orvoctl, ShowPrintsTheInformationBoxTexts)
{
    fs::path profile = folder / "factory.prf";
    ASSERT_EQ(orvoctl({"default", "-o", profile.string()}).status, 0);
    Outcome show = orvoctl({"show", profile.string()});
    ASSERT_EQ(show.status, 0) << show.err;
    std::istringstream lines(show.out);
    std::string header, key1;
    std::getline(lines, header);
    std::getline(lines, key1);
    EXPECT_EQ(header.rfind("Key  Caption", 0), 0u) << header;
    EXPECT_NE(key1.find(" 1  ESC"), std::string::npos) << key1;
    EXPECT_NE(key1.find("Single: ESC"), std::string::npos) << key1;
    EXPECT_NE(key1.find("Function: 100% all bright"), std::string::npos) << key1;
    EXPECT_NE(show.out.find("Combinations: none"), std::string::npos);
    EXPECT_NE(show.out.find("Backlight colours:"), std::string::npos);
}

TEST_F(Orvoctl, ProfileProblemsGiveStatusTwo)
{
    std::string missing = (folder / "missing.prf").string();
    for (const char* command : {"write", "show"}) {
        Outcome run = orvoctl({"--simulate", command, missing});
        EXPECT_EQ(run.status, 2) << command;
        EXPECT_EQ(run.err.rfind("orvoctl: cannot read " + missing + ": ", 0), 0u) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err; // one line
    }
    fs::path notProfile = folder / "notes.prf";
    writeText(notProfile, "shopping list\n");
    Outcome show = orvoctl({"show", notProfile.string()});
    EXPECT_EQ(show.status, 2);
    EXPECT_NE(show.err.find(notProfile.string()), std::string::npos) << show.err;
    Outcome unwritable = orvoctl({"default", "-o", (folder / "no/such/folder/x.prf").string()});
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;
}

TEST_F(Orvoctl, InputThatIsNotARegularFileIsRefusedWithoutWaiting)
{
    // A FIFO without a writer would block the open for ever; /dev/zero never ends.
    fs::path fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::string trace = (folder / "trace.log").string();
    for (const std::string& input : {fifo.string(), std::string("/dev/zero")}) {
        for (const char* command : {"show", "write", "flash"}) {
            Outcome run = orvoctl({"--simulate", "--trace", trace, command, input});
            EXPECT_EQ(run.status, 2) << command << " " << input;
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "orvoctl: cannot read " + input + ": Not a regular file (a device, pipe or socket)\n");
        }
    }
    EXPECT_EQ(readText(trace), ""); // nothing reached the keyboard
}

TEST_F(Orvoctl, OutputOverANodeThatIsNotARegularFileIsRefused)
{
    // A profile is saved by renaming a new file over the name given, which must never replace a FIFO, a device,
    // a folder or a link that leads nowhere.
    fs::path fifo = folder / "fifo", folderTarget = folder / "folder", loop = folder / "loop",
             toFifo = folder / "to-fifo", device = folder / "null";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directory(folderTarget);
    fs::create_symlink("loop", loop);
    fs::create_symlink(fifo, toFifo);
    std::vector<fs::path> targets = {fifo, folderTarget, loop, toFifo};
    // A node like /dev/null, made here so that a fault cannot replace the system's (root only).
    if (::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0)
        targets.push_back(device);
    auto listing = [&] {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    for (const fs::path& target : targets) {
        const fs::file_type before = fs::symlink_status(target).type();
        Outcome run = orvoctl({"default", "-o", target.string()});
        EXPECT_EQ(run.status, 2) << target;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("orvoctl: cannot write " + target.string() + ": ", 0), 0u) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_EQ(fs::symlink_status(target).type(), before) << target;
    }
    std::vector<std::string> expected = {"fifo", "folder", "loop", "stderr", "stdout", "to-fifo"};
    if (targets.back() == device)
        expected.insert(expected.begin() + 3, "null");
    EXPECT_EQ(listing(), expected); // no temporary file left behind
}

TEST_F(Orvoctl, OutputThroughASymlinkWritesTheFileItNames)
{
    fs::path factory = folder / "factory.prf";
    ASSERT_EQ(orvoctl({"default", "-o", factory.string()}).status, 0);
    fs::create_directory(folder / "links");
    fs::path existing = folder / "existing.prf", dangling = folder / "new.prf";
    writeText(existing, "an older profile\n");
    struct Row
    {
        fs::path link;
        fs::path pointsTo; // as stored in the link; a relative one counts from the link's folder
        fs::path target;
    };
    const std::vector<Row> rows = {
        {folder / "links/to-existing.prf", existing, existing},
        {folder / "links/to-new.prf", "../new.prf", dangling},
    };
    for (const Row& row : rows) {
        fs::create_symlink(row.pointsTo, row.link);
        Outcome run = orvoctl({"default", "-o", row.link.string()});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(fs::is_symlink(row.link)) << row.link;
        std::error_code error;
        EXPECT_EQ(fs::read_symlink(row.link, error), row.pointsTo);
        EXPECT_EQ(readText(row.target), readText(factory)) << row.target;
    }
}

// -o naming the process's own standard output writes to it: appended to a file opened to append to, through a
// pipe, never replacing the file.
// A name the file system takes is a name -o writes, however long; the temporary beside it fits too. What saves
// of the same name by processes now gone left is removed; a live process's save in progress is not.
TEST_F(Orvoctl, OutputWritesEveryNameThatFitsAndRemovesLeftovers)
{
    const std::string factory = orvoctl({"default"}).out;
    for (std::size_t length : {240u, 241u, 255u}) {
        const std::string name = std::string(length - 4, 'p') + ".prf";
        const std::string dead = "." + name.substr(0, 239) + ".9999999.0.tmp";
        const std::string live = "." + name.substr(0, 239) + ".1.0.tmp"; // init's, which never ends
        if (length == 240) {
            writeText(folder / dead, "left by a killed save");
            writeText(folder / live, "a save in progress");
        }
        Outcome run = orvoctl({"default", "-o", (folder / name).string()});
        EXPECT_EQ(run.status, 0) << length << run.err;
        EXPECT_EQ(readText(folder / name), factory) << length;
        EXPECT_FALSE(fs::exists(folder / dead));
        EXPECT_EQ(fs::exists(folder / live), length == 240);
        fs::remove(folder / live);
    }
}

TEST_F(Orvoctl, OutputToTheOwnStandardOutputIsWrittenToIt)
{
    const std::string factory = orvoctl({"default"}).out;
    ASSERT_FALSE(factory.empty());
    standardOutput = folder / "appended.txt";
    writeText(standardOutput, "earlier\n");
    standardOutputFlags = O_WRONLY | O_APPEND;
    Outcome appended = orvoctl({"default", "-o", "/dev/stdout"});
    EXPECT_EQ(appended.status, 0) << appended.err;
    EXPECT_EQ(readText(standardOutput), "earlier\n" + factory);
    standardOutput.clear();
    standardOutputFlags = O_WRONLY | O_CREAT | O_TRUNC;
    launcher = {"/bin/sh", "-c", "{ \"$0\" \"$@\"; echo status $? >&2; } | cat"};
    Outcome piped = orvoctl({"default", "-o", "/dev/stdout"});
    launcher.clear();
    EXPECT_EQ(piped.err, "status 0\n");
    EXPECT_EQ(piped.out, factory);
}

TEST_F(Orvoctl, AFailedWriteToStandardOutputIsStatusTwo)
{
    if (!fs::is_character_file("/dev/full"))
        GTEST_SKIP() << "needs /dev/full";
    fs::path profile = folder / "factory.prf", firmware = folder / "fw.hex";
    ASSERT_EQ(orvoctl({"default", "-o", profile.string()}).status, 0);
    writeText(firmware, soundFirmware);
    standardOutput = "/dev/full";
    const std::vector<std::vector<std::string>> runs = {
        {"--help"},
        {"--simulate", "detect"},
        {"--simulate", "version"},
        {"--simulate", "read"},
        {"default", "-o", "-"},
        {"show", profile.string()},
        {"--simulate", "write", profile.string(), "--verify"},
        {"--simulate", "flash", firmware.string()},
    };
    for (const std::vector<std::string>& arguments : runs) {
        Outcome run = orvoctl(arguments);
        EXPECT_EQ(run.status, 2) << testing::PrintToString(arguments);
        EXPECT_NE(run.err.find("orvoctl: cannot write to standard output"), std::string::npos) << run.err;
    }
    // A command that prints nothing has nothing to lose.
    Outcome toFile = orvoctl({"default", "-o", profile.string()});
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    // A command that failed keeps its status: the verification's differences were lost, not the finding.
    buildKeyCatalogue(theAppData);
    resetToDefaults(theAppData);
    theAppData.lightValues[3][0] = 300;
    ASSERT_TRUE(saveProfile(theAppData, profile).ok());
    Outcome differs = orvoctl({"--simulate", "write", profile.string(), "--verify"});
    EXPECT_EQ(differs.status, 1);
    EXPECT_NE(differs.err.find("orvoctl: the keyboard differs from " + profile.string() + " in "), std::string::npos)
        << differs.err;
    EXPECT_TRUE(differs.err.ends_with("\norvoctl: cannot write to standard output: No space left on device\n"))
        << differs.err;
}

TEST_F(Orvoctl, AnUnreadableSimulationFileIsNamedNotTakenForABusyKeyboard)
{
    std::string missing = (folder / "missing.trace").string();
    fs::create_directory(folder / "state-folder");
    std::string stateFolder = (folder / "state-folder").string();
    const std::vector<std::tuple<std::vector<std::string>, std::vector<std::string>, std::string>> runs = {
        {{"version"},
         {"ORVO_HID_REPLAY=" + missing},
         "orvoctl: cannot read the replay trace " + missing + ": No such file or directory\n"},
        {{"read"},
         {"ORVO_HID_REPLAY=" + missing},
         "orvoctl: cannot read the replay trace " + missing + ": No such file or directory\n"},
        {{"--simulate", "version"},
         {"ORVO_SIM_STATE=" + stateFolder},
         "orvoctl: cannot read the simulated keyboard's state file " + stateFolder},
    };
    for (const auto& [arguments, env, message] : runs) {
        Outcome run = orvoctl(arguments, env);
        EXPECT_EQ(run.status, 2) << message;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind(message, 0), 0u) << run.err;
        EXPECT_EQ(run.err.find("does not answer"), std::string::npos) << run.err;
    }
}

TEST_F(Orvoctl, BadUsageAndMissingFilesGiveStatusTwo)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::string err;
    };
    std::string missing = (folder / "missing.hex").string();
    const std::vector<Case> cases = {
        {{"--simulate"}, "orvoctl: no command given\nTry 'orvoctl --help'.\n"},
        {{"--simulate", "frobnicate"}, "orvoctl: unknown command 'frobnicate'\nTry 'orvoctl --help'.\n"},
        {{"--simulate", "write"}, "orvoctl: write: missing FILE\nTry 'orvoctl --help'.\n"},
        {{"--simulate", "flash", missing}, "orvoctl: cannot read " + missing + ": No such file or directory\n"},
        // Its size says 0 bytes, and it holds more: as a file rewritten while it is read.
        {{"--simulate", "flash", "/proc/self/status"},
         "orvoctl: cannot read /proc/self/status: changed while it was read; try again\n"},
    };
    for (const Case& c : cases) {
        Outcome run = orvoctl(c.arguments);
        EXPECT_EQ(run.status, 2) << c.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(Orvoctl, HelpGoesToStandardOutput)
{
    Outcome help = orvoctl({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Commands:"), std::string::npos);
    Outcome writeHelp = orvoctl({"write", "--help"});
    EXPECT_EQ(writeHelp.status, 0);
    EXPECT_NE(writeHelp.out.find("--verify"), std::string::npos);
    EXPECT_EQ(writeHelp.err, "");
}

} // namespace

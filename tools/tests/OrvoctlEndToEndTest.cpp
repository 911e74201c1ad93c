// Runs the orvoctl binary against the simulated keyboard. Each test has its own folder and state file, so the
// keyboard's memory carries over between the commands of one test and nowhere else.

#include "CommandLine.h"
#include "FakeSysfs.h"
#include "Orvoctl.h"

#include <AppData.h>
#include <KeyboardLayout.h>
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

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Outcome
{
    int status = -1;
    std::string out;
    std::string err;
};

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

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
        std::vector<std::string> argStrings;
        if (asNobody) // root may open every node; an ordinary user may not
            argStrings = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        argStrings.push_back(ORVOCTL_PATH);
        argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : argStrings)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        std::vector<std::string> envStrings;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            if (entry.rfind("ORVO_", 0) != 0)
                envStrings.push_back(entry);
        }
        // Before the defaults, so that they win: getenv takes the first entry of a name.
        envStrings.insert(envStrings.end(), extraEnv.begin(), extraEnv.end());
        envStrings.push_back("ORVO_SIM_STATE=" + state.string());
        envStrings.push_back("ORVO_HID_TIMEOUT_MS=500");
        std::vector<char*> envp;
        for (std::string& e : envStrings)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        fs::path outPath = standardOutput.empty() ? folder / "stdout" : standardOutput;
        fs::path errPath = folder / "stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        Outcome run;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
            int wstatus = 0;
            waitpid(pid, &wstatus, 0);
            run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
        }
        posix_spawn_file_actions_destroy(&actions);
        if (standardOutput.empty())
            run.out = readText(outPath);
        run.err = readText(errPath);
        return run;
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
    fs::path standardOutput; // where the runs' standard output goes when not to a file of the folder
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
    EXPECT_EQ(detect.out, "keyboard present, device type 1\n");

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
    EXPECT_EQ(detect.out, "keyboard present, device type 1\n");
    EXPECT_NE(detect.err.find("may not open it"), std::string::npos) << detect.err;
}

TEST_F(Orvoctl, AKeyboardNodeMissingFromDevIsNoPermissionProblem)
{
    // sysfs lists the keyboard, but udev has not made its node (yet): nothing a udev rule would mend.
    FakeSysfs sysfs(folder);
    sysfs.addNode("hidraw5", "0003:00000483:00004060", 1);
    fs::remove(sysfs.nodePath("hidraw5"));
    Outcome version = orvoctl({"version"}, sysfs.environment());
    EXPECT_EQ(version.status, 1);
    EXPECT_EQ(version.err, "orvoctl: the keyboard does not answer; is Orvo or another orvoctl using it?\n");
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
    std::string badChecksum = soundFirmware;
    badChecksum.replace(badChecksum.find("0140\r\n"), 4, "0141");
    const std::vector<std::pair<std::string, std::string>> files = {
        {badChecksum, "line 2 has a bad checksum (should be 40)"},
        // The keyboard would take an end record alone as a whole download.
        {":00000001FF\r\n", "the file holds no data record, so no firmware to download"},
    };
    fs::path file = folder / "fw.hex";
    std::string trace = (folder / "trace.log").string();
    for (const auto& [text, problem] : files) {
        writeText(file, text);
        Outcome flash = orvoctl({"--simulate", "--trace", trace, "flash", file.string()});
        EXPECT_EQ(flash.status, 2);
        EXPECT_EQ(flash.out, "");
        EXPECT_EQ(flash.err, "orvoctl: " + file.string() + ": " + problem + "; nothing was sent\n");
        OrvoSimFirmware firmware = firmwareReceived();
        EXPECT_EQ(firmware.goodLines + firmware.badLines, 0);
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

TEST_F(Orvoctl, WriteVerifyFindsNoDifferenceOnASoundKeyboard)
{
    fs::path profile = folder / "factory.prf";
    ASSERT_EQ(orvoctl({"default", "-o", profile.string()}).status, 0);
    Outcome write = orvoctl({"--simulate", "write", profile.string(), "--verify"});
    EXPECT_EQ(write.status, 0) << write.err;
    EXPECT_EQ(write.out, "keys and backlight written and verified\n");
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
        {{"--simulate", "write", profile.string()},
         "orvoctl: 1 key not written; the other keys and the backlight were written\n"},
        {{"--simulate", "write", profile.string(), "--verify"},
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
    EXPECT_EQ(write.out, "light of key 3 (F2), red: profile asks 300, keyboard holds 44\n"
                         "light of key 3 (F2), green: profile asks -5, keyboard holds 251\n");
    EXPECT_NE(write.err.find("orvoctl: the keyboard differs from " + profile.string() + " in 2 places\n"),
              std::string::npos)
        << write.err;
    EXPECT_EQ(write.err.find("verified"), std::string::npos) << write.err;
}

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
    EXPECT_NE(key1.find("Function: Backlight 100%"), std::string::npos) << key1;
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

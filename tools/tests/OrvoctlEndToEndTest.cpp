// Runs the orvoctl binary against the simulated keyboard. Each test has its own folder and state file, so the
// keyboard's memory carries over between the commands of one test and nowhere else.

#include <OrvoSim.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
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
    // entries ("NAME=value") are added to the environment.
    Outcome orvoctl(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnv = {})
    {
        std::vector<std::string> argStrings{ORVOCTL_PATH};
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
        envStrings.push_back("ORVO_SIM_STATE=" + state.string());
        envStrings.push_back("ORVO_HID_TIMEOUT_MS=500");
        envStrings.insert(envStrings.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> envp;
        for (std::string& e : envStrings)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        fs::path outPath = folder / "stdout", errPath = folder / "stderr";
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
};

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
    fs::create_directories(folder / "sys/class/hidraw");
    std::vector<std::string> env{"ORVO_SYSFS_ROOT=" + (folder / "sys").string(),
                                 "ORVO_DEV_ROOT=" + (folder / "dev").string()};
    Outcome detect = orvoctl({"detect"}, env);
    EXPECT_EQ(detect.status, 1);
    EXPECT_EQ(detect.out, "no keyboard found\n");
    Outcome version = orvoctl({"version"}, env);
    EXPECT_EQ(version.status, 1);
    EXPECT_EQ(version.out, "");
    EXPECT_EQ(version.err, "orvoctl: no keyboard found (USB 0483:4060, interface 1)\n");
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

TEST_F(Orvoctl, FlashRefusesABadChecksumAndSendsNothing)
{
    std::string damaged = soundFirmware;
    damaged.replace(damaged.find("0140\r\n"), 4, "0141");
    fs::path file = folder / "fw.hex";
    writeText(file, damaged);
    std::string trace = (folder / "trace.log").string();
    Outcome flash = orvoctl({"--simulate", "--trace", trace, "flash", file.string()});
    EXPECT_EQ(flash.status, 2);
    EXPECT_EQ(flash.out, "");
    EXPECT_EQ(flash.err,
              "orvoctl: " + file.string() + ": line 2 has a bad checksum (should be 40); nothing was sent\n");
    OrvoSimFirmware firmware = firmwareReceived();
    EXPECT_EQ(firmware.goodLines + firmware.badLines, 0);
    EXPECT_EQ(readText(trace), ""); // not one report exchanged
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

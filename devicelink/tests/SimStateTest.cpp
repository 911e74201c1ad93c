// The simulated keyboard's files: the state it keeps between runs, the firmware image beside it, and the
// trace it may answer from. Hostile files are refused with their reason; a keyboard another process holds
// reads as busy; a write cut short never empties the memory.

#include "KeyboardAccess.h"
#include "OrvoHWI.h"
#include "SimStateProblem.h"
#include "TestSupport.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool versionAnswers(CLumoHWI& device)
{
    char16_t text[62];
    return device.__createDev() && device.ReadKeyboardVersion(text);
}

// Writes a key table holding one combination on key 1 of the first layer; false when that fails (busy).
bool writeOneKey(CLumoHWI& device, int code)
{
    std::vector<int> combination{0, 1, code};
    return device.__createDev() && device.prepare() && device.setKeyConfiguration(0, 1, combination.data(), 3) &&
           device.writeKeyConfigurationToDev(0);
}

bool writeOneKey(int code)
{
    CLumoHWI device;
    return writeOneKey(device, code);
}

// As writeOneKey, with every other slot a 400-step macro: a state of about 600 KB takes a while to write.
bool writeLargeTable(int code)
{
    std::vector<int> macro{2, 0, 1, 1, 10, 400};
    for (int i = 0; i < 400; ++i) {
        macro.push_back(0x41 + i % 26);
        if (i < 399)
            macro.push_back(i % 1000);
    }
    std::vector<int> combination{0, 1, code};
    CLumoHWI device;
    if (!device.__createDev() || !device.prepare() || !device.setKeyConfiguration(0, 1, combination.data(), 3))
        return false;
    for (int slot = 1; slot < kSlotCount; ++slot) {
        if (!device.setKeyConfiguration(slot / kKeysPerLayer, slot % kKeysPerLayer + 1, macro.data(),
                                        static_cast<int>(macro.size())))
            return false;
    }
    return device.writeKeyConfigurationToDev(0);
}

class SimFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orvoSimDisable();
        unsetenv("ORVO_SIMULATE");
        unsetenv("ORVO_SIM_STATE");
        unsetenv("ORVO_HID_REPLAY");
        orvoSetReadTimeout(50);
    }
    void TearDown() override
    {
        unsetenv("ORVO_SIMULATE");
        unsetenv("ORVO_SIM_STATE");
        unsetenv("ORVO_HID_REPLAY");
        orvoResetConfiguration();
    }
    TempDir dir;
};

// Neither file may block on a FIFO, grow without end on a device, or be taken when it is far too large; a
// missing trace is a missing file, not a busy keyboard.
TEST_F(SimFiles, FileThatIsNoRegularFileOrTooLargeIsRefusedWithItsReason)
{
    enum Kind
    {
        State,
        Replay,
    };
    struct Case
    {
        const char* name;
        Kind kind;
        std::function<std::string(const TempDir&)> make; // the file's path
        std::string reason;
    } cases[] = {
        {"stateFifo", State,
         [](const TempDir& d) {
             mkfifo(d.file("fifo.sim").c_str(), 0600);
             return d.file("fifo.sim");
         },
         "not a regular file"},
        {"stateDevZero", State, [](const TempDir&) { return std::string("/dev/zero"); }, "not a regular file"},
        {"stateOver64MiB", State,
         [](const TempDir& d) {
             std::ofstream(d.file("large.sim")) << "orvo-sim-state 1\n";
             fs::resize_file(d.file("large.sim"), (64u << 20) + 1); // sparse: costs no disk
             return d.file("large.sim");
         },
         "larger than 64 MiB"},
        {"replayMissing", Replay, [](const TempDir& d) { return d.file("nonexistent"); }, "No such file or directory"},
        {"replayFifo", Replay,
         [](const TempDir& d) {
             mkfifo(d.file("fifo.trace").c_str(), 0600);
             return d.file("fifo.trace");
         },
         "not a regular file"},
        {"replayDevZero", Replay, [](const TempDir&) { return std::string("/dev/zero"); }, "not a regular file"},
        {"replayOver64MiB", Replay,
         [](const TempDir& d) {
             std::ofstream(d.file("large.trace")) << "W 00\n";
             fs::resize_file(d.file("large.trace"), (64u << 20) + 1);
             return d.file("large.trace");
         },
         "larger than 64 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = c.make(dir);
        struct stat before
        {};
        bool existed = ::stat(path.c_str(), &before) == 0;
        CLumoHWI device;
        if (c.kind == State) {
            std::string expected = "cannot read the simulated keyboard's state file " + path + ": " + c.reason;
            EXPECT_FALSE(orvoSimEnable(path));
            EXPECT_EQ(orvoSimProblem(), expected);
            EXPECT_FALSE(orvoSimActive());
            // Turned on by the environment, the keyboard cannot be opened, for the same reason.
            setenv("ORVO_SIMULATE", "1", 1);
            setenv("ORVO_SIM_STATE", path.c_str(), 1);
            orvoResetConfiguration();
            EXPECT_FALSE(versionAnswers(device));
            EXPECT_EQ(lastKeyboardOpening().status, OpenStatus::Failed);
            EXPECT_EQ(orvoSimProblem(), expected);
            unsetenv("ORVO_SIMULATE");
            unsetenv("ORVO_SIM_STATE");
            orvoResetConfiguration();
        } else {
            setenv("ORVO_HID_REPLAY", path.c_str(), 1);
            orvoResetConfiguration();
            EXPECT_FALSE(versionAnswers(device));
            EXPECT_EQ(lastKeyboardOpening().status, OpenStatus::Failed);
            EXPECT_EQ(orvoSimProblem(), "cannot read the replay trace " + path + ": " + c.reason);
            unsetenv("ORVO_HID_REPLAY");
            orvoResetConfiguration();
        }
        struct stat after
        {};
        EXPECT_EQ(::stat(path.c_str(), &after) == 0, existed);
        if (existed) { // left as it was
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_size, before.st_size);
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
    }
}

// A version or a read started while another process writes finds the keyboard busy: it never reads a state
// that is being written. And a writer killed at any moment leaves a whole state.
TEST_F(SimFiles, KeyboardThatAnotherProcessWritesIsBusyNeverUnreadable)
{
    std::string state = dir.file("keyboard.sim");
    int written[2];
    ASSERT_EQ(::pipe(written), 0);
    pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) { // writes key tables, and says so after each, until it is killed
        ::close(written[0]);
        if (!orvoSimEnable(state))
            ::_exit(1);
        char byte = 1;
        for (int code = 4;; code = code % 100 + 4) {
            if (writeLargeTable(code) && ::write(written[1], &byte, 1) != 1)
                ::_exit(1);
        }
    }
    ::close(written[1]);
    char byte = 0;
    ASSERT_EQ(::read(written[0], &byte, 1), 1);
    ::fcntl(written[0], F_SETFL, O_NONBLOCK);
    // Reads across many of the writer's saves; the bound on rounds only guards against a writer that stalls.
    int writes = 1, busy = 0, rounds = 0;
    for (; writes < 20 && rounds < 100000; ++rounds) {
        EXPECT_TRUE(orvoSimEnable(state)) << orvoSimProblem();
        CLumoHWI device;
        if (!versionAnswers(device)) {
            EXPECT_EQ(lastKeyboardOpening().status, OpenStatus::Busy);
            EXPECT_EQ(orvoSimProblem(), "");
            ++busy;
        }
        while (::read(written[0], &byte, 1) == 1)
            ++writes;
    }
    ::kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer gave up";
    ::close(written[0]);
    RecordProperty("rounds", rounds);
    RecordProperty("busyRounds", busy);
    // Whatever table was written last is there whole.
    ASSERT_TRUE(orvoSimEnable(state)) << orvoSimProblem();
    std::vector<int> key = orvoSimKeyConfiguration(0, 1);
    ASSERT_EQ(key.size(), 3u);
    EXPECT_EQ(key[0], 0);
    EXPECT_EQ(key[1], 1);
    EXPECT_EQ(orvoSimKeyConfiguration(1, 81).size(), 805u);
}

// A write killed before its rename leaves its temporary beside the state; the state is the one before, and
// the next write goes through.
TEST_F(SimFiles, TemporaryLeftByAKilledWriteLeavesTheStateWhole)
{
    for (const char* leftover : {"", "orvo-sim-state 1\nkey 0 f0"}) {
        SCOPED_TRACE(leftover);
        TempDir folder;
        std::string state = folder.file("keyboard.sim");
        ASSERT_TRUE(orvoSimEnable(state));
        ASSERT_TRUE(writeOneKey(4));
        std::ofstream(state + ".tmp") << leftover;

        ASSERT_TRUE(orvoSimEnable(state));
        EXPECT_EQ(orvoSimKeyConfiguration(0, 1), (std::vector<int>{0, 1, 4}));
        ASSERT_TRUE(writeOneKey(9));
        ASSERT_TRUE(orvoSimEnable(state));
        EXPECT_EQ(orvoSimKeyConfiguration(0, 1), (std::vector<int>{0, 1, 9}));
        EXPECT_FALSE(fs::exists(state + ".tmp"));
    }
}

// Saves killed half-way leave temporaries and side files the state does not name; the next save removes them,
// and only them.
TEST_F(SimFiles, LeftoversOfKilledSavesGoAtTheNextSave)
{
    std::string state = dir.file("keyboard.sim");
    ASSERT_TRUE(orvoSimEnable(state));
    ASSERT_TRUE(writeOneKey(4));
    const std::vector<std::string> leftovers = {"keyboard.sim.firmware-0123456789abcdef.tmp",
                                                "keyboard.sim.firmware-0123456789abcdef"};
    for (const std::string& name : leftovers)
        std::ofstream(dir.file(name)) << "left";
    std::ofstream(dir.file("other.sim.firmware-0123456789abcdef")) << "another keyboard's";
    ASSERT_TRUE(writeOneKey(9));
    for (const std::string& name : leftovers)
        EXPECT_FALSE(fs::exists(dir.file(name))) << name;
    EXPECT_TRUE(fs::exists(dir.file("other.sim.firmware-0123456789abcdef")));
}

// Intel HEX text for 64 KiB at 0x08000000 in 16-byte records; byte i is i % 251.
std::string largeFirmware()
{
    std::string text = ":020000040800F2\r\n";
    char line[64];
    for (unsigned offset = 0; offset < 0x10000; offset += 16) {
        unsigned sum = 16 + (offset >> 8) + (offset & 0xFF);
        int at = std::snprintf(line, sizeof line, ":10%04X00", offset);
        for (unsigned i = 0; i < 16; ++i) {
            unsigned value = (offset + i) % 251;
            sum += value;
            at += std::snprintf(line + at, sizeof line - at, "%02X", value);
        }
        std::snprintf(line + at, sizeof line - at, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
        text += line;
    }
    return text + ":00000001FF\r\n";
}

std::vector<std::uint8_t> largeImage()
{
    std::vector<std::uint8_t> image(0x10000);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i % 251);
    return image;
}

// Downloads text on one connection, then writes a key table on it when asked.
bool download(std::string text, bool thenKeyWrite = false)
{
    CLumoHWI device;
    return device.__createDev() && device.WriteFirmwareToKeyboard(text.data(), static_cast<int>(text.size()), 0) &&
           (!thenKeyWrite || writeOneKey(device, 4));
}

int sideFiles(const TempDir& folder)
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder.path))
        count += entry.path().filename().string().starts_with("keyboard.sim.firmware-");
    return count;
}

// The firmware image lives beside the state, so that the state stays small; it survives restarts and later
// writes, a new download replaces it, a download cut short goes on, and a damaged one gives no image rather
// than wrong bytes.
TEST_F(SimFiles, FirmwareImageKeptBesideTheState)
{
    const std::string cutShort = ":020000040800F2\r\n:0400000001020304F2\r\n";
    struct Case
    {
        const char* name;
        std::string first;  // downloaded by a first connection
        bool keyWrite;      // then the same connection writes a key table
        std::string second; // downloaded by a later connection
        bool damage;        // the side file is changed behind the keyboard's back
        std::vector<std::uint8_t> image;
        int goodLines;
        bool complete;
        int sideFiles;
    } cases[] = {
        {"keptOverRestartAndKeyWrite", largeFirmware(), true, "", false, largeImage(), 4098, true, 1},
        {"replacedByANewDownload",
         largeFirmware(),
         false,
         ":020000040800F2\r\n:02000000AABB99\r\n:00000001FF\r\n",
         false,
         {0xAA, 0xBB},
         3,
         true,
         1},
        {"cutShortGoesOn",
         cutShort,
         true,
         ":0400040005060708DE\r\n:00000001FF\r\n",
         false,
         {1, 2, 3, 4, 5, 6, 7, 8},
         4,
         true,
         1},
        {"damagedGivesNoImage", largeFirmware(), false, "", true, {}, 4098, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        std::string state = folder.file("keyboard.sim");
        ASSERT_TRUE(orvoSimEnable(state));
        ASSERT_TRUE(download(c.first, c.keyWrite));
        if (!c.second.empty()) {
            ASSERT_TRUE(download(c.second));
        }
        if (c.damage) {
            for (const auto& entry : fs::directory_iterator(folder.path)) {
                if (entry.path().filename().string().starts_with("keyboard.sim.firmware-"))
                    std::fstream(entry.path(), std::ios::in | std::ios::out | std::ios::binary).write("x", 1);
            }
        }
        EXPECT_LT(fs::file_size(state), 65536u); // less than the image alone
        ASSERT_TRUE(orvoSimEnable(state));
        OrvoSimFirmware firmware = orvoSimFirmware();
        EXPECT_EQ(firmware.image, c.image);
        EXPECT_EQ(firmware.baseAddress, c.image.empty() ? 0u : 0x08000000u);
        EXPECT_EQ(firmware.goodLines, c.goodLines);
        EXPECT_EQ(firmware.complete, c.complete);
        EXPECT_EQ(sideFiles(folder), c.sideFiles);
        if (c.keyWrite) {
            EXPECT_EQ(orvoSimKeyConfiguration(0, 1), (std::vector<int>{0, 1, 4}));
        }
    }
}

// A memory that cannot be saved refuses the write: the exchange fails, the keyboard keeps what it held, in this
// process and on disk, and no file is left behind. Saving through a folder where the temporary goes, beyond a
// file size limit (with SIGXFSZ ignored, as the programs do), and under a name whose side file is too long.
TEST_F(SimFiles, AStateThatCannotBeSavedFailsTheExchangeAndKeepsTheOldOne)
{
    enum Break
    {
        TemporaryTaken,
        FileSizeLimit,
        NameTooLong,
    };
    for (Break broken : {TemporaryTaken, FileSizeLimit, NameTooLong}) {
        SCOPED_TRACE(broken);
        TempDir folder;
        // 230 bytes: the state, its lock and temporary fit in 255, a side file of the image does not.
        const std::string state = folder.file(broken == NameTooLong ? std::string(226, 'k') + ".sim" : "k.sim");
        ASSERT_TRUE(orvoSimEnable(state));
        ASSERT_TRUE(writeOneKey(4));
        const std::string before = readText(state);
        bool sent = false;
        if (broken == TemporaryTaken) {
            fs::create_directory(state + ".tmp");
            sent = writeOneKey(9);
            fs::remove(state + ".tmp");
        } else if (broken == FileSizeLimit) {
            struct rlimit old;
            ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
            struct rlimit small = old;
            small.rlim_cur = 4096;
            auto* previous = std::signal(SIGXFSZ, SIG_IGN);
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            sent = writeOneKey(9);
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, previous);
        } else {
            sent = download(":0100000011EE\r\n:00000001FF\r\n");
        }
        EXPECT_FALSE(sent);
        // Why, with the file that could not be written.
        const SimStateProblem problem = orvoSimStateProblem();
        EXPECT_EQ(problem.kind, SimStateProblem::Kind::CannotWrite);
        EXPECT_EQ(problem.path.rfind(state, 0), 0u) << problem.path;
        EXPECT_FALSE(problem.reason.empty());
        EXPECT_EQ(orvoSimProblem(), simStateProblemText(problem));
        EXPECT_EQ(orvoSimProblem().rfind("cannot write the simulated keyboard's state file " + state, 0), 0u);
        EXPECT_EQ(orvoSimKeyConfiguration(0, 1), (std::vector<int>{0, 1, 4}));
        EXPECT_TRUE(orvoSimFirmware().image.empty());
        EXPECT_EQ(readText(state), before);
        ASSERT_TRUE(orvoSimEnable(state));
        EXPECT_EQ(orvoSimKeyConfiguration(0, 1), (std::vector<int>{0, 1, 4}));
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{fs::path(state).filename().string(),
                                                   fs::path(state).filename().string() + ".lock"}));
    }
}

// A damaged state, a link to nothing and no place at all are refused with what is wrong; a link to a state shares its
// lock with the state's own name.
TEST_F(SimFiles, StatePathsSayWhatIsWrongAndLinksShareTheStatesLock)
{
    using Kind = SimStateProblem::Kind;
    const std::string damaged = dir.file("damaged.sim");
    std::ofstream(damaged) << "no state\n";
    EXPECT_FALSE(orvoSimEnable(damaged));
    EXPECT_EQ(orvoSimStateProblem().kind, Kind::Damaged);
    EXPECT_EQ(orvoSimStateProblem().path, damaged);

    const std::string dangling = dir.file("dangling.sim");
    fs::create_symlink(dir.file("missing.sim"), dangling);
    EXPECT_FALSE(orvoSimEnable(dangling));
    EXPECT_EQ(orvoSimProblem(), "the simulated keyboard's state file " + dangling + " is a symbolic link to " +
                                    dir.file("missing.sim") + ", which does not exist");
    EXPECT_TRUE(fs::is_symlink(dangling)); // not replaced
    EXPECT_FALSE(fs::exists(dir.file("missing.sim")));

    const std::string real = dir.file("real.sim"), link = dir.file("link.sim");
    fs::create_symlink(real, link);
    ASSERT_TRUE(orvoSimEnable(real));
    ASSERT_TRUE(orvoSimErase()); // the state exists: the link names something
    CLumoHWI holder;
    ASSERT_TRUE(versionAnswers(holder));
    ASSERT_TRUE(orvoSimEnable(link));
    CLumoHWI other;
    EXPECT_FALSE(versionAnswers(other));
    EXPECT_EQ(lastKeyboardOpening().status, OpenStatus::Busy);
    EXPECT_FALSE(fs::exists(link + ".lock"));
    holder.__closeDev();
    other.__closeDev();

    const char* home = std::getenv("HOME");
    const std::string savedHome = home != nullptr ? home : "";
    const char* xdg = std::getenv("XDG_STATE_HOME");
    const std::string savedXdg = xdg != nullptr ? xdg : "";
    unsetenv("HOME");
    unsetenv("XDG_STATE_HOME");
    orvoResetConfiguration(); // as a process started so
    EXPECT_FALSE(orvoSimEnable(""));
    EXPECT_EQ(orvoSimStateProblem().kind, Kind::NoPlace);
    EXPECT_EQ(orvoSimProblem(), "the simulated keyboard has no place for its state: neither ORVO_SIM_STATE, "
                                "XDG_STATE_HOME nor HOME is set");
    setenv("HOME", savedHome.c_str(), 1);
    if (xdg != nullptr)
        setenv("XDG_STATE_HOME", savedXdg.c_str(), 1);
}

// A state saved by an older version holds its image as text; it still loads, and the next save moves the
// image beside it.
TEST_F(SimFiles, StateWithTheImageInsideStillLoads)
{
    std::string state = dir.file("keyboard.sim");
    std::ofstream(state) << "orvo-sim-state 1\n"
                            "firmware 3 1 1 134217728\n"
                            "image 134217744 01020304\n"
                            "image 134217750 aabb\n";
    ASSERT_TRUE(orvoSimEnable(state));
    OrvoSimFirmware firmware = orvoSimFirmware();
    EXPECT_EQ(firmware.baseAddress, 0x08000010u);
    EXPECT_EQ(firmware.image, (std::vector<std::uint8_t>{1, 2, 3, 4, 0xFF, 0xFF, 0xAA, 0xBB}));
    EXPECT_EQ(firmware.goodLines, 3);
    EXPECT_EQ(firmware.badLines, 1);

    ASSERT_TRUE(writeOneKey(4));
    EXPECT_EQ(readText(state).find("image "), std::string::npos);
    ASSERT_TRUE(orvoSimEnable(state));
    EXPECT_EQ(orvoSimFirmware().image, firmware.image);
}

// A keyboard without a state file is one as it ships, with the factory key table; a state file that exists is
// taken as it is, however empty, and orvoSimErase leaves one that stays empty for later runs.
TEST_F(SimFiles, OnlyAKeyboardWithoutStateStartsWithTheFactoryKeys)
{
    const std::string emptyState = "orvo-sim-state 1\nlight " + std::string(486, '0') + "\nfirmware 0 0 0 0\n";
    struct Case
    {
        const char* name;
        std::optional<std::string> text; // none: no file
        bool factory;
    };
    const Case cases[] = {
        {"noFile", std::nullopt, true},
        {"zeroBytes", "", false},
        {"emptyMemory", emptyState, false},
    };
    for (const Case& c : cases) {
        std::string state = dir.file(std::string(c.name) + ".sim");
        if (c.text)
            std::ofstream(state) << *c.text;
        ASSERT_TRUE(orvoSimEnable(state)) << c.name;
        if (c.factory) {
            EXPECT_EQ(orvoSimKeyConfiguration(0, 1), (std::vector<int>{0, 1, 1})) << c.name;
            EXPECT_EQ(orvoSimKeyConfiguration(1, 81), (std::vector<int>{0, 1, 142})) << c.name;
            EXPECT_EQ(orvoSimKeyConfiguration(1, 2), (std::vector<int>{0, 0})) << c.name;
        } else {
            for (int key : {1, 81})
                EXPECT_TRUE(orvoSimKeyPayload(0, key).empty() && orvoSimKeyPayload(1, key).empty()) << c.name;
        }
    }

    std::string state = dir.file("erased.sim");
    ASSERT_TRUE(orvoSimEnable(state));
    ASSERT_TRUE(orvoSimErase());
    EXPECT_EQ(readText(state), emptyState);
    ASSERT_TRUE(orvoSimEnable(state));
    EXPECT_TRUE(orvoSimKeyPayload(0, 1).empty());
}

} // namespace

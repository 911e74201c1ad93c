// Backups of what the keyboard holds, against the simulated keyboard with its memory in a temporary folder.

#include "KeyboardBackup.h"
#include "DeviceConversion.h"
#include "KeyboardLayout.h"
#include "RandomKeyRecords.h"

#include <OrvoSim.h>
#include <Profile.h>

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

using Clock = std::chrono::system_clock;
using Status = KeyboardBackup::Status;

// The key payloads and the light the keyboard holds.
struct Held
{
    // One payload per key, layer 0's keys 1 to KEY_COUNT first and then the next layer's, in the
    // order held() reads them.
    std::vector<std::vector<std::uint8_t>> keys;
    std::vector<std::uint8_t> light;
    // The defaulted comparison lets a test check every key payload and the light in a single
    // expectation.
    bool operator==(const Held&) const = default;
};

// Reads the simulator's memory through its own functions rather than through the device, so what a
// test compares does not depend on the program's reading code.
Held held()
{
    Held now;
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        for (int key = 1; key <= KEY_COUNT; ++key)
            now.keys.push_back(orvoSimKeyPayload(layer, key));
    }
    now.light = orvoSimLight();
    return now;
}

class Backups : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { buildKeyCatalogue(theAppData); }

    void SetUp() override
    {
        // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable array; on
        // failure it returns null and the setup stops.
        char pattern[] = "/tmp/orvo-backup-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // Not created here: the tests check that a backup creates it, or leaves it absent when
        // nothing is kept.
        backups = folder / "backups";
        connect("first.sim");
    }
    void TearDown() override
    {
        device.__closeDev();
        orvoSimDisable();
        std::filesystem::remove_all(folder);
    }

    void connect(const char* state)
    {
        // Closing first makes the device open again on the newly enabled state file; a test calls
        // this a second time to switch to another keyboard.
        device.__closeDev();
        ASSERT_TRUE(orvoSimEnable((folder / state).string()));
        ASSERT_TRUE(device.__createDev());
    }

    // A table of every kind of record, and a colour for every area.
    void fillKeyboard(std::uint32_t seed)
    {
        // The same seed always gives the same records, so a failing table can be made again.
        RandomKeyRecords records(seed);
        int serial = 0;
        ASSERT_TRUE(writeRandomTable(device, records, serial));
        // Three values per key area; with seed 33, entry 0 is 33, entry 1 is 70 and entry 7 is
        // (259 + 33) % 256 = 36.
        int light[KEY_COUNT * 3];
        for (int i = 0; i < KEY_COUNT * 3; ++i)
            light[i] = static_cast<int>((i * 37 + seed) % 256);
        device.setKeyboardLightArea(light);
    }

    std::filesystem::path folder;
    std::filesystem::path backups;
    CLumoHWI device;
};

// Written to a fresh keyboard, the backup gives it exactly what the first one held.
TEST_F(Backups, ABackupGivesAnotherKeyboardWhatTheFirstHeld)
{
    fillKeyboard(33);
    const Held before = held();
    const KeyboardBackup backup = backUpKeyboard(device, theAppData, backups, 0, Clock::now());
    ASSERT_EQ(backup.status, Status::Kept);
    EXPECT_EQ(listBackups(backups), std::vector<std::filesystem::path>{backup.path});
    // The backup folder is readable and writable only by its owner.
    EXPECT_EQ(std::filesystem::status(backups).permissions(), std::filesystem::perms::owner_all);

    connect("second.sim");
    // Erased, so that the final comparison holds only if the restore wrote every key and the
    // light.
    ASSERT_TRUE(orvoSimErase());
    auto restored = std::make_unique<CAppData>();
    ASSERT_TRUE(loadProfile(*restored, backup.path).ok());
    ASSERT_TRUE(writeKeysToDevice(device, theAppData, takeKeyAssignments(*restored), 0).transferred);
    ASSERT_TRUE(writeLightToDevice(device, takeLightValues(*restored)));
    EXPECT_TRUE(held() == before);
}

TEST_F(Backups, AnUnchangedKeyboardGetsNoSecondBackupAndTheNewestTwentyStay)
{
    const Clock::time_point start = Clock::now();
    const KeyboardBackup first = backUpKeyboard(device, theAppData, backups, 0, start);
    ASSERT_EQ(first.status, Status::Kept);
    // Same contents five seconds later: no new file, and the first backup's path comes back.
    const KeyboardBackup again = backUpKeyboard(device, theAppData, backups, 0, start + std::chrono::seconds(5));
    EXPECT_EQ(again.status, Status::AlreadyKept);
    EXPECT_EQ(again.path, first.path);

    // Files that are no backups are left alone.
    std::ofstream(backups / "notes.prf") << "mine";
    auto model = std::make_unique<CAppData>();
    resetToDefaults(*model);
    std::vector<std::filesystem::path> made{first.path};
    // Twenty-four more plus the first make 25, more than kBackupsKept, so the oldest ones must go.
    for (int n = 1; n <= 24; ++n) {
        // A different light value each time keeps any of these from being taken as already kept.
        model->lightValues[1][0] = n;
        // Two in one second get names of their own, in the order they were taken.
        const KeyboardBackup kept = keepBackup(*model, backups, start + std::chrono::seconds(10 + n / 2));
        ASSERT_EQ(kept.status, Status::Kept) << n;
        made.push_back(kept.path);
    }
    const std::vector<std::filesystem::path> listed = listBackups(backups);
    ASSERT_EQ(listed.size(), kBackupsKept);
    EXPECT_EQ(listed.front(), made.back());
    // Listed newest first; with 25 made and twenty kept, the last listed is made[5].
    EXPECT_EQ(listed.back(), made[made.size() - kBackupsKept]);
    EXPECT_TRUE(std::filesystem::exists(backups / "notes.prf"));
    EXPECT_FALSE(backupTime(listed.front()).empty());
    // backupTime reads the time only from a backup's own name, so other files give an empty
    // string.
    EXPECT_EQ(backupTime(backups / "notes.prf"), "");
}

TEST_F(Backups, NothingIsKeptOfAKeyboardThatCannotBeReadOrWhereNoFileCanBeWritten)
{
    orvoSimFailReport(3);
    // A keyboard that cannot be read gives NotRead, and the folder is not even created.
    EXPECT_EQ(backUpKeyboard(device, theAppData, backups, 0, Clock::now()).status, Status::NotRead);
    EXPECT_FALSE(std::filesystem::exists(backups));

    // A plain file where a folder must go makes creating the backup folder fail, so the result
    // carries that path and a reason.
    std::ofstream(folder / "file") << "in the way";
    const KeyboardBackup blocked = backUpKeyboard(device, theAppData, folder / "file" / "backups", 0, Clock::now());
    EXPECT_EQ(blocked.status, Status::NotKept);
    EXPECT_EQ(blocked.path, folder / "file" / "backups");
    EXPECT_FALSE(blocked.reason.empty());
    EXPECT_EQ(backUpKeyboard(device, theAppData, {}, 0, Clock::now()).status, Status::NoFolder);
}

TEST(BackupFolder, LiesInTheStateFolderAndIsNeverGuessed)
{
    const char* home = std::getenv("HOME");
    // Both variables are saved so that the process's environment can be put back afterwards.
    const std::string savedHome = home != nullptr ? home : "";
    const char* xdg = std::getenv("XDG_STATE_HOME");
    const std::string savedXdg = xdg != nullptr ? xdg : "";
    ::setenv("XDG_STATE_HOME", "/state", 1);
    EXPECT_EQ(backupFolder(), "/state/orvo/backups");
    ::setenv("XDG_STATE_HOME", "relative", 1); // not absolute: ignored
    ::setenv("HOME", "/home/u", 1);
    // The relative XDG_STATE_HOME is skipped and HOME's .local/state is used instead.
    EXPECT_EQ(backupFolder(), "/home/u/.local/state/orvo/backups");
    ::unsetenv("XDG_STATE_HOME");
    ::unsetenv("HOME");
    // With neither variable set, no folder is made up.
    EXPECT_EQ(backupFolder(), "");
    ::setenv("HOME", savedHome.c_str(), 1);
    if (xdg != nullptr)
        ::setenv("XDG_STATE_HOME", savedXdg.c_str(), 1);
}

} // namespace

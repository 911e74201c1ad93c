/*
 * Takes a backup of what the keyboard holds and keeps a bounded set of them. readKeyboard fills a
 * fresh model, starting from the factory assignment, with the keyboard's key table and light
 * areas. keepBackup compares that model with the newest backup and, only when they differ, saves
 * it under a time-stamped name through saveProfile, then deletes the oldest files beyond
 * kBackupsKept. The file names carry the order: listBackups sorts them so that the newest comes
 * first, and both the comparison and the pruning rely on that order.
 */
#include "KeyboardBackup.h"

#include "DeviceConversion.h"

#include <KeyboardLayout.h>
#include <OrvoConfig.h>
#include <Profile.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <regex>

namespace {

// "2026-12-13_14-05-33.prf", and "2026-12-13_14-05-33_2.prf" for a second one within the same second: names sort
// as the times they were taken.
const std::regex kBackupName(R"((\d{4})-(\d{2})-(\d{2})_(\d{2})-(\d{2})-(\d{2})(_\d+)?\.prf)");

// The format has fixed-width fields, "%Y-%m-%d_%H-%M-%S" giving 19 characters, so the 32-byte
// buffer always holds it. Sorting these names as text therefore sorts them by time. localtime_r
// converts to the local time zone without touching shared state.
std::string timeStamp(std::chrono::system_clock::time_point now)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

// A name that no backup has yet.
std::filesystem::path freshName(const std::filesystem::path& folder, const std::string& stamp)
{
    std::filesystem::path path = folder / (stamp + ".prf");
    std::error_code error;
    // symlink_status is used so that a link, even a dangling one, counts as a taken name and is
    // not followed. Candidates are the stamp alone, then "_2", "_3" and so on, until a name is
    // free.
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(path, error)); ++n)
        path = folder / (stamp + "_" + std::to_string(n) + ".prf");
    return path;
}

// Each byte becomes one UTF-16 unit, which gives the right text only when the input is ASCII, as
// system error messages are expected to be here.
std::u16string fromAscii(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

} // namespace

std::filesystem::path backupFolder()
{
    const std::string state = orvoStateFolder();
    // An empty path is how keepBackup learns there is nowhere to keep backups, and it then reports
    // NoFolder.
    return state.empty() ? std::filesystem::path() : std::filesystem::path(state) / "backups";
}

std::vector<std::filesystem::path> listBackups(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> backups;
    std::error_code error;
    // With an error_code, a missing or unreadable folder gives an end iterator rather than
    // throwing, so the result is simply empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        // The name is checked before the file type, so any entry that is not a regular file is
        // left out, even when it is named like a backup.
        if (std::regex_match(entry.path().filename().string(), kBackupName) && entry.is_regular_file(error))
            backups.push_back(entry.path());
    }
    // Sorting the names in descending text order puts the newest first. A "_2" name sorts above
    // the plain stamp of the same second because '_' comes after '.'.
    std::sort(backups.begin(), backups.end(), [](const auto& a, const auto& b) { return a.filename() > b.filename(); });
    return backups;
}

std::string backupTime(const std::filesystem::path& path)
{
    std::smatch parts;
    const std::string name = path.filename().string();
    if (!std::regex_match(name, parts, kBackupName))
        return {};
    // Groups 1 to 6 are reassembled as a readable date and time. The optional "_n" suffix in group
    // 7 is dropped, so two backups taken in the same second show the same time.
    return parts.str(1) + "-" + parts.str(2) + "-" + parts.str(3) + " " + parts.str(4) + ":" + parts.str(5) + ":" +
           parts.str(6);
}

std::unique_ptr<CAppData> readKeyboard(CLumoHWI& device, const CAppData& catalogue, HWND window)
{
    auto data = std::make_unique<CAppData>();
    // Keys the keyboard does not report keep their factory assignment, as with `orvoctl read`.
    resetToDefaults(*data);
    const KeyReadResult keys = readKeysFromDevice(device, catalogue, takeKeyAssignments(*data), window);
    // The lights are read only after a complete key read. Otherwise the default LightReadResult,
    // whose transferred flag is false, makes applyLightRead fail, and the model is discarded.
    const LightReadResult light = keys.transferred ? readLightFromDevice(device) : LightReadResult{};
    if (!applyKeyRead(*data, keys) || !applyLightRead(*data, light))
        return nullptr;
    return data;
}

bool sameKeysAndLight(const CAppData& one, const CAppData& other)
{
    for (int slot = 0; slot < KEY_SLOTS; ++slot) {
        if (one.Mode[slot] != other.Mode[slot] || one.HWCode[slot] != other.HWCode[slot] ||
            !one.ComboKey[slot].equals(other.ComboKey[slot]))
            return false;
    }
    // Row 0 is skipped because it belongs to no light area and is never read from the keyboard, so
    // it could differ between two models without meaning anything.
    for (int row = 1; row < LIGHT_ROWS; ++row) {
        if (!std::equal(std::begin(one.lightValues[row]), std::end(one.lightValues[row]), other.lightValues[row]))
            return false;
    }
    return true;
}

void putKeysAndLight(const CAppData& from, CAppData& into)
{
    std::copy(std::begin(from.Mode), std::end(from.Mode), into.Mode);
    std::copy(std::begin(from.HWCode), std::end(from.HWCode), into.HWCode);
    std::copy(std::begin(from.ComboKey), std::end(from.ComboKey), into.ComboKey);
    for (int row = 1; row < LIGHT_ROWS; ++row)
        std::copy(std::begin(from.lightValues[row]), std::end(from.lightValues[row]), into.lightValues[row]);
}

int assignedKeyCount(const CAppData& data)
{
    int count = 0;
    for (int key = 1; key <= KEY_COUNT; ++key) {
        for (int layer = 0; layer < LAYER_COUNT; ++layer)
            count += keyLayoutOf(key)->inPicture() && data.Mode[keySlot(key, layer)] > KeyMode::NotSet;
    }
    return count;
}

KeyboardBackup keepBackup(const CAppData& data, const std::filesystem::path& folder,
                          std::chrono::system_clock::time_point now)
{
    KeyboardBackup backup;
    // Unless the folder is empty, the status starts as NotKept, so every early return below
    // reports a failure. Only a completed save changes it to Kept.
    backup.status = folder.empty() ? KeyboardBackup::Status::NoFolder : KeyboardBackup::Status::NotKept;
    if (folder.empty())
        return backup;
    std::vector<std::filesystem::path> kept = listBackups(folder);
    if (!kept.empty()) {
        auto newest = std::make_unique<CAppData>();
        // If the newest backup cannot be loaded, it is treated as different, and a new backup is
        // written rather than skipped.
        if (loadProfile(*newest, kept.front()).ok() && sameKeysAndLight(*newest, data)) {
            backup.status = KeyboardBackup::Status::AlreadyKept;
            backup.path = kept.front();
            return backup;
        }
    }
    std::error_code error;
    // create_directories returns true only when it created the folder, so permissions are narrowed
    // to the owner only on a folder made here. A folder that already exists keeps its own
    // permissions. An error from either call is reported with the folder as the path.
    if (std::filesystem::create_directories(folder, error))
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    if (error) {
        backup.path = folder;
        backup.reason = fromAscii(error.message());
        return backup;
    }
    backup.path = freshName(folder, timeStamp(now));
    const ProfileResult saved = saveProfile(data, backup.path);
    if (!saved.ok()) {
        backup.reason = saved.reason;
        return backup;
    }
    backup.status = KeyboardBackup::Status::Kept;
    kept = listBackups(folder);
    // The list is newest first, so the indices from kBackupsKept upward are the oldest files. For
    // example, with 20 kept and 21 listed, only index 20 is deleted. Errors from remove are
    // ignored, and the backup still counts as Kept.
    for (std::size_t old = kBackupsKept; old < kept.size(); ++old)
        std::filesystem::remove(kept[old], error);
    return backup;
}

KeyboardBackup backUpKeyboard(CLumoHWI& device, const CAppData& catalogue, const std::filesystem::path& folder,
                              HWND window, std::chrono::system_clock::time_point now)
{
    const std::unique_ptr<CAppData> held = readKeyboard(device, catalogue, window);
    // An empty KeyboardBackup has the default status NotRead, and that is the result when the
    // keyboard could not be read.
    if (held == nullptr)
        return {};
    return keepBackup(*held, folder, now);
}

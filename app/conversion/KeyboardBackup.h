#pragma once

// Backups of what the keyboard holds, kept before this program first overwrites it in a session: profiles in
// Orvo's state folder (backups/, beside the simulated keyboard's state), each named by the local date and time it
// was taken ("2026-12-13_14-05-33.prf"). The newest kBackupsKept are kept. Restoring one is writing it as any profile.
//
//   worker thread:  KeyboardBackup backup = backUpKeyboard(device, catalogue, folder, window, now);
//   UI thread:      say where it went (backup.path), or why nothing was written (backup.status).

#include "AppData.h"

#include <OrvoHWI.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

inline constexpr std::size_t kBackupsKept = 20;

// The folder of the backups; empty when there is no state folder to put it in (neither XDG_STATE_HOME nor HOME is
// set).
std::filesystem::path backupFolder();

// The backups in folder, newest first; only files named as backUpKeyboard names them. Empty when there are none or
// the folder cannot be read.
std::vector<std::filesystem::path> listBackups(const std::filesystem::path& folder);

// When the backup at path was taken, "2026-12-13 14:05:33" by its name; empty for a name that is no backup's.
std::string backupTime(const std::filesystem::path& path);

// What the keyboard holds: its key table and light areas over the factory assignment, with empty catalogues, as
// `orvoctl read` saves it. Null when the keyboard could not be read; progress goes to window meanwhile.
std::unique_ptr<CAppData> readKeyboard(CLumoHWI& device, const CAppData& catalogue, HWND window);

struct KeyboardBackup
{
    enum class Status
    {
        Kept,        // a new backup at path
        AlreadyKept, // the newest backup, at path, holds the same
        NotRead,     // the keyboard could not be read; nothing kept
        NoFolder,    // there is no state folder to keep it in (backupFolder gave none)
        NotKept,     // the file or folder at path could not be written; reason says why
    };
    Status status = Status::NotRead;
    std::filesystem::path path;
    std::u16string reason; // NotKept: the system's message
};

// Keeps data (what the keyboard holds) as a backup in folder, created when missing (readable by its owner alone:
// macros may hold typed passwords), through the program's safe profile writer, then removes all but the newest
// kBackupsKept backups. A keyboard that holds what the newest backup holds gets no new one. now names the file.
KeyboardBackup keepBackup(const CAppData& data, const std::filesystem::path& folder,
                          std::chrono::system_clock::time_point now);

// readKeyboard, then keepBackup.
KeyboardBackup backUpKeyboard(CLumoHWI& device, const CAppData& catalogue, const std::filesystem::path& folder,
                              HWND window, std::chrono::system_clock::time_point now);

// Whether the keys of both layers and the light values of two models are the same, content and play settings
// included.
bool sameKeysAndLight(const CAppData& one, const CAppData& other);

// Puts the keys of both layers and the light values of from into into; its catalogues and the rest stay.
void putKeysAndLight(const CAppData& from, CAppData& into);

// The number of key places 1..81 on both layers that have an assignment.
int assignedKeyCount(const CAppData& data);

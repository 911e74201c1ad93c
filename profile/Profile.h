#pragma once

// Profile files (".prf"): everything the user configures, as XML in UTF-8 without a byte-order mark, one
// element per line, CRLF line ends, all values in attributes. The chief header of orvo_profile: it brings
// the XML engine (XmlDocument.h) and its file functions (XmlFile.h) along.

#include "AppData.h"
#include "XmlDocument.h"
#include "XmlFile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

enum class ProfileStatus
{
    Ok,
    CannotRead,  // the file could not be opened or read; reason holds the system's message
    NotAProfile, // the file holds no root element "Orvo"
    Damaged,     // the root element "Orvo" never ends (a cut-off file): it holds nothing to read
    CannotWrite, // the file could not be written; reason holds the system's message
};

struct ProfileResult
{
    ProfileStatus status = ProfileStatus::Ok;
    std::u16string reason;  // the system's message for CannotRead and CannotWrite, else empty
    bool repaired = false;  // the XML was damaged and was read as far as it goes
    int ignoredEntries = 0; // rows, lists and list items left out, for any of the reasons in warnings
    // What the import left out or read doubtfully, one short English text each, led by the line of the
    // file it concerns ("line 12: KEY Level=\"1e9\" is not a number from 0 to 1; the row is ignored"); for a
    // save, the names it had to change, led by the entry ("macro \"Paste\", step 2: 1 character that XML cannot
    // hold saved as U+FFFD"): the first PROFILE_MAX_WARNINGS of them. warningCount counts them all.
    std::vector<std::u16string> warnings;
    int warningCount = 0;

    bool ok() const { return status == ProfileStatus::Ok; }
};

// Profiles larger than this are refused (CannotRead); it leaves ample room above the largest the program writes.
constexpr std::uint64_t PROFILE_MAX_FILE_BYTES = std::uint64_t{256} << 20;
// A list holds at most this many items when read from a profile (ten times the longest macro the program
// makes); items with a higher "ID" are ignored.
constexpr std::size_t PROFILE_MAX_LIST_ITEMS = 16384;
// All lists of one profile together hold at most this many items, so that a small file of sparse "ID"s
// cannot make the program allocate gigabytes. The largest profile the program writes has about 740,000.
// A list that reaches the bound is cut there: it keeps the items read before.
constexpr std::size_t PROFILE_MAX_ITEMS = 1000000;
// Lists nest this deep in a profile: a catalogue's list (0) holds entries whose contents (1) hold steps
// whose own lists (2) stay empty. Items of a list at this depth are ignored.
constexpr int PROFILE_MAX_LIST_NESTING = 2;
// ProfileResult keeps this many warning texts.
constexpr std::size_t PROFILE_MAX_WARNINGS = 20;

// Writes the catalogues, light values and key assignments of model to path. The file is written under a
// temporary name beside it and renamed over path only when the whole text reached the disk, so a failure
// never damages an existing profile; it returns CannotWrite and leaves path as it was. A symbolic link is
// followed to the file it names, even one that does not exist yet, and that file is replaced, the link
// kept; a path that names anything but a regular file (a folder, device or pipe), or a loop of links, is
// refused with CannotWrite. Every XML 1.0 reader takes the file: a character XML cannot carry (NUL and the other
// C0 controls but tab, LF and CR, U+FFFE, U+FFFF, a lone surrogate) is saved as U+FFFD, with a warning that
// names the entry; the model keeps it.
ProfileResult saveProfile(const CAppData& model, const std::filesystem::path& path);
// Replaces the catalogues, light values and key assignments of model with those of the profile at path.
// Only a regular file of at most PROFILE_MAX_FILE_BYTES is read (CannotRead with the reason otherwise).
// CannotRead, NotAProfile and Damaged leave model unchanged. Light rows and keys the file does not name keep their
// values; sections the file lacks leave their catalogue empty.
ProfileResult loadProfile(CAppData& model, const std::filesystem::path& path);

// The profile document of model, built from nothing, as saveProfile writes it; the result holds its warnings.
ProfileResult writeProfile(const CAppData& model, CXmlDocument& document);
// Reads a profile document into model as loadProfile does; NotAProfile and Damaged leave model unchanged.
ProfileResult readProfile(CXmlDocument& document, CAppData& model);


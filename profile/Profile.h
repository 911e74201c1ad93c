#pragma once

// Profile files (".prf"): everything the user configures, as XML in UTF-8 without a byte-order mark, one
// element per line, CRLF line ends, all values in attributes. The chief header of orvo_profile: it brings
// the XML engine (XmlDocument.h) and its file functions (XmlFile.h) along.

#include "AppData.h"
#include "XmlDocument.h"
#include "XmlFile.h"

#include <filesystem>
#include <string>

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
    int ignoredEntries = 0; // rows naming no key, layer or light area, and list items beyond the limits

    bool ok() const { return status == ProfileStatus::Ok; }
};

// A list holds at most this many items when read from a profile (ten times the longest macro the program
// makes); items with a higher "ID" are ignored.
constexpr std::size_t PROFILE_MAX_LIST_ITEMS = 16384;
// All lists of one profile together hold at most this many items, so that a small file of sparse "ID"s
// cannot make the program allocate gigabytes. The largest profile the program writes has about 740,000.
constexpr std::size_t PROFILE_MAX_ITEMS = 1000000;

// Writes the catalogues, light values and key assignments of model to path. The file is written under a
// temporary name beside it and renamed over path only when the whole text reached the disk, so a failure
// never damages an existing profile; it returns CannotWrite and leaves path as it was.
ProfileResult saveProfile(const CAppData& model, const std::filesystem::path& path);
// Replaces the catalogues, light values and key assignments of model with those of the profile at path.
// CannotRead, NotAProfile and Damaged leave model unchanged. Light rows and keys the file does not name keep their
// values; sections the file lacks leave their catalogue empty.
ProfileResult loadProfile(CAppData& model, const std::filesystem::path& path);

// The profile document of model, built from nothing.
void writeProfile(const CAppData& model, CXmlDocument& document);
// Reads a profile document into model as loadProfile does; NotAProfile and Damaged leave model unchanged.
ProfileResult readProfile(CXmlDocument& document, CAppData& model);

// Writes list as a "List" element appended at the document's cursor level; the cursor ends on it.
void saveItemList(const CItemList& list, CXmlDocument& document);

// What one profile may still add to its lists (see PROFILE_MAX_ITEMS) and what it had to leave out.
struct ItemListBudget
{
    std::size_t itemsLeft = PROFILE_MAX_ITEMS;
    int ignoredEntries = 0;
};
// Empties list (keeping SizeOfView) and reads the next "List" element at the cursor level into it; the list
// stays empty when there is none. Items are placed by their "ID"; gaps become empty items.
void loadItemList(CItemList& list, CXmlDocument& document, ItemListBudget& budget);

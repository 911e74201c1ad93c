#include "Profile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::u16string_view kDeclaration = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
constexpr const char16_t* kCatalogueNames[] = {u"PredefinedCombo", u"PredefinedMacro", u"PredefinedEmu"};
constexpr std::u16string_view kListAttributes[] = {u"SizeOfView",     u"ViewStartAt", u"CursorPos", u"Cycles",
                                                   u"IsAutoInterval", u"Delay",       u"PlayMode"};

// Decimal with a '-' when negative, as "%d" writes it.
std::u16string_view decimal(std::int64_t value, char16_t (&buffer)[24])
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
    const std::size_t length = static_cast<std::size_t>(end - digits);
    for (std::size_t i = 0; i < length; ++i)
        buffer[i] = static_cast<char16_t>(digits[i]);
    return std::u16string_view(buffer, length);
}

void writeNumber(CXmlDocument& document, std::u16string_view name, std::int64_t value)
{
    char16_t buffer[24];
    document.WriteAttribute(name, decimal(value, buffer));
}

// Leading integer: optional white space, an optional sign, decimal digits up to the first other character;
// 0 for a text without digits. Saturates instead of overflowing.
std::int64_t leadingInteger(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        if (value < (std::int64_t{1} << 40))
            value = value * 10 + (text[i] - u'0');
    }
    return negative ? -value : value;
}

std::int32_t leadingInt32(std::u16string_view text)
{
    const std::int64_t value = leadingInteger(text);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// The "msg" of the "file_error" entry of a result log.
std::u16string fileErrorOf(const std::u16string& log)
{
    CXmlDocument entries(log);
    return entries.FindNext(u"file_error") ? entries.ReadAttribute(u"msg") : std::u16string();
}

std::u16string systemMessage(int error)
{
    return DecodeText(65001, std::strerror(error));
}

void readAreas(CXmlDocument& document, int (&light)[LIGHT_ROWS][3], int& ignored)
{
    static constexpr std::u16string_view names[] = {u"ID", u"Red", u"Green", u"Blue"};
    std::u16string values[4];
    while (document.FindNext(u"AREA")) {
        document.ReadAttributes(names, values);
        const std::int64_t area = leadingInteger(values[0]);
        if (area < 1 || area > KEY_COUNT) {
            ++ignored;
            continue;
        }
        for (int c = 0; c < 3; ++c)
            light[area][c] = leadingInt32(values[c + 1]);
    }
}

// About the units the list takes in a profile, a little more rather than less.
std::size_t estimatedUnits(const CItemList& list)
{
    std::size_t units = 128;
    const std::vector<std::u16string>& items = list.itemTexts();
    for (std::size_t i = 0; i < items.size(); ++i)
        units += 32 + items[i].size() + items[i].size() / 8 + estimatedUnits(list.childLists()[i]);
    return units;
}

} // namespace

void saveItemList(const CItemList& list, CXmlDocument& document)
{
    document.AppendElement(u"List");
    writeNumber(document, kListAttributes[0], list.SizeOfView);
    writeNumber(document, kListAttributes[1], list.ViewStartAt);
    writeNumber(document, kListAttributes[2], list.CursorPos);
    writeNumber(document, kListAttributes[3], list.Cycles);
    writeNumber(document, kListAttributes[4], list.IsAutoInterval ? 1 : 0);
    writeNumber(document, kListAttributes[5], static_cast<std::int32_t>(list.Delay));
    writeNumber(document, kListAttributes[6], list.PlayMode);
    document.EnterElement();
    const std::vector<std::u16string>& items = list.itemTexts();
    const std::vector<CItemList>& children = list.childLists();
    for (std::size_t i = 0; i < items.size(); ++i) {
        document.AppendElement(u"x");
        writeNumber(document, u"ID", static_cast<std::int64_t>(i));
        document.WriteAttribute(u"t1", items[i]);
        document.EnterElement();
        saveItemList(children[i], document);
        document.LeaveElement();
    }
    document.LeaveElement();
}

void loadItemList(CItemList& list, CXmlDocument& document, ItemListBudget& budget)
{
    list.clear();
    if (!document.FindNext(u"List"))
        return;
    std::u16string values[7];
    document.ReadAttributes(kListAttributes, values);
    list.SizeOfView = leadingInt32(values[0]);
    document.EnterElement();
    static constexpr std::u16string_view itemNames[] = {u"ID", u"t1"};
    std::u16string item[2];
    while (document.FindNext(u"x")) {
        document.ReadAttributes(itemNames, item);
        const std::int64_t index = leadingInteger(item[0]);
        if (index < 0 || index >= static_cast<std::int64_t>(PROFILE_MAX_LIST_ITEMS)) {
            ++budget.ignoredEntries;
            continue;
        }
        const std::size_t position = static_cast<std::size_t>(index);
        const std::size_t added = position >= list.count() ? position + 1 - list.count() : 0;
        if (added > budget.itemsLeft) {
            ++budget.ignoredEntries;
            continue;
        }
        budget.itemsLeft -= added;
        CItemList child(list.SizeOfView);
        document.EnterElement();
        loadItemList(child, document, budget);
        document.LeaveElement();
        if (position == list.count()) {
            // The usual case, items in order: appending costs no copies. It moves the view, which is set
            // from the file below.
            list.append(item[1]);
            if (child.count() == 0 && child.equals(CItemList()) && child.SizeOfView == list.SizeOfView &&
                child.ViewStartAt == 0 && child.CursorPos == 0)
                continue;
        } else {
            list.growTo(position + 1);
        }
        list.replaceAt(position, item[1], child);
    }
    document.LeaveElement();
    list.ViewStartAt = leadingInt32(values[1]);
    list.CursorPos = leadingInt32(values[2]);
    list.Cycles = leadingInt32(values[3]);
    list.IsAutoInterval = leadingInteger(values[4]) != 0;
    list.Delay = static_cast<std::uint32_t>(leadingInt32(values[5]));
    list.PlayMode = leadingInt32(values[6]);
}

void writeProfile(const CAppData& model, CXmlDocument& document)
{
    document.SetText(std::u16string(kDeclaration));
    std::size_t units = 1024 + KEY_COUNT * 48 + estimatedUnits(model.PredefinedCombo) +
                        estimatedUnits(model.PredefinedMacro) + estimatedUnits(model.PredefinedEmu);
    for (const CItemList& keyList : model.ComboKey)
        units += 96 + estimatedUnits(keyList);
    document.ReserveText(units);
    document.AppendElement(u"Orvo");
    document.EnterElement();
    const CItemList* catalogues[] = {&model.PredefinedCombo, &model.PredefinedMacro, &model.PredefinedEmu};
    for (int k = 0; k < 3; ++k) {
        document.AppendElement(kCatalogueNames[k]);
        document.EnterElement();
        saveItemList(*catalogues[k], document);
        document.LeaveElement();
    }
    document.AppendElement(u"BackgroundLightSettings");
    document.EnterElement();
    for (int area = 1; area <= KEY_COUNT; ++area) {
        document.AppendElement(u"AREA");
        writeNumber(document, u"ID", area);
        writeNumber(document, u"Red", model.lightValues[area][0]);
        writeNumber(document, u"Green", model.lightValues[area][1]);
        writeNumber(document, u"Blue", model.lightValues[area][2]);
    }
    document.LeaveElement();
    document.AppendElement(u"CurrentSettings");
    document.EnterElement();
    for (int key = 1; key <= KEY_COUNT; ++key) {
        for (int layer = 0; layer < LAYER_COUNT; ++layer) {
            const int slot = keySlot(key, layer);
            document.AppendElement(u"KEY");
            writeNumber(document, u"ID", key);
            writeNumber(document, u"Level", layer);
            writeNumber(document, u"Mode", model.Mode[slot]);
            writeNumber(document, u"HWCode", model.HWCode[slot]);
            document.EnterElement();
            document.AppendElement(u"ComboKey");
            document.EnterElement();
            saveItemList(model.ComboKey[slot], document);
            document.LeaveElement();
            document.LeaveElement();
        }
    }
    document.LeaveElement();
    document.LeaveElement();
}

ProfileResult readProfile(CXmlDocument& document, CAppData& model)
{
    ProfileResult result;
    result.repaired = !document.CheckWellFormed();
    document.GoTop();
    if (!document.FindNext(u"Orvo")) {
        result.status = ProfileStatus::NotAProfile;
        return result;
    }
    // An unended root has handed its content to the top level, where the sections are not looked for:
    // reading it would only empty the catalogues.
    if (document.Element(document.CurrentPosition()).flagsLevel & XML_ELEMENT_UNENDED) {
        result.status = ProfileStatus::Damaged;
        return result;
    }
    document.EnterElement();
    // Everything is read into working values first, which then replace the model as a whole.
    ItemListBudget budget;
    CItemList* targets[] = {&model.PredefinedCombo, &model.PredefinedMacro, &model.PredefinedEmu};
    CItemList catalogues[3];
    for (int k = 0; k < 3; ++k) {
        catalogues[k].SizeOfView = targets[k]->SizeOfView;
        if (document.FindNext(kCatalogueNames[k])) {
            document.EnterElement();
            loadItemList(catalogues[k], document, budget);
            document.LeaveElement();
        }
    }
    int light[LIGHT_ROWS][3];
    std::memcpy(light, model.lightValues, sizeof(light));
    if (document.FindNext(u"BackgroundLightSettings")) {
        document.EnterElement();
        readAreas(document, light, result.ignoredEntries);
        document.LeaveElement();
    }
    int mode[KEY_SLOTS];
    int hwCode[KEY_SLOTS];
    std::memcpy(mode, model.Mode, sizeof(mode));
    std::memcpy(hwCode, model.HWCode, sizeof(hwCode));
    std::vector<CItemList> keys(KEY_SLOTS);
    bool keyRead[KEY_SLOTS] = {};
    if (document.FindNext(u"CurrentSettings")) {
        document.EnterElement();
        static constexpr std::u16string_view names[] = {u"ID", u"Level", u"Mode", u"HWCode"};
        std::u16string values[4];
        while (document.FindNext(u"KEY")) {
            document.ReadAttributes(names, values);
            const std::int64_t key = leadingInteger(values[0]);
            const std::int64_t layer = leadingInteger(values[1]);
            if (key < 1 || key > KEY_COUNT || layer < 0 || layer >= LAYER_COUNT) {
                ++result.ignoredEntries;
                continue;
            }
            const int slot = keySlot(static_cast<int>(key), static_cast<int>(layer));
            mode[slot] = leadingInt32(values[2]);
            hwCode[slot] = leadingInt32(values[3]);
            keys[slot] = CItemList(model.ComboKey[slot].SizeOfView);
            keyRead[slot] = true;
            document.EnterElement();
            if (document.FindNext(u"ComboKey")) {
                document.EnterElement();
                loadItemList(keys[slot], document, budget);
                document.LeaveElement();
            }
            document.LeaveElement();
        }
        document.LeaveElement();
    }

    for (int k = 0; k < 3; ++k)
        *targets[k] = std::move(catalogues[k]);
    std::memcpy(model.lightValues, light, sizeof(light));
    std::memcpy(model.Mode, mode, sizeof(mode));
    std::memcpy(model.HWCode, hwCode, sizeof(hwCode));
    for (int slot = 0; slot < KEY_SLOTS; ++slot) {
        if (keyRead[slot])
            model.ComboKey[slot] = std::move(keys[slot]);
    }
    result.ignoredEntries += budget.ignoredEntries;
    return result;
}

ProfileResult loadProfile(CAppData& model, const std::filesystem::path& path)
{
    CXmlDocument document;
    if (!document.LoadFile(path) && document.ResultLog().starts_with(u"<file_error"))
        return ProfileResult{ProfileStatus::CannotRead, fileErrorOf(document.ResultLog()), false, 0};
    return readProfile(document, model);
}

ProfileResult saveProfile(const CAppData& model, const std::filesystem::path& path)
{
    ProfileResult result;
    const auto fail = [&result](std::u16string reason) {
        result.status = ProfileStatus::CannotWrite;
        result.reason = std::move(reason);
        return result;
    };
    // Through a symbolic link, the file it names is replaced and the link stays.
    std::error_code error;
    std::filesystem::path target = path;
    if (std::filesystem::is_symlink(path, error)) {
        const std::filesystem::path resolved = std::filesystem::canonical(path, error);
        if (!error)
            target = resolved;
    }
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder / ("." + target.filename().string() + "." + std::to_string(getpid()) + "." +
                              std::to_string(attempt) + ".tmp");
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return fail(systemMessage(errno));
    }
    if (fd < 0)
        return fail(systemMessage(EEXIST));
    struct stat existing;
    if (::stat(target.c_str(), &existing) == 0)
        (void)::fchmod(fd, existing.st_mode & 07777); // the profile keeps the permissions it had
    ::close(fd);

    CXmlDocument document;
    writeProfile(model, document);
    const auto discard = [&temporary](std::u16string reason) {
        ::unlink(temporary.c_str());
        return reason;
    };
    if (!document.SaveFile(temporary))
        return fail(discard(fileErrorOf(document.ResultLog())));
    fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int failure = errno;
        if (fd >= 0)
            ::close(fd);
        return fail(discard(systemMessage(failure)));
    }
    ::close(fd);
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return fail(discard(systemMessage(errno)));
    // The new name reaches the disk with the folder.
    fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return result;
}

#include "Profile.h"

#include "KeyCatalogue.h"
#include "KeyboardLayout.h"
#include "SafeFile.h"
#include "XmlScan.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <span>
#include <utility>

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

// A number written wholly in decimal, with an optional sign and white space around it; an empty text (a
// missing attribute) reads as 0. False for anything else or a value outside [low, high]. plain tells whether
// it is written as the program writes numbers: no white space, no '+', no leading zero, no "-0".
bool wholeNumber(std::u16string_view text, std::int64_t low, std::int64_t high, std::int64_t& value, bool& plain)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isXmlSpace(text[begin]))
        ++begin;
    while (end > begin && isXmlSpace(text[end - 1]))
        --end;
    value = 0;
    plain = begin == 0 && end == text.size();
    if (begin == end)
        return low <= 0 && 0 <= high;
    const bool negative = text[begin] == u'-';
    const std::size_t digits = negative || text[begin] == u'+' ? begin + 1 : begin;
    if (text[begin] == u'+' || (digits < end && text[digits] == u'0' && (end - digits > 1 || negative)))
        plain = false;
    if (text[begin] == u'-' || text[begin] == u'+')
        ++begin;
    if (begin == end)
        return false;
    for (std::size_t i = begin; i < end; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
        // Saturates far beyond any range asked for.
        if (value < (std::int64_t{1} << 40))
            value = value * 10 + (text[i] - u'0');
    }
    if (negative)
        value = -value;
    return low <= value && value <= high;
}

std::u16string numberText(std::int64_t value)
{
    char16_t buffer[24];
    return std::u16string(decimal(value, buffer));
}

// name="value" for a warning, a long value cut short.
std::u16string quotedAttribute(std::u16string_view name, std::u16string_view value)
{
    constexpr std::size_t kShown = 24;
    std::u16string text(name);
    text += u"=\"";
    text += value.substr(0, kShown);
    if (value.size() > kShown)
        text += u"...";
    return text + u"\"";
}

// The "msg" of the "file_error" entry of a result log.
std::u16string fileErrorOf(const std::u16string& log)
{
    CXmlDocument entries(log);
    return entries.FindNext(u"file_error") ? entries.ReadAttribute(u"msg") : std::u16string();
}

// What the catalogues hold, as a save's warnings name their entries.
constexpr std::u16string_view kCatalogueKinds[] = {u"combination", u"macro", u"emulation"};

// A name in a warning, a long one cut short.
std::u16string quotedName(std::u16string_view name)
{
    constexpr std::size_t kShown = 40;
    std::u16string text = u"\"";
    text += name.substr(0, kShown);
    if (name.size() > kShown)
        text += u"...";
    return text + u"\"";
}

// "key F1, Fn layer": whose content a save's warning is about.
std::u16string keyName(int key, int layer)
{
    const KeyLayout* place = keyLayoutOf(key);
    std::u16string name = u"key ";
    name += place != nullptr && place->inPicture() ? std::u16string(place->caption) : numberText(key);
    return name + (layer == 0 ? u", first layer" : u", Fn layer");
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

// Writes the profile's lists, and notes in the result the names it had to change so that every XML reader takes
// the file.
class CProfileWriter
{
public:
    CProfileWriter(CXmlDocument& document, ProfileResult& result) : document(document), result(result) {}

    // Writes the list of a catalogue (its entries are named by their text in a warning) or of a key's content, as a
    // "List" element appended at the document's cursor level; the cursor ends on it. owner names it in a warning:
    // the catalogue's kind ("macro") or the key ("key F1, Fn layer").
    void writeCatalogue(const CItemList& list, std::u16string_view kind) { writeTop(list, kind, true); }
    void writeKeyContent(const CItemList& list, std::u16string_view key) { writeTop(list, key, false); }

private:
    void writeTop(const CItemList& list, std::u16string_view owner, bool catalogue);
    void writeList(const CItemList& list);
    // Where the item being written lies, in words: "macro \"Paste\", step 3".
    std::u16string placeOfItem() const;

    CXmlDocument& document;
    ProfileResult& result;
    std::u16string_view owner;
    bool catalogue = false;
    // The lists around the item being written, outermost first, with the item's index in each.
    std::vector<std::pair<const CItemList*, std::size_t>> path;
    std::u16string safeText; // an item's text with what XML cannot carry replaced
};

void CProfileWriter::writeTop(const CItemList& list, std::u16string_view listOwner, bool isCatalogue)
{
    owner = listOwner;
    catalogue = isCatalogue;
    writeList(list);
}

std::u16string CProfileWriter::placeOfItem() const
{
    std::u16string place(owner);
    for (std::size_t depth = 0; depth < path.size(); ++depth) {
        const auto& [list, item] = path[depth];
        if (depth == 0 && catalogue) {
            std::u16string name = list->itemTexts()[item];
            ReplaceNonXmlCharacters(name);
            place += u" " + quotedName(name);
        } else {
            place += u", step " + numberText(static_cast<std::int64_t>(item) + 1);
        }
    }
    return place;
}

void CProfileWriter::writeList(const CItemList& list)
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
        path.emplace_back(&list, i);
        document.AppendElement(u"x");
        writeNumber(document, u"ID", static_cast<std::int64_t>(i));
        if (CountNonXmlCharacters(items[i]) == 0) {
            document.WriteAttribute(u"t1", items[i]);
        } else {
            safeText = items[i];
            const std::size_t replaced = ReplaceNonXmlCharacters(safeText);
            document.WriteAttribute(u"t1", safeText);
            ++result.warningCount;
            if (result.warnings.size() < PROFILE_MAX_WARNINGS)
                result.warnings.push_back(placeOfItem() + u": " + numberText(static_cast<std::int64_t>(replaced)) +
                                          (replaced == 1 ? u" character" : u" characters") +
                                          u" that XML cannot hold saved as U+FFFD");
        }
        document.EnterElement();
        writeList(children[i]);
        document.LeaveElement();
        path.pop_back();
    }
    document.LeaveElement();
}

} // namespace

ProfileResult writeProfile(const CAppData& model, CXmlDocument& document)
{
    ProfileResult result;
    CProfileWriter writer(document, result);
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
        writer.writeCatalogue(*catalogues[k], kCatalogueKinds[k]);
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
            writer.writeKeyContent(model.ComboKey[slot], keyName(key, layer));
            document.LeaveElement();
            document.LeaveElement();
        }
    }
    document.LeaveElement();
    document.LeaveElement();
    return result;
}

namespace {

constexpr std::int64_t kInt32Low = INT32_MIN;
constexpr std::int64_t kInt32High = INT32_MAX;

// Reads the sections of a profile into working values and notes in the result what it leaves out.
class CProfileReader
{
public:
    CProfileReader(CXmlDocument& document, ProfileResult& result) : document(document), result(result) {}

    // Empties list (keeping SizeOfView) and reads the next "List" at the cursor level into it; the list
    // stays empty when there is none. nesting counts the lists around it, which bounds the recursion.
    void readList(CItemList& list, int nesting);
    // The "x" items of the current "List" into list.
    void readItems(CItemList& list, int nesting);
    // "AREA" rows of the light section into light.
    void readAreas(int (&light)[LIGHT_ROWS][3]);
    // The current "KEY" row: false, with a warning, when it names no key or holds a number out of range.
    bool readKeyRow(int& slot, int& mode, int& hwCode);
    // A warning when the file was not the UTF-8 it was read as: characters were replaced (see XmlFile.h).
    void noteReplacedCharacters();

private:
    // ReadAttributes of the current element, with a warning for each attribute that it holds twice or whose
    // value keeps a '&' as written.
    template <std::size_t N>
    void readAttributes(std::u16string_view element, const std::u16string_view (&names)[N],
                        std::u16string (&values)[N]);
    // Reads the attribute values as numbers in their ranges; on the first that is none, ignores the
    // current element with a warning that names it and returns false.
    bool readNumbers(std::u16string_view element, std::span<const std::u16string_view> names,
                     const std::u16string* values, std::span<const std::pair<std::int64_t, std::int64_t>> ranges,
                     std::int64_t* numbers, std::u16string_view ignoredWhat);
    void ignore(const std::u16string& what, int count = 1);
    void warn(const std::u16string& what, std::size_t line = 0);
    std::size_t lineAt(std::size_t offset);

    CXmlDocument& document;
    ProfileResult& result;
    std::size_t itemsLeft = PROFILE_MAX_ITEMS;
    // The line count of the last warning, so that counting lines costs one pass over the text.
    std::size_t countedOffset = 0;
    std::size_t countedLines = 1;
};

std::size_t CProfileReader::lineAt(std::size_t offset)
{
    const std::u16string& text = document.GetText();
    if (offset < countedOffset) {
        countedOffset = 0;
        countedLines = 1;
    }
    countedLines += static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(countedOffset),
                                                        text.begin() + static_cast<std::ptrdiff_t>(offset), u'\n'));
    countedOffset = offset;
    return countedLines;
}

// A warning led by line, or by the line of the current element when line is 0.
void CProfileReader::warn(const std::u16string& what, std::size_t line)
{
    ++result.warningCount;
    if (result.warnings.size() >= PROFILE_MAX_WARNINGS)
        return;
    if (line == 0)
        line = lineAt(document.Element(document.CurrentPosition()).start);
    result.warnings.push_back(u"line " + numberText(static_cast<std::int64_t>(line)) + u": " + what);
}

template <std::size_t N>
void CProfileReader::readAttributes(std::u16string_view element, const std::u16string_view (&names)[N],
                                    std::u16string (&values)[N])
{
    CXmlDocument::AttributeNotes notes[N];
    document.ReadAttributes(names, values, notes);
    for (std::size_t k = 0; k < N; ++k) {
        if (notes[k].repeated)
            warn(std::u16string(element) + u" holds " + std::u16string(names[k]) + u" more than once; the first, " +
                 quotedAttribute(names[k], values[k]) + u", is read");
        if (notes[k].undecoded)
            warn(std::u16string(element) + u" " + quotedAttribute(names[k], values[k]) + u" holds " +
                 numberText(static_cast<std::int64_t>(notes[k].undecoded)) +
                 (notes[k].undecoded == 1 ? u" '&' that starts" : u" '&' that start") +
                 u" no known reference; kept as written");
    }
}

void CProfileReader::noteReplacedCharacters()
{
    CXmlDocument entries(document.ResultLog());
    if (!entries.FindNext(u"replaced_characters"))
        return;
    const std::u16string& text = document.GetText();
    const std::size_t first = text.find(u'\uFFFD');
    const std::u16string count = entries.ReadAttribute(u"count");
    warn(count + (count == u"1" ? u" character is" : u" characters are") +
             u" not UTF-8 and read as U+FFFD; save the file as UTF-8 or declare its encoding",
         lineAt(first == std::u16string::npos ? 0 : first));
}

void CProfileReader::ignore(const std::u16string& what, int count)
{
    result.ignoredEntries += count;
    warn(what);
}

bool CProfileReader::readNumbers(std::u16string_view element, std::span<const std::u16string_view> names,
                                 const std::u16string* values,
                                 std::span<const std::pair<std::int64_t, std::int64_t>> ranges, std::int64_t* numbers,
                                 std::u16string_view ignoredWhat)
{
    for (std::size_t k = 0; k < names.size(); ++k) {
        const auto [low, high] = ranges[k];
        bool plain;
        if (wholeNumber(values[k], low, high, numbers[k], plain)) {
            if (!plain)
                warn(std::u16string(element) + u" " + quotedAttribute(names[k], values[k]) +
                     u" is not written as a plain decimal number; it is read as " + numberText(numbers[k]));
            continue;
        }
        std::u16string what = std::u16string(element) + u" " + quotedAttribute(names[k], values[k]);
        if (low == kInt32Low && high == kInt32High)
            what += u" is not a whole number";
        else
            what += u" is not a number from " + numberText(low) + u" to " + numberText(high);
        ignore(what + u"; " + std::u16string(ignoredWhat) + u" is ignored");
        return false;
    }
    return true;
}

void CProfileReader::readList(CItemList& list, int nesting)
{
    list.clear();
    if (!document.FindNext(u"List"))
        return;
    static constexpr std::pair<std::int64_t, std::int64_t> ranges[std::size(kListAttributes)] = {
        {kInt32Low, kInt32High}, {kInt32Low, kInt32High}, {kInt32Low, kInt32High}, {kInt32Low, kInt32High},
        {kInt32Low, kInt32High}, {kInt32Low, kInt32High}, {kInt32Low, kInt32High}};
    std::u16string values[std::size(kListAttributes)];
    std::int64_t numbers[std::size(kListAttributes)];
    readAttributes(u"List", kListAttributes, values);
    if (!readNumbers(u"List", kListAttributes, values, ranges, numbers, u"the list"))
        return;
    list.SizeOfView = static_cast<std::int32_t>(numbers[0]);
    document.EnterElement();
    if (nesting < PROFILE_MAX_LIST_NESTING) {
        readItems(list, nesting);
    } else if (document.FindNext(u"x")) {
        warn(u"a list nested " + numberText(nesting) +
             u" lists deep holds items, more than a profile holds; they are"
             u" ignored");
        int items = 1;
        while (document.FindNext(u"x"))
            ++items;
        result.ignoredEntries += items;
    }
    document.LeaveElement();
    list.ViewStartAt = static_cast<std::int32_t>(numbers[1]);
    list.CursorPos = static_cast<std::int32_t>(numbers[2]);
    list.Cycles = static_cast<std::int32_t>(numbers[3]);
    list.IsAutoInterval = numbers[4] != 0;
    list.Delay = static_cast<std::uint32_t>(numbers[5]);
    list.PlayMode = static_cast<std::int32_t>(numbers[6]);
}

void CProfileReader::readItems(CItemList& list, int nesting)
{
    static constexpr std::u16string_view names[] = {u"ID", u"t1"};
    std::u16string item[2];
    while (document.FindNext(u"x")) {
        readAttributes(u"item", names, item);
        std::int64_t index;
        bool plain;
        if (!wholeNumber(item[0], 0, INT64_MAX, index, plain)) {
            ignore(u"item " + quotedAttribute(names[0], item[0]) + u" is not a number from 0 to " +
                   numberText(PROFILE_MAX_LIST_ITEMS - 1) + u"; the item is ignored");
            continue;
        }
        if (!plain)
            warn(u"item " + quotedAttribute(names[0], item[0]) +
                 u" is not written as a plain decimal number; it is read as " + numberText(index));
        if (index >= static_cast<std::int64_t>(PROFILE_MAX_LIST_ITEMS)) {
            ignore(u"item " + quotedAttribute(names[0], item[0]) + u" is beyond the " +
                   numberText(PROFILE_MAX_LIST_ITEMS) + u" items a list may hold; the item is ignored");
            continue;
        }
        const std::size_t position = static_cast<std::size_t>(index);
        const std::size_t added = position >= list.count() ? position + 1 - list.count() : 0;
        if (added > itemsLeft) {
            ignore(u"the " + numberText(PROFILE_MAX_ITEMS) + u" list items one profile may hold are used up: this " +
                   u"list is cut after " + numberText(static_cast<std::int64_t>(list.count())) +
                   u" items and the rest is ignored");
            while (document.FindNext(u"x"))
                ++result.ignoredEntries;
            return;
        }
        itemsLeft -= added;
        CItemList child(list.SizeOfView);
        document.EnterElement();
        readList(child, nesting + 1);
        document.LeaveElement();
        if (position == list.count()) {
            // The usual case, items in order: appending costs no copies. It moves the view, which is set
            // from the file afterwards.
            list.append(item[1]);
            if (child.count() == 0 && child.equals(CItemList()) && child.SizeOfView == list.SizeOfView &&
                child.ViewStartAt == 0 && child.CursorPos == 0)
                continue;
        } else {
            list.growTo(position + 1);
        }
        list.replaceAt(position, item[1], std::move(child));
    }
}

void CProfileReader::readAreas(int (&light)[LIGHT_ROWS][3])
{
    static constexpr std::u16string_view names[] = {u"ID", u"Red", u"Green", u"Blue"};
    static constexpr std::pair<std::int64_t, std::int64_t> ranges[] = {
        {1, LIGHT_ROWS - 1}, {kInt32Low, kInt32High}, {kInt32Low, kInt32High}, {kInt32Low, kInt32High}};
    std::u16string values[std::size(names)];
    std::int64_t numbers[std::size(names)];
    while (document.FindNext(u"AREA")) {
        readAttributes(u"AREA", names, values);
        if (!readNumbers(u"AREA", names, values, ranges, numbers, u"the row"))
            continue;
        for (int c = 0; c < 3; ++c) {
            const std::int64_t value = numbers[c + 1];
            light[numbers[0]][c] = static_cast<int>(value);
            // Kept as read; the keyboard takes the low byte.
            if (value < 0 || value > 255)
                warn(u"AREA " + numberText(numbers[0]) + u" " + quotedAttribute(names[c + 1], values[c + 1]) +
                     u" is outside 0 to 255; the keyboard would get " + numberText(value & 0xFF));
        }
    }
}

bool CProfileReader::readKeyRow(int& slot, int& mode, int& hwCode)
{
    static constexpr std::u16string_view names[] = {u"ID", u"Level", u"Mode", u"HWCode"};
    static constexpr std::pair<std::int64_t, std::int64_t> ranges[] = {
        {1, KEY_COUNT}, {0, LAYER_COUNT - 1}, {0, KEY_MODE_COUNT - 1}, {kInt32Low, kInt32High}};
    std::u16string values[std::size(names)];
    std::int64_t numbers[std::size(names)];
    readAttributes(u"KEY", names, values);
    if (!readNumbers(u"KEY", names, values, ranges, numbers, u"the row"))
        return false;
    slot = keySlot(static_cast<int>(numbers[0]), static_cast<int>(numbers[1]));
    mode = static_cast<int>(numbers[2]);
    hwCode = static_cast<int>(numbers[3]);
    // Kept as read, as colours are; the keyboard takes a code of one byte only, and a write refuses the key.
    if (hwCode < 0 || hwCode > 255)
        warn(u"KEY " + numberText(numbers[0]) + u" Level " + numberText(numbers[1]) + u" " +
             quotedAttribute(names[3], values[3]) + u" is outside 0 to 255; the key cannot be written to the keyboard");
    return true;
}

} // namespace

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
    CProfileReader reader(document, result);
    reader.noteReplacedCharacters();
    CItemList* targets[] = {&model.PredefinedCombo, &model.PredefinedMacro, &model.PredefinedEmu};
    CItemList catalogues[3];
    for (int k = 0; k < 3; ++k) {
        catalogues[k].SizeOfView = targets[k]->SizeOfView;
        if (document.FindNext(kCatalogueNames[k])) {
            document.EnterElement();
            reader.readList(catalogues[k], 0);
            document.LeaveElement();
        }
    }
    int light[LIGHT_ROWS][3];
    std::memcpy(light, model.lightValues, sizeof(light));
    if (document.FindNext(u"BackgroundLightSettings")) {
        document.EnterElement();
        reader.readAreas(light);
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
        while (document.FindNext(u"KEY")) {
            int slot;
            int keyMode;
            int keyCode;
            if (!reader.readKeyRow(slot, keyMode, keyCode))
                continue;
            mode[slot] = keyMode;
            hwCode[slot] = keyCode;
            keys[slot] = CItemList(model.ComboKey[slot].SizeOfView);
            keyRead[slot] = true;
            document.EnterElement();
            if (document.FindNext(u"ComboKey")) {
                document.EnterElement();
                reader.readList(keys[slot], 0);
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
    return result;
}

ProfileResult loadProfile(CAppData& model, const std::filesystem::path& path)
{
    CXmlDocument document;
    if (!document.LoadFile(path, PROFILE_MAX_FILE_BYTES) && document.ResultLog().starts_with(u"<file_error")) {
        ProfileResult result;
        result.status = ProfileStatus::CannotRead;
        result.reason = fileErrorOf(document.ResultLog());
        return result;
    }
    return readProfile(document, model);
}

ProfileResult saveProfile(const CAppData& model, const std::filesystem::path& path)
{
    ProfileResult result;
    std::u16string failure = replaceFileSafely(path, [&model, &result](const std::filesystem::path& temporary) {
        CXmlDocument document;
        result = writeProfile(model, document);
        return document.SaveFile(temporary) ? std::u16string() : fileErrorOf(document.ResultLog());
    });
    if (!failure.empty()) {
        result.status = ProfileStatus::CannotWrite;
        result.reason = std::move(failure);
    }
    return result;
}

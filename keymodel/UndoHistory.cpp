/*
 * Keeps undo and redo for the key assignments, the three catalogues and the light values. It
 * snapshots them as immutable shared states. State::take builds a state part by part (groups of
 * eight key slots, each catalogue, the light table) and reuses the earlier state's pointer for
 * every part that is unchanged, so neighbouring states share memory and pointer equality marks
 * unchanged parts. record stores a before/after pair per action and trims the oldest steps by
 * count and by a memory budget. undo and redo first absorb outside edits with begin, then restore
 * only the parts whose pointers differ.
 */
#include "UndoHistory.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_set>
#include <utility>

namespace undostate {

using SharedList = std::shared_ptr<const CItemList>;

// Keys travel in groups: a step that changes one key copies its group only, and a state holds few pointers.
constexpr int kSlotsPerGroup = 8;
// Rounds up: for instance 164 slots give (164 + 7) / 8 = 21 groups, the last holding four real
// slots and four left at their defaults.
constexpr int kKeyGroups = (KEY_SLOTS + kSlotsPerGroup - 1) / kSlotsPerGroup;

struct KeySlot
{
    int mode = 0;
    int hwCode = 0;
    // Shared so that a state whose slot did not change points at the earlier list instead of
    // copying it.
    SharedList content;
};
using KeyGroup = std::array<KeySlot, kSlotsPerGroup>;

// Every field of a list but its items and children.
struct ListFields
{
    std::int32_t SizeOfView = 0;
    std::int32_t ViewStartAt = 0;
    std::int32_t CursorPos = 0;
    std::int32_t Cycles = 1;
    bool IsAutoInterval = false;
    std::uint32_t Delay = 30;
    std::int32_t PlayMode = 0;

    // Defaulted, so it compares all seven fields in order.
    bool operator==(const ListFields&) const = default;
};

// fieldsOf and setFields must list the same fields; a field left out of one would be lost on
// restore or ignored when comparing.
ListFields fieldsOf(const CItemList& list)
{
    return {list.SizeOfView,     list.ViewStartAt, list.CursorPos, list.Cycles,
            list.IsAutoInterval, list.Delay,       list.PlayMode};
}

void setFields(CItemList& list, const ListFields& fields)
{
    list.SizeOfView = fields.SizeOfView;
    list.ViewStartAt = fields.ViewStartAt;
    list.CursorPos = fields.CursorPos;
    list.Cycles = fields.Cycles;
    list.IsAutoInterval = fields.IsAutoInterval;
    list.Delay = fields.Delay;
    list.PlayMode = fields.PlayMode;
}

// The whole list alike, view and children included: CItemList::equals leaves those out, but a state given back must
// be the one the user left.
bool sameList(const CItemList& a, const CItemList& b)
{
    // The child loop indexes both vectors by the same position.
    if (!(fieldsOf(a) == fieldsOf(b)) || a.itemTexts() != b.itemTexts())
        return false;
    const std::vector<CItemList>& aChildren = a.childLists();
    const std::vector<CItemList>& bChildren = b.childLists();
    for (std::size_t i = 0; i < aChildren.size(); ++i) {
        if (!sameList(aChildren[i], bChildren[i]))
            return false;
    }
    return true;
}

bool sameShared(const SharedList& a, const SharedList& b)
{
    // Pointer equality settles shared parts at once, two null contents included, before any walk
    // of the lists.
    return a == b || (a != nullptr && b != nullptr && sameList(*a, *b));
}

// A catalogue: its names and fields, and each entry's content on its own.
struct Catalogue
{
    ListFields fields;
    std::vector<std::u16string> names;
    // entries[i] holds the content of the entry named names[i]; each entry is shared on its own,
    // so editing one entry copies only that entry.
    std::vector<SharedList> entries;
};

using LightTable = std::array<std::array<int, 3>, LIGHT_ROWS>;

// Member pointers let take, restore and undoableModelBytes walk the three catalogues in one loop;
// the order here fixes each catalogue's index in State::catalogues.
constexpr std::array<CItemList CAppData::*, 3> kCatalogues = {&CAppData::PredefinedCombo, &CAppData::PredefinedMacro,
                                                              &CAppData::PredefinedEmu};

SharedList shareList(const CItemList& list, const SharedList& earlier)
{
    // Handing back earlier keeps the pointer identity that takeGroup and restore test.
    if (earlier != nullptr && sameList(*earlier, list))
        return earlier;
    return std::make_shared<const CItemList>(list);
}

std::shared_ptr<const KeyGroup> takeGroup(const CAppData& model, int group,
                                          const std::shared_ptr<const KeyGroup>& earlier)
{
    KeyGroup taken;
    // Without an earlier group this starts false, so a first take always builds a new group.
    bool same = earlier != nullptr;
    for (int i = 0; i < kSlotsPerGroup; ++i) {
        const int slot = group * kSlotsPerGroup + i;
        if (slot >= KEY_SLOTS)
            break;
        const KeySlot* before = earlier != nullptr ? &(*earlier)[static_cast<std::size_t>(i)] : nullptr;
        KeySlot& now = taken[static_cast<std::size_t>(i)];
        now.mode = model.Mode[slot];
        now.hwCode = model.HWCode[slot];
        now.content = shareList(model.ComboKey[slot], before != nullptr ? before->content : nullptr);
        // Evaluated only while same is still true, and same is true only when earlier exists, so
        // before is never dereferenced when it is null.
        same = same && now.mode == before->mode && now.hwCode == before->hwCode && now.content == before->content;
    }
    return same ? earlier : std::make_shared<const KeyGroup>(std::move(taken));
}

std::shared_ptr<const Catalogue> takeCatalogue(const CItemList& list, const std::shared_ptr<const Catalogue>& earlier)
{
    Catalogue taken{fieldsOf(list), list.itemTexts(), {}};
    const std::vector<CItemList>& contents = list.childLists();
    taken.entries.reserve(contents.size());
    // Fields or names that differ already make the catalogue new, though matching entries are
    // still shared below.
    bool same = earlier != nullptr && earlier->fields == taken.fields && earlier->names == taken.names;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        SharedList entry;
        if (earlier != nullptr) {
            // An entry added or deleted moves the ones after it by one place.
            for (const std::ptrdiff_t shift : {0, -1, 1}) {
                const std::ptrdiff_t j = static_cast<std::ptrdiff_t>(i) + shift;
                if (j >= 0 && j < static_cast<std::ptrdiff_t>(earlier->entries.size()) &&
                    sameList(*earlier->entries[static_cast<std::size_t>(j)], contents[i])) {
                    entry = earlier->entries[static_cast<std::size_t>(j)];
                    break;
                }
            }
        }
        if (entry == nullptr)
            entry = std::make_shared<const CItemList>(contents[i]);
        // Only an entry found at its own place keeps the whole catalogue unchanged; a shifted
        // match shares the entry but still needs a new catalogue.
        same = same && entry == earlier->entries[i];
        taken.entries.push_back(std::move(entry));
    }
    return same ? earlier : std::make_shared<const Catalogue>(std::move(taken));
}

CItemList catalogueList(const Catalogue& catalogue)
{
    CItemList list(catalogue.fields.SizeOfView);
    list.growTo(catalogue.names.size());
    for (std::size_t i = 0; i < catalogue.names.size(); ++i)
        list.replaceAt(i, catalogue.names[i], CItemList(*catalogue.entries[i]));
    // Set last, so the saved view, cursor and play fields are what the model gets back.
    setFields(list, catalogue.fields);
    return list;
}

// Compares contents by value, unlike take's pointer test, so a group rebuilt with equal contents
// still counts as the same.
bool sameGroup(const KeyGroup& a, const KeyGroup& b)
{
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].mode != b[i].mode || a[i].hwCode != b[i].hwCode || !sameShared(a[i].content, b[i].content))
            return false;
    }
    return true;
}

bool sameCatalogue(const Catalogue& a, const Catalogue& b)
{
    if (!(a.fields == b.fields) || a.names != b.names || a.entries.size() != b.entries.size())
        return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        if (!sameShared(a.entries[i], b.entries[i]))
            return false;
    }
    return true;
}

// Memory a shared object takes: the object and the counts make_shared puts beside it.
template <typename T>
constexpr std::size_t sharedBytes()
{
    // An estimate: the two reference counts are taken as two longs beside the object.
    return sizeof(T) + 2 * sizeof(long);
}

std::size_t textBytes(const std::u16string& text)
{
    // Short texts live inside the string object itself.
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    const auto* object = reinterpret_cast<const unsigned char*>(&text);
    // Small-string storage keeps the characters inside the string object, which the object's own
    // size already covers; only outside storage is counted, with one more unit for the terminator.
    const bool inside = data >= object && data < object + sizeof(text);
    return inside ? 0 : (text.capacity() + 1) * sizeof(char16_t);
}

// Heap memory of a list beyond the list object itself.
std::size_t listBytes(const CItemList& list)
{
    // Capacities rather than sizes, since reserved but unused room is memory too.
    std::size_t bytes =
        list.itemTexts().capacity() * sizeof(std::u16string) + list.childLists().capacity() * sizeof(CItemList);
    for (const std::u16string& text : list.itemTexts())
        bytes += textBytes(text);
    for (const CItemList& child : list.childLists())
        bytes += listBytes(child);
    return bytes;
}

} // namespace undostate

using namespace undostate;

struct CUndoHistory::State
{
    std::array<std::shared_ptr<const KeyGroup>, kKeyGroups> keys;
    std::array<std::shared_ptr<const Catalogue>, kCatalogues.size()> catalogues;
    // The whole light table is one part; any change to any row copies all of it.
    std::shared_ptr<const LightTable> light;

    // The model as a state, sharing every part that equals earlier's (none without earlier). earlier itself when
    // nothing changed.
    static std::shared_ptr<const State> take(const CAppData& model, const std::shared_ptr<const State>& earlier)
    {
        auto taken = std::make_shared<State>();
        // Stays true only while every part comes back as earlier's own pointer.
        bool same = earlier != nullptr;
        for (int g = 0; g < kKeyGroups; ++g) {
            const std::size_t at = static_cast<std::size_t>(g);
            taken->keys[at] = takeGroup(model, g, earlier != nullptr ? earlier->keys[at] : nullptr);
            same = same && taken->keys[at] == earlier->keys[at];
        }
        for (std::size_t c = 0; c < kCatalogues.size(); ++c) {
            taken->catalogues[c] =
                takeCatalogue(model.*kCatalogues[c], earlier != nullptr ? earlier->catalogues[c] : nullptr);
            same = same && taken->catalogues[c] == earlier->catalogues[c];
        }
        LightTable light;
        for (int row = 0; row < LIGHT_ROWS; ++row)
            light[static_cast<std::size_t>(row)] = {model.lightValues[row][0], model.lightValues[row][1],
                                                    model.lightValues[row][2]};
        // Compared by value on every take, because the table is small.
        if (earlier != nullptr && *earlier->light == light) {
            taken->light = earlier->light;
        } else {
            taken->light = std::make_shared<const LightTable>(light);
            same = false;
        }
        // Returning earlier when nothing changed lets record spot an action that changed nothing
        // with one pointer compare.
        return same ? earlier : taken;
    }

    // Writes into the model every part of this state that differs from shown, the state the model holds.
    void restore(CAppData& model, const State& shown) const
    {
        // Assumes shown is exactly what the model holds; parts equal by pointer to it are skipped,
        // so undo and redo call begin first.
        for (std::size_t g = 0; g < keys.size(); ++g) {
            if (keys[g] == shown.keys[g])
                continue;
            for (int i = 0; i < kSlotsPerGroup; ++i) {
                const int slot = static_cast<int>(g) * kSlotsPerGroup + i;
                if (slot >= KEY_SLOTS)
                    break;
                const KeySlot& saved = (*keys[g])[static_cast<std::size_t>(i)];
                model.Mode[slot] = saved.mode;
                model.HWCode[slot] = saved.hwCode;
                // Restores a copy; the saved list stays immutable and shared.
                model.ComboKey[slot] = *saved.content;
            }
        }
        for (std::size_t c = 0; c < catalogues.size(); ++c) {
            if (catalogues[c] != shown.catalogues[c])
                model.*kCatalogues[c] = catalogueList(*catalogues[c]);
        }
        if (light != shown.light) {
            for (int row = 0; row < LIGHT_ROWS; ++row) {
                for (int i = 0; i < 3; ++i)
                    model.lightValues[row][i] = (*light)[static_cast<std::size_t>(row)][static_cast<std::size_t>(i)];
            }
        }
    }

    // Heap memory of the parts this state does not share with other.
    std::size_t bytesBeyond(const State& other) const
    {
        std::unordered_set<const void*> counted;
        // Every part other holds goes into counted first, so bytes adds only what this state holds
        // alone.
        other.addParts(counted);
        return bytes(counted);
    }

    void addParts(std::unordered_set<const void*>& parts) const
    {
        parts.insert(this);
        for (const auto& group : keys) {
            parts.insert(group.get());
            // Null contents of the last group's spare slots go in as nullptr; bytes skips them.
            for (const KeySlot& slot : *group)
                parts.insert(slot.content.get());
        }
        for (const auto& catalogue : catalogues) {
            parts.insert(catalogue.get());
            for (const SharedList& entry : catalogue->entries)
                parts.insert(entry.get());
        }
        parts.insert(light.get());
    }

    // Adds the heap memory of every part not yet in counted.
    std::size_t bytes(std::unordered_set<const void*>& counted) const
    {
        // True only on the first insertion, so a part shared by several states is counted once.
        auto first = [&counted](const void* part) { return counted.insert(part).second; };
        std::size_t total = 0;
        if (first(this))
            total += sharedBytes<State>();
        for (const auto& group : keys) {
            if (!first(group.get()))
                continue;
            total += sharedBytes<KeyGroup>();
            for (const KeySlot& slot : *group) {
                if (slot.content != nullptr && first(slot.content.get()))
                    total += sharedBytes<CItemList>() + listBytes(*slot.content);
            }
        }
        for (const auto& catalogue : catalogues) {
            if (!first(catalogue.get()))
                continue;
            total += sharedBytes<Catalogue>() + catalogue->names.capacity() * sizeof(std::u16string) +
                     catalogue->entries.capacity() * sizeof(SharedList);
            for (const std::u16string& name : catalogue->names)
                total += textBytes(name);
            for (const SharedList& entry : catalogue->entries) {
                if (first(entry.get()))
                    total += sharedBytes<CItemList>() + listBytes(*entry);
            }
        }
        if (first(light.get()))
            total += sharedBytes<LightTable>();
        return total;
    }
};

CUndoHistory::CUndoHistory(const CAppData& model, std::size_t stepLimit, std::size_t budgetFloor)
    : stepLimit(stepLimit > 0 ? stepLimit : 1), budgetFloor(budgetFloor)
{
    reset(model);
}

CUndoHistory::~CUndoHistory() = default;

void CUndoHistory::reset(const CAppData& model)
{
    steps.clear();
    position = 0;
    current = State::take(model, nullptr);
    std::unordered_set<const void*> counted;
    currentBytes = current->bytes(counted);
    // kept equals current, so unsaved reports nothing right after a reset.
    kept = current;
}

void CUndoHistory::moveTo(std::shared_ptr<const State> state)
{
    if (state == current)
        return;
    // Adds before subtracting: what current holds beyond state is part of currentBytes, so the
    // unsigned value never dips below zero. Example: 1000 bytes, 200 added and 150 dropped gives
    // 1050.
    currentBytes = currentBytes + state->bytesBeyond(*current) - current->bytesBeyond(*state);
    current = std::move(state);
}

void CUndoHistory::begin(const CAppData& model)
{
    // Folds edits made outside any recorded action into current without making a step.
    moveTo(State::take(model, current));
}

bool CUndoHistory::record(const CAppData& model, ActionName action)
{
    std::shared_ptr<const State> after = State::take(model, current);
    if (after == current)
        return false;
    const std::size_t added = after->bytesBeyond(*current);
    const std::size_t replaced = current->bytesBeyond(*after);
    // A new action drops every step that could still be redone.
    steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(position), steps.end());
    // changedBytes is the memory this step keeps alive beyond current: what after adds plus what
    // before held that after replaced.
    steps.push_back({current, after, std::move(action), added + replaced});
    if (steps.size() > stepLimit)
        steps.erase(steps.begin());
    // After the push position sits past the last step, so the trimming below can lower it without
    // reaching zero.
    position = steps.size();
    current = std::move(after);
    currentBytes = currentBytes + added - replaced;

    // The budget grows with the model's size as a multiple of currentBytes and never falls below
    // budgetFloor.
    const std::size_t budget = std::max(budgetFloor, kBudgetPerModel * currentBytes);
    std::size_t changed = 0;
    for (const Step& step : steps)
        changed += step.changedBytes;
    // At least one step stays, so the action just recorded can always be undone, however large.
    while (steps.size() > 1 && changed > budget) {
        changed -= steps.front().changedBytes;
        steps.erase(steps.begin());
        --position;
    }
    return true;
}

const ActionName* CUndoHistory::undoName() const
{
    return canUndo() ? &steps[position - 1].name : nullptr;
}

const ActionName* CUndoHistory::redoName() const
{
    return canRedo() ? &steps[position].name : nullptr;
}

bool CUndoHistory::undo(CAppData& model)
{
    if (!canUndo())
        return false;
    begin(model); // whatever changed outside an action stays part of what is undone
    const Step& step = steps[position - 1];
    // Restores against current, which begin has just made equal to the model.
    step.before->restore(model, *current);
    // Also moves currentBytes by the difference between the two states.
    moveTo(step.before);
    --position;
    return true;
}

bool CUndoHistory::redo(CAppData& model)
{
    if (!canRedo())
        return false;
    begin(model);
    const Step& step = steps[position];
    step.after->restore(model, *current);
    moveTo(step.after);
    ++position;
    return true;
}

void CUndoHistory::markKept(const CAppData& model, Kept what)
{
    begin(model);
    if (what == Kept::Everything) {
        kept = current;
        return;
    }
    // A copy of kept's pointers that shares every part; only the keys or the light table is then
    // replaced, and the catalogues stay as last kept.
    auto partly = std::make_shared<State>(*kept);
    if (what == Kept::Keys)
        partly->keys = current->keys;
    else
        partly->light = current->light;
    kept = std::move(partly);
}

bool CUndoHistory::unsaved() const
{
    if (current == kept)
        return false;
    for (std::size_t g = 0; g < current->keys.size(); ++g) {
        // Parts that differ by pointer may still be equal by value, for instance a key changed and
        // then changed back; these do not count as unsaved.
        if (current->keys[g] != kept->keys[g] && !sameGroup(*current->keys[g], *kept->keys[g]))
            return true;
    }
    for (std::size_t c = 0; c < current->catalogues.size(); ++c) {
        if (current->catalogues[c] != kept->catalogues[c] &&
            !sameCatalogue(*current->catalogues[c], *kept->catalogues[c]))
            return true;
    }
    return *current->light != *kept->light;
}

std::size_t CUndoHistory::heapBytes() const
{
    std::unordered_set<const void*> counted;
    // One counted set across steps, current and kept, so each shared part is added once.
    std::size_t total = steps.capacity() * sizeof(Step);
    for (const Step& step : steps) {
        total += step.before->bytes(counted) + step.after->bytes(counted) + textBytes(step.name.zh) +
                 textBytes(step.name.en);
    }
    return total + current->bytes(counted) + kept->bytes(counted);
}

std::size_t undoableModelBytes(const CAppData& model)
{
    // The fixed arrays by their sizes, then the heap memory of every content and catalogue.
    std::size_t total = sizeof(model.Mode) + sizeof(model.HWCode) + sizeof(model.ComboKey) + sizeof(model.lightValues);
    for (const CItemList& content : model.ComboKey)
        total += listBytes(content);
    for (CItemList CAppData::*catalogue : kCatalogues)
        total += sizeof(CItemList) + listBytes(model.*catalogue);
    return total;
}

#include "UndoHistory.h"

#include "KeyboardLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Everything a state holds, view fields included, for comparing whole models.
struct Picture
{
    std::vector<int> modes;
    std::vector<int> codes;
    std::vector<std::vector<std::u16string>> lists; // contents, then each catalogue with its entries
    std::vector<int> fields;                        // view and play fields of the same lists
    std::vector<int> light;

    void addList(const CItemList& list)
    {
        lists.push_back(list.itemTexts());
        for (int field : {list.SizeOfView, list.ViewStartAt, list.CursorPos, list.Cycles,
                          static_cast<int>(list.IsAutoInterval), static_cast<int>(list.Delay), list.PlayMode})
            fields.push_back(field);
        for (const CItemList& child : list.childLists())
            addList(child);
    }

    static Picture of(const CAppData& model)
    {
        Picture picture;
        for (int slot = 0; slot < KEY_SLOTS; ++slot) {
            picture.modes.push_back(model.Mode[slot]);
            picture.codes.push_back(model.HWCode[slot]);
            picture.addList(model.ComboKey[slot]);
        }
        for (const CItemList* catalogue : {&model.PredefinedCombo, &model.PredefinedMacro, &model.PredefinedEmu})
            picture.addList(*catalogue);
        for (const auto& row : model.lightValues)
            picture.light.insert(picture.light.end(), row, row + 3);
        return picture;
    }

    bool operator==(const Picture&) const = default;
};

std::unique_ptr<CAppData> factoryModel()
{
    auto model = std::make_unique<CAppData>();
    resetToDefaults(*model);
    return model;
}

CItemList macro(int steps)
{
    CItemList content(7);
    for (int s = 0; s < steps; ++s)
        content.append(s % 2 == 0 ? u"Left CONTROL  ↓↓" : u"[30 ms]");
    return content;
}

ActionName named(const std::u16string& en)
{
    return {u"中 " + en, en};
}

} // namespace

// Keys, catalogues with their view and play fields, and light values come back as they were, step by step, both ways.
TEST(UndoHistory, UndoAndRedoGiveBackEveryPartExactly)
{
    auto model = factoryModel();
    CUndoHistory history(*model);
    std::vector<Picture> states{Picture::of(*model)};

    model->Mode[keySlot(2, 0)] = KeyMode::Combo;
    model->ComboKey[keySlot(2, 0)].append(u"Left CONTROL");
    model->ComboKey[keySlot(2, 0)].append(u"C");
    EXPECT_TRUE(history.record(*model, named(u"F1")));
    states.push_back(Picture::of(*model));

    model->PredefinedMacro.append(u"Copy");
    model->PredefinedMacro.setChild(0, macro(5));
    model->PredefinedMacro.append(u"Paste");
    model->PredefinedMacro.CursorPos = 0;
    model->PredefinedMacro.Cycles = 4;
    model->HWCode[keySlot(80, 1)] = 30; // with a key on the other layer, in one action
    EXPECT_TRUE(history.record(*model, named(u"macro")));
    states.push_back(Picture::of(*model));

    model->lightValues[81][2] = 255;
    resetToDefaults(*model);
    EXPECT_TRUE(history.record(*model, named(u"Default")));
    states.push_back(Picture::of(*model));

    for (std::size_t back = states.size() - 1; back > 0; --back) {
        ASSERT_TRUE(history.undo(*model));
        EXPECT_EQ(Picture::of(*model), states[back - 1]) << back;
    }
    EXPECT_FALSE(history.undo(*model));
    EXPECT_EQ(Picture::of(*model), states.front());
    for (std::size_t forth = 1; forth < states.size(); ++forth) {
        ASSERT_TRUE(history.redo(*model));
        EXPECT_EQ(Picture::of(*model), states[forth]) << forth;
    }
    EXPECT_FALSE(history.redo(*model));
}

TEST(UndoHistory, StepsAreNamedAndANewChangeDropsWhatWasUndone)
{
    auto model = factoryModel();
    CUndoHistory history(*model);
    EXPECT_EQ(history.undoName(), nullptr);
    EXPECT_FALSE(history.record(*model, named(u"nothing changed")));
    EXPECT_EQ(history.stepCount(), 0u);

    model->HWCode[keySlot(3, 0)] = 30;
    history.record(*model, named(u"F2"));
    model->HWCode[keySlot(4, 0)] = 31;
    history.record(*model, named(u"F3"));
    const Picture afterF2 = [&] {
        history.undo(*model);
        return Picture::of(*model);
    }();
    ASSERT_NE(history.redoName(), nullptr);
    EXPECT_EQ(history.redoName()->en, u"F3");
    EXPECT_EQ(history.undoName()->zh, u"中 F2");

    model->HWCode[keySlot(5, 0)] = 32;
    history.record(*model, named(u"F4"));
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.stepCount(), 2u);
    history.undo(*model);
    EXPECT_EQ(Picture::of(*model), afterF2);
    EXPECT_EQ(model->HWCode[keySlot(4, 0)], factoryHWCode(4, 0));
}

TEST(UndoHistory, KeepsTheLastHundredSteps)
{
    auto model = factoryModel();
    CUndoHistory history(*model);
    std::vector<Picture> states{Picture::of(*model)};
    for (int step = 1; step <= 105; ++step) {
        model->HWCode[keySlot(1 + step % KEY_COUNT, step % 2)] = 1000 + step; // no factory code
        ASSERT_TRUE(history.record(*model, named(u"step")));
        states.push_back(Picture::of(*model));
    }
    EXPECT_EQ(history.stepCount(), 100u);
    for (int step = 105; step > 5; --step)
        ASSERT_TRUE(history.undo(*model)) << step;
    EXPECT_FALSE(history.undo(*model));
    EXPECT_EQ(Picture::of(*model), states[5]);
    for (int step = 6; step <= 105; ++step)
        ASSERT_TRUE(history.redo(*model));
    EXPECT_EQ(Picture::of(*model), states.back());
}

// The model is unsaved while it differs from what a save, load or write last kept: undoing back to that state, or
// making the same values again, ends it.
TEST(UndoHistory, UnsavedFollowsWhatWasKept)
{
    auto model = factoryModel();
    CUndoHistory history(*model);
    EXPECT_FALSE(history.unsaved());

    model->HWCode[keySlot(2, 0)] = 111;
    history.record(*model, named(u"F1"));
    EXPECT_TRUE(history.unsaved());
    history.undo(*model);
    EXPECT_FALSE(history.unsaved());
    history.redo(*model);
    EXPECT_TRUE(history.unsaved());
    model->HWCode[keySlot(2, 0)] = factoryHWCode(2, 0);
    history.record(*model, named(u"F1 back"));
    EXPECT_FALSE(history.unsaved());

    // Written keys keep the keys only: a catalogue edit stays unsaved, as the keyboard does not hold it.
    model->HWCode[keySlot(2, 0)] = 111;
    model->PredefinedCombo.append(u"Copy");
    history.record(*model, named(u"F1 and a combination"));
    history.markKept(*model, CUndoHistory::Kept::Keys);
    EXPECT_TRUE(history.unsaved());
    history.markKept(*model, CUndoHistory::Kept::Everything);
    EXPECT_FALSE(history.unsaved());
    model->lightValues[1][0] = 9;
    history.record(*model, named(u"light"));
    history.markKept(*model, CUndoHistory::Kept::Light);
    EXPECT_FALSE(history.unsaved());
    history.undo(*model); // back before the light, which the keyboard holds now
    EXPECT_TRUE(history.unsaved());
}

// The largest catalogues (3 x 100 entries of 1600 steps): a step shares everything it did not change, so it costs a
// group of keys for a key, and the names and entry list of a catalogue for a deleted entry, never a whole entry or
// catalogue copied again.
TEST(UndoHistory, StepsShareWhatDidNotChange)
{
    auto model = factoryModel();
    const CItemList longMacro = macro(1600);
    for (CItemList* catalogue : {&model->PredefinedCombo, &model->PredefinedMacro, &model->PredefinedEmu}) {
        for (int entry = 0; entry < 100; ++entry) {
            catalogue->append(u"Entry");
            catalogue->setChild(catalogue->CursorPos, longMacro);
        }
    }
    CUndoHistory history(*model);
    const std::size_t modelBytes = undoableModelBytes(*model);
    const std::size_t start = history.heapBytes();
    EXPECT_GT(start, modelBytes * 9 / 10); // the first state is the model's size
    EXPECT_LT(start, modelBytes * 11 / 10);

    model->HWCode[keySlot(2, 0)] = 111;
    history.record(*model, named(u"F1"));
    const std::size_t oneKey = history.heapBytes() - start;
    EXPECT_LT(oneKey, 2048u);

    const std::size_t beforeDelete = history.heapBytes();
    model->PredefinedMacro.removeItem(0);
    history.record(*model, named(u"delete"));
    EXPECT_LT(history.heapBytes() - beforeDelete, 16384u); // one entry's content alone is larger
    EXPECT_GT(undoableModelBytes(*model) / 300, 16384u);
}

// Steps that each bring in a whole new model would hold copies of it without end: the oldest go once the steps hold
// four times the model besides it, and what is left still undoes exactly.
TEST(UndoHistory, StepsThatReplaceEverythingStayWithinTheBudget)
{
    auto model = factoryModel();
    CUndoHistory history(*model, CUndoHistory::kDefaultStepLimit, 0);
    std::vector<Picture> states{Picture::of(*model)};
    for (int step = 0; step < 10; ++step) {
        model->PredefinedMacro.clear();
        for (int entry = 0; entry < 20; ++entry) {
            CItemList content = macro(500);
            content.Cycles = 2 + step; // unlike every earlier content
            model->PredefinedMacro.append(u"Entry");
            model->PredefinedMacro.setChild(model->PredefinedMacro.CursorPos, content);
        }
        ASSERT_TRUE(history.record(*model, named(u"import")));
        states.push_back(Picture::of(*model));
    }
    EXPECT_LE(history.heapBytes(), (CUndoHistory::kBudgetPerModel + 1) * undoableModelBytes(*model));
    EXPECT_GE(history.stepCount(), 2u);
    EXPECT_LT(history.stepCount(), 10u);
    const std::size_t kept = history.stepCount();
    while (history.undo(*model)) {
    }
    EXPECT_EQ(Picture::of(*model), states[states.size() - 1 - kept]);
}

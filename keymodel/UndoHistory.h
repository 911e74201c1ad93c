#pragma once

// CUndoHistory: the states of the model the user can go back and forth between, one step per user action.
//
// A state holds what the user edits: every key's assignment on both layers, the three catalogues and the light
// values (not the language, the shown layer or key, nor the light selection). States share what did not change
// between them: keys in small groups, each content and each catalogue entry on its own, so a step that changes one key
// costs about one group of keys and that key's content, however large the catalogues are.
//
// The window tells the history where an action begins (begin) and where it ends (record). Whatever changed the model
// in between is one step; changes made outside any action (a cancelled read that lands later) become part of the
// state the next action starts from.

#include "AppData.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The name of a step in both languages, as the undo and redo entries show it after "Undo " or "撤销 ".
struct ActionName
{
    std::u16string zh;
    std::u16string en;
};

class CUndoHistory
{
public:
    static constexpr std::size_t kDefaultStepLimit = 100;
    // Steps that each bring in a whole large model (imports of different profiles, Default and Read in turn) must not
    // hold copies of it without end: the oldest steps go while what the steps change (what each brings in and what it
    // replaces) comes to more than kBudgetPerModel times the model's present state, and more than the floor. The
    // history then holds at most that besides the present state and the kept one. Steps that change a key or an entry
    // never come near it.
    static constexpr std::size_t kBudgetPerModel = 4;
    static constexpr std::size_t kDefaultBudgetFloor = std::size_t{64} << 20;

    // What a save or write has put somewhere safe.
    enum class Kept
    {
        Everything, // a profile saved or loaded
        Keys,       // the key assignments written to the keyboard
        Light,      // the light values written to the keyboard
    };

    // Starts without steps, the model as it is counted as kept; keeps the last stepLimit steps (at least one) and
    // drops older ones, and those over the memory budget (see kBudgetPerModel).
    explicit CUndoHistory(const CAppData& model, std::size_t stepLimit = kDefaultStepLimit,
                          std::size_t budgetFloor = kDefaultBudgetFloor);
    ~CUndoHistory();
    CUndoHistory(const CUndoHistory&) = delete;
    CUndoHistory& operator=(const CUndoHistory&) = delete;

    // Forgets every step; the model as it is now counts as kept (nothing unsaved).
    void reset(const CAppData& model);
    // Takes the model as the state the next action starts from.
    void begin(const CAppData& model);
    // Ends an action: when the model differs from the state it started from, adds a step named action, drops every
    // step that was undone before, and returns true. False, adding nothing, when the model did not change.
    bool record(const CAppData& model, ActionName action);

    bool canUndo() const { return position > 0; }
    bool canRedo() const { return position < steps.size(); }
    // The name of the step that undo() or redo() would take back or make again; nullptr when there is none.
    const ActionName* undoName() const;
    const ActionName* redoName() const;
    // undo() puts the state from before the last done step into the model, redo() the state after the first undone
    // one; only the parts that differ from the model are written, and only what states hold. False, leaving the model
    // unchanged, when there is no such step.
    bool undo(CAppData& model);
    bool redo(CAppData& model);

    // The model as it is now is kept, as a whole or in part.
    void markKept(const CAppData& model, Kept what);
    // True when the last state taken (by begin, record, undo or redo) differs from what was last kept.
    bool unsaved() const;

    std::size_t stepCount() const { return steps.size(); }
    // Heap memory the history holds: every state it can return to and what was last kept, each shared part counted
    // once.
    std::size_t heapBytes() const;

private:
    struct State; // what one state holds; shared between states and steps

    // Makes state the current one.
    void moveTo(std::shared_ptr<const State> state);

    struct Step
    {
        std::shared_ptr<const State> before;
        std::shared_ptr<const State> after;
        ActionName name;
        std::size_t changedBytes; // of the parts after does not share with before, and the other way round
    };

    std::size_t stepLimit;
    std::size_t budgetFloor;
    std::vector<Step> steps;
    std::size_t position = 0;             // steps before it are done, the rest undone
    std::shared_ptr<const State> current; // the model as last taken
    std::size_t currentBytes = 0;         // heap memory of current
    std::shared_ptr<const State> kept;    // what was last saved or written, part by part
};

// Heap and object memory of what a CUndoHistory state holds of a model, for comparing the history with the model.
std::size_t undoableModelBytes(const CAppData& model);

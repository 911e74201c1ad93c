#pragma once

// CKeyMapSettings: what the key assignment dialog decides, without a window. It holds the dialog's working
// versions of the three catalogues and the content of each one's selected entry, the page shown and what each
// page has chosen, and writes the result into the model only on confirm(). The window
// (CLumoDialogKeyMapSettings) shows this state and turns clicks, scroll bar moves and edits into the calls
// below; after every call it repaints from the accessors.
//
// Pages: 1 single key or combination, 2 macro, 3 emulation, 4 multimedia, 5 mouse, 6 special functions,
// 7 power. Rows are counted from a list's first shown row, as CItemList counts them. No operation fails: a
// call that does not apply to the current state (a row past the end of a list, an empty list, an entry
// button of another page) changes nothing.

#include <AppData.h>
#include <ItemList.h>
#include <KeyboardLayout.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CKeyMapSettings
{
public:
    // The factory hardware code of a key on a layer, 0 for none.
    using FactoryCodeSource = int (*)(int key, int layer);

    static constexpr int FirstPage = 1;
    static constexpr int SinglePage = 1;
    static constexpr int MacroPage = 2;
    static constexpr int EmulationPage = 3;
    static constexpr int MultimediaPage = 4;
    static constexpr int MousePage = 5;
    static constexpr int FunctionPage = 6;
    static constexpr int PowerPage = 7;
    static constexpr int LastPage = 7;

    // Rows each list of pages 1 to 3 shows, and the rows they scroll by (SizeOfView). The emulation lists show
    // two rows more than they scroll by.
    static constexpr int ComboRows = 5;
    static constexpr int MacroRows = 7;
    static constexpr int EmuRows = 9;
    static constexpr int ComboViewSize = 5;
    static constexpr int ListViewSize = 7;

    // The hardware code of "Fn Key": confirmed on one layer, it is given to the key on both.
    static constexpr int FnKeyCode = 156;
    // Play settings as the dialog's edits keep them.
    static constexpr int MinCycles = 1;
    static constexpr int MaxCycles = 255;
    static constexpr int MaxEmulationDelay = 6000;

    // data must outlive this object; its key tables must be built. factoryCode gives "Default" its codes.
    explicit CKeyMapSettings(CAppData& data, FactoryCodeSource factoryCode = factoryHWCode);

    // Opening: copies the catalogues and prepares the page by the assignment of (currentKey, currentLayer).
    // A key or layer out of range opens like a key that is not set.
    void open();

    int page() const { return m_page; }
    // Shows a page (a tab); a number outside 1..7 changes nothing.
    void showPage(int page);

    // "Default": prepares the page of the key's factory assignment; the key changes only on confirm().
    void restoreDefault();
    // "Empty": page 1, single key mode, no key.
    void empty();
    // "Confirm": writes the assignment of the current page to (currentKey, currentLayer), NotSet when the page
    // has nothing chosen, and all three catalogues back into the model. Writes nothing and returns false when
    // currentKey or currentLayer names no key.
    bool confirm();

    // Page 1.
    bool singleMode() const { return m_singleMode; }
    int singleCode() const { return m_singleCode; }
    // The key box: the single key's name, "-- --" for none.
    std::u16string singleKeyName() const;
    // A click on either mode button: switches to the other mode.
    void toggleSingleMode();
    // Edit 1005: the keys of the shown combination joined by " + ". A combination longer than COMBO_KEYS_SHOWN
    // (only a hand-edited profile holds one: the keyboard takes 58 keys) shows its first COMBO_KEYS_SHOWN keys
    // and then " + … (+N)" for the N others, each key's text cut after kLongestShownText units, so that it cannot
    // hold up the dialog.
    std::u16string comboText() const;
    static constexpr std::size_t COMBO_KEYS_SHOWN = 64;

    // Pages 4 to 7: the chosen hardware code of a page, -1 for none (and for pages that choose no code).
    int chosenCode(int page) const;
    // A click on the entry with a hardware code on the current page: chooses it, or, when it is the chosen one,
    // chooses none. Nothing on pages 1 to 3.
    void chooseEntry(int code);

    // The dialog's catalogues and the shown contents. A list holds every entry's name and the list's view, but
    // the content only of the entries the dialog has added or changed: the others' stay in the model's
    // catalogue until confirm(), since copying every macro at each opening would take longer than the rest of
    // the opening. The shown contents are whole.
    const CItemList& comboList() const { return m_combo.list; }
    const CItemList& comboContent() const { return m_comboContent; }
    const CItemList& macroList() const { return m_macro.list; }
    const CItemList& macroContent() const { return m_macroContent; }
    const CItemList& emuList() const { return m_emu.list; }
    const CItemList& emuContent() const { return m_emuContent; }

    // The range of a list's scroll bar: minimum 0, maximum, page size; a page size of 0 means no bar.
    struct ScrollRange
    {
        int maximum = 0;
        int pageSize = 0;
        bool operator==(const ScrollRange&) const = default;
    };
    // The bars of the current page: the entry list (pages 1 to 3) and the content list (pages 2 and 3).
    ScrollRange entryScrollRange() const;
    ScrollRange contentScrollRange() const;

    // The in-place name editor over a row of the current page's entry list.
    struct NameEditor
    {
        int row;             // the row it was opened over
        std::u16string text; // the text it opens with
    };
    const std::optional<NameEditor>& nameEditor() const { return m_nameEditor; }

    // A click on entry row r of the current page (pages 1 to 3): selects that entry and shows its content, or,
    // when the row is the selected one, opens the name editor on it. Rows past the end do nothing.
    void clickEntryRow(int row);
    // A click on content row r of page 3 selects that key of the emulation.
    void clickContentRow(int row);
    // Commits the name editor: renames the entry it was opened on to text. Nothing when no editor is open or
    // that entry is gone; the editor closes in any case.
    void commitName(const std::u16string& text);
    // New: appends an entry with an empty name, selects it and opens the name editor on it with the proposed
    // name ("New Macro 1", ...). On page 1 only in combination mode.
    void newEntry();
    // Remove: removes the selected entry with its content and shows the next selected one. Nothing on an empty
    // list or when the selection is on no shown row; on page 1 only in combination mode.
    void removeEntry();
    // The entry list's or content list's scroll bar moved to a position: selects that item.
    void scrollEntries(std::int64_t position);
    void scrollContent(std::int64_t position);

    // Page 2 play settings of the shown macro. The play mode shown: nullopt for a mode outside 0..2 (from a
    // profile), which stays as it is until a mode is picked.
    std::optional<int> shownPlayMode() const;
    void setPlayMode(int mode);
    // Edit 1001 takes Cycles only while the macro plays a number of times (or in a mode it does not know).
    bool cyclesEditable() const;

    // Edit 1001: Cycles on page 2, the emulation's Delay on page 3. The text to show; empty on other pages.
    std::u16string valueText() const;
    // The edit's text changed: takes its value into the shown content, clamped (Cycles 1..255, Delay
    // 0..6000). Returns the text the edit must show instead when the value was clamped, else nullopt.
    std::optional<std::u16string> editValue(const std::u16string& text);

    // For recording and step editing (CKeyRecorder): the single key, and the shown content of a list page (1
    // combination, 2 macro, 3 emulation) to change in place, nullptr on other pages; storeContent puts it into
    // the page's selected entry.
    void setSingleCode(int code) { m_singleCode = code; }
    CItemList* editableContent(int page) { return contentOf(page); }
    void storeContent(int page) { store(page); }

private:
    // A catalogue as the dialog edits it: the names and view of the list, and where each entry's content is.
    struct Catalogue
    {
        static constexpr std::size_t OwnContent = SIZE_MAX;
        CItemList list;
        // Per entry: the index of its content in the model's catalogue, or OwnContent when list holds it.
        std::vector<std::size_t> origin;
    };

    bool keyIsValid() const;
    // The catalogue, model catalogue, content and shown entry rows of a list page (1 to 3); nullptr and 0
    // elsewhere.
    Catalogue* catalogueOf(int page);
    const Catalogue* catalogueOf(int page) const;
    CItemList* modelCatalogueOf(int page) const;
    CItemList* contentOf(int page);
    static int entryRowsOf(int page);
    // The content of a catalogue's entry at an absolute index, which must be on an entry.
    const CItemList& storedContent(int page, std::size_t index) const;
    // A copy of the content of the entry at a row of a list page, as CItemList::childAt gives it.
    CItemList contentAt(int page, std::int64_t row) const;
    // Selects the first entry of a list page whose content equals content, or appends an entry "default" with a
    // copy of it, as CItemList::findOrAdd does.
    void findOrAdd(int page, const CItemList& content);
    // Writes a list page's catalogue, with every entry's content, into the model.
    void writeCatalogue(int page);
    // Puts the shown content of a list page into its selected entry.
    void store(int page);
    std::u16string proposedName() const;

    CAppData& m_data;
    FactoryCodeSource m_factoryCode;

    int m_page = FirstPage;
    bool m_singleMode = true;
    int m_singleCode = -1;
    int m_mediaCode = -1;
    int m_mouseCode = -1;
    int m_functionCode = -1;
    int m_powerCode = -1;

    Catalogue m_combo;
    CItemList m_comboContent;
    Catalogue m_macro;
    CItemList m_macroContent;
    Catalogue m_emu;
    CItemList m_emuContent;

    std::optional<NameEditor> m_nameEditor;
    // The entry the editor renames: its page and absolute index, so that scrolling the list while the editor is
    // open does not move the rename to another entry.
    int m_editorPage = FirstPage;
    std::int64_t m_editorIndex = -1;
};

/*
 * Prints a profile held in a CAppData as plain-text tables on out, reading data and changing
 * nothing. print runs the sections in a fixed order: the per-key table, the three catalogues, the
 * keys' macros and emulations, then the backlight colours. The key and colour tables go through
 * printRows, which makes each cell printable and pads columns by displayWidth. Catalogue and
 * key-content lines are made printable one line at a time.
 */
#include "ProfileTable.h"

#include "KeyText.h"
#include "Utf8.h"

#include <AppData.h>
#include <KeyInfo.h>
#include <KeyboardLayout.h>

#include <algorithm>

namespace {

// The caption of a key 1..81 as the table shows it; "-" for the key without one.
std::string keyCaption(int key)
{
    const KeyLayout* place = keyLayoutOf(key);
    return place->caption.empty() ? "-" : toUtf8(place->caption);
}

// Combinations never reach here. An emulation (macro false) shows only its key delay. A macro
// shows its play mode, e.g. PlayMode 0 with Cycles 3 gives "plays 3 times", and adds its Delay
// only when IsAutoInterval is set.
std::string playSettings(const CItemList& list, bool macro)
{
    if (!macro)
        return "a key every " + std::to_string(list.Delay) + " ms";
    std::string text;
    if (list.PlayMode == 0)
        text = "plays " + std::to_string(list.Cycles) + (list.Cycles == 1 ? " time" : " times");
    else if (list.PlayMode == 1)
        text = "plays while held";
    else if (list.PlayMode == 2)
        text = "each press starts or stops it";
    else
        text = "play mode " + std::to_string(list.PlayMode);
    if (list.IsAutoInterval)
        text += ", a step every " + std::to_string(list.Delay) + " ms";
    return text;
}

} // namespace

void CProfileTable::print()
{
    printKeyTable();
    printCatalogue("Combinations", data.PredefinedCombo, KeyMode::Combo);
    printCatalogue("Macros", data.PredefinedMacro, KeyMode::Macro);
    printCatalogue("Emulations", data.PredefinedEmu, KeyMode::Emulation);
    printKeyContents();
    printColours();
}

// When assignmentText says no more than the mode name, the cell shows that name once; otherwise it
// shows "mode: text".
void CProfileTable::printKeyTable()
{
    std::vector<std::vector<std::string>> rows{{"Key", "Caption", "First layer", "Fn layer"}};
    for (int key = 1; key <= KEY_COUNT; ++key) {
        std::vector<std::string> row{std::to_string(key), keyCaption(key)};
        for (int layer = 0; layer < LAYER_COUNT; ++layer) {
            std::string mode = modeName(data.Mode[keySlot(key, layer)]);
            std::string info = assignmentText(key, layer);
            row.push_back(info == mode ? mode : mode + ": " + info);
        }
        rows.push_back(std::move(row));
    }
    printRows(rows);
}

std::string CProfileTable::assignmentText(int key, int layer) const
{
    return toUtf8(keyAssignmentText(data, key, layer, LANGUAGE_ENGLISH));
}

// rows is taken by value because its cells are rewritten as printable before widths are measured,
// so escapes count toward a column's width.
void CProfileTable::printRows(std::vector<std::vector<std::string>> rows)
{
    for (auto& row : rows) {
        for (std::string& cell : row)
            cell = printable(cell);
    }
    std::vector<std::size_t> widths;
    for (const auto& row : rows) {
        // Rows may differ in length; widths grows to the longest row, and each new column starts
        // at 0.
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], displayWidth(row[c]));
    }
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            // Column 0 is padded on the left so numbers align right, and the other columns are
            // padded on the right, the last cell with no trailing pad. E.g. the header "Key" sets
            // width 3, so key 7 prints as "  7".
            bool number = c == 0;
            std::string pad(widths[c] - displayWidth(row[c]), ' ');
            line += number ? pad + row[c] : row[c];
            if (c + 1 < row.size())
                line += number ? "  " : pad + "  ";
        }
        std::fprintf(out, "%s\n", line.c_str());
    }
}

void CProfileTable::printCatalogue(const char* title, const CItemList& catalogue, int mode)
{
    std::fprintf(out, "\n%s:%s\n", title, catalogue.count() == 0 ? " none" : "");
    for (std::size_t i = 0; i < catalogue.count(); ++i) {
        const CItemList& content = catalogue.childLists()[i];
        std::string line = "  " + toUtf8(catalogue.itemTexts()[i]) + ": " + joined(content.itemTexts());
        // Combinations have no play settings; Macro picks the macro wording, Emulation the key
        // delay.
        if (mode != KeyMode::Combo)
            line += " (" + playSettings(content, mode == KeyMode::Macro) + ")";
        std::fprintf(out, "%s\n", printable(line).c_str());
    }
}

// The information box names a macro only; its steps and play settings are listed here.
void CProfileTable::printKeyContents()
{
    bool any = false;
    for (int key = 1; key <= KEY_COUNT; ++key) {
        for (int layer = 0; layer < LAYER_COUNT; ++layer) {
            const int slot = keySlot(key, layer);
            // Only macro and emulation slots are listed. The heading prints before the first such
            // slot, and not at all when there is none.
            if (data.Mode[slot] != KeyMode::Macro && data.Mode[slot] != KeyMode::Emulation)
                continue;
            if (!any)
                std::fputs("\nKey macros and emulations:\n", out);
            any = true;
            const CItemList& content = data.ComboKey[slot];
            bool macro = data.Mode[slot] == KeyMode::Macro;
            std::fprintf(out, "  %s, %s: %s (%s)\n", keyLabel(key).c_str(), layerName(layer),
                         printable(joined(content.itemTexts())).c_str(), playSettings(content, macro).c_str());
        }
    }
}

// By light area, each with the key it lights.
void CProfileTable::printColours()
{
    std::fputs("\nBacklight colours:\n", out);
    std::vector<std::vector<std::string>> rows{{"Area", "Key", "Caption", "Red", "Green", "Blue"}};
    for (int area = 1; area <= LIGHT_AREA_COUNT; ++area) {
        // An area whose key is 0 shows "-" in both key columns.
        const int key = keyOfLightArea(area);
        const int* rgb = data.lightValues[area];
        rows.push_back({std::to_string(area), key != 0 ? std::to_string(key) : "-", key != 0 ? keyCaption(key) : "-",
                        std::to_string(rgb[0]), std::to_string(rgb[1]), std::to_string(rgb[2])});
    }
    printRows(rows);
}

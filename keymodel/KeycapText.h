#pragma once

// What a key of the keyboard picture shows: its printed legend while it keeps its factory assignment, else what
// it now does. The main window, the keymap picture and the names read out for a key share these texts.

#include <string>
#include <string_view>

class CAppData;
class CItemList;

// How a key cap looks.
enum class KeycapLook
{
    Printed,    // the factory assignment: the printed legend alone
    Reassigned, // another assignment: its meaning, in the accent colour
    Unused,     // nothing assigned: a faded cap
};

// The small sign of a content played by the keyboard, beside the name of its catalogue entry.
enum class KeycapMark
{
    None,
    Macro,
    Emulation,
};

struct KeycapText
{
    KeycapLook look = KeycapLook::Printed;
    std::u16string text; // the printed caption (Printed, Unused) or the meaning (Reassigned), cut as ShownText.h cuts
    KeycapMark mark = KeycapMark::None;
};

// What a hardware code does, as the program names it in a language: the name the key dialog gives the entry of its
// multimedia, mouse, function and power pages that chooses it; else its key's catalogue name, in Chinese the key's
// Chinese name where the catalogue's is made of English words ("退格" for "BACKSPACE", "左Shift" for "Left SHIFT").
std::u16string functionName(const CAppData& data, int hwCode, std::string_view language);

// What key (1..81) does on a layer (0 first, 1 Fn), in the language where the text is the program's own: the
// key's name for a single key (functionName()); the name the key dialog gives an entry of its multimedia, mouse,
// function and power pages; the keys joined with "+" for a combination; the name of the catalogue entry holding a
// macro's or an emulation's content, or the mode's name when no entry holds it (a table read from the keyboard); the
// mode's name for "NotSet". Empty for a key or layer out of range.
std::u16string keyMeaning(const CAppData& data, int key, int layer, std::string_view language);

// The key cap of key (1..81) on a layer. Printed with an empty text for a key or layer out of range.
KeycapText keycapText(const CAppData& data, int key, int layer);

// Whether two assignments do the same: the same hardware code for two of a single key, multimedia, mouse, function
// or power entry, whatever mode sorts them; else the same mode and, for a combination, macro or emulation, the same
// content. NotSet keys are all alike.
bool sameAssignment(int mode, int hwCode, const CItemList& content, int otherMode, int otherHwCode,
                    const CItemList& otherContent);

#pragma once

// The text that describes a key's assignment, as the main window's information box and the command-line tool
// show it.

#include <string>
#include <string_view>

class CAppData;

// What key (1..81) does on a layer (0 first, 1 Fn) in the information box's words and a language: the mode name for
// NotSet and Macro, the key names of a combination or emulation joined with " | ", else functionName() of its
// hardware code. Empty for a key or layer out of range.
std::u16string keyAssignmentText(const CAppData& data, int key, int layer, std::string_view language);

// The line for one key (1..81) and layer (0 first, 1 Fn) in data's language: "First Layer: %s\r\n" and
// "Fn Layer: %s" in English, "首层：%s\r\n" and "Fn层：%s" in Chinese; %s is what the key does: the mode name for
// NotSet and Macro, the key names of a combination or emulation joined with " | ", else the name of the hardware
// code: in English the catalogue's, in Chinese functionName()'s. Empty under any other language tag, and for a key or
// layer out of range.
std::u16string keyInfoLine(const CAppData& data, int key, int layer);

// Both lines of a key, first layer then Fn layer.
std::u16string keyInfoText(const CAppData& data, int key);

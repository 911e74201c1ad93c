#pragma once

// Keys, layers and assignments in words, as the table of 'show' and the differences of 'write --verify' name
// them. Texts come in English (orvoctl sets theAppData's language).

#include <ItemList.h>

#include <string>
#include <vector>

// "first layer" or "Fn layer" for the layer index 0 or 1.
const char* layerName(int layer);
// "key 5 (F4)"; key 78 has no key in the picture and so no caption: "key 78".
std::string keyLabel(int key);
// "light area 78 (key 79, Left)"; "light area 81 (no key)".
std::string lightAreaLabel(int area);
// The English name of a key mode; "Mode 12" for a mode out of range.
std::string modeName(int mode);
// Item texts joined by " | ".
std::string joined(const std::vector<std::u16string>& items);
// One assignment in words, e.g. "Single ESC", "Combo Left CONTROL | C", "Macro A | [20 ms] | A".
std::string describeAssignment(int mode, int hwCode, const CItemList& content);

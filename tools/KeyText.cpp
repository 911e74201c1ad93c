/*
 * Names keys, layers, light areas and key assignments in English words. The names come from the
 * key layout, from theAppData's mode names and from its function names.
 */
#include "KeyText.h"

#include "Utf8.h"

#include <AppData.h>
#include <KeyInfo.h>
#include <KeyboardLayout.h>
#include <KeycapText.h>

const char* layerName(int layer)
{
    // Any layer other than 0 is named the Fn layer.
    return layer == 0 ? "first layer" : "Fn layer";
}

std::string keyLabel(int key)
{
    const KeyLayout* place = keyLayoutOf(key);
    std::string label = "key " + std::to_string(key);
    // The caption is added only when the key has a layout and that layout has a non-empty caption.
    if (place && !place->caption.empty())
        label += " (" + toUtf8(place->caption) + ")";
    return label;
}

std::string lightAreaLabel(int area)
{
    const int key = keyOfLightArea(area);
    const KeyLayout* place = keyLayoutOf(key);
    std::string label = "light area " + std::to_string(area);
    if (place == nullptr)
        return label + " (no key)";
    // The light area is named after the key that keyOfLightArea gives it.
    return label + " (key " + std::to_string(key) + ", " + toUtf8(place->caption) + ")";
}

std::string modeName(int mode)
{
    // Modes outside 0 to KEY_MODE_COUNT - 1 are named by their number, so the table is never read
    // out of range.
    if (mode < 0 || mode >= KEY_MODE_COUNT)
        return "Mode " + std::to_string(mode);
    return toUtf8(theAppData.modeNames[mode].en);
}

std::string joined(const std::vector<std::u16string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i ? " | " : "") + toUtf8(items[i]);
    return text;
}

std::string describeAssignment(int mode, int hwCode, const CItemList& content)
{
    switch (mode) {
    case KeyMode::NotSet:
        return modeName(mode);
    case KeyMode::Combo:
    case KeyMode::Emulation:
    case KeyMode::Macro:
        // These modes carry item lists, which are joined by " | ". Every other set mode is named
        // by the function its hardware code stands for.
        return modeName(mode) + " " + joined(content.itemTexts());
    default:
        return modeName(mode) + " " + toUtf8(functionName(theAppData, hwCode, LANGUAGE_ENGLISH));
    }
}

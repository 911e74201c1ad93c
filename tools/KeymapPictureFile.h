#pragma once

// The keymap picture that `orvoctl render` writes. Drawing needs Qt; an orvoctl built without it says so.

#include <string>

class CAppData;

// Writes the picture of data's keymap to path, in the format its extension names (.png, .svg, .pdf); layer 0 or 1
// draws that layer alone, -1 both. Returns an empty text on success, else why nothing was written (an existing
// file stays as it was).
std::string writeKeymapPicture(const CAppData& data, const std::string& path, int layer);

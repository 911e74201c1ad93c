#pragma once

// What orvoctl tells a user whom the keyboard's node refuses. Desktop systems give hidraw nodes to root only;
// the library then finds the keyboard but cannot open it (lastKeyboardOpening says PermissionDenied).

#include <string>

// The udev rule that gives the logged-in user the configuration node (the text of 70-orvo.rules).
const char* udevRuleText();

// The explanation printed when the node at devicePath exists but may not be opened: what is wrong, the rule and
// how to apply it. Several lines, ending with a line end.
std::string permissionAdvice(const std::string& devicePath);

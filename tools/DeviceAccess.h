#pragma once

// Why the keyboard cannot be opened. Desktop systems give hidraw nodes to root only; the keyboard's
// configuration node then exists but refuses the user, and the library only sees a failed open. This looks at
// sysfs directly to tell that case apart from an absent keyboard.

#include <string>
#include <vector>

struct KeyboardNode
{
    std::string devicePath; // "/dev/hidraw3"
    bool accessible;        // the process may open it for reading and writing
};

// The hidraw nodes of the keyboard's configuration interface (USB 0483:4060, interface 1) found under
// sysRoot/class/hidraw, with devRoot as the folder of the device nodes. Empty when there is none or sysfs
// cannot be read.
std::vector<KeyboardNode> findKeyboardNodes(const std::string& sysRoot = "/sys", const std::string& devRoot = "/dev");

// The udev rule that gives the logged-in user the configuration node (the text of 70-orvo.rules).
const char* udevRuleText();

// The explanation printed when a node exists but may not be opened: what is wrong, the rule and how to
// apply it. Several lines, ending with a line end.
std::string permissionAdvice(const std::string& devicePath);

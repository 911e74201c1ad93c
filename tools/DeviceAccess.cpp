/*
 * Supplies the udev rule text from UdevRule.h and wraps it in advice for users who are not allowed
 * to open the keyboard's node.
 */
#include "DeviceAccess.h"

#include "UdevRule.h"

const char* udevRuleText()
{
    return ORVO_UDEV_RULE;
}

std::string permissionAdvice(const std::string& devicePath)
{
    // The message names the node that was refused and ends with a line end.
    return "The keyboard is attached (" + devicePath +
           "), but this user may not open it.\n"
           "Install this udev rule as /etc/udev/rules.d/70-orvo.rules (the Orvo package installs it for you):\n"
           "\n" +
           std::string(udevRuleText()) +
           "\n"
           "then run 'sudo udevadm control --reload && sudo udevadm trigger --subsystem-match=hidraw'\n"
           "and plug the keyboard in again.\n";
}

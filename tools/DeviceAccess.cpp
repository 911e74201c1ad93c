#include "DeviceAccess.h"

#include "UdevRule.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// HID_ID of a hidraw node's HID device: bus:vendor:product, each 0-padded hex, e.g. "0003:00000483:00004060".
bool isKeyboard(const std::string& uevent)
{
    std::istringstream lines(uevent);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("HID_ID=", 0) != 0)
            continue;
        std::string id = line.substr(7);
        std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::toupper(c); });
        return id == "0003:00000483:00004060";
    }
    return false;
}

bool canOpenReadWrite(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

std::vector<KeyboardNode> findKeyboardNodes(const std::string& sysRoot, const std::string& devRoot)
{
    std::vector<KeyboardNode> nodes;
    std::string classFolder = sysRoot + "/class/hidraw";
    DIR* folder = ::opendir(classFolder.c_str());
    if (!folder)
        return nodes;
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(folder)) {
        std::string name = entry->d_name;
        if (name.rfind("hidraw", 0) == 0)
            names.push_back(name);
    }
    ::closedir(folder);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // device is the HID device; its parent folder is the USB interface, which knows its number.
        std::string device = classFolder + "/" + name + "/device";
        if (!isKeyboard(readFile(device + "/uevent")))
            continue;
        std::string interface = readFile(device + "/../bInterfaceNumber");
        if (interface.rfind("01", 0) != 0)
            continue;
        std::string path = devRoot + "/" + name;
        nodes.push_back({path, canOpenReadWrite(path)});
    }
    return nodes;
}

const char* udevRuleText()
{
    return ORVO_UDEV_RULE;
}

std::string permissionAdvice(const std::string& devicePath)
{
    return "The keyboard is attached (" + devicePath +
           "), but this user may not open it.\n"
           "Install this udev rule as /etc/udev/rules.d/70-orvo.rules (the Orvo package installs it for you):\n"
           "\n" +
           std::string(udevRuleText()) +
           "\n"
           "then run 'sudo udevadm control --reload && sudo udevadm trigger --subsystem-match=hidraw'\n"
           "and plug the keyboard in again.\n";
}

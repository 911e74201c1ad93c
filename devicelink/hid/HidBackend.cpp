/*
 * Chooses the backend anew on every call, the simulated keyboard whenever it is active and else
 * hidraw, and builds and splits the interface paths that both backends report.
 */
#include "hid/HidBackend.h"

#include "hid/linux/HidrawBackend.h"
#include "hid/sim/SimBackend.h"

#include <cstdio>

namespace hid {

Backend& currentBackend()
{
    if (Backend* sim = simBackendIfActive())
        return *sim;
    return hidrawBackend();
}

std::vector<std::u16string> Backend::interfacePaths()
{
    std::vector<std::u16string> paths;
    for (const Interface& present : interfaces())
        paths.push_back(present.path);
    return paths;
}

std::u16string interfacePath(const char* scheme, unsigned vendor, unsigned product, unsigned interface,
                             const std::string& node)
{
    char ids[40];
    // Example: vendor 0x483, product 0x4060, interface 1 give "#vid_0483&pid_4060&mi_01#", 25
    // characters plus the terminator; the masks hold each field to its width.
    std::snprintf(ids, sizeof ids, "#vid_%04x&pid_%04x&mi_%02x#", vendor & 0xFFFF, product & 0xFFFF, interface & 0xFF);
    std::string text = std::string(scheme) + ids + node;
    return std::u16string(text.begin(), text.end()); // sysfs names are ASCII
}

std::string nodeOfPath(const std::u16string& path)
{
    std::size_t hash = path.rfind(u'#');
    // A path without '#' is taken whole as the node.
    std::u16string node = hash == std::u16string::npos ? path : path.substr(hash + 1);
    std::string out;
    for (char16_t c : node)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

} // namespace hid

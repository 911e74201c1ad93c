#pragma once

// A sysfs tree and a device folder as the kernel lays them out, for the hidraw backend (ORVO_SYSFS_ROOT,
// ORVO_DEV_ROOT): sys/class/hidraw/<node> links into the device tree, where the node's "device" link leads to
// the HID device, whose parent folder is the USB interface. The device nodes are FIFOs, so that a test reads
// what the backend writes. Shared by the library's discovery tests and orvoctl's.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

class FakeSysfs
{
public:
    // Lays out an empty tree under root, which must exist.
    explicit FakeSysfs(std::filesystem::path root) : root(std::move(root))
    {
        std::filesystem::create_directories(sysRoot() / "class/hidraw");
        std::filesystem::create_directories(devRoot());
    }

    // Adds a hidraw node of the HID device hidId ("0003:00000483:00004060"). interface < 0: the USB interface
    // has no bInterfaceNumber, so its number comes from HID_PHYS (".../input<physInterface>") alone.
    void addNode(const std::string& node, const std::string& hidId, int interface, int physInterface = 0)
    {
        namespace fs = std::filesystem;
        fs::path usbInterface = sysRoot() / "devices/usb1" / (node + "-if");
        fs::path hidDevice = usbInterface / ("0003:" + node);
        fs::create_directories(hidDevice / "hidraw" / node);
        std::ofstream(hidDevice / "uevent")
            << "DRIVER=hid-generic\nHID_ID=" << hidId << "\nHID_PHYS=usb-0000:00:14.0-1/input" << physInterface << "\n";
        if (interface >= 0)
            std::ofstream(usbInterface / "bInterfaceNumber") << "0" << interface << "\n";
        fs::create_directory_symlink(hidDevice, hidDevice / "hidraw" / node / "device");
        fs::create_directory_symlink(hidDevice / "hidraw" / node, sysRoot() / "class/hidraw" / node);
        ASSERT_EQ(mkfifo(nodePath(node).c_str(), 0600), 0);
    }

    std::filesystem::path sysRoot() const { return root / "sys"; }
    std::filesystem::path devRoot() const { return root / "dev"; }
    std::filesystem::path nodePath(const std::string& node) const { return devRoot() / node; }

    // The environment that points a process's hidraw backend at the tree ("ORVO_SYSFS_ROOT=...").
    std::vector<std::string> environment() const
    {
        return {"ORVO_SYSFS_ROOT=" + sysRoot().string(), "ORVO_DEV_ROOT=" + devRoot().string()};
    }

private:
    std::filesystem::path root;
};

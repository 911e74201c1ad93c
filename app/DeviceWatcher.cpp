#include "DeviceWatcher.h"

#include <QDir>

CDeviceWatcher::CDeviceWatcher(const QString& devFolder, QObject* parent) : QObject(parent), folder(devFolder)
{
    lastNodes = hidrawNodes();
    watcher.addPath(folder);
    connect(&watcher, &QFileSystemWatcher::directoryChanged, this, &CDeviceWatcher::folderChanged);
}

void CDeviceWatcher::watchSimulatedKeyboard(std::function<bool()> probe)
{
    simulatedProbe = std::move(probe);
    simulatedPresent = simulatedProbe();
    simulatedPoll.setInterval(200);
    connect(&simulatedPoll, &QTimer::timeout, this, [this] {
        const bool present = simulatedProbe();
        if (present == simulatedPresent)
            return;
        simulatedPresent = present;
        emit devicesChanged();
    });
    simulatedPoll.start();
}

void CDeviceWatcher::folderChanged()
{
    // /dev changes for many reasons (terminals, loop devices); only hidraw nodes concern the keyboard.
    QStringList nodes = hidrawNodes();
    if (nodes == lastNodes)
        return;
    lastNodes = nodes;
    emit devicesChanged();
}

QStringList CDeviceWatcher::hidrawNodes() const
{
    QStringList nodes = QDir(folder).entryList({QStringLiteral("hidraw*")}, QDir::System | QDir::Files, QDir::Name);
    return nodes;
}

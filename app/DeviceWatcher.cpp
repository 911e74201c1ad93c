#include "DeviceWatcher.h"

#include <QDir>
#include <QDirIterator>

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
    // Without a name filter, which Qt would turn into a regular expression (and load its engine) at start-up.
    QStringList nodes;
    for (QDirIterator it(folder, QDir::System | QDir::Files); it.hasNext();) {
        const QString name = it.nextFileInfo().fileName();
        if (name.startsWith(QLatin1String("hidraw")))
            nodes.append(name);
    }
    nodes.sort();
    return nodes;
}

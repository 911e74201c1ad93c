#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

// Tells the main window when HID devices come or go, the counterpart of the desktop's device-change broadcast.
// hidraw nodes appear in and vanish from /dev as keyboards are plugged in and out, so watching that folder is
// enough and needs no privileges.
class CDeviceWatcher : public QObject
{
    Q_OBJECT
public:
    // devFolder is where the hidraw nodes live; tests point it at a folder of their own.
    explicit CDeviceWatcher(const QString& devFolder = QStringLiteral("/dev"), QObject* parent = nullptr);

    // The simulated keyboard has no node in /dev; its plug state is polled through probe instead (cheap, since
    // nothing is enumerated), and a change is announced like an arrival or removal.
    void watchSimulatedKeyboard(std::function<bool()> probe);

signals:
    // The set of hidraw nodes changed (or the simulated keyboard was plugged in or out).
    void devicesChanged();

private:
    void folderChanged();
    QStringList hidrawNodes() const;

    QString folder;
    QFileSystemWatcher watcher;
    QStringList lastNodes;
    std::function<bool()> simulatedProbe;
    bool simulatedPresent = false;
    QTimer simulatedPoll;
};

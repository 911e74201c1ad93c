#pragma once

#include <ExchangeRunner.h>
#include <SkinnedDialog.h>
#include <WindowId.h>

#include <string>

class QLineEdit;

// The modal dialog in which the user reads the keyboard's firmware version, chooses a firmware file and downloads
// it. Exchanges run on the runner it is given, one at a time: while one runs, Update and Get Version are shown
// disabled, and while a download runs the dialog refuses to close until its result has been shown. A file is read
// and checked before anything is sent; a damaged one is refused with its line and reason.
class CLumoDialogFirmwareUpdate : public CSkinnedDialog
{
    Q_OBJECT
public:
    // runner and languageTag must outlive the window.
    CLumoDialogFirmwareUpdate(const CSkinResources& resources, IExchangeRunner& runner, const std::string& languageTag,
                              QWidget* parent = nullptr);
    ~CLumoDialogFirmwareUpdate() override;

    // Percent of the running or last download, 0 before the first.
    int progress() const { return progressValue; }
    // Width in pixels of the progress bar for the current value.
    int barWidth() const;
    bool downloading() const { return downloadRunning; }
    bool readingVersion() const { return versionRunning; }
    // The id under which the dialog receives the download's messages.
    HWND windowId() const { return window.id(); }
    QString versionText() const;
    QString fileText() const;

    // Closing is refused while a download runs.
    void reject() override;

protected:
    void onCommand(int id) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void received(unsigned message, WPARAM wParam);
    void readVersion();
    void chooseFile();
    void startDownload();
    void showBusy();
    void tell(const QString& message);

    IExchangeRunner& runner;
    std::string filePath;
    int progressValue = 0;
    bool downloadRunning = false;
    bool versionRunning = false;
    QLineEdit* versionBox = nullptr;
    QLineEdit* fileBox = nullptr;
    CWindowId window;
};

/*
 * Loads and checks a firmware file, sends its checked lines to the keyboard, reads back the
 * version and turns results into user text. The two start functions queue work on an
 * IExchangeRunner: a version read hands its answer to the user-interface thread, while a download
 * reports through window messages, ending with WM_DEVICE_DONE carrying the FirmwareResult.
 */
#include "FirmwareUpdate.h"

#include "FirmwareFile.h"

#include <OrvoHWI.h>

#include <iterator>
#include <new>

FirmwareFile loadFirmwareFile(const std::string& path)
{
    FirmwareFile file;
    if (path.empty())
        return file;
    // The window must not be the way a broken or over-sized image reaches the keyboard: a file is held whole and
    // checked, and the check's own text for the keyboard is what is sent. Memory runs out as a value here.
    try {
        std::string text;
        std::string error;
        bool changed = false;
        if (!readWholeFile(path, maxFirmwareFileSize, &text, &error, &changed)) {
            // Changed and NotOpened are kept apart so the dialog can say the file changed and ask
            // for a retry.
            file.status = changed ? FirmwareFile::Changed : FirmwareFile::NotOpened;
            return file;
        }
        file.check = checkIntelHex(text);
        if (!file.check.ok()) {
            file.status = FirmwareFile::Damaged;
            return file;
        }
        // The lines sent are rebuilt from the checked text: blank lines dropped, each record ended
        // by CR LF.
        file.lines = firmwareTextForDownload(text);
        file.status = FirmwareFile::Ready;
    } catch (const std::bad_alloc&) {
        // Cleared so a partly built text is never left behind for a download.
        file.lines.clear();
        file.status = FirmwareFile::NoMemory;
    }
    return file;
}

FirmwareResult downloadFirmware(CLumoHWI& device, std::string& lines, HWND window)
{
    // An empty text, as a file that is not Ready holds, fails without touching the device.
    if (lines.empty())
        return FirmwareFailed;
    return device.WriteFirmwareToKeyboard(lines.data(), static_cast<int>(lines.size()), window) ? FirmwareDownloaded
                                                                                                : FirmwareFailed;
}

bool readFirmwareVersion(CLumoHWI& device, std::u16string* text)
{
    char16_t buffer[64] = {};
    if (!device.ReadKeyboardVersion(buffer))
        return false;
    // The view spans all 64 units; with no terminator find gives npos and substr keeps all 64.
    const std::u16string_view read(buffer, std::size(buffer));
    *text = read.substr(0, read.find(u'\0'));
    return true;
}

BilingualText resultMessage(int result)
{
    switch (result) {
    case FirmwareDownloaded:
        return {
            u"固件下载完成。\r\n请勿插拔USB直至三个状态指示灯同时闪烁则固件更新完成，请拔下USB重新上电。",
            u"The Firmware is downloaded successfully.\r\nPlease keep the USB plug in until three indicator "
            u"lights flash simultaneously.\r\nThen firmware updated completely,pleased unplug the USB and plug in."};
    case FirmwareNotOpened:
        return {u"打开固件文件失败", u"Can't open firmware file"};
    // Covers FirmwareFailed, FirmwareNoMemory and any other number alike.
    default:
        return {u"固件下载失败!", u"Firmware download failed."};
    }
}

std::u16string refusedFileMessage(const HexCheck& check, std::string_view language)
{
    const BilingualText lead{u"固件文件有误，未发送到键盘：", u"The firmware file is damaged and was not sent: "};
    return std::u16string(textIn(lead, language)) + hexProblemText(check, language);
}

void startVersionRead(IExchangeRunner& runner, std::function<void(bool read, const std::u16string& version)> done)
{
    // runner is captured by reference, so it must outlive the queued exchange.
    runner.run([&runner, done = std::move(done)](CLumoHWI& device) {
        // Shared so the string lives on in the lambda sent to the user-interface thread after this
        // worker returns.
        auto version = std::make_shared<std::u16string>();
        const bool read = readFirmwareVersion(device, version.get());
        runner.applyOnUiThread([done, version, read] { done(read, *version); });
    });
}

void startFirmwareDownload(IExchangeRunner& runner, std::shared_ptr<FirmwareFile> file, HWND window)
{
    // The moved shared_ptr keeps the file's lines alive until the download ends, even if the
    // dialog lets go of it.
    runner.run([file = std::move(file), window](CLumoHWI& device) {
        const FirmwareResult result = downloadFirmware(device, file->lines, window);
        postMessage(window, WM_DEVICE_DONE, static_cast<WPARAM>(result), 0);
    });
}

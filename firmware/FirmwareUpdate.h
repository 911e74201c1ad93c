#pragma once

// What the firmware update dialog decides, without a window: which file may go to the keyboard, the exchanges on
// the connection, and what the user is told of them.

#include "IntelHex.h"

#include <BilingualText.h>
#include <ExchangeRunner.h>
#include <WindowMessages.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class CLumoHWI;

// How a download ended, posted as WM_DEVICE_DONE's wParam.
enum FirmwareResult : int
{
    FirmwareNoMemory = 0,   // the file could not be held in memory; nothing was sent
    FirmwareDownloaded = 1, // every line went to the keyboard
    FirmwareFailed = 2,     // a report could not be written; the lines before it were sent
    FirmwareNotOpened = 3,  // no file, or it could not be read; nothing was sent
};

// A firmware file read and checked before the keyboard receives any of it.
struct FirmwareFile
{
    enum Status
    {
        Ready,     // lines holds what the keyboard takes
        NotOpened, // no path, or the file cannot be read
        Changed,   // the file changed while it was read: what was read may mix two files
        NoMemory,  // too large to be held in memory
        Damaged,   // check names the problem
    };
    Status status = NotOpened;
    HexCheck check;
    std::string lines; // Ready: the records, each ended by CR LF
};

// Reads the file at path (its first maxFirmwareFileSize + 1 bytes at most) and checks it as Intel HEX.
FirmwareFile loadFirmwareFile(const std::string& path);

// Sends a Ready file's lines, one report per line, posting progress 0 to 150 to window. FirmwareDownloaded, or
// FirmwareFailed when a report could not be written (or lines is empty).
FirmwareResult downloadFirmware(CLumoHWI& device, std::string& lines, HWND window);

// Reads the keyboard's version text. False, with *text unchanged, when the keyboard does not answer.
bool readFirmwareVersion(CLumoHWI& device, std::u16string* text);

// What the user is told of a download's result; a result without a message of its own (no memory) is a failed
// download to the user, since nothing was flashed.
BilingualText resultMessage(int result);
// Why a file was not sent, with the line and reason of the check.
std::u16string refusedFileMessage(const HexCheck& check, std::string_view language);

inline constexpr BilingualText kFileChangedWhileRead{u"固件文件在读取时被改动，未发送任何内容，请重试。",
                                                     u"The firmware file changed while it was read; nothing was sent. "
                                                     u"Try again."};
inline constexpr BilingualText kVersionReadFailed{u"读取键盘版本失败",
                                                  u"Failed on reading keyboard version infomation"};
inline constexpr BilingualText kDownloadRunning{u"固件下载中，请勿关闭或拔出键盘",
                                                u"Firmware download in progress; do not close or unplug the keyboard"};

// The download posts progress up to 150; the dialog shows percent.
constexpr int kPostedComplete = 150;
constexpr int progressOfPosted(int posted)
{
    return posted < 0 ? 0 : posted > kPostedComplete ? 100 : posted * 100 / kPostedComplete;
}

// The dialog's two exchanges, started on runner after any exchange still running.
// Reads the version; done gets whether it was read and the text, on the user-interface thread.
void startVersionRead(IExchangeRunner& runner, std::function<void(bool read, const std::u16string& version)> done);
// Downloads a Ready file: WM_DEVICE_PROGRESS while it runs, then WM_DEVICE_DONE with the FirmwareResult, to window.
void startFirmwareDownload(IExchangeRunner& runner, std::shared_ptr<FirmwareFile> file, HWND window);

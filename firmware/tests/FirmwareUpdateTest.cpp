#include "FirmwareUpdate.h"

#include <gtest/gtest.h>

#include <RewriteDuringRead.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A folder of its own for the files of one test, removed with it.
class FirmwareFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/orvo-firmware-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        for (const std::string& path : written)
            std::remove(path.c_str());
        rmdir(folder.c_str());
    }
    std::string write(const std::string& name, const std::string& content)
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        written.push_back(path);
        return path;
    }

    std::string folder;
    std::vector<std::string> written;
};

TEST_F(FirmwareFiles, OnlyASoundFileIsReadyAndGoesOutCrLfEnded)
{
    const FirmwareFile sound = loadFirmwareFile(write("sound.hex", ":020000040800F2\n:0100000000FF\n:00000001FF\n"));
    EXPECT_EQ(sound.status, FirmwareFile::Ready);
    EXPECT_EQ(sound.lines, ":020000040800F2\r\n:0100000000FF\r\n:00000001FF\r\n");

    const FirmwareFile damaged = loadFirmwareFile(write("damaged.hex", ":0100000000FE\r\n:00000001FF\r\n"));
    EXPECT_EQ(damaged.status, FirmwareFile::Damaged);
    EXPECT_EQ(damaged.check.problem, HexProblem::BadChecksum);
    EXPECT_EQ(damaged.check.line, 1);
    EXPECT_TRUE(damaged.lines.empty());

    // Over 16 MiB is no firmware file, whatever it holds; it is not held whole either.
    const FirmwareFile large = loadFirmwareFile(write("large.hex", std::string(16 * 1024 * 1024 + 1, ':')));
    EXPECT_EQ(large.status, FirmwareFile::Damaged);
    EXPECT_EQ(large.check.problem, HexProblem::TooLarge);
}

TEST_F(FirmwareFiles, WhatCannotBeReadIsNotOpened)
{
    const std::string fifo = folder + "/fifo.hex";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    written.push_back(fifo);
    for (const std::string& path : {std::string(), folder + "/missing.hex", folder, fifo})
        EXPECT_EQ(loadFirmwareFile(path).status, FirmwareFile::NotOpened) << path;
    // A file of the kernel's: its size says 0 bytes, and it holds more by the time it is read.
    EXPECT_EQ(loadFirmwareFile("/proc/self/status").status, FirmwareFile::Changed);
}

// A sound firmware file of n data records whose bytes are all value, with CR LF line ends.
std::string firmwareOf(int n, unsigned value)
{
    static const char* const digits = "0123456789ABCDEF";
    std::string text;
    for (int r = 0; r < n; ++r) {
        const unsigned address = static_cast<unsigned>(r * 16) & 0xFFFF;
        const unsigned char bytes[4] = {16, static_cast<unsigned char>(address >> 8),
                                        static_cast<unsigned char>(address & 0xFF), 0};
        unsigned sum = 0;
        text += ':';
        for (const unsigned char b : bytes) {
            sum += b;
            text += digits[b >> 4];
            text += digits[b & 15];
        }
        for (int i = 0; i < 16; ++i) {
            sum += value;
            text += digits[value >> 4];
            text += digits[value & 15];
        }
        const unsigned check = (0x100 - (sum & 0xFF)) & 0xFF;
        text += digits[check >> 4];
        text += digits[check & 15];
        text += "\r\n";
    }
    return text + ":00000001FF\r\n";
}

// A file rewritten in place while it is read, as an editor saving it does, is refused: the rest of the read would come
// from the new version, and a mix of two firmware files can pass every check.
TEST_F(FirmwareFiles, FileRewrittenWhileReadIsRefused)
{
    const std::string first = firmwareOf(4000, 0x11); // several reads long
    const std::string second = firmwareOf(4000, 0x22);
    const std::string path = write("changing.hex", first);
    rewrite_during_read::arm(path, second);
    EXPECT_EQ(loadFirmwareFile(path).status, FirmwareFile::Changed);
    EXPECT_FALSE(rewrite_during_read::armed());
    // Read again, it is the new version, whole.
    const FirmwareFile again = loadFirmwareFile(path);
    EXPECT_EQ(again.status, FirmwareFile::Ready);
    EXPECT_EQ(again.lines, second);
}

TEST(FirmwareResult, EveryCodeHasItsMessage)
{
    struct Row
    {
        int code;
        std::u16string_view zh;
        std::u16string_view en;
    };
    const Row rows[] = {
        // Nothing was flashed when the file could not be held: the user hears of a failed download.
        {FirmwareNoMemory, u"固件下载失败!", u"Firmware download failed."},
        {FirmwareFailed, u"固件下载失败!", u"Firmware download failed."},
        {FirmwareNotOpened, u"打开固件文件失败", u"Can't open firmware file"},
        {FirmwareDownloaded,
         u"固件下载完成。\r\n请勿插拔USB直至三个状态指示灯同时闪烁则固件更新完成，请拔下USB重新上电。",
         u"The Firmware is downloaded successfully.\r\nPlease keep the USB plug in until three indicator lights flash "
         u"simultaneously.\r\nThen firmware updated completely,pleased unplug the USB and plug in."},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(textIn(resultMessage(row.code), LANGUAGE_CHINESE), row.zh) << row.code;
        EXPECT_EQ(textIn(resultMessage(row.code), LANGUAGE_ENGLISH), row.en) << row.code;
    }
}

TEST(FirmwareProgress, PostedValuesBecomePercent)
{
    const int rows[][2] = {{-1, 0}, {0, 0}, {1, 0}, {75, 50}, {149, 99}, {150, 100}, {151, 100}};
    for (const auto& row : rows)
        EXPECT_EQ(progressOfPosted(row[0]), row[1]) << row[0];
}

} // namespace

// The key and light exchanges over a scripted transport: which reports go out, how replies are taken.

#include "KeyboardDefine.h"
#include "TestSupport.h"

namespace {

// A whole payload of 0xF6, byte 0 included; the read test below skips a payload whose byte 1 alone
// is 0xF6, so this full pattern is what ends the key read here.
Bytes endOfKeys()
{
    return Bytes(kPayloadSize, 0xF6);
}

// Each test gets a fresh table bound to the scripted transport, which keeps every written payload
// in order and hands out queued replies, and a window that records each progress value posted to
// it.
class Exchange : public ::testing::Test
{
protected:
    void set(int layer, int key, std::vector<int> array)
    {
        ASSERT_TRUE(table.setKeyConfiguration(layer, key, array.data(), static_cast<int>(array.size())));
    }
    // The 64 entries start at -1, so entries the table does not write stay visible; callers cut
    // the result to the length they compare.
    std::vector<int> get(int layer, int key)
    {
        std::vector<int> array(64, -1);
        EXPECT_TRUE(table.getKeyConfiguration(layer, key, array.data(), 64));
        return array;
    }
    ScriptedTransport transport;
    CLumo table{&transport};
    RecordingWindow window;
};

// 164 reports: one 0xF1 start, one record for each of the 2 × 81 slots, and one end; an empty slot
// still sends a normal record with no codes.
TEST_F(Exchange, EmptyTableWritesStartEverySlotAndEnd)
{
    ASSERT_TRUE(table.writeKeyConfigurationToDev(window.id));
    ASSERT_EQ(transport.written.size(), 164u);
    EXPECT_EQ(transport.written.front(), payloadOf({0, 0xF1}));
    // Slot s goes out as wire layer s / 81 + 1 and key s % 81 + 1, so slot 100 is layer 2, key 20.
    for (int slot = 0; slot < 162; ++slot)
        EXPECT_EQ(transport.written[1 + slot], payloadOf({0, 0xF0, slot / 81 + 1, slot % 81 + 1, 0, 0}));
    Bytes end(kPayloadSize, 0xF6);
    end[0] = 0;
    EXPECT_EQ(transport.written.back(), end);
    std::vector<WPARAM> expected(162);
    for (int slot = 0; slot < 162; ++slot)
        expected[slot] = slot;
    EXPECT_EQ(window.progress(), expected);
}

TEST_F(Exchange, WriteSendsEachRecordInSlotOrderAndNothingForAnEmptyMacro)
{
    set(1, 81, {1, 30, 2, 4, 5});
    set(0, 2, {2, 0, 1, 0, 0, 0}); // no steps
    // A macro head (play mode 1, flag 0, so no delays) with 54 steps: 54 body bytes overflow the
    // 53 a payload carries, so slot 2 takes two payloads.
    std::vector<int> long54{2, 1, 1, 0, 0, 54};
    long54.resize(6 + 54, 0x41);
    set(0, 3, long54);
    ASSERT_TRUE(table.writeKeyConfigurationToDev(window.id));
    // start, slot 0, (slot 1 sends nothing), two payloads for slot 2, slots 3..161, end
    ASSERT_EQ(transport.written.size(), 1u + 1 + 2 + 159 + 1);
    // written[0] is the start and written[1] slot 0, so slot 2's two payloads sit at 2 and 3, both
    // naming key 3.
    EXPECT_EQ(transport.written[2][3], 3);
    EXPECT_EQ(transport.written[3][3], 3);
    // Slot 161 (layer 1, key 81) goes out as wire layer 2; the continuous record carries type 1,
    // the delay 30 as high byte 0 and low byte 30, the count 2, then codes 4 and 5.
    EXPECT_EQ(transport.written[162], payloadOf({0, 0xF0, 2, 81, 1, 0, 30, 2, 4, 5}));
    EXPECT_EQ(window.progress().size(), 162u); // the empty macro's slot is still reported
}

TEST_F(Exchange, WriteStopsAtTheFirstFailedReportWithoutEndReport)
{
    // failAt counts reports from 1: the start and slots 0 to 2 go out, the fifth report fails, and
    // progress was posted only for those three slots.
    transport.failAt = 5;
    EXPECT_FALSE(table.writeKeyConfigurationToDev(window.id));
    EXPECT_EQ(transport.written.size(), 4u);
    EXPECT_EQ(window.progress().size(), 3u);
}

TEST_F(Exchange, ReadTakesDefinitionsSkipsForeignAndOutOfRangePayloads)
{
    set(0, 5, {0, 1, 9});  // not sent by the keyboard: kept
    set(1, 10, {0, 1, 9}); // replaced
    // A macro for wire layer 1, key 1 (slot 0) with body length 54, one more than a payload holds:
    // the first payload carries 53 bytes of 0x20 from byte 11, the second repeats the head and
    // carries the 54th, 0x21.
    Bytes macroFirst = payloadOf({0, 0xF0, 1, 1, 2, 2, 0, 0, 0, 0, 54});
    std::fill(macroFirst.begin() + 11, macroFirst.end(), 0x20);
    Bytes macroSecond = payloadOf({0, 0xF0, 1, 1, 2, 2, 0, 0, 0, 0, 54, 0x21});
    transport.replies = {
        payloadOf({0, 0xF0, 2, 10, 1, 0, 30, 2, 4, 5}),
        payloadOf({0, 0xE0, 61}),            // foreign: skipped
        payloadOf({0, 0xF6}),                // byte 1 is no end: skipped
        payloadOf({0, 0xF0, 3, 1, 0, 1, 4}), // layer 3: ignored
        payloadOf({0, 0xF0, 1, 82, 0, 1, 4}),
        payloadOf({0, 0xF0, 0, 0, 0, 1, 4}),
        payloadOf({0, 0xF0, 1, 2, 9, 1, 4}), // unknown type: ignored
        macroFirst,
        macroSecond,
        endOfKeys(),
    };
    ASSERT_TRUE(table.readKeyDefinationFromDev(window.id));
    // The read sends only the 0xF2 request, and every queued reply up to the end payload is
    // consumed.
    EXPECT_EQ(transport.written, std::vector<Bytes>{payloadOf({0, 0xF2})});
    EXPECT_TRUE(transport.replies.empty());
    // Progress is posted once per record taken, with its slot index: layer 1 key 10 gives 81 + 9 =
    // 90 and the macro gives 0; skipped and ignored payloads post nothing.
    EXPECT_EQ(window.progress(), (std::vector<WPARAM>{81 + 9, 0}));
    auto array = get(1, 10);
    array.resize(5);
    EXPECT_EQ(array, (std::vector<int>{1, 30, 2, 4, 5}));
    array = get(0, 5);
    array.resize(3);
    EXPECT_EQ(array, (std::vector<int>{0, 1, 9}));
    array = get(0, 2);
    array.resize(2);
    EXPECT_EQ(array, (std::vector<int>{0, 0}));
    std::vector<int> macro(65536);
    ASSERT_TRUE(table.getKeyConfiguration(0, 1, macro.data(), 65536));
    // macro[5] is the step count and steps start at index 6, so step 52 is the last 0x20 and step
    // 53 is the byte from the second payload.
    EXPECT_EQ(macro[5], 54);
    EXPECT_EQ(macro[6 + 52], 0x20);
    EXPECT_EQ(macro[6 + 53], 0x21);
}

// The earlier configuration of (0, 1) is not kept: when the macro's second payload never comes,
// the slot holds no record and reads back as an empty normal record.
TEST_F(Exchange, ReadFailingInAMacroLeavesItsSlotEmpty)
{
    set(0, 1, {0, 1, 9});
    transport.replies = {payloadOf({0, 0xF0, 1, 1, 2, 2, 0, 0, 0, 0, 54})}; // the second payload never comes
    EXPECT_FALSE(table.readKeyDefinationFromDev(window.id));
    auto array = get(0, 1);
    array.resize(2);
    EXPECT_EQ(array, (std::vector<int>{0, 0}));
    EXPECT_EQ(table.slot(0), nullptr);
}

TEST_F(Exchange, RefusedConfigurationLeavesTheSlotAndTooSmallArrayIsNotWritten)
{
    set(0, 1, {0, 2, 4, 5});
    std::vector<int> tooMany(2 + 59, 1);
    tooMany[0] = 0;
    tooMany[1] = 59;
    EXPECT_FALSE(table.setKeyConfiguration(0, 1, tooMany.data(), static_cast<int>(tooMany.size())));
    // Three entries cannot hold the four-entry configuration, so the call fails before writing any
    // entry.
    int small[3] = {-1, -1, -1};
    EXPECT_FALSE(table.getKeyConfiguration(0, 1, small, 3));
    EXPECT_EQ(small[0], -1);
    auto array = get(0, 1);
    array.resize(4);
    EXPECT_EQ(array, (std::vector<int>{0, 2, 4, 5}));
    EXPECT_FALSE(table.getKeyConfiguration(2, 1, small, 3));
}

TEST_F(Exchange, LightWriteSendsStartFourPiecesAndEnd)
{
    // 243 values go out after a 0xE1 start as pieces of 61, 61, 61 and 60, each with 0xE0 in byte
    // 1, its count in byte 2 and data from byte 3.
    std::vector<int> values(243);
    for (int i = 0; i < 243; ++i)
        values[i] = i;
    // 300 & 0xFF = 44, and the table keeps the truncated value too, as the read-back shows.
    values[100] = 300; // only the low byte counts
    ASSERT_TRUE(table.setKeyboardLightArea(values.data()));
    ASSERT_EQ(transport.written.size(), 6u);
    EXPECT_EQ(transport.written[0], payloadOf({0, 0xE1}));
    int offset = 0;
    for (int piece = 0; piece < 4; ++piece) {
        const Bytes& p = transport.written[1 + piece];
        int n = piece < 3 ? 61 : 60;
        EXPECT_EQ(p[1], 0xE0);
        EXPECT_EQ(p[2], n);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(p[3 + i], offset + i == 100 ? 44 : (offset + i) & 0xFF);
        if (n < 61) {
            EXPECT_EQ(p[63], 0);
        }
        offset += n;
    }
    EXPECT_EQ(transport.written[5], Bytes(kPayloadSize, 0xE6));
    std::vector<int> back(243);
    ASSERT_TRUE(table.getKeyboardLightArea(back.data()));
    EXPECT_EQ(back[100], 44);
}

TEST_F(Exchange, LightReadTakesPiecesSkipsForeignAndNeverRunsPastTheArea)
{
    std::vector<int> zeros(243, -1);
    ASSERT_TRUE(table.getKeyboardLightArea(zeros.data()));
    EXPECT_EQ(zeros, std::vector<int>(243, 0));
    // The fill stops at 61 values because only bytes 3 to 63 carry data, even when n claims 255.
    auto piece = [](int n, int value) {
        Bytes p = payloadOf({0, 0xE0, n});
        std::fill(p.begin() + 3, p.begin() + 3 + std::min(n, 61), value);
        return p;
    };
    // After the 0xF0 payload is skipped, pieces 1 to 4 fill 61 + 61 + 61 + 60 = 243 values, so
    // value i is i / 61 + 1; nothing from pieces 5 and 6 lands.
    transport.replies = {piece(61, 1), piece(61, 2),  payloadOf({0, 0xF0, 1, 1}), piece(61, 3), piece(60, 4),
                         piece(61, 5), piece(255, 6), payloadOf({0xE6, 0xE6})};
    ASSERT_TRUE(table.readKeyLightFromDev());
    std::vector<int> values(243);
    ASSERT_TRUE(table.getKeyboardLightArea(values.data()));
    for (int i = 0; i < 243; ++i)
        ASSERT_EQ(values[i], i / 61 + 1) << i;
}

// A device whose read answers with a report of a given size and records the wait it was given.
class FakeDevice : public hid::Device
{
public:
    // size is what read returns; zero and negative sizes leave the buffer untouched.
    explicit FakeDevice(int size, int* wait) : size(size), wait(wait) {}
    bool write(const std::uint8_t*, std::size_t) override { return true; }
    int read(std::uint8_t* buffer, std::size_t capacity, int timeoutMs) override
    {
        *wait = timeoutMs;
        if (size <= 0)
            return size;
        for (int i = 0; i < size && i < static_cast<int>(capacity); ++i)
            buffer[i] = static_cast<std::uint8_t>(i);
        return size;
    }
    int size;
    int* wait;
};

TEST(Transport, ReadCopiesThePayloadAndIsBoundedByTheReadTimeOut)
{
    // A read timeout of 30 ms caps each wait: a request for 100000 ms reaches the device as 30,
    // while one for 10 ms stays 10.
    orvoSetReadTimeout(30);
    int wait = 0;
    CLumoUtil full(std::make_unique<FakeDevice>(65, &wait));
    std::uint8_t payload[64] = {};
    int length = 64;
    // The 65-byte report loses its first byte, so the 64 payload bytes start with value 1.
    ASSERT_TRUE(full.readReport(payload, length, 100000));
    EXPECT_EQ(length, 64);
    EXPECT_EQ(payload[0], 1);
    EXPECT_EQ(payload[63], 64);
    EXPECT_EQ(wait, 30);
    length = 64;
    ASSERT_TRUE(full.readReport(payload, length, 10));
    EXPECT_EQ(wait, 10);

    // A zero-byte read fails and leaves the payload as it was; -1 fails too, and a util with no
    // device fails both reading and writing.
    CLumoUtil silent(std::make_unique<FakeDevice>(0, &wait));
    payload[0] = 0xAA;
    EXPECT_FALSE(silent.readReport(payload, length, 100000));
    EXPECT_EQ(payload[0], 0xAA);
    CLumoUtil broken(std::make_unique<FakeDevice>(-1, &wait));
    EXPECT_FALSE(broken.readReport(payload, length, 100000));
    CLumoUtil unopened(nullptr);
    EXPECT_FALSE(unopened.readReport(payload, length, 100000));
    EXPECT_FALSE(unopened.writeReport(payload, 64));
    // 0 restores the default wait, 2000 ms unless ORVO_HID_TIMEOUT_MS sets another.
    orvoSetReadTimeout(0);
    if (!std::getenv("ORVO_HID_TIMEOUT_MS")) {
        EXPECT_EQ(readTimeoutMs(), 2000);
    }
}

} // namespace

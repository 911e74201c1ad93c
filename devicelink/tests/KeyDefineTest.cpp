// Records, their payloads and the configuration array, without any transport.

#include "KeyDefine.h"
#include "TestSupport.h"

#include <utility>

namespace {

using Configuration = std::vector<int>;

// Macro array: kind 2, play mode, 1, flag, 0x0102, step count, then the step codes; with flag set
// a delay follows every step but the last, so 3 steps give 6 + 5 = 11 entries.
Configuration macro(int flag, int steps, int playMode = 0)
{
    Configuration array{2, playMode, 1, flag, 0x0102, steps};
    for (int i = 0; i < steps; ++i) {
        array.push_back(0x10 + i % 200);
        if (flag && i < steps - 1)
            array.push_back(0x0300 + i);
    }
    return array;
}

// Normal array: kind 0, the count, then the codes 1 to count.
Configuration normal(int codes)
{
    Configuration array{0, codes};
    for (int i = 0; i < codes; ++i)
        array.push_back(i + 1);
    return array;
}

// The first call has no buffer: it fails and only reports the byte length; an empty macro reports
// 0 and is never encoded.
Bytes encode(const CKeyDefine& record)
{
    int length = -1;
    EXPECT_FALSE(record.encode(nullptr, kPayloadSize, length));
    Bytes bytes(length, 0);
    if (length > 0) {
        EXPECT_TRUE(record.encode(bytes.data(), kPayloadSize, length));
    }
    return bytes;
}

struct EncodingCase
{
    const char* name;
    Configuration array;
    int payloads;
    std::vector<std::pair<int, int>> bytes; // offset in the concatenated payloads, value
};

class Encoding : public ::testing::TestWithParam<EncodingCase>
{};

// Every payload of a record, continuation included, repeats the same head.
TEST_P(Encoding, PayloadsAndBytes)
{
    const EncodingCase& c = GetParam();
    auto record = keyDefineFromConfiguration(1, 7, c.array.data(), static_cast<int>(c.array.size()));
    ASSERT_TRUE(record);
    Bytes bytes = encode(*record);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(c.payloads * kPayloadSize));
    for (auto [offset, value] : c.bytes)
        EXPECT_EQ(bytes[offset], value) << "byte " << offset;
    for (int p = 0; p < c.payloads; ++p) {
        EXPECT_EQ(bytes[p * 64 + 1], 0xF0);
        EXPECT_EQ(bytes[p * 64 + 2], 2); // Fn layer on the wire
        EXPECT_EQ(bytes[p * 64 + 3], 7);
    }
}

// Byte 4 is the kind; for a macro it is 2 plus the play mode, so 4 for mode 2. A continuous record
// puts its delay high and low in bytes 5 and 6 and keeps each code's low byte (0x105 gives 5). A
// macro has its body length in bytes 9 and 10 and its body from byte 11, 53 bytes a payload; a
// step with a delay takes four bytes (code, 0xC8, delay high, low), so 15 steps need 4 * 15 - 3 =
// 57 bytes and spill 4 into a second payload.
INSTANTIATE_TEST_SUITE_P(
    KeyDefine, Encoding,
    ::testing::Values(
        EncodingCase{"normal58FillsThePayload", normal(58), 1, {{4, 0}, {5, 58}, {6, 1}, {63, 58}}},
        EncodingCase{"continuous", {1, 0x1234, 2, 4, 0x105}, 1, {{4, 1}, {5, 0x12}, {6, 0x34}, {7, 2}, {8, 4}, {9, 5}}},
        EncodingCase{"continuousWithoutCodesLeavesDelayOut", {1, 30, 0}, 1, {{4, 1}, {5, 0}, {6, 0}, {7, 0}}},
        EncodingCase{"macro14StepsWithDelaysIsOnePayload",
                     macro(1, 14, 2),
                     1,
                     {{4, 4},
                      {5, 1},
                      {6, 1},
                      {7, 1},
                      {8, 2},
                      {9, 0},
                      {10, 53},
                      {11, 0x10},
                      {12, 0xC8},
                      {13, 3},
                      {14, 0},
                      {63, 0x1D}}},
        EncodingCase{"macro15StepsWithDelaysNeedsTwo",
                     macro(1, 15),
                     2,
                     {{9, 0},
                      {10, 57},
                      {64 + 9, 0},
                      {64 + 10, 57},
                      {64 + 4, 2},
                      {64 + 11, 0xC8},
                      {64 + 13, 0x0D},
                      {64 + 14, 0x1E},
                      {64 + 15, 0}}},
        EncodingCase{"macro53StepsIsOnePayload", macro(0, 53), 1, {{10, 53}, {63, 0x10 + 52}}},
        EncodingCase{"macro54StepsNeedsTwo", macro(0, 54), 2, {{10, 54}, {64 + 10, 54}, {64 + 11, 0x10 + 53}}},
        EncodingCase{"macroWithoutStepsSendsNothing", macro(1, 0), 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each array becomes a record, goes out as payloads, and comes back through the decoder equal to
// itself; macro(1, 400) has a 4 * 400 - 3 = 1597-byte body and spans 31 payloads.
TEST(KeyDefine, ConfigurationSurvivesEncodeAndDecode)
{
    const Configuration cases[] = {normal(0),      normal(58),      {1, 30, 2, 4, 5}, {1, 65535, 56},
                                   macro(1, 3, 1), macro(0, 54, 2), macro(1, 400),    macro(0, 0)};
    for (Configuration array : cases) {
        // {1, 65535, 56} is only the head; it gets 56 codes, all a continuous payload holds from
        // byte 8 to 63.
        if (array[0] == 1 && array[2] == 56)
            array.resize(3 + 56, 9);
        auto record = keyDefineFromConfiguration(0, 81, array.data(), static_cast<int>(array.size()));
        ASSERT_TRUE(record);
        // A caller's buffer is larger than the definition; the length says where the definition ends.
        Configuration padded = array;
        padded.resize(array.size() + 3, 7);
        // The length comes from the head, not the buffer size, so the three trailing 7s are not
        // counted.
        EXPECT_EQ(configurationLength(padded.data(), static_cast<int>(padded.size())), static_cast<int>(array.size()));
        Bytes bytes = encode(*record);
        if (bytes.empty())
            continue; // an empty macro never travels
        auto decoded = decodeKeyDefinition(bytes.data(), static_cast<int>(bytes.size() / kPayloadSize));
        ASSERT_TRUE(decoded);
        // The first payload alone tells how many payloads the definition spans.
        ASSERT_EQ(payloadsOfDefinition(bytes.data()), static_cast<int>(bytes.size() / kPayloadSize));
        Configuration back(decoded->configurationSize());
        decoded->toConfiguration(back.data());
        EXPECT_EQ(back, array);
    }
}

TEST(KeyDefine, ConfigurationLengthNeverPassesTheArray)
{
    // The length is what the head claims, cut to the array's size, or the whole array for a kind
    // it does not know.
    const std::pair<Configuration, int> cases[] = {
        {{0, -2, 1}, 2},                                   // a negative count: the head alone
        {{0, 5, 1}, 3},                                    // claims more codes than it holds
        {{1, 30, 2, 4, 5, 6}, 5},                          // continuous
        {{2, 0, 1, 1, 0, 3, 65, 100, 66, 200, 67, 0}, 11}, // three steps, two delays
        {{2, 0, 1}, 3},                                    // shorter than a macro's head
        {{3, 0, 9}, 3},                                    // unknown kind: all of it
        {{0}, 1},
    };
    for (const auto& [array, length] : cases)
        EXPECT_EQ(configurationLength(array.data(), static_cast<int>(array.size())), length) << array[0];
}

TEST(KeyDefine, MacroWithStepDelaysAlternatesCodeAndDelay)
{
    Configuration array{2, 0, 1, 1, 0, 3, 0x41, 100, 0x42, 200, 0x43};
    auto record = keyDefineFromConfiguration(0, 1, array.data(), static_cast<int>(array.size()));
    ASSERT_TRUE(record);
    // A kind 2 array becomes a CMacroKeyDefine, which this cast relies on.
    auto& macroRecord = static_cast<CMacroKeyDefine&>(*record);
    EXPECT_EQ(macroRecord.steps, (std::vector<int>{0x41, 0x42, 0x43}));
    EXPECT_EQ(macroRecord.stepDelays, (std::vector<int>{100, 200}));
    // Three one-byte codes and two three-byte delays: 3 + 2 * 3 = 9.
    EXPECT_EQ(macroRecord.bodyLength(), 9);
}

// Refused: more than 58 codes for a normal record or 56 for a continuous one, play modes outside 0
// to 2, a macro body over 65535 bytes, a count beyond the array, layers other than 0 and 1, keys
// outside 1 to 81.
TEST(KeyDefine, ArraysThatDoNotFitAreRefused)
{
    Configuration longBody = macro(1, 16385); // 4n - 3 = 65537 bytes
    Configuration longPlain = macro(0, 65536);
    struct Case
    {
        const char* name;
        int layer, key;
        Configuration array;
        int count; // -1: the array's size
    } cases[] = {
        {"normal59Codes", 0, 1, normal(59), -1},
        {"continuous57Codes", 0, 1,
         [] {
             Configuration a{1, 0, 57};
             a.resize(60, 1);
             return a;
         }(),
         -1},
        {"playMode3", 0, 1, macro(0, 2, 3), -1},
        {"playModeNegative", 0, 1, macro(0, 2, -1), -1},
        {"macroBodyOver65535", 0, 1, longBody, -1},
        {"macroStepsOver65535", 0, 1, longPlain, -1},
        {"negativeCount", 0, 1, {0, -1}, -1},
        {"unknownKind", 0, 1, {3, 0}, -1},
        {"arrayShorterThanItsCount", 0, 1, normal(5), 6},
        {"macroShorterThanItsSteps", 0, 1, macro(1, 3), 9},
        {"layer2", 2, 1, normal(1), -1},
        {"key0", 0, 0, normal(1), -1},
        {"key82", 1, 82, normal(1), -1},
    };
    for (const Case& c : cases) {
        int count = c.count < 0 ? static_cast<int>(c.array.size()) : c.count;
        EXPECT_FALSE(keyDefineFromConfiguration(c.layer, c.key, c.array.data(), count)) << c.name;
    }
    Configuration limit = macro(1, 16384); // 65533 body bytes: the largest that fits
    EXPECT_TRUE(keyDefineFromConfiguration(0, 1, limit.data(), static_cast<int>(limit.size())));
}

// Each payload is decoded as a definition of one payload, so a macro whose body length of 54 needs
// a second payload cannot be completed.
TEST(KeyDefine, RepliesThatCannotBeReadGiveNoRecord)
{
    struct Case
    {
        const char* name;
        Bytes payload;
    } cases[] = {
        {"layer0", payloadOf({0, 0xF0, 0, 1, 0, 1, 4})},
        {"layer3", payloadOf({0, 0xF0, 3, 1, 0, 1, 4})},
        {"key82", payloadOf({0, 0xF0, 1, 82, 0, 1, 4})},
        {"type5", payloadOf({0, 0xF0, 1, 1, 5, 1, 4})},
        {"normalCountPastPayload", payloadOf({0, 0xF0, 1, 1, 0, 59})},
        {"continuousCountPastPayload", payloadOf({0, 0xF0, 1, 1, 1, 0, 0, 57})},
        {"macroBodyPastItsPayloads", payloadOf({0, 0xF0, 1, 1, 2, 1, 0, 0, 0, 0, 54})},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(decodeKeyDefinition(c.payload.data(), 1)) << c.name;
}

// Byte 4 of 3 is a macro in play mode 1, bytes 7 and 8 give 9, and the body length in bytes 9 and
// 10 is 0; the flag comes back as given even with no steps.
TEST(KeyDefine, MacroReplyWithEmptyBodyHasNoSteps)
{
    for (int flag : {0, 1}) {
        Bytes payload = payloadOf({0, 0xF0, 2, 81, 3, 5, flag, 0, 9, 0, 0});
        auto record = decodeKeyDefinition(payload.data(), 1);
        ASSERT_TRUE(record);
        Configuration array(record->configurationSize());
        record->toConfiguration(array.data());
        EXPECT_EQ(array, (Configuration{2, 1, 5, flag, 9, 0}));
    }
}

} // namespace

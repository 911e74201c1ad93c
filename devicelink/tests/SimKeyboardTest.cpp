// The facade against the simulated keyboard: what a user's write and read do end to end.

#include "OrvoHWI.h"
#include "TestSupport.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <map>

namespace {

using Configuration = std::vector<int>;

// Macro array with delays on: play mode, then 3 and 250 in the head, codes cycling through 0x41 to
// 0x5A, and 1000 + i between step i and the next.
std::vector<int> macroWithDelays(int playMode, int steps)
{
    Configuration array{2, playMode, 3, 1, 250, steps};
    for (int i = 0; i < steps; ++i) {
        array.push_back(0x41 + i % 26);
        if (i < steps - 1)
            array.push_back(1000 + i);
    }
    return array;
}

// One table holding all three kinds, long macros among them; key = layer * 100 + key.
std::map<int, Configuration> mixedTable()
{
    // Keys are layer * 100 + key, so 181 is layer 1, key 81. The 15-step macro with delays (57
    // body bytes) and the plain 54-step one both need two payloads; the 400-step macro needs 31.
    Configuration plain{2, 0, 1, 0, 0, 54};
    for (int i = 0; i < 54; ++i)
        plain.push_back(i + 1);
    return {
        {1, {0, 3, 4, 5, 6}}, {40, macroWithDelays(1, 3)}, {81, macroWithDelays(2, 15)},
        {102, plain},         {150, {1, 30, 2, 4, 5}},     {181, macroWithDelays(0, 400)},
    };
}

// prepare must succeed before the slots are set; without a connection both fail.
void load(CLumoHWI& device, const std::map<int, Configuration>& table)
{
    ASSERT_TRUE(device.prepare());
    for (auto [slot, array] : table)
        ASSERT_TRUE(device.setKeyConfiguration(slot / 100, slot % 100, array.data(), static_cast<int>(array.size())));
}

// Reads into a 65536-entry buffer and cuts it to the length the head gives: 2 + count for normal,
// 3 + count for continuous, 6 + steps for a macro, or 6 + 2 * steps - 1 with delays, so 35 for 15
// steps.
Configuration configurationOf(CLumoHWI& device, int layer, int key)
{
    std::vector<int> array(65536, -1);
    EXPECT_TRUE(device.getKeyConfiguration(layer, key, array.data(), static_cast<int>(array.size())));
    std::size_t size = array[0] == 0 ? 2 + array[1] : array[0] == 1 ? 3 + array[2] : 6;
    if (array[0] == 2 && array[5] > 0)
        size += array[3] ? 2 * array[5] - 1 : array[5];
    array.resize(size);
    return array;
}

class SimKeyboard : public SimFixture
{};

TEST_F(SimKeyboard, WriteThenReadGivesBackEveryKindAndSurvivesRestart)
{
    auto table = mixedTable();
    RecordingWindow window;
    {
        CLumoHWI device;
        ASSERT_TRUE(device.__createDev());
        load(device, table);
        ASSERT_TRUE(device.writeKeyConfigurationToDev(window.id));
    }
    // The keyboard holds what was written, also after the simulation restarts from its state file.
    ASSERT_TRUE(orvoSimEnable(dir.file("keyboard.sim")));
    EXPECT_EQ(orvoSimKeyConfiguration(0, 1), table[1]);
    EXPECT_EQ(orvoSimKeyConfiguration(1, 81), table[181]);
    // A slot never set was still written, as an empty normal record.
    EXPECT_EQ(orvoSimKeyConfiguration(0, 2), (Configuration{0, 0}));

    CLumoHWI device;
    ASSERT_TRUE(device.__createDev());
    // A new device starts with an empty table, so each slot must come back from the keyboard as
    // written, and slots outside the table as {0, 0}.
    ASSERT_TRUE(device.readKeyDefinationFromDev(window.id));
    for (int layer = 0; layer < 2; ++layer) {
        for (int key = 1; key <= 81; ++key) {
            auto it = table.find(layer * 100 + key);
            Configuration expected = it == table.end() ? Configuration{0, 0} : it->second;
            EXPECT_EQ(configurationOf(device, layer, key), expected) << "layer " << layer << " key " << key;
        }
    }
    // 162 progress messages from the write, 162 from the read.
    EXPECT_EQ(window.progress().size(), 2u * kSlotCount);
}

TEST_F(SimKeyboard, ReadReplacesOnlyTheSlotsTheKeyboardSends)
{
    orvoSimDropKeyOnRead(1, 50); // set before connecting: it holds for the connection
    CLumoHWI device;
    ASSERT_TRUE(device.__createDev());
    load(device, mixedTable());
    ASSERT_TRUE(device.writeKeyConfigurationToDev(0));
    Configuration local{0, 1, 9};
    ASSERT_TRUE(device.setKeyConfiguration(1, 50, local.data(), 3));
    Configuration changed{0, 1, 7};
    ASSERT_TRUE(device.setKeyConfiguration(0, 1, changed.data(), 3));
    ASSERT_TRUE(device.readKeyDefinationFromDev(0));
    EXPECT_EQ(configurationOf(device, 1, 50), local);          // left out by the keyboard: kept
    EXPECT_EQ(configurationOf(device, 0, 1), mixedTable()[1]); // sent by the keyboard: replaced
}

TEST_F(SimKeyboard, VersionTextIsTheAsciiReplyPaddedWithZeros)
{
    CLumoHWI device;
    EXPECT_EQ(std::u16string(device.getHardwareVersion()), u""); // no connection: member text unchanged
    ASSERT_TRUE(device.__createDev());
    char16_t text[62];
    std::fill(std::begin(text), std::end(text), u'x');
    // The reply's bytes become char16_t one by one; the 13 characters are followed by zeros
    // through all 62 entries, and the same text is kept for getHardwareVersion.
    ASSERT_TRUE(device.ReadKeyboardVersion(text));
    EXPECT_EQ(std::u16string(text, 13), u"ORVO-SIM 1.00");
    EXPECT_TRUE(std::all_of(text + 13, text + 62, [](char16_t c) { return c == 0; }));
    EXPECT_EQ(std::u16string(device.getHardwareVersion()), u"ORVO-SIM 1.00");
}

// ORVO_SIMULATE=1 turns simulation on; the state goes to ORVO_SIM_STATE when set, else to
// orvo/simulated-keyboard.state under XDG_STATE_HOME. ORVO_HID_REPLAY is cleared so it plays no
// part.
TEST(SimEnvironment, SimulateKeepsTheStateUnderXdgStateHomeUnlessSimStateSaysOtherwise)
{
    TempDir dir;
    orvoSimDisable();
    unsetenv("ORVO_HID_REPLAY");
    setenv("ORVO_SIMULATE", "1", 1);
    setenv("XDG_STATE_HOME", dir.path.c_str(), 1);
    for (std::string stateFile : {std::string(), dir.file("elsewhere.state")}) {
        if (stateFile.empty())
            unsetenv("ORVO_SIM_STATE");
        else
            setenv("ORVO_SIM_STATE", stateFile.c_str(), 1);
        orvoResetConfiguration(); // as a program started with this environment
        CLumoHWI device;
        ASSERT_TRUE(orvoSimActive());
        ASSERT_TRUE(device.__createDev());
        // The write leaves a non-empty state file, which shows where the state went.
        ASSERT_TRUE(device.writeKeyConfigurationToDev(0));
        std::string expected = stateFile.empty() ? dir.file("orvo/simulated-keyboard.state") : stateFile;
        EXPECT_GT(std::filesystem::file_size(expected), 0u) << expected;
    }
    // With the variables cleared and the configuration reread, simulation is off again.
    unsetenv("ORVO_SIMULATE");
    unsetenv("ORVO_SIM_STATE");
    unsetenv("XDG_STATE_HOME");
    orvoResetConfiguration();
    EXPECT_FALSE(orvoSimActive());
}

TEST_F(SimKeyboard, UnreadableStateFileIsRefused)
{
    std::ofstream(dir.file("broken.sim")) << "not a state file\n";
    // A refused file leaves the simulation inactive, unless the environment turns it on anyway.
    EXPECT_FALSE(orvoSimEnable(dir.file("broken.sim")));
    if (!std::getenv("ORVO_SIMULATE") && !std::getenv("ORVO_HID_REPLAY")) {
        EXPECT_FALSE(orvoSimActive());
    }
}

// While the first connection holds the keyboard, a second one opens but each of its reports fails;
// once the first closes, a third works.
TEST_F(SimKeyboard, SecondConnectionIsMadeButItsReportsFail)
{
    CLumoHWI first;
    CLumoHWI second;
    ASSERT_TRUE(first.__createDev());
    ASSERT_TRUE(first.__createDev()); // once connected, a second call changes nothing
    ASSERT_TRUE(second.__createDev());
    char16_t text[62];
    EXPECT_TRUE(first.ReadKeyboardVersion(text));
    EXPECT_FALSE(second.ReadKeyboardVersion(text));
    EXPECT_FALSE(second.writeKeyConfigurationToDev(0));
    // Once the first lets go, a new connection works.
    first.__closeDev();
    CLumoHWI third;
    ASSERT_TRUE(third.__createDev());
    EXPECT_TRUE(third.ReadKeyboardVersion(text));
}

// DetectDeviceType gives 1 while this keyboard is found first and 0 when another product is listed
// first; after unplugging, detection and new connections fail, and so do the open connection's
// reports.
TEST_F(SimKeyboard, DiscoveryFollowsWhatIsPluggedIn)
{
    CLumoHWI open;
    ASSERT_TRUE(open.__createDev());
    EXPECT_TRUE(open.DetectDevice());
    EXPECT_EQ(open.DetectDeviceType(), 1);
    orvoSimSetOtherProductFirst(true);
    EXPECT_TRUE(open.DetectDevice());
    EXPECT_EQ(open.DetectDeviceType(), 0);
    orvoSimSetPlugged(false);
    CLumoHWI device;
    EXPECT_FALSE(device.DetectDevice());
    EXPECT_EQ(device.DetectDeviceType(), 0);
    EXPECT_FALSE(device.__createDev());
    char16_t text[62];
    EXPECT_FALSE(open.ReadKeyboardVersion(text));
}

// With the keyboard not answering, each reading exchange ends with false, and all three together
// finish in under two seconds, so none waits without end.
TEST_F(SimKeyboard, SilentKeyboardEndsEveryReadingExchangeWithFalse)
{
    CLumoHWI device;
    ASSERT_TRUE(device.__createDev());
    orvoSimSetAnswering(false);
    char16_t text[62];
    auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(device.ReadKeyboardVersion(text));
    EXPECT_FALSE(device.readKeyDefinationFromDev(0));
    EXPECT_FALSE(device.readKeyLightFromDev());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

// Without a connection even setting and getting configurations in the table fail; only closing
// succeeds.
TEST(NoConnection, EveryExportThatNeedsOneReturnsFalse)
{
    CLumoHWI device;
    int array[65536] = {};
    char16_t text[62];
    char firmware[] = ":00000001FF\r\n";
    EXPECT_FALSE(device.ReadKeyboardVersion(text));
    EXPECT_FALSE(device.prepare());
    EXPECT_FALSE(device.setKeyConfiguration(0, 1, array, 2));
    EXPECT_FALSE(device.getKeyConfiguration(0, 1, array, 65536));
    EXPECT_FALSE(device.writeKeyConfigurationToDev(0));
    EXPECT_FALSE(device.readKeyDefinationFromDev(0));
    EXPECT_FALSE(device.setKeyboardLightArea(array));
    EXPECT_FALSE(device.getKeyboardLightArea(array));
    EXPECT_FALSE(device.readKeyLightFromDev());
    EXPECT_FALSE(device.WriteFirmwareToKeyboard(firmware, sizeof firmware, 0));
    EXPECT_TRUE(device.__closeDev());
}

// Every exchange fails cleanly, without hanging, when any one of its reports fails.
struct Exchange
{
    const char* name;
    std::function<bool(CLumoHWI&)> run;
};

class FailingReport : public SimFixture, public ::testing::WithParamInterface<Exchange>
{};

// The table and the lights are written first, so the reading exchanges have data. One run counts
// the exchange's reports; then each report k, counted from 1, is made to fail in turn and the run
// must return false, and 0 turns failing off again.
TEST_P(FailingReport, EveryReportOfTheExchangeFailingGivesFalse)
{
    CLumoHWI device;
    ASSERT_TRUE(device.__createDev());
    load(device, mixedTable());
    std::vector<int> light(243, 7);
    ASSERT_TRUE(device.writeKeyConfigurationToDev(0));
    ASSERT_TRUE(device.setKeyboardLightArea(light.data()));
    long long before = orvoSimReportCount();
    ASSERT_TRUE(GetParam().run(device));
    long long reports = orvoSimReportCount() - before;
    ASSERT_GT(reports, 0);
    for (long long k = 1; k <= reports; ++k) {
        orvoSimFailReport(static_cast<int>(k));
        EXPECT_FALSE(GetParam().run(device)) << "report " << k << " of " << reports;
        orvoSimFailReport(0);
    }
    EXPECT_TRUE(GetParam().run(device)); // the connection stays usable
}

// Upper address 0x0800, four bytes 1 to 4 at offset 0, then the end record, so the image lands at
// 0x08000000.
char firmwareText[] = ":020000040800F2\r\n:0400000001020304F2\r\n:00000001FF\r\n";

INSTANTIATE_TEST_SUITE_P(
    Exchanges, FailingReport,
    ::testing::Values(Exchange{"keyWrite", [](CLumoHWI& d) { return d.writeKeyConfigurationToDev(0); }},
                      Exchange{"keyRead", [](CLumoHWI& d) { return d.readKeyDefinationFromDev(0); }},
                      Exchange{"lightWrite",
                               [](CLumoHWI& d) {
                                   std::vector<int> values(243, 1);
                                   return d.setKeyboardLightArea(values.data());
                               }},
                      Exchange{"lightRead", [](CLumoHWI& d) { return d.readKeyLightFromDev(); }},
                      Exchange{"version",
                               [](CLumoHWI& d) {
                                   char16_t text[62];
                                   return d.ReadKeyboardVersion(text);
                               }},
                      Exchange{"firmware",
                               [](CLumoHWI& d) {
                                   return d.WriteFirmwareToKeyboard(firmwareText, sizeof firmwareText - 1, 0);
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimKeyboard, LightAndFirmwareReachTheKeyboard)
{
    CLumoHWI device;
    ASSERT_TRUE(device.__createDev());
    std::vector<int> values(243);
    for (int i = 0; i < 243; ++i)
        values[i] = i + 200; // above 255 only the low byte is kept
    // i + 200 runs from 200 to 442, so from i = 56 on the keyboard keeps i + 200 - 256; 300
    // becomes 44.
    ASSERT_TRUE(device.setKeyboardLightArea(values.data()));
    std::vector<std::uint8_t> expected(243);
    for (int i = 0; i < 243; ++i)
        expected[i] = static_cast<std::uint8_t>(i + 200);
    EXPECT_EQ(orvoSimLight(), expected);

    CLumoHWI reader;
    // The writer closes first, since a second connection's reports fail.
    device.__closeDev();
    ASSERT_TRUE(reader.__createDev());
    std::vector<int> read(243, -1);
    ASSERT_TRUE(reader.getKeyboardLightArea(read.data()));
    EXPECT_EQ(read, std::vector<int>(243, 0)); // a new connection starts with zeros
    ASSERT_TRUE(reader.readKeyLightFromDev());
    ASSERT_TRUE(reader.getKeyboardLightArea(read.data()));
    EXPECT_EQ(read, std::vector<int>(expected.begin(), expected.end()));

    ASSERT_TRUE(reader.WriteFirmwareToKeyboard(firmwareText, sizeof firmwareText - 1, 0));
    OrvoSimFirmware firmware = orvoSimFirmware();
    EXPECT_EQ(firmware.baseAddress, 0x08000000u);
    EXPECT_EQ(firmware.image, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(firmware.goodLines, 3);
    EXPECT_EQ(firmware.badLines, 0);
    EXPECT_TRUE(firmware.complete);
}

TEST_F(SimKeyboard, TraceRecordsEveryReportAndReplayAnswersFromIt)
{
    std::vector<int> lights(243);
    for (int i = 0; i < 243; ++i)
        lights[i] = (i * 7) % 101;
    std::string trace = dir.file("trace.txt");
    OrvoConfig config = orvoConfiguration();
    // With traceFile set, every report of the connection goes to the file as one line.
    config.traceFile = trace;
    ASSERT_TRUE(orvoConfigure(config));
    {
        CLumoHWI device;
        ASSERT_TRUE(device.__createDev());
        load(device, mixedTable());
        ASSERT_TRUE(device.writeKeyConfigurationToDev(0));
        ASSERT_TRUE(device.readKeyDefinationFromDev(0));
        ASSERT_TRUE(device.setKeyboardLightArea(lights.data()));
        ASSERT_TRUE(device.readKeyLightFromDev());
        ASSERT_TRUE(device.WriteFirmwareToKeyboard(firmwareText, sizeof firmwareText - 1, 0));
    }
    // The simulation's report count must equal the number of trace lines.
    const long long reports = orvoSimReportCount();
    config.traceFile.clear();
    ASSERT_TRUE(orvoConfigure(config));
    std::ifstream in(trace);
    std::string line;
    std::getline(in, line);
    // Every line has 130 characters; the first is "W " and the 0xF1 start report as 128 hex
    // digits.
    EXPECT_EQ(line, "W 00f1" + std::string(124, '0')); // the start report
    long long lines = 1;
    while (std::getline(in, line)) {
        ASSERT_EQ(line.size(), 130u);
        ++lines;
    }
    EXPECT_EQ(lines, reports);

    // Replay: no keyboard memory at all, the answers come from the trace.
    config.simulate = false;
    // With simulate off and replayTrace set, replies come from the recorded trace, so the same
    // calls in the same order must succeed and the table and lights read back as written.
    config.replayTrace = trace;
    ASSERT_TRUE(orvoConfigure(config));
    CLumoHWI device;
    ASSERT_TRUE(device.__createDev());
    ASSERT_TRUE(device.writeKeyConfigurationToDev(0));
    ASSERT_TRUE(device.readKeyDefinationFromDev(0));
    ASSERT_TRUE(device.setKeyboardLightArea(lights.data()));
    ASSERT_TRUE(device.readKeyLightFromDev());
    ASSERT_TRUE(device.WriteFirmwareToKeyboard(firmwareText, sizeof firmwareText - 1, 0));
    config.replayTrace.clear();
    // Replay is switched off before the checks; the table and lights are read from the device's
    // own memory.
    orvoConfigure(config);
    for (auto [slot, array] : mixedTable())
        EXPECT_EQ(configurationOf(device, slot / 100, slot % 100), array);
    std::vector<int> read(243, -1);
    ASSERT_TRUE(device.getKeyboardLightArea(read.data()));
    EXPECT_EQ(read, lights);
}

} // namespace

/*
 * Exercises CKeyRecorder, which turns hooked key events into the content of the dialog page being
 * recorded. The fixture gives the recorder a clock lambda that returns m_now, and feed sets m_now
 * from each event's atMs before calling hookKey, so a recorded delay is the difference between
 * atMs values. recorded() opens a dialog on the right page, starts, feeds, stops and confirms, and
 * then reads KeyQ's layer-0 ComboKey, which confirm fills from the shown content. Further tests
 * cover the limit notes, what start requires, clicks and timeouts that stop a recording, the macro
 * step menu, delay editing, and switching between recorded delays and the automatic interval.
 */
#include "KeyRecorder.h"

#include <AppData.h>
#include <KeyCatalogue.h>
#include <KeyboardLayout.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

using Recording = CKeyRecorder::Recording;
using StepCommand = CKeyRecorder::StepCommand;
using Steps = std::vector<std::u16string>;

constexpr int KeyQ = 30;
// Bit 31 of wParam marks a release: Up | KeyA is A going up.
constexpr std::uintptr_t Up = std::uintptr_t{1} << 31;
// Bit 24 of lParam tells keypad Enter, shown as "(Enter)", apart from Enter, shown as "ENTER".
constexpr std::intptr_t Extended = std::intptr_t{1} << 24;
constexpr std::uintptr_t KeyA = 0x41;
constexpr std::uintptr_t KeyB = 0x42;
constexpr std::uintptr_t Enter = 13;

// Selects the first step so the content opens with a selection, and sets whether the macro uses
// the automatic interval instead of recorded delays.
CItemList content(std::initializer_list<const char16_t*> items, bool autoInterval = false)
{
    CItemList list(7);
    for (const char16_t* item : items) {
        list.append(item);
    }
    list.selectIndex(0);
    list.IsAutoInterval = autoInterval;
    return list;
}

// A catalogue of a single entry; setChild uses CursorPos as the row of the name just appended.
CItemList catalogue(const char16_t* name, const CItemList& entryContent, int sizeOfView)
{
    CItemList list(sizeOfView);
    list.append(name);
    list.setChild(list.CursorPos, entryContent);
    return list;
}

// One WM_HOOK_KEY at a time on the fake clock, in milliseconds.
struct KeyEvent
{
    std::uintptr_t wParam;
    int atMs;
    // Only keypad Enter needs lParam; every other event leaves it 0.
    std::intptr_t lParam = 0;
};

class KeyRecorderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { buildKeyCatalogue(theAppData); }

    void SetUp() override
    {
        resetToDefaults(theAppData);
        theAppData.language = LANGUAGE_ENGLISH;
        theAppData.currentKey = KeyQ;
        theAppData.currentLayer = 0;
        theAppData.PredefinedCombo = catalogue(u"C", content({u"A"}), 5);
        theAppData.PredefinedMacro = catalogue(u"M", content({u"X"}), 7);
        theAppData.PredefinedEmu = catalogue(u"E", content({u"Y"}), 7);
        // The fake clock restarts at zero for every test and row.
        m_now = std::chrono::nanoseconds{0};
    }

    CKeyRecorder recorder(CKeyMapSettings& settings)
    {
        // The lambda captures this, so a recorder must not outlive the fixture that owns m_now.
        return CKeyRecorder(settings, theAppData, [this] { return m_now; });
    }

    // Opens the dialog on the page a recording needs; page 1 in combination mode for Combo.
    CKeyMapSettings opened(Recording what)
    {
        CKeyMapSettings settings(theAppData);
        settings.open();
        if (what == Recording::Combo) {
            // Combination recording needs page 1 in combination mode, so the mode is switched
            // before the page is chosen.
            settings.toggleSingleMode();
        }
        // Single and Combo recordings both stay on page 1.
        settings.showPage(what == Recording::Macro       ? CKeyMapSettings::MacroPage
                          : what == Recording::Emulation ? CKeyMapSettings::EmulationPage
                                                         : CKeyMapSettings::SinglePage);
        return settings;
    }

    std::optional<std::u16string> feed(CKeyRecorder& keys, const KeyEvent& event)
    {
        // The clock is moved before the event so the recorder stamps the event with atMs.
        m_now = std::chrono::milliseconds{event.atMs};
        return keys.hookKey(event.wParam, event.lParam);
    }

    void feed(CKeyRecorder& keys, std::initializer_list<KeyEvent> events)
    {
        for (const KeyEvent& event : events) {
            feed(keys, event);
        }
    }

    // Records events into a fresh dialog and returns the recorded content, as stored into its entry on the stop.
    Steps recorded(Recording what, std::initializer_list<KeyEvent> events)
    {
        CKeyMapSettings settings = opened(what);
        CKeyRecorder keys = recorder(settings);
        EXPECT_TRUE(keys.start(what));
        feed(keys, events);
        EXPECT_TRUE(keys.stop());
        EXPECT_TRUE(settings.confirm());
        // confirm assigns the shown content to KeyQ on layer 0, so its slot holds exactly the
        // recorded steps.
        return theAppData.ComboKey[keySlot(KeyQ, 0)].itemTexts();
    }

    std::chrono::nanoseconds m_now{0};
};

TEST_F(KeyRecorderTest, MacroRecordsPressesReleasesAndTheDelaysBetweenThem)
{
    // The delays are the differences between event times: 1120 - 1000 = 120, 1200 - 1120 = 80 and
    // 1250 - 1200 = 50 ms.
    EXPECT_EQ(recorded(Recording::Macro, {{KeyA, 1000}, {Up | KeyA, 1120}, {KeyB, 1200}, {Up | KeyB, 1250}}),
              (Steps{u"A  ↓↓", u"[120 ms]", u"A  ↑↑", u"[80 ms]", u"B  ↓↓", u"[50 ms]", u"B  ↑↑"}));
}

struct RecordRow
{
    const char* name;
    Recording recording;
    std::initializer_list<KeyEvent> events;
    Steps steps;
};

TEST_F(KeyRecorderTest, RecordsEachKindOfContent)
{
    // A macro drops the repeats of a held key at 500, 533 and 566, so the release delay counts
    // from the first press: 2000 ms. A release of a key never pressed is dropped, and A, now
    // first, has no delay before it. 70000 ms is clamped to 65535. A combination records presses
    // only: a repeat adds nothing, a second press after a release adds A again, and a seventh key
    // G is dropped. Emulation works the same way.
    const RecordRow rows[] = {
        // The first event comes at the clock's zero: it still has no delay before it, and the next one has one.
        {"first event at the clock's zero",
         Recording::Macro,
         {{KeyA, 0}, {Up | KeyA, 40}},
         {u"A  ↓↓", u"[40 ms]", u"A  ↑↑"}},
        // Auto-repeated presses are dropped and do not restart the delay: the release says how long A was held.
        {"macro auto-repeat",
         Recording::Macro,
         {{KeyA, 0}, {KeyA, 500}, {KeyA, 533}, {KeyA, 566}, {Up | KeyA, 2000}},
         {u"A  ↓↓", u"[2000 ms]", u"A  ↑↑"}},
        {"release of a key pressed before", Recording::Macro, {{Up | KeyB, 0}, {KeyA, 10}}, {u"A  ↓↓"}},
        {"delay over 65535 ms", Recording::Macro, {{KeyA, 0}, {Up | KeyA, 70000}}, {u"A  ↓↓", u"[65535 ms]", u"A  ↑↑"}},
        {"combination auto-repeat", Recording::Combo, {{KeyA, 0}, {KeyA, 500}, {Up | KeyA, 600}}, {u"A"}},
        {"combination: the same key twice", Recording::Combo, {{KeyA, 0}, {Up | KeyA, 1}, {KeyA, 2}}, {u"A", u"A"}},
        {"combination: six keys at most",
         Recording::Combo,
         {{0x41, 0}, {0x42, 1}, {0x43, 2}, {0x44, 3}, {0x45, 4}, {0x46, 5}, {0x47, 6}},
         {u"A", u"B", u"C", u"D", u"E", u"F"}},
        {"emulation auto-repeat and the same key twice",
         Recording::Emulation,
         {{KeyA, 0}, {KeyA, 500}, {Up | KeyA, 600}, {KeyA, 700}},
         {u"A", u"A"}},
        {"emulation: six keys at most",
         Recording::Emulation,
         {{0x41, 0}, {0x42, 1}, {0x43, 2}, {0x44, 3}, {0x45, 4}, {0x46, 5}, {0x47, 6}},
         {u"A", u"B", u"C", u"D", u"E", u"F"}},
        {"keypad Enter and Enter",
         Recording::Macro,
         {{Enter, 0, Extended}, {Up | Enter, 0, Extended}, {Enter, 0}, {Up | Enter, 0}},
         {u"(Enter)  ↓↓", u"[0 ms]", u"(Enter)  ↑↑", u"[0 ms]", u"ENTER  ↓↓", u"[0 ms]", u"ENTER  ↑↑"}},
        {"left and right shift", Recording::Combo, {{160, 0}, {161, 1}}, {u"Left SHIFT", u"Right SHIFT"}},
    };
    // Each row resets the model; recorded() confirms into it.
    for (const RecordRow& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        EXPECT_EQ(recorded(row.recording, row.events), row.steps);
    }
}

struct SingleRow
{
    const char* name;
    KeyEvent event;
    int singleCode;
    std::optional<std::u16string> message;
};

TEST_F(KeyRecorderTest, SingleKeyTakesTheCodeTheKeyboardCanSendAndSaysWhenItCannot)
{
    // The code taken depends on the key, so keypad Enter and Enter get different codes. Plain
    // SHIFT, 16, has no hardware code: the single code becomes 1023, and hookKey returns a message
    // with the key's name and three numbers.
    const SingleRow rows[] = {
        {"A", {KeyA, 0}, 65, std::nullopt},
        {"keypad Enter", {Enter, 0, Extended}, 269, std::nullopt},
        {"Enter", {Enter, 0}, 13, std::nullopt},
        {"right shift", {161, 0}, 161, std::nullopt},
        {"left shift", {160, 0}, 160, std::nullopt},
        {"a key without a hardware code",
         {16, 0},
         1023,
         u"The keyboard cannot send this key: SHIFT\na=16, b=0, c=1023"},
    };
    // No SetUp per row: each row opens a fresh dialog on the same model and overwrites only the
    // dialog's single code.
    for (const SingleRow& row : rows) {
        SCOPED_TRACE(row.name);
        CKeyMapSettings settings = opened(Recording::Single);
        CKeyRecorder keys = recorder(settings);
        ASSERT_TRUE(keys.start(Recording::Single));
        EXPECT_EQ(feed(keys, row.event), row.message);
        EXPECT_EQ(settings.singleCode(), row.singleCode);
    }

    theAppData.language = LANGUAGE_CHINESE;
    CKeyMapSettings settings = opened(Recording::Single);
    CKeyRecorder keys = recorder(settings);
    ASSERT_TRUE(keys.start(Recording::Single));
    // The message follows theAppData.language.
    EXPECT_EQ(feed(keys, {16, 0}), u"键盘不支持此按键：SHIFT\na=16, b=0, c=1023");
    // A release and an auto-repeat of the same key show nothing again.
    EXPECT_EQ(feed(keys, {16, 1}), std::nullopt);
    EXPECT_EQ(feed(keys, {Up | 16, 2}), std::nullopt);
}

TEST_F(KeyRecorderTest, MacroStopsAtItsLimitOnAKeyStep)
{
    for (const bool autoInterval : {false, true}) {
        SCOPED_TRACE(autoInterval);
        SetUp();
        theAppData.PredefinedMacro = catalogue(u"M", content({u"X"}, autoInterval), 7);
        CKeyMapSettings settings = opened(Recording::Macro);
        CKeyRecorder keys = recorder(settings);
        ASSERT_TRUE(keys.start(Recording::Macro));
        // 1000 press and release pairs 1 ms apart, far more than either limit.
        for (int i = 0; i < 1000; ++i) {
            feed(keys, {{KeyA, 2 * i}, {Up | KeyA, 2 * i + 1}});
        }
        const CItemList& macro = settings.macroContent();
        // With recorded delays the macro stops at 799 steps, 400 key steps with 399 delays between
        // them; with the automatic interval no delays are stored and it holds 1600 key steps. Both
        // end on the release A ↑↑ rather than on a delay.
        EXPECT_EQ(macro.count(), autoInterval ? 1600u : 799u);
        EXPECT_EQ(macro.itemTexts().back(), u"A  ↑↑");
        EXPECT_EQ(macro.itemTexts()[macro.count() - 2], autoInterval ? u"A  ↓↓" : u"[1 ms]");
        // The note names the limit of the macro's delay form.
        EXPECT_EQ(keys.limitNote(CKeyMapSettings::MacroPage),
                  autoInterval ? &CKeyRecorder::AutoIntervalStepsText : &CKeyRecorder::RecordedDelayStepsText);
    }
}

struct LimitRow
{
    Recording recording;
    int presses;
    // nullptr means the recording ended without reaching a limit.
    const BilingualText* note; // on the recording's page
};

// A content that reaches its limit says so on its own page only, until the next recording starts.
TEST_F(KeyRecorderTest, ALimitReachedIsSaidOnItsPageUntilTheNextRecording)
{
    // The six-key note appears as soon as a sixth key is taken: 5 combination presses give none,
    // while 6 and 9 give it, and 7 emulation presses also give it. Three macro steps are far below
    // the macro limit.
    const LimitRow rows[] = {
        {Recording::Combo, 5, nullptr},
        {Recording::Combo, 6, &CKeyRecorder::SixKeysText},
        {Recording::Combo, 9, &CKeyRecorder::SixKeysText},
        {Recording::Emulation, 5, nullptr},
        {Recording::Emulation, 7, &CKeyRecorder::SixKeysText},
        {Recording::Macro, 3, nullptr},
    };
    for (const LimitRow& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.recording) << " " << row.presses);
        SetUp();
        CKeyMapSettings settings = opened(row.recording);
        CKeyRecorder keys = recorder(settings);
        ASSERT_TRUE(keys.start(row.recording));
        for (int i = 0; i < row.presses; ++i) {
            // Each press uses a different key, A, B, C and so on, so no press counts as a repeat.
            feed(keys, {{KeyA + std::uintptr_t(i), 2 * i}, {Up | (KeyA + std::uintptr_t(i)), 2 * i + 1}});
        }
        keys.stop();
        EXPECT_EQ(keys.limitNote(settings.page()), row.note);
        // Any page other than the recording's own: the macro page, unless the recording was on
        // page 1.
        const int otherPage =
            settings.page() == CKeyMapSettings::SinglePage ? CKeyMapSettings::MacroPage : CKeyMapSettings::SinglePage;
        EXPECT_EQ(keys.limitNote(otherPage), nullptr);
        // A new start clears the note.
        ASSERT_TRUE(keys.start(row.recording));
        EXPECT_EQ(keys.limitNote(settings.page()), nullptr);
    }
}

struct StartRow
{
    const char* name;
    Recording recording;
    bool combinationMode;
    bool emptyLists;
};

TEST_F(KeyRecorderTest, StartsOnlyWhereItsPreconditionsHold)
{
    // A single-key recording needs single mode, and a combination needs combination mode and a
    // selected entry. Macro and emulation recordings each need an entry to record into. A failed
    // start leaves the recorder at None.
    const StartRow rows[] = {
        {"single key in combination mode", Recording::Single, true, false},
        {"combination in single key mode", Recording::Combo, false, false},
        {"combination without an entry", Recording::Combo, true, true},
        {"macro without an entry", Recording::Macro, false, true},
        {"emulation without an entry", Recording::Emulation, false, true},
    };
    for (const StartRow& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        if (row.emptyLists) {
            theAppData.PredefinedCombo = CItemList(5);
            theAppData.PredefinedMacro = CItemList(7);
            theAppData.PredefinedEmu = CItemList(7);
        }
        CKeyMapSettings settings(theAppData);
        settings.open();
        if (row.combinationMode) {
            settings.toggleSingleMode();
        }
        CKeyRecorder keys = recorder(settings);
        EXPECT_FALSE(keys.start(row.recording));
        EXPECT_EQ(keys.recording(), Recording::None);
    }

    SetUp();
    CKeyMapSettings settings = opened(Recording::Macro);
    CKeyRecorder keys = recorder(settings);
    ASSERT_TRUE(keys.start(Recording::Macro));
    // A second start while recording fails and keeps the running recording.
    EXPECT_FALSE(keys.start(Recording::Emulation));
    EXPECT_EQ(keys.recording(), Recording::Macro);
}

// start empties the entry's steps but keeps its Cycles, PlayMode and Delay.
TEST_F(KeyRecorderTest, StartClearsTheContentButKeepsItsSettings)
{
    CItemList macro = content({u"X", u"[5 ms]", u"Y"});
    macro.Cycles = 5;
    macro.PlayMode = 2;
    macro.Delay = 40;
    theAppData.PredefinedMacro = catalogue(u"M", macro, 7);
    CItemList emulation = content({u"Y"});
    emulation.Delay = 300;
    theAppData.PredefinedEmu = catalogue(u"E", emulation, 7);

    CKeyMapSettings settings = opened(Recording::Macro);
    CKeyRecorder keys = recorder(settings);
    ASSERT_TRUE(keys.start(Recording::Macro));
    EXPECT_EQ(settings.macroContent().count(), 0u);
    EXPECT_EQ(settings.macroContent().Cycles, 5);
    EXPECT_EQ(settings.macroContent().PlayMode, 2);
    EXPECT_EQ(settings.macroContent().Delay, 40u);
    keys.stop();
    settings.showPage(CKeyMapSettings::EmulationPage);
    ASSERT_TRUE(keys.start(Recording::Emulation));
    EXPECT_EQ(settings.emuContent().count(), 0u);
    EXPECT_EQ(settings.emuContent().Delay, 300u);
}

struct ClickRow
{
    Recording recording;
    bool confirmOrCancel;
    // stopped says whether the click ended a recording; goesOn says whether the button's own
    // action runs.
    CKeyRecorder::ClickOutcome outcome;
};

TEST_F(KeyRecorderTest, AClickStopsTheRecordingAndOnlyConfirmAfterAKeyOrCombinationGoesOn)
{
    // A click while recording always stops it. Confirm goes on only after a single-key or
    // combination recording; after a macro or emulation recording the user must click again.
    // Cancel never goes on while recording. With no recording running, both buttons go on without
    // stopping anything.
    const ClickRow rows[] = {
        {Recording::Single, true, {true, true}},   {Recording::Combo, true, {true, true}},
        {Recording::Macro, true, {true, false}},   {Recording::Emulation, true, {true, false}},
        {Recording::Single, false, {true, false}}, {Recording::Combo, false, {true, false}},
        {Recording::None, true, {false, true}},    {Recording::None, false, {false, true}},
    };
    for (const ClickRow& row : rows) {
        SCOPED_TRACE(::testing::Message() << "recording " << static_cast<int>(row.recording) << ", confirm or cancel "
                                          << row.confirmOrCancel);
        CKeyMapSettings settings = opened(row.recording);
        CKeyRecorder keys = recorder(settings);
        if (row.recording != Recording::None) {
            ASSERT_TRUE(keys.start(row.recording));
        }
        const CKeyRecorder::ClickOutcome outcome = keys.click(row.confirmOrCancel);
        EXPECT_EQ(outcome.stopped, row.outcome.stopped);
        EXPECT_EQ(outcome.goesOn, row.outcome.goesOn);
        EXPECT_EQ(keys.recording(), Recording::None);
    }

    // Confirm during a macro recording: the first click stops it, the second goes on.
    CKeyMapSettings settings = opened(Recording::Macro);
    CKeyRecorder keys = recorder(settings);
    ASSERT_TRUE(keys.start(Recording::Macro));
    feed(keys, {{KeyA, 0}});
    EXPECT_FALSE(keys.click(true).goesOn);
    // The first click has already stopped the recording, so the second acts as plain confirm.
    EXPECT_TRUE(keys.click(true).goesOn);
}

TEST_F(KeyRecorderTest, KeysQueuedAfterAStopChangeNothing)
{
    CKeyMapSettings settings = opened(Recording::Macro);
    CKeyRecorder keys = recorder(settings);
    ASSERT_TRUE(keys.start(Recording::Macro));
    feed(keys, {{KeyA, 0}});
    keys.click(false);
    // Events queued after the stop are ignored: no release of A and no press of B.
    feed(keys, {{Up | KeyA, 10}, {KeyB, 20}});
    EXPECT_EQ(settings.macroContent().itemTexts(), Steps{u"A  ↓↓"});

    settings.showPage(CKeyMapSettings::SinglePage);
    ASSERT_TRUE(keys.start(Recording::Single));
    feed(keys, {{KeyA, 30}});
    keys.click(true);
    // After the single-key recording stops, SHIFT neither shows its message nor replaces code 65.
    EXPECT_EQ(feed(keys, {16, 40}), std::nullopt);
    EXPECT_EQ(settings.singleCode(), 65);
}

TEST_F(KeyRecorderTest, TheSafetyStopStoresTheRecordingAndSaysSoUntilTheNextOne)
{
    CKeyMapSettings settings = opened(Recording::Emulation);
    CKeyRecorder keys = recorder(settings);
    // With no recording running nothing stops and no note is set.
    EXPECT_FALSE(keys.stopOnTimeout());
    EXPECT_EQ(keys.grabEndNote(), nullptr);
    ASSERT_TRUE(keys.start(Recording::Emulation));
    feed(keys, {{KeyB, 0}});
    // The safety stop keeps what was recorded so far, so confirm writes B to the emulation entry.
    EXPECT_TRUE(keys.stopOnTimeout());
    EXPECT_EQ(keys.grabEndNote(), &CKeyRecorder::TimeoutText);
    EXPECT_EQ(keys.recording(), Recording::None);
    ASSERT_TRUE(settings.confirm());
    EXPECT_EQ(theAppData.PredefinedEmu.childLists()[0].itemTexts(), Steps{u"B"});
    ASSERT_TRUE(keys.start(Recording::Emulation));
    EXPECT_EQ(keys.grabEndNote(), nullptr);
    // With the argument true, the stop is reported as the keyboard having gone instead of a
    // timeout.
    EXPECT_TRUE(keys.stopOnTimeout(true));
    EXPECT_EQ(keys.grabEndNote(), &CKeyRecorder::KeyboardGoneText);
}

// The shown macro after a step command on a row, for a macro with recorded delays or the automatic interval.
struct StepRow
{
    const char* name;
    bool autoInterval;
    StepCommand command;
    int row;
    Steps steps;
};

TEST_F(KeyRecorderTest, StepMenuInsertsMouseStepsBeforeTheRowOrDeletesIt)
{
    // Mouse steps go in before the given row so that key steps and delays keep alternating. On
    // delay row 1 a click inserts [0 ms], press, [0 ms], release before [120 ms], while on key row
    // 2 it inserts press, [0 ms], release, [0 ms]. A release or wheel step adds one step and one
    // delay. With the automatic interval no delays are added. Delete takes the step together with
    // its adjacent delay, except under the automatic interval, and a row past the end changes
    // nothing.
    const StepRow rows[] = {
        {"Click on a delay row",
         false,
         StepCommand::LeftClick,
         1,
         {u"A  ↓↓", u"[0 ms]", u"Mouse Key Left", u"[0 ms]", u"Mouse Key Left", u"[120 ms]", u"A  ↑↑"}},
        {"Click on a key row",
         false,
         StepCommand::RightClick,
         2,
         {u"A  ↓↓", u"[120 ms]", u"Mouse Key Right", u"[0 ms]", u"Mouse Key Right", u"[0 ms]", u"A  ↑↑"}},
        {"Release on a delay row",
         false,
         StepCommand::MiddleRelease,
         1,
         {u"A  ↓↓", u"[0 ms]", u"Mouse Key Middle", u"[120 ms]", u"A  ↑↑"}},
        {"Wheel down on the first row",
         false,
         StepCommand::WheelDown,
         0,
         {u"Mouse Wheel Dn", u"[0 ms]", u"A  ↓↓", u"[120 ms]", u"A  ↑↑"}},
        {"Click with the automatic interval",
         true,
         StepCommand::LeftClick,
         1,
         {u"A  ↓↓", u"Mouse Key Left", u"Mouse Key Left", u"[120 ms]", u"A  ↑↑"}},
        {"Delete on the last step", false, StepCommand::Delete, 2, {u"A  ↓↓"}},
        {"Delete on the first step", false, StepCommand::Delete, 0, {u"A  ↑↑"}},
        {"Delete with the automatic interval", true, StepCommand::Delete, 2, {u"A  ↓↓", u"[120 ms]"}},
        {"a row past the end", false, StepCommand::Delete, 3, {u"A  ↓↓", u"[120 ms]", u"A  ↑↑"}},
    };
    for (const StepRow& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        theAppData.PredefinedMacro = catalogue(u"M", content({u"A  ↓↓", u"[120 ms]", u"A  ↑↑"}, row.autoInterval), 7);
        CKeyMapSettings settings = opened(Recording::Macro);
        CKeyRecorder keys = recorder(settings);
        // No recording is started; step commands edit the shown macro directly.
        keys.applyStepCommand(row.command, row.row);
        ASSERT_TRUE(settings.confirm());
        EXPECT_EQ(theAppData.PredefinedMacro.childLists()[0].itemTexts(), row.steps);
    }
}

// Rows count from the first shown step: with the view on the second step, row 2 is the delay step of 80 ms.
TEST_F(KeyRecorderTest, ClickOnADelayRowInsertsFourStepsAtThatRow)
{
    CItemList macro = content({u"A  ↓↓", u"[120 ms]", u"A  ↑↑", u"[80 ms]", u"B  ↓↓"});
    macro.ViewStartAt = 1;
    theAppData.PredefinedMacro = catalogue(u"M", macro, 7);
    CKeyMapSettings settings = opened(Recording::Macro);
    CKeyRecorder keys = recorder(settings);
    ASSERT_EQ(settings.macroContent().itemAt(2), u"[80 ms]");
    // Rows count from ViewStartAt 1, so row 2 is item 3, the 80 ms delay; row 8 would be item 9,
    // which a 9-step macro does not have.
    ASSERT_TRUE(keys.stepMenuApplies(2));
    keys.applyStepCommand(StepCommand::LeftClick, 2);
    const CItemList& shown = settings.macroContent();
    EXPECT_EQ((Steps{shown.itemAt(2), shown.itemAt(3), shown.itemAt(4), shown.itemAt(5), shown.itemAt(6)}),
              (Steps{u"[0 ms]", u"Mouse Key Left", u"[0 ms]", u"Mouse Key Left", u"[80 ms]"}));
    // Five steps plus the four inserted make 9.
    EXPECT_EQ(shown.count(), 9u);
    EXPECT_FALSE(keys.stepMenuApplies(8));
}

TEST_F(KeyRecorderTest, StepCommandsKeepTheMacroWithinItsLimit)
{
    CItemList full(7);
    full.IsAutoInterval = true;
    for (int i = 0; i < 1600; ++i) {
        full.append(i == 1599 ? u"B  ↑↑" : u"A  ↓↓");
    }
    full.selectIndex(0);
    theAppData.PredefinedMacro = catalogue(u"M", full, 7);
    CKeyMapSettings settings = opened(Recording::Macro);
    CKeyRecorder keys = recorder(settings);
    // Two mouse steps go in front of a full 1600-step macro, and the last two steps, B ↑↑ and one
    // A ↓↓, drop off its end, so it ends on A ↓↓ and the limit note is set.
    keys.applyStepCommand(StepCommand::LeftClick, 0);
    const CItemList& macro = settings.macroContent();
    EXPECT_EQ(macro.count(), 1600u);
    EXPECT_EQ(macro.itemAt(0), u"Mouse Key Left");
    EXPECT_EQ(macro.itemTexts().back(), u"A  ↓↓");
    EXPECT_EQ(keys.limitNote(CKeyMapSettings::MacroPage), &CKeyRecorder::AutoIntervalStepsText);
}

struct DelayEditRow
{
    const char* name;
    const char16_t* typed;
    const char16_t* step;
};

TEST_F(KeyRecorderTest, DelayStepsAreEditedInPlaceWithinTheirRange)
{
    const DelayEditRow rows[] = {
        {"too long", u"70000", u"[65535 ms]"},
        {"negative", u"-5", u"[0 ms]"},
        {"no digits", u"", u"[0 ms]"},
        {"in range", u"250", u"[250 ms]"},
    };
    for (const DelayEditRow& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        theAppData.PredefinedMacro = catalogue(u"M", content({u"A  ↓↓", u"[120 ms]", u"A  ↑↑"}), 7);
        CKeyMapSettings settings = opened(Recording::Macro);
        CKeyRecorder keys = recorder(settings);
        // The first click only selects the delay step; clicking it again opens the editor with the
        // delay's number.
        keys.clickStepRow(1);
        EXPECT_FALSE(keys.delayEditor());
        keys.clickStepRow(1);
        ASSERT_TRUE(keys.delayEditor());
        EXPECT_EQ(keys.delayEditor()->row, 1);
        EXPECT_EQ(keys.delayEditor()->text, u"120");
        // The typed delay is clamped to 0 to 65535 ms, and empty text counts as 0.
        keys.commitDelay(row.typed);
        EXPECT_FALSE(keys.delayEditor());
        ASSERT_TRUE(settings.confirm());
        EXPECT_EQ(theAppData.PredefinedMacro.childLists()[0].itemTexts(), (Steps{u"A  ↓↓", row.step, u"A  ↑↑"}));
    }

    // A selected key step opens no editor.
    CKeyMapSettings settings = opened(Recording::Macro);
    CKeyRecorder keys = recorder(settings);
    // Row 2 is a key step, so even a second click opens no editor.
    keys.clickStepRow(2);
    keys.clickStepRow(2);
    EXPECT_FALSE(keys.delayEditor());
}

TEST_F(KeyRecorderTest, ADelayEditGoesToTheStepItWasOpenedOnAfterScrolling)
{
    theAppData.PredefinedMacro = catalogue(u"M", content({u"A  ↓↓", u"[120 ms]", u"A  ↑↑"}), 7);
    CKeyMapSettings settings = opened(Recording::Macro);
    CKeyRecorder keys = recorder(settings);
    keys.clickStepRow(1);
    keys.clickStepRow(1);
    // The editor stays bound to the delay step it was opened on, so the new value goes there and
    // not to the newly selected row.
    settings.scrollContent(2); // the key step is now the selected one
    keys.commitDelay(u"7");
    EXPECT_EQ(settings.macroContent().itemTexts(), (Steps{u"A  ↓↓", u"[7 ms]", u"A  ↑↑"}));
}

TEST_F(KeyRecorderTest, TheIntervalStaysWithinItsRange)
{
    CKeyMapSettings settings = opened(Recording::Macro);
    CKeyRecorder keys = recorder(settings);
    // The interval is clamped to 0 to 60000 ms; the corrected text is returned, and nullopt when
    // the typed value stands.
    EXPECT_EQ(keys.editInterval(u"70000"), u"60000");
    EXPECT_EQ(settings.macroContent().Delay, 60000u);
    EXPECT_EQ(keys.editInterval(u"-5"), u"0");
    EXPECT_EQ(settings.macroContent().Delay, 0u);
    EXPECT_EQ(keys.editInterval(u"250"), std::nullopt);
    EXPECT_EQ(settings.macroContent().Delay, 250u);
}

TEST_F(KeyRecorderTest, AutoDelayAndRecordDelayConvertOnlyTheOtherForm)
{
    theAppData.PredefinedMacro = catalogue(u"M", content({u"A  ↓↓", u"[120 ms]", u"A  ↑↑"}), 7);
    CKeyMapSettings settings = opened(Recording::Macro);
    CKeyRecorder keys = recorder(settings);
    // The macro already has recorded delays, so recordDelay does nothing and returns false.
    EXPECT_FALSE(keys.recordDelay());
    EXPECT_EQ(settings.macroContent().itemTexts(), (Steps{u"A  ↓↓", u"[120 ms]", u"A  ↑↑"}));

    EXPECT_TRUE(keys.autoDelay());
    EXPECT_TRUE(settings.macroContent().IsAutoInterval);
    EXPECT_EQ(settings.macroContent().itemTexts(), (Steps{u"A  ↓↓", u"A  ↑↑"}));
    // Applied again it would drop the release.
    EXPECT_FALSE(keys.autoDelay());
    EXPECT_EQ(settings.macroContent().itemTexts(), (Steps{u"A  ↓↓", u"A  ↑↑"}));

    // Back to recorded delays: the recording comes back while its key steps are unchanged.
    EXPECT_TRUE(keys.recordDelay());
    EXPECT_FALSE(settings.macroContent().IsAutoInterval);
    EXPECT_EQ(settings.macroContent().itemTexts(), (Steps{u"A  ↓↓", u"[120 ms]", u"A  ↑↑"}));

    // Changed steps take the interval between them.
    EXPECT_TRUE(keys.autoDelay());
    settings.editableContent(CKeyMapSettings::MacroPage)->append(u"B");
    // With step B added, the remembered delays no longer fit, so the macro's interval, here 30 ms,
    // goes between every pair of steps.
    EXPECT_TRUE(keys.recordDelay());
    ASSERT_TRUE(settings.confirm());
    EXPECT_EQ(theAppData.PredefinedMacro.childLists()[0].itemTexts(),
              (Steps{u"A  ↓↓", u"[30 ms]", u"A  ↑↑", u"[30 ms]", u"B"}));
}

// Switching the delay form back and forth keeps each macro's recording, 65535 ms too, until its steps change.
TEST_F(KeyRecorderTest, RecordedDelaysSurviveSwitchingTheDelayForm)
{
    const Steps recorded{u"A", u"[100 ms]", u"S", u"[629 ms]", u"D", u"[65535 ms]", u"F"};
    CItemList first(7);
    for (const std::u16string& step : recorded) {
        first.append(step);
    }
    theAppData.PredefinedMacro = catalogue(u"M", first, 7);
    // A second macro N, with recorded delays of its own.
    theAppData.PredefinedMacro.append(u"N");
    theAppData.PredefinedMacro.setChild(1, content({u"Q", u"[5 ms]", u"W"}));
    theAppData.PredefinedMacro.selectIndex(0);
    CKeyMapSettings settings = opened(Recording::Macro);
    CKeyRecorder keys = recorder(settings);

    ASSERT_TRUE(keys.autoDelay());
    EXPECT_EQ(settings.macroContent().itemTexts(), (Steps{u"A", u"S", u"D", u"F"}));
    settings.clickEntryRow(1); // the other macro, switched and back on its own
    ASSERT_TRUE(keys.autoDelay());
    // A Cycles value edited between the switches is kept when the delays come back.
    settings.editValue(u"3"); // play settings made meanwhile stay
    ASSERT_TRUE(keys.recordDelay());
    EXPECT_EQ(settings.macroContent().itemTexts(), (Steps{u"Q", u"[5 ms]", u"W"}));
    EXPECT_EQ(settings.macroContent().Cycles, 3);
    settings.clickEntryRow(0);
    ASSERT_TRUE(keys.recordDelay());
    // Macro 0's delays, including the 65535 ms step, come back unchanged after macro 1 was
    // switched in between.
    EXPECT_EQ(settings.macroContent().itemTexts(), recorded);
}

// An automatic-interval macro of more than 400 key steps would pass its limit with delays between them.
TEST_F(KeyRecorderTest, RecordDelayKeepsTheMacroWithinItsLimit)
{
    struct Row
    {
        std::size_t keySteps;
        bool converted;
        std::size_t items;
    };
    // 400 key steps become 799 steps with 399 delays between them; 401 would need 801 and are left
    // in the automatic-interval form. An empty macro converts trivially.
    for (const Row& row : {Row{0, true, 0}, Row{400, true, 799}, Row{401, false, 401}}) {
        SCOPED_TRACE(row.keySteps);
        SetUp();
        CItemList macro(7);
        macro.IsAutoInterval = true;
        for (std::size_t i = 0; i < row.keySteps; ++i) {
            macro.append(u"A");
        }
        theAppData.PredefinedMacro = catalogue(u"M", macro, 7);
        CKeyMapSettings settings = opened(Recording::Macro);
        CKeyRecorder keys = recorder(settings);
        // recordDelayTooLong predicts when recordDelay will refuse.
        EXPECT_EQ(keys.recordDelayTooLong(), !row.converted); // the window says why it does nothing
        EXPECT_EQ(keys.recordDelay(), row.converted);
        EXPECT_EQ(settings.macroContent().count(), row.items);
        EXPECT_EQ(settings.macroContent().IsAutoInterval, !row.converted);
    }
}

} // namespace

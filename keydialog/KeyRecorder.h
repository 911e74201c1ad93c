#pragma once

// CKeyRecorder: recording keys from the keyboard into the key assignment dialog, and editing the steps of the
// shown macro, without a window. It changes the single key and the shown contents of a CKeyMapSettings. The
// window installs the keyboard grab when start() says a recording started, forwards every WM_HOOK_KEY to
// hookKey(), calls click() first on every left click and releases the grab when a recording stopped; after
// every call it repaints from the accessors of both objects.
//
// Rows are counted from the macro's first shown row, as CItemList counts them. No operation fails: a call that
// does not apply (no recording, a row past the end, a conversion to the form the macro already has) changes
// nothing.

#include "KeyMapSettings.h"

#include <AppData.h>
#include <BilingualText.h>
#include <ItemList.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CKeyRecorder
{
public:
    // A monotonic clock; only differences between its readings count.
    using Clock = std::function<std::chrono::nanoseconds()>;
    static std::chrono::nanoseconds steadyNow();

    enum class Recording
    {
        None,
        Single,    // page 1 in single key mode, into the single key
        Combo,     // page 1 in combination mode, into the shown combination
        Macro,     // page 2, into the shown macro
        Emulation, // page 3, into the shown emulation
    };

    static constexpr std::size_t MaxComboKeys = 6;
    static constexpr std::size_t MaxEmulationKeys = 6;
    static constexpr std::size_t MaxRecordedDelayItems = 799;
    static constexpr std::size_t MaxAutoIntervalItems = 1600;
    static constexpr int MaxDelay = 65535;    // ms, one delay step
    static constexpr int MaxInterval = 60000; // ms, the automatic interval

    // Texts the window shows while or after recording.
    static constexpr BilingualText TimeoutText{u"录制超时，已停止", u"Recording stopped after 60 s without a key"};
    static constexpr BilingualText KeyboardGoneText{u"键盘已拔出，录制已停止",
                                                    u"Recording stopped: the keyboard went away"};
    static constexpr BilingualText WindowOnlyText{u"只记录本窗口内的按键", u"Keys are recorded from this window only"};
    static constexpr BilingualText TooLongForDelaysText{
        u"宏超过 400 步，无法记录延时：记录延时的宏最多 400 步。",
        u"This macro has more than 400 steps, so it cannot take recorded delays: a macro with recorded delays holds "
        u"at most 400 steps."};
    // Said when a content reaches its limit; further keys are dropped.
    static constexpr BilingualText SixKeysText{u"最多 6 个按键", u"6 keys at most"};
    static constexpr BilingualText RecordedDelayStepsText{u"最多 799 个步骤", u"799 steps at most"};
    static constexpr BilingualText AutoIntervalStepsText{u"最多 1600 个步骤", u"1,600 steps at most"};

    // settings and data must outlive this object; data's key tables must be built (its language is the
    // messages').
    CKeyRecorder(CKeyMapSettings& settings, const CAppData& data, Clock clock = steadyNow);

    Recording recording() const { return m_recording; }
    // What the window says after the grab ended the last recording by itself (TimeoutText, KeyboardGoneText),
    // until the next one starts; null otherwise.
    const BilingualText* grabEndNote() const { return m_grabEndNote; }
    // What the window on a page (CKeyMapSettings::SinglePage, MacroPage, EmulationPage) says when the content
    // recorded or edited there reached its limit (SixKeysText, RecordedDelayStepsText, AutoIntervalStepsText),
    // until the next recording starts; null otherwise.
    const BilingualText* limitNote(int page) const { return page == m_limitPage ? m_limitNote : nullptr; }

    // A start button (104, 107, 207, 302). Starts when no recording runs and: Single in single key mode; Combo
    // in combination mode with a combination entry; Macro and Emulation with an entry in their list. Clears the
    // target (the single key stays; a macro keeps its play and delay settings, an emulation its Delay). Returns
    // true when the recording started: the window then installs the keyboard grab. False changes nothing.
    bool start(Recording what);

    struct ClickOutcome
    {
        bool stopped; // a recording ran and is stopped: the window releases the grab
        bool goesOn;  // the click goes on to its own command
    };
    // Any left click in the dialog, before its own command; confirmOrCancel for "Confirm" (88) and "Cancel" (89).
    // Stops a running recording and stores the recorded content into its entry. After a single key or
    // combination recording "Confirm" and "Cancel" go on; after a macro or emulation recording no click goes on,
    // so they need a second click. Without a recording every click goes on.
    ClickOutcome click(bool confirmOrCancel);
    // Stops without a click (the dialog closing, the keyboard gone) as click() does. Returns whether a recording
    // ran: the window then releases the grab.
    bool stop();
    // The grab ended by itself (WM_HOOK_TIMEOUT; keyboardsGone when every grabbed keyboard went away, else its
    // safety stop after a minute without keys): stop(), and grabEndNote() says why until the next start.
    bool stopOnTimeout(bool keyboardsGone = false);

    // WM_HOOK_KEY: wParam bits 0 to 7 the virtual-key code, bit 31 set for a release; lParam bit 24 the extended
    // flag. The grab and the window's own keys give each shift key as its side (160, 161); a plain shift (16) is
    // recorded as it comes. Returns the text of a message box (OK only) to show, nullopt for none: a single key
    // the keyboard cannot send. Changes nothing while no recording runs (messages still queued after a stop).
    std::optional<std::u16string> hookKey(std::uintptr_t wParam, std::intptr_t lParam);

    // Page 2 step rows. A click on row r: selects that step, or, when it is the selected one and a delay step,
    // opens the delay editor on it. Rows past the end do nothing.
    void clickStepRow(int row);
    struct DelayEditor
    {
        int row;             // the row it was opened over
        std::u16string text; // the milliseconds it opens with: "120" for "[120 ms]"
    };
    const std::optional<DelayEditor>& delayEditor() const { return m_delayEditor; }
    // Commits the delay editor (Enter, focus lost, any click): the step becomes the delay step of the typed
    // milliseconds, clamped to 0..65535 (0 without digits). Nothing when no editor is open or the step it was
    // opened on is no longer a delay step; the editor closes in any case.
    void commitDelay(const std::u16string& text);

    // Edit 1002, text changed: the automatic interval of the shown macro, clamped to 0..60000. Returns the text
    // the edit must show instead when the value was clamped, else nullopt.
    std::optional<std::u16string> editInterval(const std::u16string& text);
    // "Auto delay": keeps the key steps of a macro with recorded delays and gives it the automatic interval; the
    // recorded delays are kept aside while the dialog is open.
    // "Record delay": gives back the delays kept aside when the macro's key steps are still the ones they were
    // recorded with; otherwise puts a delay step of the interval between the steps.
    // Both return false, changing nothing, when the macro already has that form; "Record delay" also when the
    // delay steps would take the macro past its 799 items (recordDelayTooLong() then says so).
    bool autoDelay();
    bool recordDelay();
    // Whether "Record delay" would refuse the shown macro for its length: more than 400 key steps.
    bool recordDelayTooLong();

    // The step menu on a right click over a macro step; its commands as the menu sends them.
    enum class StepCommand : int
    {
        LeftPress = 1135,
        LeftRelease = 1136,
        LeftClick = 1137,
        RightPress = 1138,
        RightRelease = 1139,
        RightClick = 1140,
        MiddlePress = 1141,
        MiddleRelease = 1142,
        MiddleClick = 1143,
        WheelUp = 1144,
        WheelDown = 1145,
        Delete = 1147,
    };
    struct StepMenuItem
    {
        BilingualText text;
        StepCommand command;
    };
    struct StepMenuEntry
    {
        BilingualText text;
        std::span<const StepMenuItem> submenu; // empty for an entry that is a command itself
        StepCommand command;                   // that command; unused with a submenu
    };
    // The menu's entries in order: "Left Click", "Right Click", "Middle Click", "Wheel", "Delete".
    static std::span<const StepMenuEntry> stepMenu();
    // Whether a right click on step row r opens the menu: page 2 and the row is on a step.
    bool stepMenuApplies(int row) const;
    // A command chosen from the menu opened on row r: inserts mouse steps before that step or deletes it, then
    // drops steps past the macro's limit and stores the macro into its entry.
    void applyStepCommand(StepCommand command, int row);

private:
    // The shown macro, which recording and step editing change in place.
    CItemList& macro();
    void storeMacro();
    void finishRecording();
    std::optional<std::u16string> recordSingle(int code);
    void recordMacro(int code, bool accepted, int elapsed);
    std::size_t macroLimit() const;
    // Says the limit of the content of a page when it holds limit items.
    void noteLimit(int page, std::size_t count, std::size_t limit);

    CKeyMapSettings& m_settings;
    const CAppData& m_data;
    Clock m_clock;

    Recording m_recording = Recording::None;
    const BilingualText* m_grabEndNote = nullptr;
    const BilingualText* m_limitNote = nullptr;
    int m_limitPage = 0;
    std::array<bool, 256> m_keyDown{};
    int m_lastKeyCode = -1;
    std::optional<std::chrono::nanoseconds> m_lastEventTime;

    // The recorded form of each macro entry that "Auto delay" converted, for "Record delay": by the entry's
    // absolute index, with its name so that another entry moved to that index is not taken for it.
    struct RecordedForm
    {
        std::u16string entryName;
        std::vector<std::u16string> items;
    };
    std::map<std::int64_t, RecordedForm> m_recordedForms;

    std::optional<DelayEditor> m_delayEditor;
    // The step the delay editor was opened on, as absolute indexes of the macro entry and of the step, so that
    // scrolling either list while the editor is open does not move the edit to another step.
    std::int64_t m_delayEntry = -1;
    std::int64_t m_delayIndex = -1;
};

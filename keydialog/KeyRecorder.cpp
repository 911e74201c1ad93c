/*
 * Records keys into the key assignment dialog's contents and edits the steps of the shown macro,
 * working on a CKeyMapSettings. start() clears a target content and resets the per-recording
 * state. hookKey() then turns each grabbed key message into a code, drops auto-repeats and routes
 * it to the single key, the combination, the macro or the emulation. click(), stop() and
 * stopOnTimeout() all end in finishRecording(), which stores the recorded page's content. The
 * methods that change the macro's steps or interval edit it in place through macro() and write it
 * back with storeMacro(), and the delay editor and kept recorded forms are addressed by absolute
 * indexes.
 */
#include "KeyRecorder.h"

#include "EditText.h"

#include <KeyCatalogue.h>
#include <OrvoHWI.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using std::chrono::milliseconds;

constexpr int EnterKey = 13;
// Added to Enter's code for the keypad Enter, which arrives as an extended Enter.
constexpr int KeypadEnterOffset = 256;
// Keeps the low nine bits, so codes up to 511 survive; the keypad Enter, 13 + 256 = 269, still
// fits.
constexpr int KeyNumberMask = 0x1FF;

// Rows at which an append is asked for: past the end of every content.
constexpr std::int64_t AppendRow = 20000;

// Hardware codes of the mouse steps the step menu inserts.
constexpr int LeftButtonCode = 130;
constexpr int RightButtonCode = 131;
constexpr int MiddleButtonCode = 132;
constexpr int WheelUpCode = 133;
constexpr int WheelDownCode = 134;

// The start of the message recordSingle() returns, before the key's name and its three codes.
constexpr BilingualText UnsendableKeyText{u"键盘不支持此按键：", u"The keyboard cannot send this key: "};

// A delay step starts with "[" and its first "]" is its last character.
bool isDelayStep(const std::u16string& text)
{
    // For "[120 ms]" the first ']' is at index 7, the last one, so it is a delay step; a text
    // starting with '[' whose first ']' is elsewhere, or that has none, is not.
    return !text.empty() && text.front() == u'[' && text.find(u']') == text.size() - 1;
}

// The milliseconds of a delay step as the editor shows them: the text between "[" and " ms]".
std::u16string delayDigits(const std::u16string& text)
{
    constexpr std::size_t Frame = 5; // "[" and " ms]"
    // For "[120 ms]" (8 characters) this takes 3 characters from index 1, giving "120"; a text of
    // 5 characters or fewer gives an empty string instead of a negative length.
    return text.size() > Frame ? text.substr(1, text.size() - Frame) : std::u16string();
}

constexpr CKeyRecorder::StepMenuItem LeftItems[] = {
    {{u"按下", u"Press"}, CKeyRecorder::StepCommand::LeftPress},
    {{u"释放", u"Release"}, CKeyRecorder::StepCommand::LeftRelease},
    {{u"点击", u"Click"}, CKeyRecorder::StepCommand::LeftClick},
};
constexpr CKeyRecorder::StepMenuItem RightItems[] = {
    {{u"按下", u"Press"}, CKeyRecorder::StepCommand::RightPress},
    {{u"释放", u"Release"}, CKeyRecorder::StepCommand::RightRelease},
    {{u"点击", u"Click"}, CKeyRecorder::StepCommand::RightClick},
};
constexpr CKeyRecorder::StepMenuItem MiddleItems[] = {
    {{u"按下", u"Press"}, CKeyRecorder::StepCommand::MiddlePress},
    {{u"释放", u"Release"}, CKeyRecorder::StepCommand::MiddleRelease},
    {{u"点击", u"Click"}, CKeyRecorder::StepCommand::MiddleClick},
};
constexpr CKeyRecorder::StepMenuItem WheelItems[] = {
    {{u"前翻", u"Up"}, CKeyRecorder::StepCommand::WheelUp},
    {{u"后翻", u"Down"}, CKeyRecorder::StepCommand::WheelDown},
};
// Only Delete has an empty submenu, so the window adds it as a command of its own; the commands
// given to the four entries with submenus are not used by the window.
constexpr CKeyRecorder::StepMenuEntry StepMenu[] = {
    {{u"鼠标左键", u"Left Click"}, LeftItems, CKeyRecorder::StepCommand::LeftClick},
    {{u"鼠标右键", u"Right Click"}, RightItems, CKeyRecorder::StepCommand::RightClick},
    {{u"鼠标中键", u"Middle Click"}, MiddleItems, CKeyRecorder::StepCommand::MiddleClick},
    {{u"滚轮", u"Wheel"}, WheelItems, CKeyRecorder::StepCommand::WheelUp},
    {{u"删除", u"Delete"}, {}, CKeyRecorder::StepCommand::Delete},
};

// What a menu command inserts: the hardware code of its step, and 2 steps for a click (press and release, which
// have the same text), else 1.
struct Insertion
{
    int hwCode;
    int steps;
};

// Every mouse command maps to an insertion. Delete, like any value outside the enum, gives
// nullopt, which applyStepCommand() takes as deleting the row. A button's Press and Release insert
// the same step text, so they share one case.
std::optional<Insertion> insertionOf(CKeyRecorder::StepCommand command)
{
    using Command = CKeyRecorder::StepCommand;
    switch (command) {
    case Command::LeftPress:
    case Command::LeftRelease:
        return Insertion{LeftButtonCode, 1};
    case Command::LeftClick:
        return Insertion{LeftButtonCode, 2};
    case Command::RightPress:
    case Command::RightRelease:
        return Insertion{RightButtonCode, 1};
    case Command::RightClick:
        return Insertion{RightButtonCode, 2};
    case Command::MiddlePress:
    case Command::MiddleRelease:
        return Insertion{MiddleButtonCode, 1};
    case Command::MiddleClick:
        return Insertion{MiddleButtonCode, 2};
    case Command::WheelUp:
        return Insertion{WheelUpCode, 1};
    case Command::WheelDown:
        return Insertion{WheelDownCode, 1};
    case Command::Delete:
        break;
    }
    return std::nullopt;
}

// Single records straight into the single key through setSingleCode(), so it has no page to store
// and maps to 0, as None does.
int pageOf(CKeyRecorder::Recording recording)
{
    switch (recording) {
    case CKeyRecorder::Recording::Combo:
        return CKeyMapSettings::SinglePage;
    case CKeyRecorder::Recording::Macro:
        return CKeyMapSettings::MacroPage;
    case CKeyRecorder::Recording::Emulation:
        return CKeyMapSettings::EmulationPage;
    default:
        return 0;
    }
}

} // namespace

// The default clock; the epoch of steady_clock does not matter because hookKey() only subtracts
// readings.
std::chrono::nanoseconds CKeyRecorder::steadyNow()
{
    return std::chrono::steady_clock::now().time_since_epoch();
}

std::span<const CKeyRecorder::StepMenuEntry> CKeyRecorder::stepMenu()
{
    return StepMenu;
}

CKeyRecorder::CKeyRecorder(CKeyMapSettings& settings, const CAppData& data, Clock clock)
    : m_settings(settings), m_data(data), m_clock(std::move(clock))
{}

CItemList& CKeyRecorder::macro()
{
    return *m_settings.editableContent(CKeyMapSettings::MacroPage);
}

void CKeyRecorder::storeMacro()
{
    m_settings.storeContent(CKeyMapSettings::MacroPage);
}

std::size_t CKeyRecorder::macroLimit() const
{
    // With recorded delays, keys and delays alternate, so 799 items hold 400 keys and 399 delays.
    // With the automatic interval every item is a key, up to 1600.
    return m_settings.macroContent().IsAutoInterval ? MaxAutoIntervalItems : MaxRecordedDelayItems;
}

void CKeyRecorder::noteLimit(int page, std::size_t count, std::size_t limit)
{
    // Only a content at or past its limit is noted; the note stays, even when items are removed
    // later, until start() clears it.
    if (count < limit) {
        return;
    }
    m_limitPage = page;
    if (page != CKeyMapSettings::MacroPage) {
        m_limitNote = &SixKeysText;
    } else {
        // On the macro page the note follows the limit passed in, which macroLimit() picks from
        // the macro's form.
        m_limitNote = limit == MaxAutoIntervalItems ? &AutoIntervalStepsText : &RecordedDelayStepsText;
    }
}

bool CKeyRecorder::start(Recording what)
{
    // One recording at a time: a start() while another runs is refused without changes.
    if (m_recording != Recording::None) {
        return false;
    }
    switch (what) {
    case Recording::None:
        return false;
    case Recording::Single:
        if (!m_settings.singleMode()) {
            return false;
        }
        break;
    case Recording::Combo:
        // Combo needs combination mode and an entry to record into; it then empties the shown
        // combination.
        if (m_settings.singleMode() || m_settings.comboList().count() == 0) {
            return false;
        }
        m_settings.editableContent(CKeyMapSettings::SinglePage)->clear();
        break;
    case Recording::Macro: {
        if (m_settings.macroList().count() == 0) {
            return false;
        }
        CItemList& content = macro();
        // clear() resets the whole content, so the play settings are saved first and put back,
        // leaving only the steps empty.
        const auto cycles = content.Cycles;
        const bool autoInterval = content.IsAutoInterval;
        const auto playMode = content.PlayMode;
        const auto delay = content.Delay;
        content.clear();
        content.Cycles = cycles;
        content.IsAutoInterval = autoInterval;
        content.PlayMode = playMode;
        content.Delay = delay;
        break;
    }
    case Recording::Emulation: {
        if (m_settings.emuList().count() == 0) {
            return false;
        }
        CItemList& content = *m_settings.editableContent(CKeyMapSettings::EmulationPage);
        // An emulation keeps only its Delay across the clear.
        const auto delay = content.Delay;
        content.clear();
        content.Delay = delay;
        break;
    }
    }
    m_recording = what;
    // Reset for each recording: the notes; the pressed-key table used to drop auto-repeats; the
    // last code used to spot new presses; and the event time, so the first macro key gets no delay
    // before it. An open delay editor is dropped without being committed.
    m_grabEndNote = nullptr;
    m_limitNote = nullptr;
    m_limitPage = 0;
    m_keyDown.fill(false);
    m_lastKeyCode = -1;
    m_lastEventTime.reset();
    m_delayEditor.reset();
    return true;
}

void CKeyRecorder::finishRecording()
{
    // Stores into the entry of the page that was recorded on.
    const int page = pageOf(m_recording);
    if (page != 0) {
        m_settings.storeContent(page);
    }
    m_recording = Recording::None;
}

CKeyRecorder::ClickOutcome CKeyRecorder::click(bool confirmOrCancel)
{
    // Read before finishRecording() sets it to None, because the kind decides whether the click
    // goes on.
    const Recording stopped = m_recording;
    if (stopped == Recording::None) {
        return {false, true};
    }
    finishRecording();
    return {true, confirmOrCancel && (stopped == Recording::Single || stopped == Recording::Combo)};
}

bool CKeyRecorder::stop()
{
    if (m_recording == Recording::None) {
        return false;
    }
    finishRecording();
    return true;
}

bool CKeyRecorder::stopOnTimeout(bool keyboardsGone)
{
    // The note is set only when a recording actually stopped; a timeout arriving after a click
    // leaves grabEndNote() as it was.
    const bool stopped = stop();
    if (stopped)
        m_grabEndNote = keyboardsGone ? &KeyboardGoneText : &TimeoutText;
    return stopped;
}

std::optional<std::u16string> CKeyRecorder::recordSingle(int code)
{
    // Round trip: the masked key code to its hardware code and back, with -1 for a key that has no
    // hardware code. The single key is set to the result even when it differs from what was
    // pressed.
    const int hwCode = hwCodeOfKeyCode(m_data, code & KeyNumberMask);
    const int single = hwCode < 0 ? -1 : keyCodeOfHWCode(m_data, hwCode);
    m_settings.setSingleCode(single);
    // Equal means the keyboard can send exactly this key, so no message is shown.
    if (single == code) {
        return std::nullopt;
    }
    std::u16string message(textIn(UnsendableKeyText, m_data.language));
    message += keyNameOfCode(m_data, code, false);
    // The three numbers are the pressed code, its hardware code and the code that hardware code
    // maps back to.
    message += u"\na=" + decimalText(code) + u", b=" + decimalText(hwCode) + u", c=" + decimalText(single);
    return message;
}

void CKeyRecorder::recordMacro(int code, bool accepted, int elapsed)
{
    if (!accepted) {
        return;
    }
    CItemList& content = macro();
    // A delay goes before every key of a recording but the first, only with recorded delays, and
    // not once 799 items are reached; elapsed is the time since the last counted event.
    if (m_lastEventTime && !content.IsAutoInterval && content.count() < MaxRecordedDelayItems) {
        content.append(delayStepText(elapsed));
    }
    // Presses and releases alike are appended while below the form's limit; only events that
    // passed the auto-repeat filter arrive here.
    if (content.count() < macroLimit()) {
        content.append(keyNameOfCode(m_data, code, true));
    }
    noteLimit(CKeyMapSettings::MacroPage, content.count(), macroLimit());
}

std::optional<std::u16string> CKeyRecorder::hookKey(std::uintptr_t wParam, std::intptr_t lParam)
{
    if (m_recording == Recording::None) {
        return std::nullopt;
    }
    // Milliseconds since the last counted event, clamped into one delay step's 0..65535, or 0 for
    // the first event.
    const std::chrono::nanoseconds now = m_clock();
    int elapsed = 0;
    if (m_lastEventTime) {
        const auto passed = std::chrono::duration_cast<milliseconds>(now - *m_lastEventTime).count();
        elapsed = static_cast<int>(std::clamp<std::int64_t>(passed, 0, MaxDelay));
    }
    const bool up = (wParam & HOOK_KEY_RELEASE) != 0;
    const auto virtualKey = static_cast<int>(wParam & HOOK_KEY_CODE_MASK);
    const bool extended = (lParam & HOOK_KEY_EXTENDED) != 0;
    // A release adds KEY_RELEASE_FLAG, and the keypad Enter (an extended Enter) becomes 13 + 256 =
    // 269, which keeps it apart from the main Enter.
    int code = (up ? KEY_RELEASE_FLAG : 0) + virtualKey;
    if (virtualKey == EnterKey && extended) {
        code += KeypadEnterOffset;
    }

    // A press of a key already down is an auto-repeat; only presses of keys that are up and releases of keys
    // that are down count for a macro or an emulation.
    bool accepted = false;
    if (m_recording == Recording::Macro || m_recording == Recording::Emulation) {
        bool& down = m_keyDown[static_cast<std::size_t>(virtualKey)];
        // Since start() clears the table, a key already held when recording started has its
        // release dropped.
        accepted = down == up;
        if (accepted) {
            down = !up;
        }
    }
    // A press whose code differs from the previous message's. Because the code carries the release
    // flag, press, release, press of one key gives two new presses, while a repeated press does
    // not.
    const bool newPress = !up && code != m_lastKeyCode;

    std::optional<std::u16string> message;
    switch (m_recording) {
    case Recording::None:
        break;
    case Recording::Single:
        if (newPress) {
            message = recordSingle(code);
        }
        break;
    case Recording::Combo: {
        CItemList& content = *m_settings.editableContent(CKeyMapSettings::SinglePage);
        // Keys are appended at AppendRow, past the end; from six keys on, further presses are
        // dropped and the limit is noted.
        if (newPress && content.count() < MaxComboKeys) {
            content.setItem(AppendRow, keyNameOfCode(m_data, code, false));
        }
        noteLimit(CKeyMapSettings::SinglePage, content.count(), MaxComboKeys);
        break;
    }
    case Recording::Macro:
        recordMacro(code, accepted, elapsed);
        break;
    case Recording::Emulation: {
        CItemList& content = *m_settings.editableContent(CKeyMapSettings::EmulationPage);
        // An emulation lists only accepted new presses, never releases.
        if (accepted && newPress && content.count() < MaxEmulationKeys) {
            content.setItem(AppendRow, keyNameOfCode(m_data, code, false));
        }
        noteLimit(CKeyMapSettings::EmulationPage, content.count(), MaxEmulationKeys);
        break;
    }
    }

    // A dropped auto-repeat does not restart the delay: holding a key records how long it was held.
    if (m_recording != Recording::Macro || accepted) {
        m_lastEventTime = now;
    }
    // Updated on every message, including auto-repeats that were dropped.
    m_lastKeyCode = code;
    return message;
}

void CKeyRecorder::clickStepRow(int row)
{
    // Rows count from the first shown step; a row outside the shown rows or below the last step
    // does nothing.
    if (m_settings.page() != CKeyMapSettings::MacroPage || row < 0 || row >= CKeyMapSettings::MacroRows) {
        return;
    }
    CItemList& content = macro();
    const std::int64_t index = std::int64_t{content.ViewStartAt} + row;
    if (index < 0 || index >= static_cast<std::int64_t>(content.count())) {
        return;
    }
    // A first click on a row only moves the cursor; the editor opens on a click on the row already
    // selected.
    if (content.CursorPos != row) {
        content.CursorPos = row;
        return;
    }
    const std::u16string text = content.itemAt(row);
    if (isDelayStep(text)) {
        // The step index and the selected macro entry are kept as absolute indexes, so that
        // commitDelay() can tell when either list has moved on.
        m_delayEditor = DelayEditor{row, delayDigits(text)};
        m_delayIndex = index;
        m_delayEntry = m_settings.macroList().selectedIndex();
    }
}

void CKeyRecorder::commitDelay(const std::u16string& text)
{
    if (!m_delayEditor) {
        return;
    }
    // Closed before any check, so the editor closes even when nothing is written.
    m_delayEditor.reset();
    CItemList& content = macro();
    // The entry list may have scrolled to another macro, or the steps to another step, while the editor was open.
    const bool sameStep = m_settings.macroList().selectedIndex() == m_delayEntry && m_delayIndex >= 0 &&
                          m_delayIndex < static_cast<std::int64_t>(content.count());
    if (!sameStep) {
        return;
    }
    const auto index = static_cast<std::size_t>(m_delayIndex);
    if (!isDelayStep(content.itemTexts()[index])) {
        return;
    }
    // Typed 70000 becomes a 65535 ms step and -3 a 0 ms step; replaceAt keeps the step's child
    // list.
    const auto milliseconds = static_cast<int>(std::clamp<std::int64_t>(valueOfEditText(text), 0, MaxDelay));
    content.replaceAt(index, delayStepText(milliseconds), content.childLists()[index]);
    storeMacro();
}

std::optional<std::u16string> CKeyRecorder::editInterval(const std::u16string& text)
{
    if (m_settings.page() != CKeyMapSettings::MacroPage) {
        return std::nullopt;
    }
    // Typed 70000 stores 60000 and returns "60000" for the edit to show; typed 250 stores 250 and
    // returns nullopt.
    const std::int64_t typed = valueOfEditText(text);
    const auto value = static_cast<int>(std::clamp<std::int64_t>(typed, 0, MaxInterval));
    macro().Delay = static_cast<std::uint32_t>(value);
    storeMacro();
    if (value != typed) {
        return decimalText(value);
    }
    return std::nullopt;
}

bool CKeyRecorder::autoDelay()
{
    CItemList& content = macro();
    if (content.IsAutoInterval) {
        return false;
    }
    // Builds a new list of the same view size that carries the play settings, then replaces the
    // macro with it in one assignment.
    CItemList converted(content.SizeOfView);
    converted.Cycles = content.Cycles;
    converted.Delay = content.Delay;
    converted.PlayMode = content.PlayMode;
    converted.IsAutoInterval = true;
    const std::vector<std::u16string>& steps = content.itemTexts();
    // The recorded form alternates key and delay, starting with a key, so the even indexes are the
    // keys: [A, [50 ms], B] becomes [A, B].
    for (std::size_t i = 0; i < steps.size(); i += 2) {
        converted.append(steps[i]);
    }
    const CItemList& entries = m_settings.macroList();
    // Kept under the entry's absolute index together with the entry's shown name; a later
    // autoDelay() on the same index replaces it.
    m_recordedForms[entries.selectedIndex()] = {entries.itemAt(entries.CursorPos), steps};
    content = std::move(converted);
    storeMacro();
    return true;
}

bool CKeyRecorder::recordDelayTooLong()
{
    // Past 400 key steps the delays would take the macro over its limit, and the keyboard would not take it.
    const CItemList& content = macro();
    // (799 + 1) / 2 = 400: n keys need 2n - 1 items with delays, so 401 keys would need 801.
    return content.IsAutoInterval && content.count() > (MaxRecordedDelayItems + 1) / 2;
}

bool CKeyRecorder::recordDelay()
{
    CItemList& content = macro();
    if (!content.IsAutoInterval) {
        return false;
    }
    // The recording "Auto delay" set aside comes back while its key steps are unchanged.
    const CItemList& entries = m_settings.macroList();
    const auto kept = m_recordedForms.find(entries.selectedIndex());
    if (kept != m_recordedForms.end() && kept->second.entryName == entries.itemAt(entries.CursorPos)) {
        const std::vector<std::u16string>& recorded = kept->second.items;
        // n recorded items hold (n + 1) / 2 keys: the 3 items [A, d, B] match only a macro that is
        // exactly A, B.
        bool sameSteps = (recorded.size() + 1) / 2 == content.count();
        for (std::size_t i = 0; sameSteps && i < content.count(); ++i) {
            sameSteps = recorded[2 * i] == content.itemTexts()[i];
        }
        if (sameSteps) {
            CItemList restored(content.SizeOfView);
            restored.Cycles = content.Cycles;
            restored.Delay = content.Delay;
            restored.PlayMode = content.PlayMode;
            restored.IsAutoInterval = false;
            for (const std::u16string& item : recorded) {
                restored.append(item);
            }
            content = std::move(restored);
            storeMacro();
            return true;
        }
    }
    // The length matters only here, since a restored form already fitted its 799 items.
    if (recordDelayTooLong()) {
        return false;
    }
    CItemList converted(content.SizeOfView);
    converted.Cycles = content.Cycles;
    converted.Delay = content.Delay;
    converted.PlayMode = content.PlayMode;
    converted.IsAutoInterval = false;
    // The automatic interval is clamped to what one delay step can hold.
    const std::u16string delay =
        delayStepText(static_cast<int>(std::min<std::uint32_t>(content.Delay, static_cast<std::uint32_t>(MaxDelay))));
    const std::vector<std::u16string>& steps = content.itemTexts();
    // n keys give 2n - 1 items: one delay between each pair, none before the first or after the
    // last.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (i > 0) {
            converted.append(delay);
        }
        converted.append(steps[i]);
    }
    content = std::move(converted);
    storeMacro();
    return true;
}

bool CKeyRecorder::stepMenuApplies(int row) const
{
    if (m_settings.page() != CKeyMapSettings::MacroPage || row < 0 || row >= CKeyMapSettings::MacroRows) {
        return false;
    }
    const CItemList& content = m_settings.macroContent();
    const std::int64_t index = std::int64_t{content.ViewStartAt} + row;
    return index >= 0 && index < static_cast<std::int64_t>(content.count());
}

void CKeyRecorder::applyStepCommand(StepCommand command, int row)
{
    if (!stepMenuApplies(row)) {
        return;
    }
    CItemList& content = macro();
    // With recorded delays each key is paired with a delay, so every inserted step brings a zero
    // delay and Delete removes two items.
    const bool delays = !content.IsAutoInterval;
    const std::optional<Insertion> insertion = insertionOf(command);
    if (insertion) {
        const std::u16string name = keyNameOfHWCode(m_data, insertion->hwCode);
        const std::u16string noDelay = delayStepText(0);
        // The step counts as a delay when its text starts with '['.
        const bool onDelayRow = content.itemAt(row).starts_with(u'[');
        // The steps top to bottom; each one is inserted before the row's step, so in reverse order.
        std::vector<std::u16string> steps;
        // Left Click with delays on a key row gives [L, 0, L, 0]; on a delay row it gives [0, L,
        // 0, L]. Either way the key and delay alternation around the row is kept.
        for (int i = 0; i < insertion->steps; ++i) {
            if (delays && onDelayRow) {
                steps.push_back(noDelay);
            }
            steps.push_back(name);
            if (delays && !onDelayRow) {
                steps.push_back(noDelay);
            }
        }
        for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
            content.insertItem(row, *step);
        }
    } else {
        // The second removal takes the item that moved up into the row: the delay after a key, or
        // the key after a delay.
        content.removeItem(row);
        if (delays) {
            content.removeItem(row);
        }
    }
    // The note is raised only when an insertion went past the limit, before trimming brings the
    // count back to it.
    if (content.count() > macroLimit()) {
        noteLimit(CKeyMapSettings::MacroPage, content.count(), macroLimit());
    }
    while (content.count() > macroLimit()) {
        // count - 1 - ViewStartAt is the last item's row counted from the first shown row, so each
        // pass drops the last step.
        content.removeItem(static_cast<std::int64_t>(content.count()) - 1 - content.ViewStartAt);
    }
    storeMacro();
}

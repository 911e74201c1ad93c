#include "LumoDialogKeyMapSettings.h"

#include <CaptionFit.h>
#include <ElementAccess.h>
#include <KeyboardLayout.h>
#include <OrvoHWI.h>
#include <ShownText.h>
#include <SkinResources.h>
#include <SkinScrollBar.h>
#include <SkinText.h>
#include <UserPrompts.h>
#include <layout/KeyDialogLayout.h>
#include <layout/ScrollBarLayout.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QRegularExpressionValidator>
#include <QToolTip>
#include <QWheelEvent>

#include <linux/input-event-codes.h>

#include <algorithm>

using namespace skin::keydialog;

namespace {

// Native scan codes of X11 and Wayland (and Qt's libinput backend) are XKB key codes: the kernel's plus 8.
constexpr quint32 kXkbKeyCodeOffset = 8;

struct RecordButton
{
    int button;
    int recordLabel;
    int stopLabel;
    CKeyRecorder::Recording recording;
};
constexpr RecordButton kRecordButtons[] = {
    {RecordSingle, RecordSingleLabel, StopSingleLabel, CKeyRecorder::Recording::Single},
    {RecordCombo, RecordComboLabel, StopComboLabel, CKeyRecorder::Recording::Combo},
    {RecordMacro, RecordMacroLabel, StopMacroLabel, CKeyRecorder::Recording::Macro},
    {RecordEmulation, RecordEmulationLabel, StopEmulationLabel, CKeyRecorder::Recording::Emulation},
};

bool isMouseClick(const QEvent* event)
{
    return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
           event->type() == QEvent::MouseButtonDblClick;
}

bool isEnterKey(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isListRow(int id)
{
    return std::any_of(std::begin(kListRows), std::end(kListRows),
                       [id](const skin::ButtonSpec& row) { return row.id == id; });
}

// The row of a list that an item id stands for, or -1.
int rowOf(int id, int firstRow, int rows)
{
    return id >= firstRow && id < firstRow + rows ? id - firstRow : -1;
}

const skin::SkinRect& entryBarRectOf(int page)
{
    switch (page) {
    case CKeyMapSettings::SinglePage:
        return kComboScrollBar;
    case CKeyMapSettings::MacroPage:
        return kMacroScrollBar;
    default:
        return kEmulationScrollBar;
    }
}

// The first row item of a list page's entry list and its number of rows; rows 0 on other pages.
struct EntryRows
{
    int first;
    int rows;
};

EntryRows entryRowsOf(int page)
{
    switch (page) {
    case CKeyMapSettings::SinglePage:
        return {FirstComboRow, CKeyMapSettings::ComboRows};
    case CKeyMapSettings::MacroPage:
        return {FirstMacroRow, CKeyMapSettings::MacroRows};
    case CKeyMapSettings::EmulationPage:
        return {FirstEmulationRow, CKeyMapSettings::EmuRows};
    default:
        return {0, 0};
    }
}

// Elements the arrow keys move among, as one Tab stop each.
enum FocusGroup
{
    Alone = 0,
    TabGroup,
    EntryGroup,      // pages 4 to 7
    EntryRowGroup,   // the rows of a page's list of combinations, macros or emulations
    ContentRowGroup, // the rows of the selected macro's steps or emulation's keys
    ModeGroup,       // single key or combination
    PlayModeGroup,
    DelayGroup,
};

bool isTab(int id)
{
    return std::any_of(std::begin(kTabs), std::end(kTabs), [id](const TabSpec& tab) { return tab.button == id; });
}

bool isEntry(int id)
{
    return std::any_of(std::begin(kEntries), std::end(kEntries),
                       [id](const EntrySpec& entry) { return entry.id == id; });
}

// Tooltips come this soon after the pointer stops, instead of the platform's 700 ms or so.
constexpr int kToolTipDelayMs = 100;

class CToolTipDelayStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay) {
            return kToolTipDelayMs;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One for every key dialog, kept by the application: the dialog's children use it until the very end of the
// dialog's destruction.
QStyle* toolTipDelayStyle()
{
    static QPointer<CToolTipDelayStyle> style;
    if (style.isNull()) {
        style = new CToolTipDelayStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

// The edits opened in place over a row: a list entry's name, a macro's delay step.
constexpr skin::Text kNameEditName{u"名称", u"Name"};
constexpr skin::Text kDelayEditName{u"延时（毫秒）", u"Delay (ms)"};

} // namespace

CLumoDialogKeyMapSettings::CLumoDialogKeyMapSettings(const CSkinResources& resources, CAppData& data, QWidget* parent,
                                                     CKeyMapSettings::FactoryCodeSource factoryCode,
                                                     CKeyRecorder::Clock clock)
    : CSkinnedDialog(resources, data.language, kLayout, parent), m_settings(data, factoryCode),
      m_recorder(m_settings, data, std::move(clock)),
      m_windowId(this,
                 [this](unsigned message, WPARAM wParam, LPARAM lParam) { libraryMessage(message, wParam, lParam); })
{
    setModal(true);
    m_title = titleOf(data.currentKey, data.currentLayer);
    setWindowTitle(m_title);
    for (CSkinItem& item : items()) {
        if (isListRow(item.id)) {
            item.isListRow = true;
            item.fontIndex = kListRowFont;
            item.textFormat = kListRowFormat;
        }
        if (std::find(std::begin(kModeLabels), std::end(kModeLabels), item.id) != std::end(kModeLabels)) {
            item.activeTextColour = toQColor(kRecordingTextColour);
        }
        // Shown only while a recording runs.
        if (std::find(std::begin(kStopRecordingLabels), std::end(kStopRecordingLabels), item.id) !=
            std::end(kStopRecordingLabels)) {
            item.visible = false;
        }
    }
    m_allItems = items();
    applySkin();
    setStyle(toolTipDelayStyle());
    createControls();
    m_settings.open();
    refresh();
    // A program that ends while a recording runs gives the keyboard back before it goes.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &CLumoDialogKeyMapSettings::stopRecording);
}

CLumoDialogKeyMapSettings::~CLumoDialogKeyMapSettings()
{
    stopRecording();
}

QString CLumoDialogKeyMapSettings::titleOf(int key, int layer) const
{
    QString title = text(kTitleText);
    if (key < 1 || key > KEY_COUNT || layer < 0 || layer >= LAYER_COUNT || !KEYBOARD_LAYOUT[key - 1].inPicture()) {
        return title;
    }
    const std::u16string_view keyName = KEYBOARD_LAYOUT[key - 1].caption;
    return title + text(kTitleKeySeparator) + toQString(keyName) + text(kTitleLayerOpen) + text(LAYER_NAMES[layer]) +
           text(kTitleLayerClose);
}

void CLumoDialogKeyMapSettings::createControls()
{
    // The tooltip of the entries is blue on yellow (no other window shows tooltips). The dialog itself takes no
    // style sheet: the message boxes it opens would inherit it and draw their text black on the dark panel.
    QPalette tipColours = QToolTip::palette();
    tipColours.setColor(QPalette::ToolTipText, QColor(0, 0, 255));
    tipColours.setColor(QPalette::ToolTipBase, QColor(255, 255, 0));
    QToolTip::setPalette(tipColours);
    // The edits draw orange on dark like the rest of the program's fields.
    const QString editStyle = QStringLiteral(
        "QLineEdit, QPlainTextEdit { color: rgb(255, 111, 0); background: rgb(40, 40, 40); border: none; }"
        "QLineEdit:disabled { color: rgb(140, 90, 50); }");
    const QFont& font = resources().font(kTextFont);
    auto numberEdit = [this, &font, &editStyle](const QString& name, const skin::SkinRect& rect,
                                                const QString& pattern = QStringLiteral("[0-9]*")) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setStyleSheet(editStyle);
        edit->setFont(font);
        edit->setGeometry(qrectOf(rect));
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
        edit->installEventFilter(this);
        edit->hide();
        return edit;
    };
    m_valueEdit = numberEdit(QStringLiteral("valueEdit"), kValueEdit);
    connect(m_valueEdit, &QLineEdit::textEdited, this, &CLumoDialogKeyMapSettings::valueEdited);
    m_intervalEdit = numberEdit(QStringLiteral("intervalEdit"), kIntervalEdit);
    m_intervalEdit->setAccessibleName(controlName(CKeyMapSettings::MacroPage, kIntervalEdit));
    connect(m_intervalEdit, &QLineEdit::textEdited, this, &CLumoDialogKeyMapSettings::intervalEdited);
    // The recorder clamps what is typed, a minus sign included; the edit takes the place of its row.
    m_delayEdit = numberEdit(QStringLiteral("delayEdit"), {}, QStringLiteral("-?[0-9]*"));
    m_delayEdit->setAccessibleName(text(kDelayEditName));

    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_nameEdit->setStyleSheet(editStyle);
    m_nameEdit->setFont(font);
    m_nameEdit->setAlignment(Qt::AlignCenter);
    m_nameEdit->setAccessibleName(text(kNameEditName));
    m_nameEdit->installEventFilter(this);
    m_nameEdit->hide();

    m_comboKeysEdit = new QPlainTextEdit(this);
    m_comboKeysEdit->setObjectName(QStringLiteral("comboKeysEdit"));
    m_comboKeysEdit->setStyleSheet(editStyle);
    m_comboKeysEdit->setFont(font);
    m_comboKeysEdit->setReadOnly(true);
    // Tab passes it by: read-only, it would hold the focus without showing it.
    m_comboKeysEdit->setFocusPolicy(Qt::ClickFocus);
    m_comboKeysEdit->setFrameShape(QFrame::NoFrame);
    // The keys wrap; a long combination scrolls by the wheel rather than by scroll bars of another look.
    m_comboKeysEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_comboKeysEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_comboKeysEdit->setGeometry(qrectOf(kComboKeysEdit));
    m_comboKeysEdit->setAccessibleName(controlName(CKeyMapSettings::SinglePage, kComboKeysEdit));
    m_comboKeysEdit->hide();

    const QImage barSkin = resources().bitmap(skin::scrollbar::kBitmap);
    auto scrollBar = [this, &barSkin](const QString& name, bool entries) {
        auto* bar = new CSkinScrollBar(Qt::Vertical, this);
        bar->setObjectName(name);
        bar->setSkinBitmap(barSkin);
        bar->hide();
        connect(bar, &CSkinScrollBar::scrolled, this,
                [this, bar, entries](int code, int trackPos) { scrolled(*bar, code, trackPos, entries); });
        return bar;
    };
    m_entryBar = scrollBar(QStringLiteral("entryScrollBar"), true);
    m_contentBar = scrollBar(QStringLiteral("contentScrollBar"), false);
    // A click on a control stops a recording like a click anywhere else in the window.
    // (The keys edit gets its clicks on its viewport.)
    for (QWidget* control :
         {m_comboKeysEdit->viewport(), static_cast<QWidget*>(m_entryBar), static_cast<QWidget*>(m_contentBar)}) {
        control->installEventFilter(this);
    }
}

QString CLumoDialogKeyMapSettings::controlName(int page, const skin::SkinRect& place) const
{
    return toQString(skin::controlNameOf(kLayout, page, place, languageTag()));
}

void CLumoDialogKeyMapSettings::refresh()
{
    showPageItems();
    refreshItems();
    refreshControls();
    update();
}

void CLumoDialogKeyMapSettings::showPageItems()
{
    const int page = m_settings.page();
    if (page == m_shownPage) {
        return;
    }
    m_shownPage = page;
    // The focus stays on an element of every page; one of the page left loses it.
    const int focusedId = focusedItemIndex() >= 0 ? items()[static_cast<std::size_t>(focusedItemIndex())].id : 0;
    // Hit testing, clicks and painting consider the items of the page shown, and those of every page.
    std::vector<CSkinItem>& shown = items();
    shown.clear();
    int focused = -1;
    for (const CSkinItem& item : m_allItems) {
        const int itemPage = pageOf(item.id);
        if (itemPage == 0 || itemPage == page) {
            if (item.id == focusedId && itemPage == 0) {
                focused = static_cast<int>(shown.size());
            }
            shown.push_back(item);
        }
    }
    setFocusedItem(focused);
    m_dynamicCaptions.clear();
    usePictures(kPageBitmaps[page - CKeyMapSettings::FirstPage]);
    QToolTip::hideText();
}

void CLumoDialogKeyMapSettings::setDynamicCaption(int id, const std::u16string& text)
{
    CSkinItem* item = findItem(id);
    if (item == nullptr) {
        return;
    }
    // The item keeps a view: point it at the stored text after every change of that text. A row shows the start
    // of a long name only; the list keeps it whole.
    std::u16string& stored = m_dynamicCaptions[id];
    stored = shownPart(text);
    item->caption = skin::Text{stored, stored};
}

void CLumoDialogKeyMapSettings::showRows(int firstRow, int rows, const CItemList* list)
{
    for (int row = 0; row < rows; ++row) {
        setDynamicCaption(firstRow + row, list != nullptr ? list->itemAt(row) : std::u16string());
        if (CSkinItem* item = findItem(firstRow + row)) {
            // An empty list has a cursor too; only a row on an item shows it.
            const bool onItem = list != nullptr && std::int64_t{list->ViewStartAt} + row >= 0 &&
                                std::int64_t{list->ViewStartAt} + row < static_cast<std::int64_t>(list->count());
            item->active = onItem && row == list->CursorPos;
        }
    }
}

void CLumoDialogKeyMapSettings::refreshItems()
{
    const int page = m_settings.page();
    setDynamicCaption(TitleLabel, m_title.toStdU16String());
    for (const TabSpec& tab : kTabs) {
        findItem(tab.button)->active = tab.page == page;
    }
    for (const RecordButton& record : kRecordButtons) {
        if (pageOf(record.button) != page) {
            continue;
        }
        const bool recording = m_recorder.recording() == record.recording;
        findItem(record.button)->active = recording;
        findItem(record.recordLabel)->visible = !recording;
        findItem(record.stopLabel)->visible = recording;
    }
    switch (page) {
    case CKeyMapSettings::SinglePage: {
        const bool single = m_settings.singleMode();
        findItem(SingleMode)->active = single;
        findItem(SingleModeLabel)->active = single;
        findItem(ComboMode)->active = !single;
        findItem(ComboModeLabel)->active = !single;
        setDynamicCaption(KeyBox, m_settings.singleKeyName());
        showRows(FirstComboRow, CKeyMapSettings::ComboRows, &m_settings.comboList());
        break;
    }
    case CKeyMapSettings::MacroPage: {
        showRows(FirstMacroRow, CKeyMapSettings::MacroRows, &m_settings.macroList());
        showRows(FirstStepRow, CKeyMapSettings::MacroRows, &m_settings.macroContent());
        const std::optional<int> playMode = m_settings.shownPlayMode();
        findItem(TimesPlay)->active = playMode == 0;
        findItem(PressPlay)->active = playMode == 1;
        findItem(TogglePlay)->active = playMode == 2;
        const bool autoInterval = m_settings.macroContent().IsAutoInterval;
        findItem(AutoDelay)->active = autoInterval;
        findItem(RecordDelay)->active = !autoInterval;
        break;
    }
    case CKeyMapSettings::EmulationPage:
        showRows(FirstEmulationRow, CKeyMapSettings::EmuRows, &m_settings.emuList());
        showRows(FirstEmulationKeyRow, CKeyMapSettings::EmuRows, &m_settings.emuContent());
        break;
    default:
        for (const EntrySpec& entry : kEntries) {
            if (CSkinItem* item = pageOf(entry.id) == page ? findItem(entry.id) : nullptr) {
                item->active = entry.code == m_settings.chosenCode(page);
            }
        }
        break;
    }
}

void CLumoDialogKeyMapSettings::refreshScrollBar(CSkinScrollBar& bar, const CKeyMapSettings::ScrollRange& range,
                                                 std::int64_t selected)
{
    if (range.pageSize == 0) {
        bar.hide();
        return;
    }
    skin::ScrollInfo info;
    bar.getScrollInfo(info, skin::scrollmask::Pos);
    info.min = 0;
    info.max = range.maximum;
    info.page = range.pageSize;
    info.pos = skin::listScrollPosition(info.pos, range.maximum, range.pageSize, selected);
    bar.setScrollInfo(info, skin::scrollmask::Range | skin::scrollmask::Page | skin::scrollmask::Pos);
    bar.show();
}

void CLumoDialogKeyMapSettings::refreshControls()
{
    const int page = m_settings.page();
    const bool singlePage = page == CKeyMapSettings::SinglePage;
    const bool macroPage = page == CKeyMapSettings::MacroPage;
    const bool emulationPage = page == CKeyMapSettings::EmulationPage;

    m_comboKeysEdit->setVisible(singlePage);
    // Laying out the keys of a long combination takes milliseconds; only page 1 shows them.
    if (singlePage) {
        const QString comboText = toQString(m_settings.comboText());
        if (m_comboKeysEdit->toPlainText() != comboText) {
            m_comboKeysEdit->setPlainText(comboText);
        }
    }

    m_valueEdit->setVisible(macroPage || emulationPage);
    m_valueEdit->setEnabled(emulationPage || m_settings.cyclesEditable());
    // Cycles on the macro page, the interval on the emulation page; told to a screen reader only when it changes.
    if (const QString name = controlName(page, kValueEdit); name != m_valueEdit->accessibleName()) {
        m_valueEdit->setAccessibleName(name);
    }
    const QString value = toQString(m_settings.valueText());
    if (m_valueEdit->text() != value) {
        m_valueEdit->setText(value);
    }
    m_intervalEdit->setVisible(macroPage);
    m_intervalEdit->setEnabled(m_settings.macroContent().IsAutoInterval);
    const QString interval = QString::number(m_settings.macroContent().Delay);
    if (m_intervalEdit->text() != interval) {
        m_intervalEdit->setText(interval);
    }
    refreshDelayEditor();

    if (!m_settings.nameEditor()) {
        m_nameEdit->hide();
    } else if (m_nameEdit->isHidden()) {
        openNameEditor();
    }

    if (page > CKeyMapSettings::EmulationPage) {
        m_entryBar->hide();
        m_contentBar->hide();
        return;
    }
    const CItemList& entries = singlePage  ? m_settings.comboList()
                               : macroPage ? m_settings.macroList()
                                           : m_settings.emuList();
    const skin::SkinRect& entryRect = entryBarRectOf(page);
    // A skinned bar is as thick as its cells; without its skin it keeps the width of its place.
    auto place = [](CSkinScrollBar& bar, const skin::SkinRect& rect) {
        bar.setGeometry(rect.left, rect.top, bar.cellSize() > 0 ? bar.cellSize() : rect.width(), rect.height());
    };
    place(*m_entryBar, entryRect);
    refreshScrollBar(*m_entryBar, m_settings.entryScrollRange(), entries.selectedIndex());
    if (singlePage) {
        m_contentBar->hide();
        return;
    }
    const CItemList& content = macroPage ? m_settings.macroContent() : m_settings.emuContent();
    place(*m_contentBar, macroPage ? kStepScrollBar : kEmulationKeyScrollBar);
    refreshScrollBar(*m_contentBar, m_settings.contentScrollRange(), content.selectedIndex());
}

void CLumoDialogKeyMapSettings::openNameEditor()
{
    const CKeyMapSettings::NameEditor& editor = *m_settings.nameEditor();
    const CSkinItem* row = findItem(entryRowsOf(m_settings.page()).first + editor.row);
    if (row == nullptr) {
        return;
    }
    m_nameEdit->setGeometry(row->qrect());
    // A long name is shown cut; committed unchanged it keeps the whole name (commitNameEditor).
    m_nameEdit->setText(toQString(shownPart(editor.text)));
    m_nameEdit->show();
    rememberFocusBeforeEdit();
    m_nameEdit->setFocus();
    // The proposed name is there to be typed over.
    m_nameEdit->selectAll();
}

void CLumoDialogKeyMapSettings::commitNameEditor()
{
    if (!m_settings.nameEditor()) {
        return;
    }
    // A long name left as it was shown keeps its whole text.
    // (A copy: committing closes the editor that holds the name.)
    std::u16string name = m_settings.nameEditor()->text;
    std::u16string typed = m_nameEdit->text().toStdU16String();
    m_settings.commitName(typed == shownPart(name) ? std::move(name) : std::move(typed));
    refresh();
}

void CLumoDialogKeyMapSettings::onCommand(int id)
{
    if (!clickGoesOn(id == Confirm || id == Cancel)) {
        return;
    }
    // The first click after a rename ends it; only "Confirm" and "Cancel" go on.
    if (m_settings.nameEditor()) {
        commitNameEditor();
        if (id != Confirm && id != Cancel) {
            return;
        }
    }
    commitDelayEditor();
    switch (id) {
    case Confirm:
        if (m_settings.confirm()) {
            accept();
        } else {
            reject();
        }
        return;
    case Cancel:
    case Close:
        reject();
        return;
    case Empty:
        m_settings.empty();
        break;
    case Default:
        m_settings.restoreDefault();
        break;
    case SingleMode:
    case ComboMode:
        m_settings.toggleSingleMode();
        break;
    case NewCombo:
    case NewMacro:
    case NewEmulation:
        m_settings.newEntry();
        break;
    case DeleteCombo:
    case RemoveMacro:
    case RemoveEmulation:
        m_settings.removeEntry();
        break;
    case TimesPlay:
        m_settings.setPlayMode(0);
        refresh();
        m_valueEdit->setFocus();
        return;
    case PressPlay:
        m_settings.setPlayMode(1);
        break;
    case TogglePlay:
        m_settings.setPlayMode(2);
        break;
    case AutoDelay:
        if (m_recorder.autoDelay()) {
            refresh();
            m_intervalEdit->setFocus();
            return;
        }
        break;
    case RecordDelay:
        if (!m_recorder.recordDelay() && m_recorder.recordDelayTooLong()) {
            refresh();
            userPrompts().showMessage(this, text(CKeyRecorder::TooLongForDelaysText));
            return;
        }
        break;
    default:
        for (const RecordButton& record : kRecordButtons) {
            if (record.button == id) {
                startRecording(record.recording);
                return;
            }
        }
        for (const TabSpec& tab : kTabs) {
            if (tab.button == id) {
                m_settings.showPage(tab.page);
            }
        }
        for (const EntrySpec& entry : kEntries) {
            if (entry.id == id) {
                m_settings.chooseEntry(entry.code);
            }
        }
        if (const EntryRows rows = entryRowsOf(m_settings.page()); rowOf(id, rows.first, rows.rows) >= 0) {
            m_settings.clickEntryRow(rowOf(id, rows.first, rows.rows));
        } else if (const int keyRow = rowOf(id, FirstEmulationKeyRow, CKeyMapSettings::EmuRows); keyRow >= 0) {
            m_settings.clickContentRow(keyRow);
        } else if (const int stepRow = rowOf(id, FirstStepRow, CKeyMapSettings::MacroRows); stepRow >= 0) {
            m_recorder.clickStepRow(stepRow);
        }
        break;
    }
    refresh();
}

void CLumoDialogKeyMapSettings::scrolled(CSkinScrollBar& bar, int code, int trackPos, bool entries)
{
    // Moving the list ends a rename or a delay edit first, so that the edit never floats over another row.
    commitNameEditor();
    commitDelayEditor();
    skin::ScrollInfo info;
    bar.getScrollInfo(info, skin::scrollmask::Range | skin::scrollmask::Page | skin::scrollmask::Pos);
    const std::optional<int> pos = skin::scrolledPosition(info, code, trackPos);
    if (!pos)
        return;
    info.pos = *pos;
    bar.setScrollInfo(info, skin::scrollmask::Pos);
    if (entries) {
        m_settings.scrollEntries(info.pos);
    } else {
        m_settings.scrollContent(info.pos);
    }
    refresh();
}

void CLumoDialogKeyMapSettings::valueEdited(const QString& text)
{
    // Only what the user types: showing a value must not clamp it into the content.
    if (const std::optional<std::u16string> shown = m_settings.editValue(text.toStdU16String())) {
        m_valueEdit->setText(toQString(*shown));
    }
}

void CLumoDialogKeyMapSettings::mousePressEvent(QMouseEvent* event)
{
    // Off the items a press would start moving the window, and the release may never come back here: the press
    // is the click that stops a recording.
    if (m_recorder.recording() != CKeyRecorder::Recording::None && event->button() == Qt::LeftButton &&
        itemIndexAt(event->position().toPoint()) < 0) {
        clickGoesOn(false);
        return;
    }
    CSkinnedDialog::mousePressEvent(event);
}

void CLumoDialogKeyMapSettings::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        if (clickGoesOn(false)) {
            const int index = itemIndexAt(pos);
            const int row = index >= 0 ? rowOf(items()[static_cast<std::size_t>(index)].id, FirstStepRow,
                                               CKeyMapSettings::MacroRows)
                                       : -1;
            if (row >= 0 && m_recorder.stepMenuApplies(row)) {
                showStepMenu(row, event->globalPosition().toPoint());
            }
        }
        return;
    }
    // A click on no item ends a rename or a delay edit too.
    if (event->button() == Qt::LeftButton && itemIndexAt(pos) < 0) {
        commitNameEditor();
        commitDelayEditor();
    }
    CSkinnedDialog::mouseReleaseEvent(event);
}

void CLumoDialogKeyMapSettings::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    if (control && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        const bool back = event->key() == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier);
        turnPage(back ? -1 : 1);
        return;
    }
    const int focused = focusedItemIndex();
    const bool upOrDown = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    if (upOrDown && event->modifiers() == Qt::NoModifier && focused >= 0 &&
        focusGroup(items()[static_cast<std::size_t>(focused)]) == EntryRowGroup) {
        // The entry list's bar is its cursor: the arrows move the selection, and the focus stays on it.
        if (m_entryBar->isVisible()) {
            scrolled(*m_entryBar, event->key() == Qt::Key_Up ? skin::scroll::LineUp : skin::scroll::LineDown, 0, true);
        }
        if (const CSkinItem* row = findItem(selectedEntryRow())) {
            setFocusedItem(static_cast<int>(row - items().data()));
        }
        return;
    }
    // Enter on the dialog itself closes it like Esc, without writing anything: only "Confirm" assigns. On a
    // focused element it presses that element.
    if (isEnterKey(event) && focusedItemIndex() < 0) {
        reject();
        return;
    }
    CSkinnedDialog::keyPressEvent(event);
}

void CLumoDialogKeyMapSettings::turnPage(int step)
{
    constexpr int pages = CKeyMapSettings::LastPage - CKeyMapSettings::FirstPage + 1;
    const int page =
        (m_settings.page() - CKeyMapSettings::FirstPage + step + pages) % pages + CKeyMapSettings::FirstPage;
    for (const TabSpec& tab : kTabs) {
        if (tab.page == page) {
            onCommand(tab.button);
            const CSkinItem* shown = findItem(tab.button);
            if (shown != nullptr && m_settings.page() == page) {
                setFocusedItem(static_cast<int>(shown - items().data()));
            }
        }
    }
}

void CLumoDialogKeyMapSettings::rememberFocusBeforeEdit()
{
    const int index = focusedItemIndex();
    m_focusBeforeEdit = index >= 0 ? items()[static_cast<std::size_t>(index)].id : 0;
}

void CLumoDialogKeyMapSettings::refocusAfterEdit()
{
    const CSkinItem* item = m_focusBeforeEdit > 0 ? findItem(m_focusBeforeEdit) : nullptr;
    m_focusBeforeEdit = 0;
    if (item != nullptr && isFocusable(*item)) {
        setFocusedItem(static_cast<int>(item - items().data()));
    }
}

int CLumoDialogKeyMapSettings::selectedEntryRow() const
{
    const int page = m_settings.page();
    const EntryRows rows = entryRowsOf(page);
    const CItemList* list = page == CKeyMapSettings::SinglePage      ? &m_settings.comboList()
                            : page == CKeyMapSettings::MacroPage     ? &m_settings.macroList()
                            : page == CKeyMapSettings::EmulationPage ? &m_settings.emuList()
                                                                     : nullptr;
    if (list == nullptr || list->CursorPos < 0 || list->CursorPos >= rows.rows ||
        list->selectedIndex() >= static_cast<std::int64_t>(list->count())) {
        return 0;
    }
    return rows.first + list->CursorPos;
}

int CLumoDialogKeyMapSettings::groupEntry(int group) const
{
    if (group == EntryRowGroup) {
        return selectedEntryRow() > 0 ? selectedEntryRow() : -1;
    }
    if (group == ContentRowGroup) {
        return -1;
    }
    // The focus comes into the tabs at the page shown and into a row of choices at the one chosen.
    const int page = m_settings.page();
    for (const CSkinItem& item : items()) {
        const int itemPage = pageOf(item.id);
        if (item.active && (itemPage == 0 || itemPage == page) && focusGroup(item) == group && isFocusable(item)) {
            return item.id;
        }
    }
    return -1;
}

bool CLumoDialogKeyMapSettings::isFocusable(const CSkinItem& item) const
{
    if (!item.isClickable() || item.id == KeyHeading || item.id == EmulationDelay ||
        rowOf(item.id, FirstComboKeyRow, CKeyMapSettings::ComboRows) >= 0) {
        return false;
    }
    // A list's rows below its last item hold nothing to choose.
    return !item.isListRow || !text(item.caption).isEmpty();
}

int CLumoDialogKeyMapSettings::focusGroup(const CSkinItem& item) const
{
    const int id = item.id;
    if (isTab(id)) {
        return TabGroup;
    }
    if (isEntry(id)) {
        return EntryGroup;
    }
    if (const EntryRows rows = entryRowsOf(pageOf(id)); rowOf(id, rows.first, rows.rows) >= 0) {
        return EntryRowGroup;
    }
    if (item.isListRow) {
        return ContentRowGroup;
    }
    switch (id) {
    case SingleMode:
    case ComboMode:
        return ModeGroup;
    case TimesPlay:
    case PressPlay:
    case TogglePlay:
        return PlayModeGroup;
    case AutoDelay:
    case RecordDelay:
        return DelayGroup;
    default:
        return Alone;
    }
}

CSkinScrollBar* CLumoDialogKeyMapSettings::barOfRow(int id, bool& entries) const
{
    const int page = m_settings.page();
    if (pageOf(id) != page || page > CKeyMapSettings::EmulationPage) {
        return nullptr;
    }
    if (const EntryRows rows = entryRowsOf(page); rowOf(id, rows.first, rows.rows) >= 0) {
        entries = true;
        return m_entryBar;
    }
    if (rowOf(id, FirstStepRow, CKeyMapSettings::MacroRows) >= 0 ||
        rowOf(id, FirstEmulationKeyRow, CKeyMapSettings::EmuRows) >= 0) {
        entries = false;
        return m_contentBar;
    }
    return nullptr;
}

void CLumoDialogKeyMapSettings::focusAtEdge(skin::FocusDirection direction)
{
    // Past a list's first or last row the list scrolls, as its bar's arrow would scroll it.
    if (direction != skin::FocusDirection::Up && direction != skin::FocusDirection::Down) {
        return;
    }
    bool entries = false;
    CSkinScrollBar* bar =
        focusedItemIndex() >= 0 ? barOfRow(items()[static_cast<std::size_t>(focusedItemIndex())].id, entries) : nullptr;
    if (bar != nullptr && bar->isVisible()) {
        scrolled(*bar, direction == skin::FocusDirection::Up ? skin::scroll::LineUp : skin::scroll::LineDown, 0,
                 entries);
    }
}

void CLumoDialogKeyMapSettings::wheelEvent(QWheelEvent* event)
{
    const int index = itemIndexAt(event->position().toPoint());
    bool entries = false;
    CSkinScrollBar* bar = index >= 0 ? barOfRow(items()[static_cast<std::size_t>(index)].id, entries) : nullptr;
    // A recording keeps its list where it is.
    if (bar == nullptr || !bar->isVisible() || m_recorder.recording() != CKeyRecorder::Recording::None) {
        CSkinnedDialog::wheelEvent(event);
        return;
    }
    bar->turnWheel(event->angleDelta());
    event->accept();
}

bool CLumoDialogKeyMapSettings::eventFilter(QObject* watched, QEvent* event)
{
    if (m_recorder.recording() != CKeyRecorder::Recording::None && event->type() == QEvent::Wheel &&
        (watched == m_entryBar || watched == m_contentBar)) {
        return true;
    }
    if (m_recorder.recording() != CKeyRecorder::Recording::None && isMouseClick(event)) {
        if (event->type() == QEvent::MouseButtonRelease) {
            clickGoesOn(false);
        }
        return true;
    }
    if (watched == m_delayEdit) {
        if (isEnterKey(event) || event->type() == QEvent::FocusOut) {
            commitDelayEditor();
            if (isEnterKey(event)) {
                refocusAfterEdit();
            }
            return isEnterKey(event);
        }
    } else if (watched == m_nameEdit) {
        if (isEnterKey(event)) {
            commitNameEditor();
            refocusAfterEdit();
            return true;
        }
        if (event->type() == QEvent::FocusOut) {
            commitNameEditor();
        }
    } else if ((watched == m_valueEdit || watched == m_intervalEdit) && isEnterKey(event)) {
        return true;
    }
    return CSkinnedDialog::eventFilter(watched, event);
}

bool CLumoDialogKeyMapSettings::event(QEvent* event)
{
    // Recording in the window: every key is a key to record, none moves the focus, closes or triggers anything.
    if (m_windowKeys) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            recordWindowKey(*static_cast<QKeyEvent*>(event));
            return true;
        case QEvent::ShortcutOverride:
            event->accept();
            return true;
        default:
            break;
        }
    }
    if (event->type() != QEvent::ToolTip) {
        return CSkinnedDialog::event(event);
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    for (const EntrySpec& entry : kEntries) {
        const CSkinItem* item = findItem(entry.id);
        if (item == nullptr || !item->contains(help->pos())) {
            continue;
        }
        const QString tip = entry.tooltip.en.empty() ? cutCaptionOf(entry.id) : text(entry.tooltip);
        if (!tip.isEmpty()) {
            QToolTip::showText(help->globalPos(), tip, this, item->qrect());
            return true;
        }
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}

QString CLumoDialogKeyMapSettings::cutCaptionOf(int entryId) const
{
    for (const CSkinItem& item : items()) {
        if (item.isLabel && item.litBy == entryId) {
            const QString caption = text(item.caption);
            const QRect area = item.captionRect();
            return skin::fitCaption(resources(), caption, area.size(), item.fontIndex).text != caption ? caption
                                                                                                       : QString();
        }
    }
    return QString();
}

void CLumoDialogKeyMapSettings::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBackground(painter);
    for (const CSkinItem& item : items()) {
        paintItemImage(painter, item);
    }
    for (const CSkinItem& item : items()) {
        paintCaption(painter, item);
    }
    paintRecordingNote(painter);
    paintFocusRing(painter);
}

void CLumoDialogKeyMapSettings::paintCaption(QPainter& painter, const CSkinItem& item)
{
    if (item.id <= 0 || !(item.isLabel || item.isListRow) || !item.visible) {
        return;
    }
    const QString caption = text(item.caption);
    if (caption.isEmpty()) {
        return;
    }
    const QRect area = item.captionRect();
    // Nothing is drawn past its place: the system's captions first take a smaller font; the user's names in the
    // list rows keep theirs. Either is cut with an ellipsis where it still does not fit.
    const skin::FittedCaption shown =
        item.isListRow ? skin::FittedCaption{item.fontIndex, QFontMetrics(resources().font(item.fontIndex))
                                                                 .elidedText(caption, Qt::ElideRight, area.width())}
                       : skin::fitCaption(resources(), caption, area.size(), item.fontIndex);
    painter.setFont(resources().font(shown.fontIndex));
    painter.setPen(captionColour(item));
    painter.drawText(shown.placeIn(area), captionAlignment(item), shown.text);
}

QString CLumoDialogKeyMapSettings::recordingNote() const
{
    // A limit reached matters more than where the keys come from: further keys are being dropped.
    if (const skin::Text* limit = m_recorder.limitNote(m_settings.page())) {
        return text(*limit);
    }
    if (m_recorder.recording() != CKeyRecorder::Recording::None) {
        return m_windowKeys ? text(CKeyRecorder::WindowOnlyText) : QString();
    }
    return m_recorder.grabEndNote() != nullptr ? text(*m_recorder.grabEndNote()) : QString();
}

void CLumoDialogKeyMapSettings::paintRecordingNote(QPainter& painter)
{
    const QString note = recordingNote();
    if (note.isEmpty()) {
        return;
    }
    const bool recording = m_recorder.recording() != CKeyRecorder::Recording::None;
    painter.setFont(resources().font(kTextFont));
    painter.setPen(toQColor(recording ? kRecordingTextColour : skin::kDefaultTextColour));
    painter.drawText(qrectOf(kRecordingNote), Qt::AlignLeft | Qt::AlignVCenter, note);
}

void CLumoDialogKeyMapSettings::startRecording(CKeyRecorder::Recording what)
{
    if (m_recorder.start(what)) {
        InstallHook(m_windowId.id());
        if (!IsHookInstalled()) {
            // No keyboard to grab: take the keys that reach this window.
            m_windowKeys = true;
            m_windowKeyKinds = CKeyMessageKinds();
            activateWindow();
            setFocus();
            grabKeyboard();
        }
    }
    refresh();
}

bool CLumoDialogKeyMapSettings::clickGoesOn(bool confirmOrCancel)
{
    const CKeyRecorder::ClickOutcome outcome = m_recorder.click(confirmOrCancel);
    if (outcome.stopped) {
        releaseGrab();
        refresh();
    }
    return outcome.goesOn;
}

void CLumoDialogKeyMapSettings::stopRecording()
{
    if (m_recorder.stop()) {
        releaseGrab();
        refresh();
    }
}

void CLumoDialogKeyMapSettings::releaseGrab()
{
    UninstallHook();
    if (m_windowKeys) {
        m_windowKeys = false;
        releaseKeyboard();
    }
}

void CLumoDialogKeyMapSettings::hideEvent(QHideEvent* event)
{
    stopRecording();
    CSkinnedDialog::hideEvent(event);
}

void CLumoDialogKeyMapSettings::libraryMessage(unsigned message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_HOOK_KEY:
        hookKey(wParam, lParam);
        break;
    case WM_HOOK_TIMEOUT:
        // The grab ended by itself: a minute without a key, or no keyboard left to hold.
        if (m_recorder.stopOnTimeout(wParam == HOOK_ENDED_KEYBOARDS_GONE)) {
            releaseGrab();
            refresh();
        }
        break;
    default:
        break;
    }
}

void CLumoDialogKeyMapSettings::hookKey(WPARAM wParam, LPARAM lParam)
{
    const std::optional<std::u16string> message = m_recorder.hookKey(wParam, lParam);
    refresh();
    if (message) {
        userPrompts().showMessage(this, toQString(*message));
    }
}

void CLumoDialogKeyMapSettings::recordWindowKey(const QKeyEvent& event)
{
    // A held key comes as release and press pairs on some desktops; only its presses count, as repeats.
    if (event.type() == QEvent::KeyRelease && event.isAutoRepeat()) {
        return;
    }
    if (event.nativeScanCode() < kXkbKeyCodeOffset) {
        return; // a platform that gives no scan codes
    }
    // The library makes of them what its grab would have posted.
    const KeyEventRecord record{static_cast<unsigned short>(event.nativeScanCode() - kXkbKeyCodeOffset),
                                event.type() == QEvent::KeyPress ? 1 : 0};
    KeyBoardProc(0, m_windowKeyKinds.messageOf(record.linuxCode, record.value),
                 static_cast<long>(reinterpret_cast<std::intptr_t>(&record)));
}

void CLumoDialogKeyMapSettings::refreshDelayEditor()
{
    const std::optional<CKeyRecorder::DelayEditor>& editor = m_recorder.delayEditor();
    const CSkinItem* row =
        editor && m_settings.page() == CKeyMapSettings::MacroPage ? findItem(FirstStepRow + editor->row) : nullptr;
    if (row == nullptr) {
        m_delayEdit->hide();
        return;
    }
    if (!m_delayEdit->isHidden()) {
        return;
    }
    m_delayEdit->setGeometry(row->qrect());
    m_delayEdit->setText(toQString(shownPart(editor->text)));
    m_delayEdit->show();
    rememberFocusBeforeEdit();
    m_delayEdit->setFocus();
    m_delayEdit->selectAll();
}

void CLumoDialogKeyMapSettings::commitDelayEditor()
{
    if (!m_recorder.delayEditor()) {
        return;
    }
    m_recorder.commitDelay(m_delayEdit->text().toStdU16String());
    refresh();
}

void CLumoDialogKeyMapSettings::intervalEdited(const QString& text)
{
    if (const std::optional<std::u16string> shown = m_recorder.editInterval(text.toStdU16String())) {
        m_intervalEdit->setText(toQString(*shown));
    }
}

void CLumoDialogKeyMapSettings::showStepMenu(int row, const QPoint& globalPos)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("stepMenu"));
    useProgramLook(menu);
    std::optional<CKeyRecorder::StepCommand> chosen;
    auto addCommand = [this, &chosen](QMenu& into, const skin::Text& caption, CKeyRecorder::StepCommand command) {
        connect(into.addAction(text(caption)), &QAction::triggered, this, [&chosen, command] { chosen = command; });
    };
    for (const CKeyRecorder::StepMenuEntry& entry : CKeyRecorder::stepMenu()) {
        if (entry.submenu.empty()) {
            addCommand(menu, entry.text, entry.command);
            continue;
        }
        QMenu* submenu = menu.addMenu(text(entry.text));
        useProgramLook(*submenu); // a popup takes nothing from the menu it opens from
        for (const CKeyRecorder::StepMenuItem& item : entry.submenu) {
            addCommand(*submenu, item.text, item.command);
        }
    }
    menu.exec(globalPos);
    if (chosen) {
        m_recorder.applyStepCommand(*chosen, row);
        refresh();
    }
}

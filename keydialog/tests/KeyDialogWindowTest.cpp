// The key assignment dialog's window, driven by clicks at its items' rectangles and by keys, on the offscreen
// platform. What the window decides is the logic's (KeyMapSettingsTest); these check that clicks, edits and scroll
// bars reach it and that the window shows its state.

#include "LumoDialogKeyMapSettings.h"

#include <AppData.h>
#include <KeyCatalogue.h>
#include <KeyboardLayout.h>
#include <SkinResources.h>
#include <SkinScrollBar.h>
#include <WindowClicks.h>
#include <layout/KeyDialogLayout.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QStyle>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <initializer_list>
#include <memory>
#include <tuple>

using namespace skin::keydialog;

namespace {

constexpr int KeyQ = 30; // factory: Q on the first layer, nothing on the Fn layer

// A catalogue whose entries hold the given steps.
CItemList catalogue(std::initializer_list<std::pair<const char16_t*, std::initializer_list<const char16_t*>>> entries)
{
    CItemList list(7);
    for (const auto& [name, steps] : entries) {
        list.append(name);
        CItemList content(7);
        for (const char16_t* step : steps) {
            content.append(step);
        }
        list.setChild(list.CursorPos, content);
    }
    list.selectIndex(0);
    return list;
}

} // namespace

class KeyDialogWindowTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CSkinResources> resources;
    std::unique_ptr<CLumoDialogKeyMapSettings> dialog;

    CLumoDialogKeyMapSettings& open(CKeyMapSettings::FactoryCodeSource factoryCode = factoryHWCode)
    {
        dialog = std::make_unique<CLumoDialogKeyMapSettings>(*resources, theAppData, nullptr, factoryCode);
        dialog->show();
        return *dialog;
    }

    void setKey(int mode, int hwCode, int layer = 0)
    {
        theAppData.Mode[keySlot(KeyQ, layer)] = mode;
        theAppData.HWCode[keySlot(KeyQ, layer)] = hwCode;
    }

    void click(int id) { QVERIFY2(clickItem(*dialog, id), QByteArray::number(id)); }

    QString caption(int id)
    {
        const CSkinItem* item = dialog->findItem(id);
        return item != nullptr ? dialog->text(item->caption) : QStringLiteral("<no item %1>").arg(id);
    }

    bool active(int id)
    {
        const CSkinItem* item = dialog->findItem(id);
        return item != nullptr && item->active;
    }

    template <typename Child>
    Child* child(const char* name)
    {
        auto* found = dialog->findChild<Child*>(QString::fromLatin1(name));
        if (found == nullptr) {
            qFatal("the dialog has no %s", name);
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        resources = std::make_unique<CSkinResources>();
        // The scroll bars need their skin: without it they have no arrows to click.
        QVERIFY(resources->loadResourceFileBesideProgram());
        QVERIFY(resources->loadBitmaps() > 0);
        buildKeyCatalogue(theAppData);
    }

    void init()
    {
        resetToDefaults(theAppData);
        theAppData.language = LANGUAGE_ENGLISH;
        theAppData.currentKey = KeyQ;
        theAppData.currentLayer = 0;
        theAppData.PredefinedCombo = CItemList(5);
        theAppData.PredefinedMacro = CItemList(7);
        theAppData.PredefinedEmu = CItemList(7);
    }

    void cleanup() { dialog.reset(); }

    void powerKeyOpensPageSevenWithItsEntry()
    {
        setKey(KeyMode::Power, 76);
        open();
        QCOMPARE(dialog->settings().page(), 7);
        QVERIFY(active(702));
        QVERIFY(!active(701) && !active(703));
        QVERIFY(active(PowerTab));
        // Its tab brings the page back with the choice kept.
        click(MouseTab);
        QCOMPARE(dialog->settings().page(), 5);
        click(PowerTab);
        QCOMPARE(dialog->settings().page(), 7);
        QVERIFY(active(702));
    }

    void emptyThenConfirmClearsTheKeyAndKeepsItsCode()
    {
        setKey(KeyMode::Single, 29);
        open();
        QCOMPARE(caption(KeyBox), QStringLiteral("Q"));
        click(Empty);
        QCOMPARE(caption(KeyBox), QStringLiteral("-- --"));
        click(Confirm);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(!dialog->isVisible());
        QCOMPARE(theAppData.Mode[keySlot(KeyQ, 0)], int(KeyMode::NotSet));
        QCOMPARE(theAppData.HWCode[keySlot(KeyQ, 0)], 29);
    }

    void fnKeyConfirmedOnTheFirstLayerSetsBothLayers()
    {
        open();
        click(FunctionTab);
        click(607); // "Fn Key"
        QVERIFY(active(607));
        click(Confirm);
        for (int layer = 0; layer < 2; ++layer) {
            QCOMPARE(theAppData.Mode[keySlot(KeyQ, layer)], int(KeyMode::Function));
            QCOMPARE(theAppData.HWCode[keySlot(KeyQ, layer)], 156);
        }
    }

    void defaultOfTheExtraKeyShowsItOnPageOne()
    {
        setKey(KeyMode::Multimedia, 111);
        open([](int, int) { return 160; });
        QCOMPARE(dialog->settings().page(), 4);
        click(Default);
        QCOMPARE(dialog->settings().page(), 1);
        QCOMPARE(caption(KeyBox), QStringLiteral("<>|"));
        QVERIFY(active(SingleMode));
        QVERIFY(active(SingleModeLabel));
        // Default only prepares the page.
        QCOMPARE(theAppData.Mode[keySlot(KeyQ, 0)], int(KeyMode::Multimedia));
    }

    void newMacroProposesANameAndRenamesInPlace()
    {
        open();
        click(MacroTab);
        click(NewMacro);
        auto* editor = child<QLineEdit>("nameEdit");
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("New Macro 1"));
        QCOMPARE(editor->geometry(), dialog->findItem(FirstMacroRow)->qrect());
        // Typed over the proposal; Enter commits the name and leaves the dialog open.
        QTest::keyClicks(editor, QStringLiteral("Hello"));
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QVERIFY(!editor->isVisible());
        QCOMPARE(dialog->settings().macroList().itemAt(0), std::u16string(u"Hello"));
        QCOMPARE(caption(FirstMacroRow), QStringLiteral("Hello"));
        QVERIFY(active(FirstMacroRow));

        // A click on the selected row opens the editor on it; the next click anywhere commits and does nothing
        // else, not even leaving the page.
        click(FirstMacroRow);
        QVERIFY(editor->isVisible());
        editor->setText(QStringLiteral("Greeting"));
        click(MouseTab);
        QCOMPARE(dialog->settings().page(), 2);
        QCOMPARE(caption(FirstMacroRow), QStringLiteral("Greeting"));
    }

    void scrollingTheMacroListShowsTheNewMacrosSteps()
    {
        theAppData.PredefinedMacro = catalogue({{u"One", {u"A"}}, {u"Two", {u"B", u"C"}}, {u"Three", {u"D"}}});
        open();
        click(MacroTab);
        QCOMPARE(caption(FirstStepRow), QStringLiteral("A"));
        auto* bar = child<CSkinScrollBar>("entryScrollBar");
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->geometry(), QRect(183, 152, 15, 101));
        const QPoint downArrow(bar->width() / 2, bar->height() - 3);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, downArrow);
        QCOMPARE(bar->scrollInfo().pos, 1);
        QVERIFY(active(FirstMacroRow + 1));
        QCOMPARE(caption(FirstStepRow), QStringLiteral("B"));
        QCOMPARE(caption(FirstStepRow + 1), QStringLiteral("C"));
        QCOMPARE(child<CSkinScrollBar>("contentScrollBar")->scrollInfo().max, 8); // two steps, page of 7
        // Past the last macro the bar stops and the last stays selected.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, downArrow);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, downArrow);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, downArrow);
        QCOMPARE(caption(FirstStepRow), QStringLiteral("D"));
        QCOMPARE(bar->scrollInfo().pos, 3);
    }

    // The wheel over a list or its bar, by whole notches or by a high-resolution wheel's quarters, ends where as
    // many clicks on the bar's arrows end.
    void wheelDoesWhatTheArrowsDo_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("entries");    // the entry list and its bar, else the content list and its bar
        QTest::addColumn<bool>("overList");   // over the list's first row, else over the bar
        QTest::addColumn<int>("partsANotch"); // 1: whole notches; 4: quarters
        for (const auto& [tab, entries, name] :
             {std::tuple{SingleTab, true, "combinations"}, std::tuple{MacroTab, true, "macros"},
              std::tuple{MacroTab, false, "steps"}, std::tuple{EmulationTab, true, "emulations"},
              std::tuple{EmulationTab, false, "emulation keys"}}) {
            QTest::addRow("%s, over the bar", name) << tab << entries << false << 1;
            QTest::addRow("%s, over the list", name) << tab << entries << true << 1;
            QTest::addRow("%s, over the list, high resolution", name) << tab << entries << true << 4;
        }
    }

    void wheelDoesWhatTheArrowsDo()
    {
        QFETCH(int, tab);
        QFETCH(bool, entries);
        QFETCH(bool, overList);
        QFETCH(int, partsANotch);
        // Lists longer than their rows, and a selected entry whose content is longer too.
        auto longList = [](int count, const char16_t* name) {
            CItemList list(7);
            for (int i = 0; i < count; ++i) {
                list.append(std::u16string(name) + char16_t(u'A' + i));
                CItemList content(7);
                for (int step = 0; step < 12; ++step) {
                    content.append(std::u16string(1, char16_t(u'A' + step)));
                }
                list.setChild(list.CursorPos, content);
            }
            list.selectIndex(0);
            return list;
        };
        // The dialog's state after the moves: both lists' views and selections, and the bars.
        auto outcome = [this] {
            const CKeyMapSettings& settings = dialog->settings();
            QStringList state;
            for (const CItemList* list : {&settings.comboList(), &settings.macroList(), &settings.macroContent(),
                                          &settings.emuList(), &settings.emuContent()}) {
                state << QStringLiteral("%1/%2").arg(list->ViewStartAt).arg(list->CursorPos);
            }
            for (const char* name : {"entryScrollBar", "contentScrollBar"}) {
                const auto* bar = child<CSkinScrollBar>(name);
                state << (bar->isVisible() ? QString::number(bar->scrollInfo().pos) : QStringLiteral("-"));
            }
            return state.join(QLatin1Char(' '));
        };
        // Notches or clicks down, then up: an entry list starts at its first entry, a content list at its end.
        const std::vector<int> moves = entries ? std::vector<int>{3, -1} : std::vector<int>{-3, 1};
        QStringList results;
        for (const bool byWheel : {false, true}) {
            theAppData.PredefinedCombo = longList(9, u"Combo ");
            theAppData.PredefinedCombo.SizeOfView = 5;
            theAppData.PredefinedMacro = longList(10, u"Macro ");
            theAppData.PredefinedEmu = longList(11, u"Emulation ");
            open();
            click(tab);
            auto* bar = child<CSkinScrollBar>(entries ? "entryScrollBar" : "contentScrollBar");
            QVERIFY(bar->isVisible());
            for (int move : moves) {
                for (int step = 0; step < std::abs(move); ++step) {
                    if (!byWheel) {
                        const QPoint arrow(bar->width() / 2, move > 0 ? bar->height() - 3 : 3);
                        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, arrow);
                        continue;
                    }
                    // Away from the user is up.
                    const QPoint delta(0, (move > 0 ? -120 : 120) / partsANotch);
                    for (int part = 0; part < partsANotch; ++part) {
                        QWidget* under = bar;
                        QPoint at(bar->width() / 2, bar->height() / 2);
                        if (overList) {
                            under = dialog.get();
                            const int page = dialog->settings().page();
                            const int firstRow =
                                entries ? (page == CKeyMapSettings::SinglePage  ? FirstComboRow
                                           : page == CKeyMapSettings::MacroPage ? FirstMacroRow
                                                                                : FirstEmulationRow)
                                        : (page == CKeyMapSettings::MacroPage ? FirstStepRow : FirstEmulationKeyRow);
                            at = centreOf(dialog->findItem(firstRow)->rect);
                        }
                        QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                                          Qt::NoScrollPhase, false);
                        QApplication::sendEvent(under, &wheel);
                    }
                }
            }
            results << outcome();
            dialog.reset();
        }
        QCOMPARE(results[1], results[0]);
        // The moves did move something.
        dialog.reset();
        open();
        click(tab);
        QVERIFY2(outcome() != results[0], qPrintable(results[0]));
    }

    void keysTurnPagesAndWalkTheEntryList()
    {
        CItemList macros(7);
        for (int i = 0; i < 10; ++i) {
            macros.append(u"Macro " + std::u16string(1, char16_t(u'0' + i)));
        }
        macros.selectIndex(0);
        theAppData.PredefinedMacro = macros;
        open();
        auto press = [this](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QWidget* focused = dialog->focusWidget();
            QTest::keyClick(focused != nullptr ? focused : dialog.get(), Qt::Key(key), modifiers);
        };
        auto focusedId = [this] {
            const int index = dialog->focusedItemIndex();
            return index >= 0 ? dialog->items()[static_cast<std::size_t>(index)].id : 0;
        };
        QCOMPARE(dialog->settings().page(), int(CKeyMapSettings::SinglePage));
        // Back from the first page is the last.
        press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(dialog->settings().page(), int(CKeyMapSettings::LastPage));
        QCOMPARE(focusedId(), PowerTab);
        press(Qt::Key_Tab, Qt::ControlModifier);
        press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(dialog->settings().page(), int(CKeyMapSettings::MacroPage));
        QCOMPARE(focusedId(), MacroTab);

        // Tab reaches the list at its selected entry.
        for (int stop = 0; stop < 20 && focusedId() != FirstMacroRow; ++stop) {
            press(Qt::Key_Tab);
        }
        QCOMPARE(focusedId(), FirstMacroRow);
        // The arrows move the selection like the bar's arrows, past the last row too; the focus stays on it.
        for (int i = 0; i < 8; ++i) {
            press(Qt::Key_Down);
        }
        press(Qt::Key_Up);
        QCOMPARE(dialog->settings().macroList().selectedIndex(), 7);
        QCOMPARE(child<CSkinScrollBar>("entryScrollBar")->scrollInfo().pos, 7);
        QCOMPARE(focusedId(), FirstMacroRow + dialog->settings().macroList().CursorPos);
        QCOMPARE(caption(focusedId()), QStringLiteral("Macro 7"));

        // Enter on the focused row presses it: the selected entry opens for renaming; the dialog stays.
        press(Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QVERIFY(child<QLineEdit>("nameEdit")->isVisible());
        press(Qt::Key_Return);
        QVERIFY(!child<QLineEdit>("nameEdit")->isVisible());
        QCOMPARE(focusedId(), FirstMacroRow + dialog->settings().macroList().CursorPos);

        // Tab comes into the tabs at the page shown and into each row of choices at the one chosen.
        QVERIFY(!dialog->findItem(PressPlay)->active);
        click(PressPlay);
        QSet<int> reached;
        for (int stop = 0; stop < 20; ++stop) {
            press(Qt::Key_Tab);
            reached << focusedId();
        }
        QVERIFY(reached.contains(MacroTab) && reached.contains(PressPlay));
        for (int other : {SingleTab, EmulationTab, PowerTab, TimesPlay, TogglePlay}) {
            QVERIFY2(!reached.contains(other), qPrintable(QString::number(other)));
        }
        press(Qt::Key_Escape);
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(!dialog->isVisible());
    }

    void enterClosesOnlyOutsideTheNumberEdits()
    {
        CItemList macros = catalogue({{u"Zero cycles", {u"A"}}});
        macros.setChild(0, [] {
            CItemList content(7);
            content.append(u"A");
            content.Cycles = 0; // only a profile can hold it
            return content;
        }());
        theAppData.PredefinedMacro = macros;
        open();
        click(MacroTab);
        auto* value = child<QLineEdit>("valueEdit");
        // Shown as it is: only what the user types is clamped.
        QCOMPARE(value->text(), QStringLiteral("0"));
        QCOMPARE(dialog->settings().macroContent().Cycles, 0);
        value->setFocus();
        QTest::keyClick(value, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        value->selectAll();
        QTest::keyClick(value, Qt::Key_Backspace);
        QCOMPARE(value->text(), QStringLiteral("1"));
        QTest::keyClicks(value, QStringLiteral("000"));
        QCOMPARE(value->text(), QStringLiteral("255"));
        QCOMPARE(dialog->settings().macroContent().Cycles, 255);

        // Enter on the dialog itself closes it like Cancel.
        dialog->setFocus();
        QTest::keyClick(dialog.get(), Qt::Key_Return);
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(!dialog->isVisible());
        QCOMPARE(theAppData.Mode[keySlot(KeyQ, 0)], int(KeyMode::Single));
    }

    void currentTabKeepsItsLightCaptionUnderThePointer()
    {
        open();
        click(MacroTab); // the pointer stays on the tab
        const QImage image = dialog->grab().toImage();
        const QRect label = dialog->findItem(MacroTabLabel)->qrect();
        int light = 0;
        for (int y = label.top(); y <= label.bottom(); ++y) {
            for (int x = label.left(); x <= label.right(); ++x) {
                const QColor colour = image.pixelColor(x, y);
                light += colour.red() > 150 && colour.green() > 150 && colour.blue() > 150;
            }
        }
        QVERIFY2(light > 10, QByteArray::number(light));
    }

    void captionsStayInsideTheirItems_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("language");
        QTest::newRow("other, English") << int(FunctionTab) << QString::fromLatin1(LANGUAGE_ENGLISH);
        QTest::newRow("other, Chinese") << int(FunctionTab) << QString::fromLatin1(LANGUAGE_CHINESE);
        QTest::newRow("tabs and macro names") << int(MacroTab) << QString::fromLatin1(LANGUAGE_ENGLISH);
    }

    void captionsStayInsideTheirItems()
    {
        QFETCH(int, tab);
        QFETCH(QString, language);
        theAppData.language = language.toStdString();
        theAppData.PredefinedMacro = catalogue({{u"A macro whose name is far longer than its row", {u"A"}}});
        open();
        click(tab);
        dialog->move(0, 0);
        QTest::mouseMove(dialog.get(), QPoint(1, 1)); // nothing lit
        const QImage all = dialog->grab().toImage();
        int checked = 0;
        for (CSkinItem& item : dialog->items()) {
            if (!(item.isLabel || item.isListRow) || dialog->text(item.caption).isEmpty() || !item.visible) {
                continue;
            }
            item.visible = false;
            const QImage without = dialog->grab().toImage();
            item.visible = true;
            // A glyph's side bearing may reach a pixel past the item's edge.
            const QRect inside = item.qrect().adjusted(-1, 0, 1, 0);
            for (int y = 0; y < all.height(); ++y) {
                for (int x = 0; x < all.width(); ++x) {
                    if (!inside.contains(x, y) && all.pixel(x, y) != without.pixel(x, y)) {
                        QFAIL(qPrintable(QStringLiteral("%1 draws at %2, %3").arg(item.id).arg(x).arg(y)));
                    }
                }
            }
            ++checked;
        }
        QVERIFY(checked > 10);
    }

    // The painted title and the desktop's window title name the key and the layer.
    void titleSaysWhichKeyAndLayer_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("layer");
        QTest::addColumn<QString>("title");
        QTest::newRow("English") << QString::fromLatin1(LANGUAGE_ENGLISH) << 2 << 0
                                 << QStringLiteral("KeySet Dialog — F1 (First Layer)");
        QTest::newRow("Chinese") << QString::fromLatin1(LANGUAGE_CHINESE) << 2 << 0
                                 << QStringLiteral("按键设置窗口 — F1（首层）");
        QTest::newRow("Fn layer") << QString::fromLatin1(LANGUAGE_ENGLISH) << KeyQ << 1
                                  << QStringLiteral("KeySet Dialog — Q (Fn Layer)");
        QTest::newRow("Chinese Fn layer")
            << QString::fromLatin1(LANGUAGE_CHINESE) << 27 << 1 << QStringLiteral("按键设置窗口 — BackSpace（Fn层）");
    }

    void titleSaysWhichKeyAndLayer()
    {
        QFETCH(QString, language);
        QFETCH(int, key);
        QFETCH(int, layer);
        QFETCH(QString, title);
        theAppData.language = language.toStdString();
        theAppData.currentKey = key;
        theAppData.currentLayer = layer;
        open();
        QCOMPARE(dialog->windowTitle(), title);
        QCOMPARE(caption(TitleLabel), title);
        click(MouseTab); // every page
        QCOMPARE(caption(TitleLabel), title);
    }

    void tooltipsComeAfterOneTenthOfASecond()
    {
        open();
        QCOMPARE(dialog->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, dialog.get()), 100);
    }

    // Names of a million characters: the rows, the keys box and the name editor lay out their start only, while
    // the catalogue keeps them whole, also through a rename left unchanged.
    void longNamesAreShownByTheirStart()
    {
        const std::u16string longName(1000000, u'W');
        CItemList keys(5);
        keys.append(longName);
        keys.append(u"A");
        theAppData.PredefinedCombo.append(longName);
        theAppData.PredefinedCombo.setChild(0, keys);
        theAppData.PredefinedCombo.selectIndex(0);
        setKey(KeyMode::Combo, 0);
        theAppData.ComboKey[keySlot(KeyQ, 0)] = keys;
        open();
        QVERIFY(!dialog->grab().isNull());
        const qsizetype bound = 300;
        QVERIFY(caption(FirstComboRow).size() < bound);
        QVERIFY(caption(FirstComboRow).startsWith(QStringLiteral("WWW")));
        const QString shownKeys = child<QPlainTextEdit>("comboKeysEdit")->toPlainText();
        QVERIFY(shownKeys.size() < 2 * bound);
        QVERIFY(shownKeys.endsWith(QStringLiteral(" + A")));
        click(FirstComboRow); // the selected row: rename in place
        auto* nameEdit = child<QLineEdit>("nameEdit");
        QVERIFY(nameEdit->isVisible());
        QVERIFY(nameEdit->text().size() < bound);
        QTest::keyClick(nameEdit, Qt::Key_Return);
        QCOMPARE(dialog->settings().comboList().itemAt(0).size(), longName.size());
        click(Confirm);
        QCOMPARE(theAppData.PredefinedCombo.itemAt(0), longName);
        QCOMPARE(theAppData.ComboKey[keySlot(KeyQ, 0)].itemAt(0), longName);
    }

    // An entry whose name its place shows cut offers the whole name as its tooltip; one shown whole needs none.
    void cutEntryNamesShowWholeInTheirTooltips_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("cut") << QString::fromLatin1(LANGUAGE_ENGLISH) << 631
                             << QStringLiteral("Round of shower Color Exchange");
        QTest::newRow("whole in Chinese") << QString::fromLatin1(LANGUAGE_CHINESE) << 631 << QString();
        QTest::newRow("whole") << QString::fromLatin1(LANGUAGE_ENGLISH) << 601 << QString();
    }

    void cutEntryNamesShowWholeInTheirTooltips()
    {
        QFETCH(QString, language);
        QFETCH(int, entry);
        QFETCH(QString, tooltip);
        theAppData.language = language.toStdString();
        open();
        click(FunctionTab);
        QToolTip::hideText();
        const QPoint at = centreOf(dialog->findItem(entry)->rect);
        QHelpEvent help(QEvent::ToolTip, at, dialog->mapToGlobal(at));
        QApplication::sendEvent(dialog.get(), &help);
        QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), tooltip);
        QCOMPARE(QToolTip::palette().color(QPalette::ToolTipText), QColor(0, 0, 255));
        QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), QColor(255, 255, 0));
    }
};

QTEST_MAIN(KeyDialogWindowTest)
#include "KeyDialogWindowTest.moc"

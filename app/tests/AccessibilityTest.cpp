// The windows as Qt's accessibility reports them to a screen reader, on the offscreen platform: the key names with
// their meaning, the press action, the lists with their selection, the scroll bars' and fields' values. The
// offscreen platform has no accessibility bus to announce changes on: app/tests/accessibility hears them through the
// desktop's.

#include "DeviceWorker.h"
#include "LumoDialogBkLightSettings.h"
#include "LumoDialogKeyMapSettings.h"
#include "LumoDlg.h"

#include <AppData.h>
#include <KeyCatalogue.h>
#include <SkinResources.h>
#include <SkinScrollBar.h>
#include <layout/BacklightLayout.h>
#include <layout/KeyDialogLayout.h>
#include <layout/MainLayout.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <initializer_list>
#include <memory>

using namespace skin::keydialog;

namespace {

// The first descendant with the role and name; an empty name takes any.
QAccessibleInterface* find(QAccessibleInterface* node, QAccessible::Role role, const QString& name = {})
{
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        if (child == nullptr) {
            continue;
        }
        if (child->role() == role && (name.isEmpty() || child->text(QAccessible::Name) == name)) {
            return child;
        }
        if (QAccessibleInterface* found = find(child, role, name)) {
            return found;
        }
    }
    return nullptr;
}

QStringList childNames(QAccessibleInterface* node, QAccessible::Role role)
{
    QStringList names;
    for (int i = 0; i < node->childCount(); ++i) {
        if (node->child(i)->role() == role) {
            names << node->child(i)->text(QAccessible::Name);
        }
    }
    return names;
}

CItemList catalogue(std::initializer_list<const char16_t*> names)
{
    CItemList list(7);
    for (const char16_t* name : names) {
        list.append(name);
        CItemList content(7);
        content.append(u"A");
        list.setChild(list.CursorPos, content);
    }
    list.selectIndex(0);
    return list;
}

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<CSkinResources> resources;

    // Presses through the action interface, as a screen reader does, and lets the window run the command.
    static void press(QAccessibleInterface* element)
    {
        QVERIFY(element != nullptr);
        QVERIFY(element->actionInterface() != nullptr);
        element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        resources = std::make_unique<CSkinResources>();
        QVERIFY(resources->loadResourceFileBesideProgram());
        QVERIFY(resources->loadBitmaps() > 0);
        buildKeyCatalogue(theAppData);
    }

    void init() { resetToDefaults(theAppData); }

    // A key reads as its legend and its meaning on the layer shown, in the window's language.
    void keysReadAsTheirMeaningOnTheLayerShown()
    {
        theAppData.language = LANGUAGE_ENGLISH;
        theAppData.currentLayer = 0;
        theAppData.Mode[keySlot(2, 0)] = KeyMode::Multimedia;
        theAppData.HWCode[keySlot(2, 0)] = 111;
        CLumoDlg window(*resources, theAppData, deviceWorker());
        window.show();
        window.grab();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&window);
        QVERIFY(find(accessible, QAccessible::Button, QStringLiteral("F1: Play/Pause")) != nullptr);
        QVERIFY(find(accessible, QAccessible::Button, QStringLiteral("ESC: ESC")) != nullptr);

        theAppData.currentLayer = 1;
        window.grab();
        QVERIFY(find(accessible, QAccessible::Button, QStringLiteral("ESC: 100% all bright")) != nullptr);

        theAppData.language = LANGUAGE_CHINESE;
        QVERIFY(find(accessible, QAccessible::Button, QStringLiteral("F1：未设置")) != nullptr);
        theAppData.currentLayer = 0;
        window.grab();
        QVERIFY(find(accessible, QAccessible::Button, QStringLiteral("F1：播放/暂停")) != nullptr);
        QVERIFY(find(accessible, QAccessible::Button, QStringLiteral("更新键盘")) != nullptr);
    }

    // The main window is the application's frame: it and the label of the layer shown say which layer that is. (What
    // is announced as it changes is heard on the desktop's bus, app/tests/accessibility.)
    void mainWindowSaysWhichLayerItShows()
    {
        theAppData.language = LANGUAGE_ENGLISH;
        theAppData.currentLayer = 0;
        CLumoDlg window(*resources, theAppData, deviceWorker());
        window.show();
        window.grab();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&window);
        QCOMPARE(accessible->role(), QAccessible::Window);
        QCOMPARE(accessible->text(QAccessible::Description), QStringLiteral("Layer shown: First Layer"));
        QAccessibleInterface* firstLabel = find(accessible, QAccessible::StaticText, QStringLiteral("FirstLayer"));
        QAccessibleInterface* fnLabel = find(accessible, QAccessible::StaticText, QStringLiteral("FnLayer"));
        QVERIFY(firstLabel->state().selectable && firstLabel->state().selected);
        QVERIFY(fnLabel->state().selectable && !fnLabel->state().selected);

        window.runCommand(skin::mainwindow::LayerSwitch);
        theAppData.language = LANGUAGE_CHINESE;
        QVERIFY(fnLabel->state().selected && !firstLabel->state().selected);
        QCOMPARE(accessible->text(QAccessible::Description), QStringLiteral("当前层：Fn层"));
        // The software version names nothing shown.
        QVERIFY(!find(accessible, QAccessible::StaticText, QStringLiteral("软件版本：1.1"))->state().selectable);
        theAppData.currentLayer = 0;
    }

    // The backlight's areas are the rows of one list, any number selected, each described with its colour; the key
    // dialog's key box is a field named by its heading, the key as its value.
    void areasAndFieldsAsAScreenReaderReadsThem()
    {
        theAppData.language = LANGUAGE_ENGLISH;
        theAppData.lightValues[2][0] = 255;
        CLumoDialogBkLightSettings backlight(
            *resources, theAppData, [](auto, QWidget*) {
                return CLumoDialogBkLightSettings::ExchangeResult{CLumoDialogBkLightSettings::ExchangeEnd::Cancelled};
            });
        backlight.show();
        backlight.grab();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&backlight);
        QCOMPARE(accessible->role(), QAccessible::Dialog);
        QAccessibleInterface* areas = find(accessible, QAccessible::List, QStringLiteral("Light areas"));
        QVERIFY(areas != nullptr && areas->state().multiSelectable);
        QAccessibleInterface* f1 = find(areas, QAccessible::ListItem, QStringLiteral("F1"));
        QCOMPARE(f1->text(QAccessible::Description), QStringLiteral("F1: red 255, green 0, blue 0"));
        QVERIFY(f1->state().selectable && !f1->state().selected && !f1->state().checkable);
        press(f1);
        press(find(areas, QAccessible::ListItem, QStringLiteral("Shift (left)")));
        backlight.grab();
        QVERIFY(f1->state().selected);
        QVERIFY(find(areas, QAccessible::ListItem, QStringLiteral("Shift (left)"))->state().selected);
        QVERIFY(find(accessible, QAccessible::Button, QStringLiteral("ColorSet")) != nullptr);
        theAppData.lightValues[2][0] = 0;

        theAppData.currentKey = 30;
        theAppData.currentLayer = 0;
        CLumoDialogKeyMapSettings dialog(*resources, theAppData);
        dialog.show();
        dialog.grab();
        QAccessibleInterface* field = find(QAccessible::queryAccessibleInterface(&dialog), QAccessible::EditableText,
                                           QStringLiteral("Press a key:"));
        QVERIFY(field != nullptr && field->textInterface() != nullptr && field->state().readOnly);
        QCOMPARE(field->textInterface()->text(0, field->textInterface()->characterCount()), QStringLiteral("Q"));
        QVERIFY(field->actionInterface() == nullptr);
    }

    // The key dialog's pages, lists and scroll bars as a screen reader uses them: tabs pressed by their action,
    // a list's row selected by its action, a list's position set through its scroll bar's value.
    void keyDialogPagesListsAndScrollBars()
    {
        theAppData.language = LANGUAGE_ENGLISH;
        theAppData.currentKey = 30;
        theAppData.currentLayer = 0;
        theAppData.PredefinedMacro = catalogue({u"One", u"Two", u"Three"});
        CLumoDialogKeyMapSettings dialog(*resources, theAppData);
        dialog.show();
        dialog.grab();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&dialog);
        QCOMPARE(childNames(accessible, QAccessible::PageTab),
                 QStringList({"Single/Comb", "Macro", "Emulation", "MultiMedia", "Mouse", "Other", "Power"}));
        QAccessibleInterface* singleTab = find(accessible, QAccessible::PageTab, QStringLiteral("Single/Comb"));
        QVERIFY(singleTab->state().selected);
        QVERIFY(find(accessible, QAccessible::RadioButton, QStringLiteral("Single"))->state().checked);

        press(find(accessible, QAccessible::PageTab, QStringLiteral("Macro")));
        QCOMPARE(dialog.settings().page(), 2);
        QVERIFY(!singleTab->state().selected);
        QVERIFY(find(accessible, QAccessible::PageTab, QStringLiteral("Macro"))->state().selected);
        // The first page's elements are gone with it.
        QVERIFY(find(accessible, QAccessible::RadioButton, QStringLiteral("Single")) == nullptr);

        QAccessibleInterface* macros = find(accessible, QAccessible::List, QStringLiteral("Macro List"));
        QVERIFY(macros != nullptr);
        QCOMPARE(childNames(macros, QAccessible::ListItem), QStringList({"One", "Two", "Three"}));
        QVERIFY(macros->child(0)->state().selected);
        press(macros->child(1));
        QVERIFY(macros->child(1)->state().selected);
        QVERIFY(!macros->child(0)->state().selected);

        // The entry list's bar is its cursor: its value is the selected macro.
        QAccessibleInterface* bar =
            QAccessible::queryAccessibleInterface(dialog.findChild<CSkinScrollBar*>(QStringLiteral("entryScrollBar")));
        QVERIFY(bar != nullptr && bar->valueInterface() != nullptr);
        QCOMPARE(bar->role(), QAccessible::ScrollBar);
        QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Macro List position"));
        QCOMPARE(accessible->indexOfChild(bar) >= 0, true);
        QCOMPARE(bar->valueInterface()->currentValue().toInt(), 1);
        bar->valueInterface()->setCurrentValue(2);
        QVERIFY(macros->child(2)->state().selected);
        QCOMPARE(bar->valueInterface()->currentValue().toInt(), 2);
        bar->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
        QVERIFY(macros->child(1)->state().selected);

        // Confirm runs as clicked: the dialog closes with the macro chosen.
        press(find(accessible, QAccessible::Button, QStringLiteral("Confirm")));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(theAppData.Mode[keySlot(30, 0)], int(KeyMode::Macro));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"

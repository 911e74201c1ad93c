// The main window's first paint with the factory table, with every key of the layer shown reassigned, or with every
// key playing a macro whose catalogue entry is named by 1 MiB, started as the program starts it
// (bench/startup/measure.py --keycaps runs them side by side). Prints the same marker as Orvo with
// ORVO_TRACE_STARTUP=1 once the first paint is done.
//
//     orvo_bench_keycaps_window [--reassigned | --long-names]

#include "DeviceWorker.h"
#include "LumoDlg.h"

#include <AppData.h>
#include <KeyCatalogue.h>
#include <KeyboardLayout.h>
#include <OrvoConfig.h>
#include <SkinResources.h>

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Every key of the first layer gets a meaning of its own: macros and emulations of the catalogue with names long
// enough to be cut, combinations, multimedia, mouse and function entries, and a few keys without any.
void reassignEveryKey(CAppData& data)
{
    for (int key = 1; key <= KEY_COUNT; ++key) {
        const int slot = keySlot(key, 0);
        CItemList content(7);
        content.append(keyNameOfCode(data, 'A' + key % 26, false));
        content.append(keyNameOfCode(data, 'A' + (key + 7) % 26, false));
        data.ComboKey[slot].clear();
        switch (key % 6) {
        case 0: {
            const std::string name = "Macro number " + std::to_string(key) + " with a long name";
            data.PredefinedMacro.append(std::u16string(name.begin(), name.end()));
            data.PredefinedMacro.setChild(data.PredefinedMacro.CursorPos, content);
            data.Mode[slot] = KeyMode::Macro;
            data.ComboKey[slot] = content;
            break;
        }
        case 1: {
            const std::string name = "Emulation " + std::to_string(key);
            data.PredefinedEmu.append(std::u16string(name.begin(), name.end()));
            data.PredefinedEmu.setChild(data.PredefinedEmu.CursorPos, content);
            data.Mode[slot] = KeyMode::Emulation;
            data.ComboKey[slot] = content;
            break;
        }
        case 2:
            data.Mode[slot] = KeyMode::Combo;
            data.ComboKey[slot] = content;
            break;
        case 3:
            data.Mode[slot] = KeyMode::Multimedia;
            data.HWCode[slot] = 108 + key % 18;
            break;
        case 4:
            data.Mode[slot] = key % 4 == 0 ? KeyMode::NotSet : KeyMode::Mouse;
            data.HWCode[slot] = 126 + key % 9;
            break;
        default:
            data.Mode[slot] = KeyMode::Function;
            data.HWCode[slot] = 135 + key % 30;
            break;
        }
    }
}

// Every key of both layers plays one macro, whose catalogue entry is named by a million characters.
void nameEveryKeyLong(CAppData& data)
{
    CItemList content(7);
    content.append(keyNameOfCode(data, 'A', false));
    std::u16string name(std::size_t{1} << 20, u'M');
    name.replace(0, 6, u"Macro ");
    data.PredefinedMacro.append(name);
    data.PredefinedMacro.setChild(data.PredefinedMacro.CursorPos, content);
    for (int slot = keySlot(1, 0); slot < KEY_SLOTS; ++slot) {
        data.Mode[slot] = KeyMode::Macro;
        data.ComboKey[slot] = content;
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool reassigned = argc > 1 && std::strcmp(argv[1], "--reassigned") == 0;
    const bool longNames = argc > 1 && std::strcmp(argv[1], "--long-names") == 0;
    if (!orvoConfigure(orvoConfiguration().simulating()))
        return 1;
    QApplication application(argc, argv);
    CSkinResources resources;
    resources.loadResourceFileBesideProgram();
    resources.loadBitmaps();
    resources.prefetchFonts(QStringLiteral("English 导出配置"), {20});
    buildKeyCatalogue(theAppData);
    int exitCode = 1;
    {
        CLumoDlg mainWindow(resources, theAppData, deviceWorker());
        mainWindow.setFirstPaintCallback([] {
            std::fputs("orvo: first paint\n", stdout);
            std::fflush(stdout);
        });
        if (mainWindow.openWindow()) {
            // The window opens on the factory table; the user's work comes after.
            if (reassigned)
                reassignEveryKey(theAppData);
            if (longNames)
                nameEveryKeyLong(theAppData);
            mainWindow.show();
            exitCode = QApplication::exec();
        }
        deviceWorker().waitUntilIdle(std::chrono::minutes(1));
    }
    return exitCode;
}

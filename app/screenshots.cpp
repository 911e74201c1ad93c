// Renders every window of the program on the current platform (offscreen in scripts/screenshots) into PNG
// files: the main window in both languages on both layers, with the pointer over a key, and the progress
// dialog. Uses a simulated keyboard with a state file of its own, so no keyboard and no user data are needed.

#include "LumoDialogProgress.h"
#include "LumoDlg.h"

#include <AppData.h>
#include <KeyCatalogue.h>
#include <OrvoConfig.h>
#include <SkinResources.h>
#include <layout/MainLayout.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

bool save(QWidget& window, const QDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

void pointAt(QWidget& window, QPoint position)
{
    QMouseEvent move(QEvent::MouseMove, position, window.mapToGlobal(position), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: orvo_screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    QDir folder(arguments.at(1));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "screenshots: cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }
    QTemporaryDir state;
    if (!state.isValid() ||
        !orvoConfigure(orvoConfiguration().simulating(state.filePath(QStringLiteral("keyboard.sim")).toStdString()))) {
        std::fprintf(stderr, "screenshots: cannot start the simulated keyboard\n");
        return 1;
    }

    CSkinResources resources;
    if (!resources.loadResourceFileBesideProgram())
        std::fprintf(stderr, "screenshots: OrvoRES.rcc not found beside the program; windows without skin\n");
    resources.loadBitmaps();
    buildKeyCatalogue();

    CLumoDlg mainWindow(resources);
    if (!mainWindow.openWindow())
        return 1;
    mainWindow.show();
    constexpr skin::SkinRect esc = skin::mainwindow::kKeyPlaces[0].rect;
    pointAt(mainWindow, QPoint((esc.left + esc.right) / 2, (esc.top + esc.bottom) / 2));

    bool ok = true;
    for (const char* language : {LANGUAGE_CHINESE, LANGUAGE_ENGLISH}) {
        theAppData.language = language;
        const QString tag = QString::fromLatin1(language);
        for (int layer = 0; layer < 2; ++layer) {
            if (theAppData.currentLayer != layer)
                mainWindow.runCommand(skin::mainwindow::LayerSwitch);
            pointAt(mainWindow, QPoint((esc.left + esc.right) / 2, (esc.top + esc.bottom) / 2));
            const QString name = QStringLiteral("main-%1-%2.png").arg(tag, layer == 0 ? "first" : "fn");
            ok = save(mainWindow, folder, name) && ok;
        }
        // The progress dialog as it looks in the middle of a key write; it is not shown, so nothing runs.
        CLumoDialogProgress progress(resources, CLumoDialogProgress::WriteKeys, &mainWindow);
        postMessage(progress.windowId(), WM_DEVICE_PROGRESS, 100, 0);
        QCoreApplication::processEvents();
        ok = save(progress, folder, QStringLiteral("progress-%1.png").arg(tag)) && ok;
    }
    return ok ? 0 : 1;
}

#include "LumoApp.h"

#include "DeviceWorker.h"
#include "LumoDlg.h"

#include <AppData.h>
#include <KeyCatalogue.h>
#include <OrvoConfig.h>
#include <SkinResources.h>
#include <UserPrompts.h>
#include <layout/MainLayout.h>

#include <QApplication>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

bool wantsSimulation(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--simulate") == 0)
            return true;
    }
    return false;
}

} // namespace

int CLumoApp::run(int argc, char** argv)
{
    // Chosen before anything can open the keyboard; ORVO_SIMULATE=1 is read by the library itself.
    if (wantsSimulation(argc, argv)) {
        std::string problem;
        // The window then says that no keyboard is attached; this says why.
        if (!orvoConfigure(orvoConfiguration().simulating(), &problem)) // ORVO_SIM_STATE or its usual place
            std::fprintf(stderr, "Orvo: the simulated keyboard cannot start: %s\n", problem.c_str());
    }

    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Orvo"));
    // The main window hides to the tray; the program ends only when the main window closes.
    application.setQuitOnLastWindowClosed(false);
    // Without Qt's translations the message boxes and file dialogs keep their English texts, nothing worse.
    if (!usePromptLanguage(theAppData.language))
        std::fprintf(stderr, "Orvo: Qt's translations for %s are not installed\n", theAppData.language.c_str());

    int exitCode = 0;
    {
        CSkinResources resources;
        // A missing OrvoRES.rcc is not an error: the windows then paint without their skin images.
        resources.loadResourceFileBesideProgram();
        resources.loadBitmaps();
        // The first window's pictures and the font database (with a face for its Chinese and Latin captions)
        // are loaded on threads of their own while the catalogue, the keyboard and the window are set up.
        resources.prefetch({skin::mainwindow::kLayout.bitmaps.background, skin::mainwindow::kLayout.bitmaps.active});
        resources.prefetchFonts(QStringLiteral("English 导出配置"), {20});
        buildKeyCatalogue(theAppData);
        theAppData.language = LANGUAGE_CHINESE; // every run starts in Chinese

        {
            CLumoDlg mainWindow(resources, theAppData, deviceWorker());
            // Marks the moment the user first sees the window (bench/startup).
            if (orvoConfiguration().traceStartup) {
                mainWindow.setFirstPaintCallback([] {
                    std::fputs("orvo: first paint\n", stdout);
                    std::fflush(stdout);
                });
            }
            if (mainWindow.openWindow()) {
                // Ends every event loop, nested modal ones too, however the main window closes.
                QObject::connect(&mainWindow, &QDialog::finished, &application, [] { QCoreApplication::exit(0); });
                mainWindow.show();
                QApplication::exec();
            } else {
                exitCode = 1;
            }
            // An exchange may still run (a cancelled progress dialog); it ends within the keyboard's read
            // time-out, and its data must not be destroyed under it.
            deviceWorker().hurry();
            deviceWorker().waitUntilIdle(std::chrono::minutes(1));
        }
        resources.release();
    }
    return exitCode;
}

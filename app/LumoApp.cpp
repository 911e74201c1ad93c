#include "LumoApp.h"

#include "DeviceWorker.h"
#include "LumoDlg.h"
#include "StartOptions.h"
#include "StartUpProblem.h"

#include <AppData.h>
#include <KeyCatalogue.h>
#include <OrvoConfig.h>
#include <SimStateProblem.h>
#include <SkinResources.h>
#include <UserPrompts.h>

#include <QApplication>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

int CLumoApp::run(int argc, char** argv)
{
    // Read before anything starts, so that --help and --version need no display and no keyboard.
    const StartOptions options = parseStartOptions(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    switch (options.action) {
    case StartOptions::Action::Help:
        std::fputs(startUsage(), stdout);
        return 0;
    case StartOptions::Action::Version:
        std::fputs(startVersionText().c_str(), stdout);
        return 0;
    case StartOptions::Action::Refuse:
        std::fprintf(stderr, "Orvo: %s\nTry 'Orvo --help' for more information.\n", options.problem.c_str());
        return 2;
    case StartOptions::Action::Run:
        break;
    }
    // Chosen before anything can open the keyboard; ORVO_SIMULATE=1 is read by the library itself.
    bool simulationRefused = false;
    if (options.simulate) {
        std::string problem;
        simulationRefused =
            !orvoConfigure(orvoConfiguration().simulating(), &problem); // ORVO_SIM_STATE or its usual place
        if (simulationRefused)
            std::fprintf(stderr, "Orvo: the simulated keyboard cannot start: %s\n", problem.c_str());
    }

    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Orvo"));
    // The main window hides to the tray; the program ends only when the main window closes.
    application.setQuitOnLastWindowClosed(false);
    const std::string language = startLanguage(options, rememberedLanguage());
    // Without Qt's translations the message boxes and file dialogs keep their English texts, nothing worse.
    if (!usePromptLanguage(language))
        std::fprintf(stderr, "Orvo: Qt's translations for %s are not installed\n", language.c_str());
    // Asked for the simulated keyboard, the user learns what is wrong with its state, not of a keyboard missing.
    if (simulationRefused) {
        userPrompts().showMessage(nullptr, simStateProblemMessage(orvoSimStateProblem(), language));
        return 1;
    }

    int exitCode = 0;
    {
        CSkinResources resources;
        // A missing OrvoRES.rcc is not an error: the windows then paint without their skin images.
        resources.loadResourceFileBesideProgram();
        resources.loadBitmaps();
        // The font database (with a face for its Chinese and Latin captions) is loaded on a thread of its own
        // while the catalogue, the keyboard and the window are set up. The window's pictures are unpacked band
        // by band as it paints, never held whole.
        resources.prefetchFonts(QStringLiteral("English 导出配置"), {20});
        buildKeyCatalogue(theAppData);
        theAppData.language = language; // buildKeyCatalogue set Chinese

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

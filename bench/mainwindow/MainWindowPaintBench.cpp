// A repaint of the main window with every key named by a catalogue entry of 1 MiB against the same repaint with the
// factory table, side by side in one process: the variants alternate, the order turning every run, so that both see
// the same load and the same warm caches. The first round is a warm-up and is not counted.
//
//     build/release/bin/bench_mainwindow --runs 21        # offscreen unless QT_QPA_PLATFORM says otherwise
//     xvfb-run -a -s "-screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb build/release/bin/bench_mainwindow
//
// Exits with 1 when the long names take more than 1.5 times the time of the factory table.

#include "DeviceWorker.h"
#include "LumoDlg.h"

#include <AppData.h>
#include <KeyCatalogue.h>
#include <KeyboardLayout.h>
#include <OrvoConfig.h>
#include <SkinResources.h>

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double TargetRatio = 1.5;
constexpr std::size_t NameUnits = std::size_t{1} << 20;

// What differs between the variants: the macro catalogue and every key's assignment.
struct Assignments
{
    CItemList macros;
    int mode[KEY_SLOTS] = {};
    int hwCode[KEY_SLOTS] = {};
    std::vector<CItemList> contents = std::vector<CItemList>(KEY_SLOTS);

    // Exchanges these with the model's, without copying them.
    void swapWith(CAppData& data)
    {
        std::swap(macros, data.PredefinedMacro);
        std::swap(mode, data.Mode);
        std::swap(hwCode, data.HWCode);
        for (int slot = 0; slot < KEY_SLOTS; ++slot)
            std::swap(contents[static_cast<std::size_t>(slot)], data.ComboKey[slot]);
    }
};

// Every key, on both layers, plays a macro of its own whose catalogue entry is named by NameUnits characters.
Assignments longNames(const CAppData& data)
{
    Assignments long_;
    long_.macros = CItemList(data.PredefinedMacro.SizeOfView);
    for (int key = 1; key <= KEY_COUNT; ++key) {
        CItemList content(7);
        content.append(keyNameOfCode(data, 'A' + key % 26, false) + u"  ↓↓");
        content.append(u"[" + std::u16string(1, static_cast<char16_t>(u'0' + key % 10)) + u"0 ms]");
        std::u16string name(NameUnits, u'M');
        name.replace(0, 6, u"Macro ");
        long_.macros.append(name);
        long_.macros.setChild(long_.macros.CursorPos, content);
        for (int layer = 0; layer < LAYER_COUNT; ++layer) {
            const int slot = keySlot(key, layer);
            long_.mode[slot] = KeyMode::Macro;
            long_.contents[static_cast<std::size_t>(slot)] = content;
        }
    }
    return long_;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Milliseconds of one whole repaint of the window, painted at once.
double repaintOnce(QWidget& window)
{
    const Clock::time_point start = Clock::now();
    window.repaint();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const qsizetype runsAt = arguments.indexOf(QStringLiteral("--runs"));
    const int runs = runsAt >= 0 && runsAt + 1 < arguments.size() ? arguments.at(runsAt + 1).toInt() : 21;
    if (runs < 1) {
        std::fprintf(stderr, "usage: bench_mainwindow [--runs N]\n");
        return 2;
    }
    // A simulated keyboard of its own.
    const QTemporaryDir state;
    if (!state.isValid() ||
        !orvoConfigure(orvoConfiguration().simulating(state.filePath(QStringLiteral("keyboard.state")).toStdString())))
        return 2;
    CSkinResources resources;
    if (!resources.loadResourceFileBesideProgram()) {
        std::fprintf(stderr, "bench_mainwindow: OrvoRES.rcc not found beside the program\n");
        return 2;
    }
    resources.loadBitmaps();
    buildKeyCatalogue(theAppData);
    theAppData.language = LANGUAGE_ENGLISH;

    int status = 0;
    {
        CLumoDlg window(resources, theAppData, deviceWorker());
        if (!window.openWindow())
            return 2;
        window.show();
        QCoreApplication::processEvents();

        Assignments other = longNames(theAppData);
        struct Variant
        {
            const char* name;
            bool longNames;
            std::vector<double> times;
        };
        std::vector<Variant> variants = {{"factory table", false, {}}, {"every key named by 1 MiB", true, {}}};
        for (int run = 0; run <= runs; ++run) {
            for (std::size_t v = 0; v < variants.size(); ++v) {
                Variant& variant = variants[run % 2 == 0 ? v : variants.size() - 1 - v];
                if (variant.longNames)
                    other.swapWith(theAppData);
                const double ms = repaintOnce(window);
                if (variant.longNames)
                    other.swapWith(theAppData);
                if (run > 0)
                    variant.times.push_back(ms);
            }
        }
        const double factory = median(variants[0].times);
        const double named = median(variants[1].times);
        std::printf("main window repaint, %s platform, medians of %d runs\n",
                    qPrintable(QGuiApplication::platformName()), runs);
        for (const Variant& variant : variants)
            std::printf("  %-28s %9.2f ms\n", variant.name, median(variant.times));
        std::printf("  ratio %.2f (target at most %.1f)\n", named / factory, TargetRatio);
        status = named <= TargetRatio * factory ? 0 : 1;
        deviceWorker().waitUntilIdle(std::chrono::minutes(1));
    }
    return status;
}

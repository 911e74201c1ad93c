// A repaint of the main window with every key named by a catalogue entry of 1 MiB, against the same repaint with
// every key named by a short entry and with the factory table, side by side in one process: the variants alternate,
// the order turning every run, so that all see the same load and the same warm caches. The first round is a warm-up
// and is not counted. Each repaint is timed by the wall clock and by the processor time of the thread that paints,
// which other work on a shared machine does not inflate.
//
//     build/release/bin/bench_mainwindow --runs 41        # offscreen unless QT_QPA_PLATFORM says otherwise
//     xvfb-run -a -s "-screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb build/release/bin/bench_mainwindow
//
// Exits with 1 when, in processor time, the long names take more than 1.5 times the short ones: a name's length
// must not cost the window anything beyond what any name costs. (The factory table paints no key cap at all: the
// skin shows the printed legends.)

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
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double TargetRatio = 1.5;
constexpr std::size_t LongName = std::size_t{1} << 20;
constexpr std::size_t ShortName = 9; // "Macro 12 "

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

// Every key, on both layers, plays a macro of its own whose catalogue entry's name is nameUnits characters long.
Assignments namedMacros(const CAppData& data, std::size_t nameUnits)
{
    Assignments named;
    named.macros = CItemList(data.PredefinedMacro.SizeOfView);
    for (int key = 1; key <= KEY_COUNT; ++key) {
        CItemList content(7);
        content.append(keyNameOfCode(data, 'A' + key % 26, false) + u"  ↓↓");
        content.append(u"[" + std::u16string(1, static_cast<char16_t>(u'0' + key % 10)) + u"0 ms]");
        const std::string number = "Macro " + std::to_string(key) + " ";
        std::u16string name(std::max(nameUnits, number.size()), u'M');
        std::copy(number.begin(), number.end(), name.begin());
        named.macros.append(name);
        named.macros.setChild(named.macros.CursorPos, content);
        for (int layer = 0; layer < LAYER_COUNT; ++layer) {
            const int slot = keySlot(key, layer);
            named.mode[slot] = KeyMode::Macro;
            named.contents[static_cast<std::size_t>(slot)] = content;
        }
    }
    return named;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// One whole repaint of the window, painted at once: its wall-clock and its processor time, in milliseconds.
std::pair<double, double> repaintOnce(QWidget& window)
{
    const Clock::time_point start = Clock::now();
    const double cpuStart = threadMilliseconds();
    window.repaint();
    return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(), threadMilliseconds() - cpuStart};
}

struct Variant
{
    const char* name;
    Assignments* assignments; // none: the factory table
    std::vector<double> times;
    std::vector<double> cpuTimes;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const qsizetype runsAt = arguments.indexOf(QStringLiteral("--runs"));
    const int runs = runsAt >= 0 && runsAt + 1 < arguments.size() ? arguments.at(runsAt + 1).toInt() : 41;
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

        Assignments shortNames = namedMacros(theAppData, ShortName);
        Assignments longNames = namedMacros(theAppData, LongName);
        std::vector<Variant> variants = {{"factory table", nullptr, {}, {}},
                                         {"every key named by 9 units", &shortNames, {}, {}},
                                         {"every key named by 1 MiB", &longNames, {}, {}}};
        for (int run = 0; run <= runs; ++run) {
            for (std::size_t v = 0; v < variants.size(); ++v) {
                Variant& variant = variants[run % 2 == 0 ? v : variants.size() - 1 - v];
                if (variant.assignments != nullptr)
                    variant.assignments->swapWith(theAppData);
                const auto [wall, cpu] = repaintOnce(window);
                if (variant.assignments != nullptr)
                    variant.assignments->swapWith(theAppData);
                if (run > 0) {
                    variant.times.push_back(wall);
                    variant.cpuTimes.push_back(cpu);
                }
            }
        }
        std::printf("main window repaint, %s platform, medians of %d runs: wall-clock, processor time\n",
                    qPrintable(QGuiApplication::platformName()), runs);
        for (const Variant& variant : variants)
            std::printf("  %-28s %9.2f ms %9.2f ms\n", variant.name, median(variant.times), median(variant.cpuTimes));
        const auto ratio = [&variants](std::size_t a, std::size_t b, bool cpu) {
            return cpu ? median(variants[a].cpuTimes) / median(variants[b].cpuTimes)
                       : median(variants[a].times) / median(variants[b].times);
        };
        std::printf("  1 MiB / 9 units: %.2f wall-clock, %.2f processor time (target at most %.1f)\n",
                    ratio(2, 1, false), ratio(2, 1, true), TargetRatio);
        std::printf("  1 MiB / factory table: %.2f wall-clock, %.2f processor time\n", ratio(2, 0, false),
                    ratio(2, 0, true));
        std::printf("  9 units / factory table: %.2f wall-clock, %.2f processor time\n", ratio(1, 0, false),
                    ratio(1, 0, true));
        status = ratio(2, 1, true) <= TargetRatio ? 0 : 1;
        deviceWorker().waitUntilIdle(std::chrono::minutes(1));
    }
    return status;
}

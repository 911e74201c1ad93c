// Opening the key assignment dialog, from its construction to the end of its first paint, with the catalogues
// of the largest profile (100 entries of 1,600 steps in each) against empty catalogues, side by side in one
// process: the variants alternate, the order turning every run, so that both see the same load and the same
// warm caches. Each variant opens once on a key that is not set and once on a key holding a 1,600-step macro,
// as every key of the largest profile does. The first round is a warm-up and is not counted.
//
//     xvfb-run -a -s "-screen 0 1280x800x24" env QT_QPA_PLATFORM=xcb build/h-bench/bin/bench_keydialog --runs 31
//
// Exits with 1 when full catalogues take more than 1.5 times the time of empty ones.

#include "LumoDialogKeyMapSettings.h"

#include <AppData.h>
#include <KeyCatalogue.h>
#include <KeyboardLayout.h>
#include <SkinResources.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double TargetRatio = 1.5;
constexpr int CatalogueEntries = 100;
constexpr int MacroSteps = 1600;
constexpr int OpenedKey = 30; // Q
constexpr int FirstPaintTimeoutMs = 10000;

// The steps of a recorded macro, as the profile benchmark writes them.
const char16_t* const kSteps[] = {u"Left Ctrl  ↓↓", u"[30 ms]", u"A  ↓↓",         u"[120 ms]",
                                  u"A  ↑↑",         u"[30 ms]", u"Left Ctrl  ↑↑", u"[1000 ms]"};

CItemList largestMacro()
{
    CItemList macro(CKeyMapSettings::ListViewSize);
    for (int s = 0; s < MacroSteps; ++s) {
        macro.append(kSteps[s % std::size(kSteps)]);
    }
    macro.Cycles = 3;
    macro.PlayMode = 1;
    return macro;
}

CItemList largestCatalogue(int sizeOfView, const CItemList& macro)
{
    CItemList catalogue(sizeOfView);
    for (int e = 0; e < CatalogueEntries; ++e) {
        const std::string name = "New Macro " + std::to_string(e);
        catalogue.append(std::u16string(name.begin(), name.end()));
        catalogue.setChild(catalogue.CursorPos, macro);
    }
    catalogue.selectIndex(0);
    return catalogue;
}

struct Catalogues
{
    CItemList combo;
    CItemList macro;
    CItemList emulation;

    // Exchanges these with the model's, without copying them.
    void swapWith(CAppData& data)
    {
        std::swap(combo, data.PredefinedCombo);
        std::swap(macro, data.PredefinedMacro);
        std::swap(emulation, data.PredefinedEmu);
    }
};

// The dialog, telling when its first paint is done.
class CTimedDialog : public CLumoDialogKeyMapSettings
{
public:
    CTimedDialog(const CSkinResources& resources, std::function<void()> painted)
        : CLumoDialogKeyMapSettings(resources, theAppData), m_painted(std::move(painted))
    {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        CLumoDialogKeyMapSettings::paintEvent(event);
        if (m_painted) {
            std::exchange(m_painted, nullptr)();
        }
    }

private:
    std::function<void()> m_painted;
};

// Milliseconds from the dialog's construction to the end of its first paint; a negative value when it never
// painted.
double openOnce(const CSkinResources& resources)
{
    QEventLoop loop;
    Clock::time_point paintedAt{};
    const Clock::time_point start = Clock::now();
    {
        CTimedDialog dialog(resources, [&] {
            paintedAt = Clock::now();
            loop.quit();
        });
        dialog.show();
        if (paintedAt == Clock::time_point{}) {
            QTimer::singleShot(FirstPaintTimeoutMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    // What the closed window leaves (unmapping, deferred deletes) must not fall into the next measurement.
    QCoreApplication::processEvents();
    if (paintedAt == Clock::time_point{}) {
        return -1.0;
    }
    return std::chrono::duration<double, std::milli>(paintedAt - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

struct Variant
{
    const char* name;
    bool fullCatalogues;
    bool macroKey;
    std::vector<double> times;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const qsizetype runsAt = arguments.indexOf(QStringLiteral("--runs"));
    const int runs = runsAt >= 0 && runsAt + 1 < arguments.size() ? arguments.at(runsAt + 1).toInt() : 31;
    if (runs < 1) {
        std::fprintf(stderr, "usage: bench_keydialog [--runs N]\n");
        return 2;
    }

    CSkinResources resources;
    if (!resources.loadResourceFileBesideProgram()) {
        std::fprintf(stderr, "bench_keydialog: OrvoRES.rcc not found beside the program\n");
        return 2;
    }
    resources.loadBitmaps();
    buildKeyCatalogue(theAppData);
    resetToDefaults(theAppData);
    theAppData.currentKey = OpenedKey;
    theAppData.currentLayer = 0;

    const CItemList macro = largestMacro();
    Catalogues full{largestCatalogue(CKeyMapSettings::ComboViewSize, macro),
                    largestCatalogue(CKeyMapSettings::ListViewSize, macro),
                    largestCatalogue(CKeyMapSettings::ListViewSize, macro)};
    // The model starts with empty catalogues; full holds the others until a variant swaps them in.
    theAppData.PredefinedCombo = CItemList(CKeyMapSettings::ComboViewSize);
    theAppData.PredefinedMacro = CItemList(CKeyMapSettings::ListViewSize);
    theAppData.PredefinedEmu = CItemList(CKeyMapSettings::ListViewSize);
    const int slot = keySlot(OpenedKey, 0);

    std::vector<Variant> variants = {{"empty catalogues, key not set", false, false, {}},
                                     {"full catalogues, key not set", true, false, {}},
                                     {"empty catalogues, key a 1,600-step macro", false, true, {}},
                                     {"full catalogues, key a 1,600-step macro", true, true, {}}};
    for (int run = 0; run <= runs; ++run) {
        std::vector<Variant*> order;
        for (Variant& variant : variants) {
            order.push_back(&variant);
        }
        if (run % 2 == 1) {
            std::reverse(order.begin(), order.end());
        }
        for (Variant* variant : order) {
            theAppData.Mode[slot] = variant->macroKey ? KeyMode::Macro : KeyMode::NotSet;
            theAppData.ComboKey[slot] = variant->macroKey ? macro : CItemList(CKeyMapSettings::ListViewSize);
            if (variant->fullCatalogues) {
                full.swapWith(theAppData);
            }
            const double ms = openOnce(resources);
            if (variant->fullCatalogues) {
                full.swapWith(theAppData);
            }
            if (ms < 0) {
                std::fprintf(stderr, "bench_keydialog: the dialog never painted (%s)\n", variant->name);
                return 2;
            }
            if (run > 0) {
                variant->times.push_back(ms);
            }
        }
    }

    std::printf("platform: %s, %d runs each after one warm-up (median, min)\n",
                qPrintable(QGuiApplication::platformName()), runs);
    std::printf("| Opening | Construction to first paint (ms) |\n|---|---|\n");
    for (const Variant& variant : variants) {
        std::printf("| %s | %.2f (min %.2f) |\n", variant.name, median(variant.times),
                    *std::min_element(variant.times.begin(), variant.times.end()));
    }
    bool met = true;
    for (std::size_t v = 0; v + 1 < variants.size(); v += 2) {
        const double ratio = median(variants[v + 1].times) / median(variants[v].times);
        met = met && ratio <= TargetRatio;
        std::printf("ratio full / empty, %s: %.2f\n", variants[v].macroKey ? "macro key" : "key not set", ratio);
    }
    std::printf("target: at most %.1f times the time with empty catalogues: %s\n", TargetRatio,
                met ? "met" : "not met");
    return met ? 0 : 1;
}

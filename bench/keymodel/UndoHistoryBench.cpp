// The undo history of the main window: what a step costs in memory against the model's own size, and how long
// recording it takes, for a typical profile and for the largest one (every key on both layers a 1,600-step macro,
// each catalogue 100 entries of 1,600 steps). A step changes one key as the key dialog does: its mode and code.
//
//     bench_undo [benchmark flags]
//
// Counters: model_bytes, the model's keys, catalogues and light values; step_bytes, what one step adds to the
// history, averaged over 100 steps; history_bytes, the whole history after 100 steps (the first state included);
// history_per_model, that against the model.

#include "AppData.h"
#include "KeyboardLayout.h"
#include "UndoHistory.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kSteps = 100;

CItemList macro(int steps)
{
    CItemList content(7);
    for (int s = 0; s < steps; ++s)
        content.append(s % 2 == 0 ? u"Left CONTROL  ↓↓" : u"Left CONTROL  ↑↑");
    content.IsAutoInterval = true;
    return content;
}

void fillCatalogues(CAppData& model, int entries, const CItemList& content)
{
    for (CItemList* catalogue : {&model.PredefinedCombo, &model.PredefinedMacro, &model.PredefinedEmu}) {
        for (int e = 0; e < entries; ++e) {
            catalogue->append(u"New Macro");
            catalogue->setChild(catalogue->CursorPos, content);
        }
    }
}

// The factory keys, a few combinations and a handful of short macros in each catalogue.
std::unique_ptr<CAppData> typicalModel()
{
    auto model = std::make_unique<CAppData>();
    resetToDefaults(*model);
    for (int key = 2; key <= 11; ++key) {
        model->Mode[keySlot(key, 1)] = KeyMode::Combo;
        model->ComboKey[keySlot(key, 1)].append(u"Left CONTROL");
        model->ComboKey[keySlot(key, 1)].append(u"C");
    }
    fillCatalogues(*model, 5, macro(20));
    return model;
}

std::unique_ptr<CAppData> largestModel()
{
    auto model = std::make_unique<CAppData>();
    resetToDefaults(*model);
    const CItemList longMacro = macro(1600);
    for (int slot = 2; slot < KEY_SLOTS; ++slot) {
        model->Mode[slot] = KeyMode::Macro;
        model->ComboKey[slot] = longMacro;
    }
    fillCatalogues(*model, 100, longMacro);
    return model;
}

// Step i gives key 1 + i % 81 on layer i % 2 a single code of its own.
void changeOneKey(CAppData& model, int i)
{
    const int slot = keySlot(1 + i % KEY_COUNT, i % LAYER_COUNT);
    model.Mode[slot] = KeyMode::Single;
    model.HWCode[slot] = 4 + i % 100;
}

void oneKeySteps(benchmark::State& state, std::unique_ptr<CAppData> (*makeModel)())
{
    const std::unique_ptr<CAppData> model = makeModel();
    const double modelBytes = static_cast<double>(undoableModelBytes(*model));
    CUndoHistory history(*model);
    const double start = static_cast<double>(history.heapBytes());
    for (int i = 0; i < kSteps; ++i) {
        changeOneKey(*model, i);
        history.record(*model, {u"撤销", u"Undo"});
    }
    const double full = static_cast<double>(history.heapBytes());

    int i = kSteps;
    for (auto _ : state) {
        changeOneKey(*model, i++);
        benchmark::DoNotOptimize(history.record(*model, {u"撤销", u"Undo"}));
    }
    state.counters["model_bytes"] = modelBytes;
    state.counters["step_bytes"] = (full - start) / kSteps;
    state.counters["history_bytes"] = full;
    state.counters["history_per_model"] = full / modelBytes;
}

BENCHMARK_CAPTURE(oneKeySteps, typical, &typicalModel)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(oneKeySteps, largest, &largestModel)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Write and read of the largest key table (every slot a 400-step macro with step delays, 31 reports a slot)
// against the simulated keyboard: the library's own cost per report, far below USB's one per millisecond.

#include "OrvoHWI.h"
#include "OrvoSim.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<int> largestMacro()
{
    std::vector<int> array{2, 0, 1, 1, 10, 400};
    for (int i = 0; i < 400; ++i) {
        // Pushes codes cycling A to Z (0x41 + i % 26), each but the last followed by a delay of i
        // * 7 % 1000, so i = 150 gives 50; the array holds 6 + 400 + 399 = 805 values.
        array.push_back(0x41 + i % 26);
        if (i < 399)
            array.push_back(i * 7 % 1000);
    }
    return array;
}

struct Keyboard
{
    Keyboard()
    {
        // The process id keeps concurrent runs from sharing one state file.
        state = (std::filesystem::temp_directory_path() / ("orvo-bench-" + std::to_string(getpid()) + ".sim")).string();
        orvoSimEnable(state);
        device.__createDev();
        std::vector<int> macro = largestMacro();
        // Fills both layers' 81 keys, 162 slots in all, in memory; nothing reaches the simulated
        // keyboard until a write.
        for (int layer = 0; layer < 2; ++layer) {
            for (int key = 1; key <= 81; ++key)
                device.setKeyConfiguration(layer, key, macro.data(), static_cast<int>(macro.size()));
        }
    }
    ~Keyboard()
    {
        device.__closeDev();
        orvoSimDisable();
        std::filesystem::remove(state);
    }
    std::string state;
    CLumoHWI device;
};

void run(benchmark::State& state, bool (*exchange)(CLumoHWI&))
{
    Keyboard keyboard;
    // One untimed write first, so the read benchmark has a full table to read back.
    if (!keyboard.device.writeKeyConfigurationToDev(0)) {
        state.SkipWithError("the simulated keyboard did not take the table");
        return;
    }
    // The baseline is taken after that write, so only timed exchanges count; kIsRate turns the
    // difference into reports per second.
    long long before = orvoSimReportCount();
    for (auto _ : state) {
        if (!exchange(keyboard.device)) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
    state.counters["reports"] =
        benchmark::Counter(static_cast<double>(orvoSimReportCount() - before), benchmark::Counter::kIsRate);
}

void BM_WriteLargestTable(benchmark::State& state)
{
    run(state, [](CLumoHWI& device) { return device.writeKeyConfigurationToDev(0); });
}

void BM_ReadLargestTable(benchmark::State& state)
{
    run(state, [](CLumoHWI& device) { return device.readKeyDefinationFromDev(0); });
}

BENCHMARK(BM_WriteLargestTable)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadLargestTable)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

// Each exchange, side by side, on the simulated keyboard (its own backend) and through a hidraw node mocked with
// umockdev (the hidraw backend: sysfs discovery, poll, read and write on the node, each call carried to the mocked
// node over umockdev's socket; behind the node the simulated keyboard's logic). Run under umockdev-wrapper.
// Arg 0: simulated keyboard; arg 1: through the mocked kernel.

#include "MockKeyboardBed.h"

#include <OrvoConfig.h>
#include <OrvoHWI.h>
#include <OrvoSim.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The firmware file of the download: 128 data lines of 16 bytes and the end record, CR LF ended.
std::string firmwareText()
{
    std::string text = ":020000040800F2\r\n";
    char line[64];
    for (int i = 0; i < 128; ++i) {
        unsigned sum = 0x10 + ((i * 16) >> 8) + ((i * 16) & 0xFF);
        std::string data;
        for (int b = 0; b < 16; ++b) {
            sum += static_cast<unsigned>(b);
            std::snprintf(line, sizeof line, "%02X", b);
            data += line;
        }
        std::snprintf(line, sizeof line, ":10%04X00%s%02X\r\n", i * 16, data.c_str(), (0x100 - (sum & 0xFF)) & 0xFF);
        text += line;
    }
    return text + ":00000001FF\r\n";
}

class Keyboard
{
public:
    explicit Keyboard(bool kernel)
    {
        if (kernel) {
            bed = std::make_unique<mockdev::CMockKeyboardBed>();
            bed->addKeyboard();
            OrvoConfig config = orvoEnvironmentConfig();
            config.simulate = false;
            orvoConfigure(config);
        } else {
            state = (std::filesystem::temp_directory_path() / ("orvo-bench-" + std::to_string(getpid()) + ".sim"))
                        .string();
            orvoSimEnable(state);
        }
        opened = device.__createDev();
    }
    ~Keyboard()
    {
        device.__closeDev();
        orvoResetConfiguration();
        if (!state.empty())
            std::filesystem::remove(state);
    }
    CLumoHWI device;
    bool opened = false;

private:
    std::unique_ptr<mockdev::CMockKeyboardBed> bed;
    std::string state;
};

void run(benchmark::State& state, bool (*exchange)(CLumoHWI&))
{
    Keyboard keyboard(state.range(0) == 1);
    if (!keyboard.opened || !exchange(keyboard.device)) {
        state.SkipWithError("the keyboard does not answer");
        return;
    }
    for (auto _ : state) {
        if (!exchange(keyboard.device)) {
            state.SkipWithError("exchange failed");
            return;
        }
    }
    state.SetLabel(state.range(0) == 1 ? "through the mocked kernel" : "simulated keyboard");
}

void version(benchmark::State& state)
{
    run(state, [](CLumoHWI& device) {
        char16_t text[64];
        return device.ReadKeyboardVersion(text);
    });
}

void keyWrite(benchmark::State& state)
{
    run(state, [](CLumoHWI& device) { return device.writeKeyConfigurationToDev(0); });
}

void keyRead(benchmark::State& state)
{
    run(state, [](CLumoHWI& device) { return device.readKeyDefinationFromDev(0); });
}

void lightWrite(benchmark::State& state)
{
    run(state, [](CLumoHWI& device) {
        std::vector<int> values(243, 100);
        return device.setKeyboardLightArea(values.data());
    });
}

void lightRead(benchmark::State& state)
{
    run(state, [](CLumoHWI& device) { return device.readKeyLightFromDev(); });
}

void firmware(benchmark::State& state)
{
    run(state, [](CLumoHWI& device) {
        static std::string text = firmwareText();
        return device.WriteFirmwareToKeyboard(text.data(), static_cast<int>(text.size()), 0);
    });
}

} // namespace

BENCHMARK(version)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(keyWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(keyRead)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(lightWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(lightRead)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(firmware)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

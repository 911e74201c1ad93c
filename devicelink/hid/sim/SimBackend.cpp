#include "hid/sim/SimBackend.h"

#include "OrvoSim.h"
#include "hid/sim/SimKeyboard.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const char kKeyboardNode[] = "keyboard1";

struct SimWorld
{
    std::mutex lock;
    bool enabledByCall = false;
    std::string enabledPath; // state file given to orvoSimEnable, resolved
    std::string loadedPath;  // state file whose contents the keyboard holds
    bool plugged = true;
    bool answering = true;
    bool otherProductFirst = false;
    long long failAt = 0; // report number that fails; 0 none
    long long reports = 0;
    SimKeyboard keyboard;
};

SimWorld& world()
{
    static SimWorld* instance = new SimWorld; // never destroyed: a connection may close during exit
    return *instance;
}

bool envSet(const char* name, const char* value = nullptr)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return false;
    return !value || std::strcmp(text, value) == 0;
}

std::string defaultStatePath()
{
    if (const char* state = std::getenv("ORVO_SIM_STATE"); state && *state)
        return state;
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "state";
    else
        base = std::filesystem::temp_directory_path();
    return (base / "orvo" / "simulated-keyboard.state").string();
}

bool simulationOn(const SimWorld& w)
{
    return w.enabledByCall || envSet("ORVO_SIMULATE", "1") || envSet("ORVO_HID_REPLAY");
}

std::string statePath(const SimWorld& w)
{
    return w.enabledByCall ? w.enabledPath : defaultStatePath();
}

// Loads path into the keyboard. A missing or empty file is a keyboard with empty memory. False, memory
// unchanged, when the file exists but cannot be read or parsed.
bool loadState(SimWorld& w, const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error) || std::filesystem::file_size(path, error) == 0) {
        w.keyboard.forget();
        w.loadedPath = path;
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in || !w.keyboard.deserialize(text.str()))
        return false;
    w.loadedPath = path;
    return true;
}

void ensureLoaded(SimWorld& w)
{
    std::string path = statePath(w);
    if (w.loadedPath != path && !loadState(w, path)) {
        w.keyboard.forget(); // an unreadable state file is a keyboard with empty memory
        w.loadedPath = path;
    }
}

// Answers from a protocol trace: each R line is the reply that follows the W lines before it.
class Replay
{
public:
    bool load(const std::string& path)
    {
        std::ifstream in(path);
        if (!in)
            return false;
        std::string line;
        while (std::getline(in, line)) {
            if (line.size() < 2 + 2 * kPayloadSize || (line[0] != 'W' && line[0] != 'R') || line[1] != ' ')
                continue;
            Payload payload{};
            bool good = true;
            for (int i = 0; i < kPayloadSize && good; ++i) {
                unsigned value = 0;
                good = std::sscanf(line.c_str() + 2 + 2 * i, "%2x", &value) == 1;
                payload[i] = static_cast<std::uint8_t>(value);
            }
            if (good)
                entries.push_back({line[0] == 'W', payload});
        }
        queueReplies();
        return true;
    }
    // The host wrote payload: continue after the first W line from here that holds the same payload (the
    // replies in between belonged to another request), or after the next W line when none does.
    void written(const std::uint8_t* payload)
    {
        std::size_t match = position;
        while (match < entries.size() &&
               !(entries[match].written && std::memcmp(entries[match].payload.data(), payload, kPayloadSize) == 0))
            ++match;
        if (match < entries.size()) {
            pending.clear();
            position = match + 1;
        } else if (position < entries.size() && entries[position].written) {
            ++position;
        }
        queueReplies();
    }
    bool nextReply(std::uint8_t* payload)
    {
        if (pending.empty())
            return false;
        std::memcpy(payload, pending.front().data(), kPayloadSize);
        pending.pop_front();
        return true;
    }

private:
    void queueReplies()
    {
        while (position < entries.size() && !entries[position].written)
            pending.push_back(entries[position++].payload);
    }
    struct Entry
    {
        bool written;
        Payload payload;
    };
    std::vector<Entry> entries;
    std::size_t position = 0;
    std::deque<Payload> pending;
};

class SimDevice : public hid::Device
{
public:
    // Interface 1 of the simulated keyboard, holding the lock on its state file (or answering from a trace).
    static std::unique_ptr<hid::Device> open()
    {
        auto device = std::unique_ptr<SimDevice>(new SimDevice);
        SimWorld& w = world();
        std::lock_guard guard(w.lock);
        if (const char* trace = std::getenv("ORVO_HID_REPLAY"); trace && *trace && !w.enabledByCall) {
            device->replay = std::make_unique<Replay>();
            if (!device->replay->load(trace))
                return nullptr;
            device->usable = true;
            return device;
        }
        std::string path = statePath(w);
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
        device->lockFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (device->lockFd < 0)
            return device; // reports fail
        if (::flock(device->lockFd, LOCK_EX | LOCK_NB) != 0) {
            ::close(device->lockFd);
            device->lockFd = -1;
            return device; // another connection holds the keyboard: reports fail
        }
        // What another process may have written since; an unreadable file keeps the memory as it is.
        w.loadedPath.clear();
        if (!loadState(w, path))
            w.loadedPath = path;
        w.keyboard.clearReplies();
        device->usable = true;
        return device;
    }

    ~SimDevice() override
    {
        if (lockFd >= 0)
            ::close(lockFd);
    }

    bool write(const std::uint8_t* report, std::size_t length) override
    {
        SimWorld& w = world();
        std::lock_guard guard(w.lock);
        if (!countReport(w) || length < kReportSize)
            return false;
        if (replay) {
            replay->written(report + 1);
            return true;
        }
        if (w.answering && w.keyboard.receive(report + 1))
            save(w);
        return true;
    }

    int read(std::uint8_t* buffer, std::size_t capacity, int timeoutMs) override
    {
        Payload payload;
        {
            SimWorld& w = world();
            std::lock_guard guard(w.lock);
            if (!countReport(w))
                return -1;
            bool got = replay ? replay->nextReply(payload.data()) : w.answering && w.keyboard.nextReply(payload.data());
            if (got) {
                std::size_t stored = std::min<std::size_t>(capacity, kReportSize);
                if (stored > 0) {
                    buffer[0] = 0;
                    std::memcpy(buffer + 1, payload.data(), stored - 1);
                }
                return static_cast<int>(stored);
            }
        }
        // A silent keyboard: nothing can arrive, so the read waits out its time-out.
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return 0;
    }

private:
    SimDevice() = default;

    // Counts one report; false when it must fail (injected failure, unplugged, not holding the keyboard).
    bool countReport(SimWorld& w)
    {
        ++w.reports;
        if (w.failAt != 0 && w.reports == w.failAt) {
            w.failAt = 0;
            return false;
        }
        return usable && w.plugged;
    }

    void save(SimWorld& w)
    {
        std::string text = w.keyboard.serialize();
        if (::ftruncate(lockFd, 0) != 0)
            return;
        std::size_t done = 0;
        while (done < text.size()) {
            ssize_t n = ::pwrite(lockFd, text.data() + done, text.size() - done, static_cast<off_t>(done));
            if (n <= 0)
                return;
            done += static_cast<std::size_t>(n);
        }
    }

    int lockFd = -1;
    bool usable = false;
    std::unique_ptr<Replay> replay;
};

class SimBackend : public hid::Backend
{
public:
    std::vector<std::u16string> interfacePaths() override
    {
        SimWorld& w = world();
        std::lock_guard guard(w.lock);
        if (!w.plugged)
            return {};
        // Besides the keyboard's own interface 1: another product of the vendor and the keyboard's interface 0,
        // which discovery must pass over.
        std::vector<std::u16string> paths{
            hid::interfacePath("sim", 0x0483, 0x5000, w.otherProductFirst ? 1 : 0, "other"),
            hid::interfacePath("sim", 0x0483, 0x4060, 0, "keyboard0"),
            hid::interfacePath("sim", 0x0483, 0x4060, 1, kKeyboardNode)};
        return paths;
    }

    std::unique_ptr<hid::Device> open(const std::u16string& path) override
    {
        {
            SimWorld& w = world();
            std::lock_guard guard(w.lock);
            if (!w.plugged || hid::nodeOfPath(path) != kKeyboardNode)
                return nullptr;
        }
        return SimDevice::open();
    }
};

template <class F>
auto withKeyboard(F f)
{
    SimWorld& w = world();
    std::lock_guard guard(w.lock);
    ensureLoaded(w);
    return f(w);
}

} // namespace

namespace hid {

Backend* simBackendIfActive()
{
    static SimBackend backend;
    SimWorld& w = world();
    std::lock_guard guard(w.lock);
    return simulationOn(w) ? &backend : nullptr;
}

} // namespace hid

bool orvoSimEnable(const std::string& stateFile)
{
    SimWorld& w = world();
    std::lock_guard guard(w.lock);
    std::string path = stateFile;
    if (path.empty())
        path = defaultStatePath();
    if (!loadState(w, path)) {
        w.enabledByCall = false;
        return false;
    }
    w.enabledByCall = true;
    w.enabledPath = path;
    w.plugged = true;
    w.answering = true;
    w.otherProductFirst = false;
    w.failAt = 0;
    w.reports = 0;
    w.keyboard.droppedSlot = -1;
    w.keyboard.clearReplies();
    return true;
}

void orvoSimDisable()
{
    SimWorld& w = world();
    std::lock_guard guard(w.lock);
    w.enabledByCall = false;
}

bool orvoSimActive()
{
    return hid::simBackendIfActive() != nullptr;
}

void orvoSimSetPlugged(bool plugged)
{
    SimWorld& w = world();
    std::lock_guard guard(w.lock);
    w.plugged = plugged;
}

void orvoSimSetOtherProductFirst(bool first)
{
    SimWorld& w = world();
    std::lock_guard guard(w.lock);
    w.otherProductFirst = first;
}

void orvoSimSetAnswering(bool answering)
{
    SimWorld& w = world();
    std::lock_guard guard(w.lock);
    w.answering = answering;
}

void orvoSimFailReport(int k)
{
    SimWorld& w = world();
    std::lock_guard guard(w.lock);
    w.failAt = k > 0 ? w.reports + k : 0;
}

void orvoSimDropKeyOnRead(int layer, int key)
{
    SimWorld& w = world();
    std::lock_guard guard(w.lock);
    w.keyboard.droppedSlot = slotIndex(layer, key);
}

long long orvoSimReportCount()
{
    SimWorld& w = world();
    std::lock_guard guard(w.lock);
    return w.reports;
}

std::vector<std::uint8_t> orvoSimKeyPayload(int layer, int key)
{
    int slot = slotIndex(layer, key);
    if (slot < 0)
        return {};
    return withKeyboard([&](SimWorld& w) { return w.keyboard.keys[slot]; });
}

std::vector<int> orvoSimKeyConfiguration(int layer, int key)
{
    std::vector<std::uint8_t> bytes = orvoSimKeyPayload(layer, key);
    if (bytes.empty())
        return {};
    auto record = decodeKeyDefinition(bytes.data(), static_cast<int>(bytes.size() / kPayloadSize));
    if (!record)
        return {};
    std::vector<int> array(record->configurationSize());
    record->toConfiguration(array.data());
    return array;
}

std::vector<std::uint8_t> orvoSimLight()
{
    return withKeyboard(
        [](SimWorld& w) { return std::vector<std::uint8_t>(w.keyboard.light.begin(), w.keyboard.light.end()); });
}

OrvoSimFirmware orvoSimFirmware()
{
    return withKeyboard([](SimWorld& w) {
        OrvoSimFirmware result;
        const SimFirmwareImage& firmware = w.keyboard.firmware;
        result.goodLines = firmware.goodLines;
        result.badLines = firmware.badLines;
        result.complete = firmware.complete;
        if (!firmware.bytes.empty()) {
            result.baseAddress = firmware.bytes.begin()->first;
            std::uint32_t last = firmware.bytes.rbegin()->first;
            result.image.assign(last - result.baseAddress + 1, 0xFF);
            for (const auto& [address, value] : firmware.bytes)
                result.image[address - result.baseAddress] = value;
        }
        return result;
    });
}

#include "hid/sim/SimBackend.h"

#include "OrvoConfig.h"
#include "OrvoSim.h"
#include "RegularFile.h"
#include "SimStateProblem.h"
#include "hid/sim/SimKeyboard.h"
#include "hid/sim/TraceReplay.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kKeyboardNode[] = "keyboard1";

// A state holds the key table (at most about 26 MB of text: every slot the longest macro) and, as older versions
// saved it, a firmware image as text. 64 MiB leave room for both and stop a file that never ends.
constexpr std::size_t kMaxStateSize = std::size_t{64} << 20;
// A trace line (131 bytes) is one report, so 64 MiB hold about 500,000: a write and read back of the largest
// key table (about 10,000 reports) many times over, or the download of the largest firmware file flash takes
// (16 MiB) in 16-byte records. Replaying keeps about half the file's size in memory.
constexpr std::size_t kMaxReplaySize = std::size_t{64} << 20;

struct SimWorld
{
    std::mutex lock;
    std::string loadedPath;       // state file whose contents the keyboard holds
    std::string heldPath;         // state file whose keyboard a connection of this process holds
    std::string savedSideDigest;  // firmware side file that the state file on disk names
    std::string problem;          // why the last enable or open failed (orvoSimProblem)
    SimStateProblem stateProblem; // the last problem with the state file, None once things went well again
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

// The state file as the keyboard keeps it. A symbolic link is followed to the file it names, so that every name of
// one state shares one lock; a link to nothing is refused, since replacing it would lose what it was meant to name.
// Empty, with problem saying why, when there is no state file to use.
std::string resolvedState(const std::string& path, SimStateProblem& problem)
{
    using Kind = SimStateProblem::Kind;
    if (path.empty()) {
        problem = {Kind::NoPlace, {}, {}, {}};
        return {};
    }
    std::error_code error;
    if (std::filesystem::is_symlink(path, error)) {
        std::filesystem::path resolved = std::filesystem::canonical(path, error);
        if (error) {
            problem = {Kind::DanglingLink, path, std::filesystem::read_symlink(path, error).string(), {}};
            return {};
        }
        return resolved.string();
    }
    // A file yet to be made: the folders above it may be links too.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? path : resolved.string();
}

std::string statePath()
{
    SimStateProblem ignored;
    const std::string path = orvoConfiguration().simStateFile;
    const std::string resolved = resolvedState(path, ignored);
    return resolved.empty() ? path : resolved;
}

void noteProblem(SimWorld& w, SimStateProblem problem)
{
    w.problem = problem.kind == SimStateProblem::Kind::None ? std::string() : simStateProblemText(problem);
    w.stateProblem = std::move(problem);
}

// The state file is replaced on every save, so the lock lives in a file of its own that stays.
std::string lockPathOf(const std::string& state)
{
    return state + ".lock";
}

std::string sidePathOf(const std::string& state, const std::string& digest)
{
    return state + ".firmware-" + digest;
}

enum class FileRead
{
    Read,
    Missing,
    Failed,
};

// Reads a whole regular file into text; a FIFO, a device or a folder is refused, and so is a file over limit
// bytes. reason says why on failure.
FileRead readRegularFile(const std::string& path, std::size_t limit, std::string& text, std::string& reason)
{
    int error = 0;
    switch (readBoundedRegularFile(path, limit, text, error)) {
    case RegularFileRead::Read:
        if (text.size() <= limit)
            return FileRead::Read;
        reason = "larger than " + std::to_string(limit >> 20) + " MiB";
        return FileRead::Failed;
    case RegularFileRead::Folder:
    case RegularFileRead::NotRegular:
        reason = "not a regular file";
        return FileRead::Failed;
    case RegularFileRead::Changed:
        reason = kChangedWhileRead;
        return FileRead::Failed;
    case RegularFileRead::Failed:
        break;
    }
    reason = std::strerror(error);
    return error == ENOENT ? FileRead::Missing : FileRead::Failed;
}

bool writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Replaces the file's contents at once: a temporary beside it, flushed to disk, renamed over it. A write cut short
// leaves the old file whole, and at worst the temporary, which the next write replaces. Through a symbolic link,
// the file it names is replaced. Only the connection holding the keyboard writes, so one temporary name does.
bool writeAtomically(const std::string& path, const std::string& bytes, int& failure)
{
    std::error_code error;
    std::filesystem::path target = path;
    if (std::filesystem::is_symlink(target, error)) {
        std::filesystem::path resolved = std::filesystem::canonical(target, error);
        if (!error)
            target = resolved;
    }
    std::string temporary = target.string() + ".tmp";
    ::unlink(temporary.c_str());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        failure = errno;
        return false;
    }
    bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    failure = errno;
    written = ::close(fd) == 0 && written;
    if (written && ::rename(temporary.c_str(), target.c_str()) != 0) {
        failure = errno;
        written = false;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The new name reaches the disk with the folder.
    std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    if (int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

// Brings the firmware runs in from their side file; when it is missing or damaged, the image has none.
void loadFirmwareRuns(SimWorld& w, const std::string& path)
{
    SimFirmwareImage& firmware = w.keyboard.firmware;
    if (firmware.runsLoaded)
        return;
    std::string blob, reason;
    if (readRegularFile(sidePathOf(path, firmware.sideDigest), firmware.sideSize, blob, reason) != FileRead::Read)
        blob.clear();
    w.keyboard.loadFirmwareBlob(blob);
}

// Opens the state's lock file, created when asked. Without blocking: a FIFO in its place would wait for a writer
// for ever. -1, with errno set, when it cannot be opened, and with errno EINVAL when it is no regular file.
int openLock(const std::string& state, bool create)
{
    const int fd = ::open(lockPathOf(state).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
    struct stat info;
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

SimStateProblem lockProblem(const std::string& path, int error)
{
    return {SimStateProblem::Kind::CannotLock,
            path,
            {},
            error == EINVAL ? std::string("its lock file is not a regular file") : std::strerror(error)};
}

SimStateProblem readProblem(const std::string& path, const std::string& why)
{
    return {SimStateProblem::Kind::CannotRead, path, {}, why};
}

// A state path that names a FIFO, a device or a folder gets no lock file beside it.
bool stateIsNoRegularFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

enum class Load
{
    Done,
    Busy,   // another process holds the keyboard; nothing was read
    Failed, // the state file cannot be read; memory unchanged
};

// Reads path into the keyboard; the caller holds the lock or none can be had. No file yet: a keyboard as it
// ships, with the factory key table. An existing file is taken as it is; an empty one is an empty memory. The
// firmware runs stay in their side file unless withImage.
Load readState(SimWorld& w, const std::string& path, bool withImage, SimStateProblem& problem)
{
    std::string text;
    std::string why;
    FileRead read = readRegularFile(path, kMaxStateSize, text, why);
    if (read == FileRead::Failed) {
        problem = readProblem(path, why);
        return Load::Failed;
    }
    if (read == FileRead::Missing) {
        w.keyboard.resetToFactory();
    } else if (text.empty()) {
        w.keyboard.forget();
    } else if (!w.keyboard.deserialize(text)) {
        problem = {SimStateProblem::Kind::Damaged, path, {}, "not a state of the keyboard"};
        return Load::Failed;
    }
    w.loadedPath = path;
    w.savedSideDigest = w.keyboard.firmware.sideDigest;
    // A download cut short goes on where it stopped, so its runs must be at hand.
    if (withImage || !w.keyboard.firmware.complete)
        loadFirmwareRuns(w, path);
    return Load::Done;
}

// readState under a shared lock, taken first: while another process holds the keyboard, its state may be
// changing, and the keyboard is busy.
Load loadState(SimWorld& w, const std::string& path, bool withImage, SimStateProblem& problem)
{
    if (w.heldPath == path) { // a connection of this process holds the keyboard: the memory is current
        if (withImage)
            loadFirmwareRuns(w, path);
        return Load::Done;
    }
    // No lock file: no connection has held the keyboard yet. The state is read whole all the same, as it is
    // only ever replaced at once.
    int lock = openLock(path, false);
    if (lock < 0 && errno == EINVAL) {
        problem = lockProblem(path, EINVAL);
        return Load::Failed;
    }
    if (lock >= 0 && ::flock(lock, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(lock);
        return Load::Busy;
    }
    Load load = readState(w, path, withImage, problem);
    if (lock >= 0)
        ::close(lock);
    return load;
}

// Removes what saves killed half-way left beside path: temporaries of the side files, and side files that the
// state does not name (keep). Only the connection holding the keyboard saves, so none of them is in use.
void removeLeftovers(const std::string& path, const std::string& keep)
{
    const std::filesystem::path state = path;
    const std::string prefix = state.filename().string() + ".firmware-";
    const std::filesystem::path folder = state.has_parent_path() ? state.parent_path() : ".";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && name != prefix + keep)
            ::unlink(entry.path().c_str());
    }
}

// Saves the memory: the firmware runs' side file first when they changed, then the state naming it; the side
// file named before goes once the state names another, and so does what earlier saves left. False when a file
// could not be written; the files on disk then still hold the memory as it was, and nothing else.
bool saveState(SimWorld& w, const std::string& path)
{
    SimFirmwareImage& firmware = w.keyboard.firmware;
    std::string written; // a side file new on disk
    int failure = 0;
    const auto failed = [&w](const std::string& file, int error) {
        noteProblem(w, {SimStateProblem::Kind::CannotWrite, file, {}, std::strerror(error)});
        return false;
    };
    if (firmware.sideDigest.empty() && !firmware.runs.empty()) {
        std::string blob = w.keyboard.firmwareBlob();
        std::string digest = SimKeyboard::digestOf(blob);
        if (!writeAtomically(sidePathOf(path, digest), blob, failure))
            return failed(sidePathOf(path, digest), failure);
        firmware.sideDigest = digest;
        firmware.sideSize = blob.size();
        written = digest;
    }
    if (!writeAtomically(path, w.keyboard.serialize(), failure)) {
        if (!written.empty() && written != w.savedSideDigest)
            ::unlink(sidePathOf(path, written).c_str());
        return failed(path, failure);
    }
    w.savedSideDigest = firmware.sideDigest;
    removeLeftovers(path, firmware.sideDigest);
    noteProblem(w, {});
    return true;
}

void ensureLoaded(SimWorld& w, bool withImage = false)
{
    std::string path = statePath();
    if (w.loadedPath == path && (!withImage || w.keyboard.firmware.runsLoaded))
        return;
    SimStateProblem problem;
    Load load = loadState(w, path, withImage, problem);
    if (load == Load::Done)
        return;
    if (w.loadedPath != path)
        w.keyboard.forget();
    if (load == Load::Failed)
        w.loadedPath = path; // an unreadable state file is a keyboard with empty memory
}

// Answers from a protocol trace read from path. False, with the reason, when the trace cannot be read.
bool loadReplay(CTraceReplay& replay, const std::string& path, std::string& reason)
{
    std::string text;
    if (readRegularFile(path, kMaxReplaySize, text, reason) != FileRead::Read)
        return false;
    replay.parse(text);
    return true;
}

class SimDevice : public hid::Device
{
public:
    // Interface 1 of the simulated keyboard, holding the lock on its state file (or answering from a trace).
    // Null, with orvoSimProblem saying why, when the trace or the state file cannot be read: writing over a
    // state that could not be read would destroy it.
    static hid::OpenResult open()
    {
        hid::OpenResult result;
        auto device = std::unique_ptr<SimDevice>(new SimDevice);
        SimWorld& w = world();
        std::lock_guard guard(w.lock);
        w.problem.clear();
        if (const std::string trace = orvoConfiguration().replayTrace; !trace.empty()) {
            device->replay = std::make_unique<CTraceReplay>();
            std::string reason;
            if (!loadReplay(*device->replay, trace, reason)) {
                w.problem = "cannot read the replay trace " + trace + ": " + reason;
                return result;
            }
            device->usable = true;
            return opened(std::move(device), OpenStatus::Opened);
        }
        SimStateProblem problem;
        std::string path = resolvedState(orvoConfiguration().simStateFile, problem);
        if (path.empty()) {
            noteProblem(w, problem);
            return result;
        }
        if (stateIsNoRegularFile(path)) {
            noteProblem(w, readProblem(path, "not a regular file"));
            return result;
        }
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            noteProblem(w, {SimStateProblem::Kind::CannotCreateFolder, folder.string(), {}, error.message()});
            return result;
        }
        device->lockFd = openLock(path, true);
        if (device->lockFd < 0) {
            noteProblem(w, lockProblem(path, errno));
            return result;
        }
        if (::flock(device->lockFd, LOCK_EX | LOCK_NB) != 0) // another connection holds the keyboard
            return opened(std::move(device), OpenStatus::Busy);
        // The lock is held before reading: what another process wrote is whole.
        if (readState(w, path, false, problem) != Load::Done) {
            noteProblem(w, problem);
            return result;
        }
        noteProblem(w, {});
        w.heldPath = path;
        w.keyboard.clearReplies();
        device->heldState = path;
        device->usable = true;
        return opened(std::move(device), OpenStatus::Opened);
    }

    ~SimDevice() override
    {
        if (!heldState.empty()) {
            SimWorld& w = world();
            std::lock_guard guard(w.lock);
            w.heldPath.clear();
        }
        if (lockFd >= 0)
            ::close(lockFd);
    }

    bool write(const std::uint8_t* report, std::size_t length) override
    {
        SimWorld& w = world();
        std::lock_guard guard(w.lock);
        if (!countReport(w))
            return false;
        if (length < kReportSize) {
            error = 0;
            return false;
        }
        if (replay) {
            replay->written(report + 1);
            return true;
        }
        if (w.answering && w.keyboard.receive(report + 1) && !saveState(w, heldState)) {
            // A memory that cannot keep what it got refuses it: the keyboard holds what it held before, and the
            // report that completed the write fails, so that the exchange does. saveState said why.
            SimStateProblem ignored;
            if (readState(w, heldState, false, ignored) != Load::Done)
                w.keyboard.forget();
            w.keyboard.clearReplies();
            error = ENOSPC;
            return false;
        }
        return true;
    }

    int read(std::uint8_t* buffer, std::size_t capacity, int timeoutMs) override
    {
        Payload payload;
        {
            SimWorld& w = world();
            std::lock_guard guard(w.lock);
            // A look at the input that waits (before an exchange) finds nothing: no report was exchanged.
            const bool replyWaits = replay ? replay->hasReply() : w.answering && w.keyboard.hasReply();
            if (timeoutMs == 0 && !replyWaits && usable && w.plugged)
                return 0;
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

    static hid::OpenResult opened(std::unique_ptr<SimDevice> device, OpenStatus status)
    {
        hid::OpenResult result;
        result.device = std::move(device);
        result.status = status;
        return result;
    }

    // Counts one report; false, with lastError saying why, when it must fail: an injected failure (EPROTO, a
    // failure of no particular kind), unplugged (ENODEV), not holding the keyboard (EBUSY).
    bool countReport(SimWorld& w)
    {
        ++w.reports;
        error = 0;
        if (w.failAt != 0 && w.reports == w.failAt) {
            w.failAt = 0;
            error = EPROTO;
        } else if (!w.plugged) {
            error = ENODEV;
        } else if (!usable) {
            error = EBUSY;
        }
        return error == 0;
    }

public:
    int lastError() const override { return error; }

private:
    int error = 0;
    int lockFd = -1;
    bool usable = false;
    std::string heldState; // state file of the keyboard this connection holds; empty when it holds none
    std::unique_ptr<CTraceReplay> replay;
};

class SimBackend : public hid::Backend
{
public:
    std::vector<hid::Interface> interfaces() override
    {
        SimWorld& w = world();
        std::lock_guard guard(w.lock);
        if (!w.plugged)
            return {};
        // Besides the keyboard's own interface 1: another product of the vendor and the keyboard's interface 0,
        // which discovery must pass over.
        auto simulated = [](unsigned product, unsigned interface, const char* node) {
            return hid::Interface{hid::interfacePath("sim", 0x0483, product, interface, node), node, {}, {}};
        };
        return {simulated(0x5000, w.otherProductFirst ? 1 : 0, "other"), simulated(0x4060, 0, "keyboard0"),
                simulated(0x4060, 1, kKeyboardNode)};
    }

    // Busy while another connection holds the keyboard; Failed, with the problem in words, when its trace or
    // state file cannot be read.
    hid::OpenResult tryOpen(const std::u16string& path) override
    {
        {
            SimWorld& w = world();
            std::lock_guard guard(w.lock);
            if (!w.plugged || hid::nodeOfPath(path) != kKeyboardNode) {
                hid::OpenResult absent;
                absent.status = OpenStatus::Absent;
                return absent;
            }
        }
        hid::OpenResult result = SimDevice::open();
        if (!result.device)
            result.problem = orvoSimProblem();
        return result;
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
    return orvoConfiguration().simulated() ? &backend : nullptr;
}

bool configureSimulation(const OrvoConfig& config, std::string& problem)
{
    if (!config.simulate || !config.replayTrace.empty())
        return true; // off, or answering from a trace that is read when the keyboard is opened
    SimWorld& w = world();
    std::lock_guard guard(w.lock);
    SimStateProblem stateProblem;
    const std::string path = resolvedState(config.simStateFile, stateProblem);
    Load load = path.empty() ? Load::Failed : loadState(w, path, false, stateProblem);
    if (load == Load::Failed) {
        noteProblem(w, stateProblem);
        problem = w.problem;
        return false;
    }
    if (load == Load::Busy) { // read when the keyboard is opened or looked at
        w.keyboard.forget();
        w.loadedPath.clear();
    }
    noteProblem(w, {});
    w.plugged = true;
    w.answering = true;
    w.otherProductFirst = false;
    w.failAt = 0;
    w.reports = 0;
    w.keyboard.droppedSlot = -1;
    w.keyboard.clearReplies();
    return true;
}

} // namespace hid

bool orvoSimEnable(const std::string& stateFile)
{
    return orvoConfigure(
        orvoConfiguration().simulating(stateFile.empty() ? orvoEnvironmentConfig().simStateFile : stateFile));
}

void orvoSimDisable()
{
    OrvoConfig config = orvoConfiguration();
    config.simulate = false;
    config.replayTrace.clear();
    orvoConfigure(config);
}

std::string orvoSimProblem()
{
    SimWorld& w = world();
    std::lock_guard guard(w.lock);
    return w.problem;
}

bool orvoSimActive()
{
    return orvoConfiguration().simulated();
}

bool orvoSimErase()
{
    SimWorld& w = world();
    std::lock_guard guard(w.lock);
    ensureLoaded(w); // so that the side file of the image held so far goes with it
    w.keyboard.forget();
    return saveState(w, statePath());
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
    SimWorld& w = world();
    std::lock_guard guard(w.lock);
    ensureLoaded(w, true);
    OrvoSimFirmware result;
    const SimFirmwareImage& firmware = w.keyboard.firmware;
    result.goodLines = firmware.goodLines;
    result.badLines = firmware.badLines;
    result.complete = firmware.complete;
    if (!firmware.runs.empty()) {
        result.baseAddress = firmware.runs.begin()->first;
        const auto& [lastStart, lastBytes] = *firmware.runs.rbegin();
        result.image.assign(lastStart + lastBytes.size() - result.baseAddress, 0xFF);
        for (const auto& [start, bytes] : firmware.runs)
            std::copy(bytes.begin(), bytes.end(), result.image.begin() + (start - result.baseAddress));
    }
    return result;
}

std::string simStateProblemText(const SimStateProblem& problem)
{
    using Kind = SimStateProblem::Kind;
    const std::string file = "the simulated keyboard's state file " + problem.path;
    switch (problem.kind) {
    case Kind::None:
        break;
    case Kind::NoPlace:
        return "the simulated keyboard has no place for its state: neither ORVO_SIM_STATE, XDG_STATE_HOME nor HOME "
               "is set";
    case Kind::CannotRead:
    case Kind::Damaged:
        return "cannot read " + file + ": " + problem.reason;
    case Kind::DanglingLink:
        return file + " is a symbolic link to " + problem.target + ", which does not exist";
    case Kind::CannotCreateFolder:
        return "cannot create the simulated keyboard's state folder " + problem.path + ": " + problem.reason;
    case Kind::CannotLock:
        return "cannot lock " + file + ": " + problem.reason;
    case Kind::CannotWrite:
        return "cannot write " + file + ": " + problem.reason;
    }
    return {};
}

SimStateProblem orvoSimStateProblem()
{
    SimWorld& w = world();
    std::lock_guard guard(w.lock);
    return w.stateProblem;
}

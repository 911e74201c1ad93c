/*
 * Builds a umockdev testbed of USB keyboards whose hidraw and evdev nodes are served by handlers
 * in this process, so the code under test can open, poll, read and write them as if they were
 * devices. A hidraw node passes each accepted write to a keyboard side (simulated, replayed from a
 * trace, or silent). A feeder thread then moves the replies, after an optional delay, into a
 * bounded ring that reads take from. Tests can inject failed calls, short writes, changed replies
 * and unplugs. Readiness is signalled through the pty behind each node, and each node's mutex
 * guards its state against the feeder and the handler callbacks. The bed attaches a node's
 * handler, then adds the device description, and only then calls nodeCreated to open the pty.
 */
#include "MockKeyboardBed.h"

#include <KeyboardAccess.h>
#include <hid/sim/TraceReplay.h>

#include <umockdev.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <linux/input.h>
#include <termios.h>
#include <unistd.h>

namespace mockdev {

namespace {

// This is the only length that write() accepts.
constexpr std::size_t kReportSize = kPayloadSize + 1; // report id 0, then the payload
// Where the keyboards' USB ports hang: the first keyboard on port 2 of the first bus, as a laptop's xHCI names it.
const char kHostController[] = "/devices/pci0000:00/0000:00:14.0";
// Keyboard n sits on port kFirstPort + n, which is also its devnum, e.g. keyboard 0 is 1-2 and
// keyboard 1 is 1-3.
constexpr int kFirstPort = 2;
// The majors go into each node's dev attribute as major:minor. Hidraw minors count up per added
// interface, and event minors are kFirstEventMinor plus the evdev node's index.
constexpr int kHidrawMajor = 244;
constexpr int kInputMajor = 13;
constexpr int kFirstEventMinor = 64;

// Starts the simulated keyboard from factory state, feeds it each written payload and collects
// every reply it then has queued.
class SimulatedSide : public IKeyboardSide
{
public:
    SimulatedSide() { keyboard.resetToFactory(); }
    void receive(const Payload& payload, std::vector<Payload>& replies) override
    {
        keyboard.receive(payload.data());
        Payload reply;
        while (keyboard.nextReply(reply.data()))
            replies.push_back(reply);
    }

private:
    SimKeyboard keyboard;
};

// Hands each written payload to the parsed trace and collects every reply the replay then yields.
class ReplayedSide : public IKeyboardSide
{
public:
    explicit ReplayedSide(std::string_view trace) { replay.parse(trace); }
    void receive(const Payload& payload, std::vector<Payload>& replies) override
    {
        replay.written(payload.data());
        Payload reply;
        while (replay.nextReply(reply.data()))
            replies.push_back(reply);
    }

private:
    CTraceReplay replay;
};

// Gives no replies; keystrokeInterface() returns this side for interface 0 of each keyboard.
class SilentSide : public IKeyboardSide
{
public:
    void receive(const Payload&, std::vector<Payload>&) override {}
};

// Each handler below ends each of its paths with one call of this.
void complete(UMockdevIoctlClient* client, long result, int error)
{
    umockdev_ioctl_client_complete(client, result, error);
}

// Our own opening of the pty behind a node, and the master end the testbed keeps; raw, so that one byte written is
// one byte waiting.
int openTokenEnd(UMockdevTestbed* bed, const std::string& devnode, int& master)
{
    // The testbed keeps the master end. Writing a byte there makes the node readable, and reading
    // it back through our own opening of the slave end takes that readiness away.
    master = umockdev_testbed_get_dev_fd(bed, devnode.c_str());
    if (master < 0)
        throw std::runtime_error("umockdev made no pty for " + devnode);
    termios settings{};
    tcgetattr(master, &settings);
    // In canonical mode the line discipline would hold bytes until a newline and echo them, which
    // would spoil the count of waiting bytes.
    cfmakeraw(&settings);
    tcsetattr(master, TCSANOW, &settings);
    // O_NONBLOCK lets the evdev drain loop stop once the pty is empty. O_NOCTTY keeps the test
    // process from taking the pty as its controlling terminal.
    int fd = ::open(ptsname(master), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open the pty of " + devnode);
    return fd;
}

void putToken(int master)
{
    // Only the number of waiting bytes matters, not their value.
    const char token = 'r';
    if (::write(master, &token, 1) != 1)
        std::perror("mockdev: token");
}

void takeToken(int tokenFd)
{
    char token;
    // A failure is only printed. The handler or feeder that called this carries on.
    if (::read(tokenFd, &token, 1) != 1)
        std::perror("mockdev: token back");
}

// A handler of a node's calls as GLib connects signals; void (*)() converts to any function type without a warning.
using Handler = int (*)(UMockdevIoctlBase*, UMockdevIoctlClient*, void*);
GCallback callback(Handler handler)
{
    return reinterpret_cast<GCallback>(reinterpret_cast<void (*)()>(handler));
}

UMockdevIoctlBase* newHandler()
{
    return umockdev_ioctl_base_new();
}

void attach(UMockdevTestbed* bed, const std::string& devnode, UMockdevIoctlBase* handler)
{
    GError* error = nullptr;
    // The GError's message is copied before the error is freed, then thrown.
    if (!umockdev_testbed_attach_ioctl(bed, devnode.c_str(), handler, &error)) {
        std::string why = error != nullptr ? error->message : "unknown";
        g_clear_error(&error);
        throw std::runtime_error("cannot attach to " + devnode + ": " + why);
    }
}

void addFromString(UMockdevTestbed* bed, const std::string& description)
{
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(bed, description.c_str(), &error)) {
        std::string why = error != nullptr ? error->message : "unknown";
        g_clear_error(&error);
        throw std::runtime_error("umockdev refused a device: " + why);
    }
}

} // namespace

std::unique_ptr<IKeyboardSide> simulatedKeyboard()
{
    return std::make_unique<SimulatedSide>();
}

std::unique_ptr<IKeyboardSide> replayedTrace(const std::string& traceFile)
{
    // An unreadable trace file gives nullptr rather than an exception, so callers must check it
    // before handing it to the bed.
    std::ifstream in(traceFile);
    if (!in)
        return nullptr;
    std::stringstream text;
    // The whole file is read into memory and parsed at once by ReplayedSide's constructor.
    text << in.rdbuf();
    return std::make_unique<ReplayedSide>(text.str());
}

std::unique_ptr<IKeyboardSide> keystrokeInterface()
{
    return std::make_unique<SilentSide>();
}

// ---- hidraw ----------------------------------------------------------------------------------------------------

CHidrawNode::CHidrawNode(UMockdevTestbed* bed, std::string devnode, std::unique_ptr<IKeyboardSide> side)
    : bed(bed), node(std::move(devnode)), side(std::move(side)), handler(newHandler())
{
    // The node itself is the signals' user data, so it must outlive the attachment. The bed's
    // destructor detaches every handler before destroying the nodes.
    g_signal_connect(handler, "handle-read", callback(&onRead), this);
    g_signal_connect(handler, "handle-write", callback(&onWrite), this);
    attach(bed, node, handler);
    // The feeder runs until the destructor sets stopping and joins it.
    feeder = std::thread([this] { feed(); });
}

CHidrawNode::~CHidrawNode()
{
    {
        // Setting stopping under the lock means the feeder cannot check it and then start waiting
        // after the notify below has already passed.
        std::lock_guard guard(lock);
        stopping = true;
    }
    changed.notify_all();
    feeder.join();
    // Closes the pty end opened by nodeCreated, if one was opened.
    if (tokenFd >= 0)
        ::close(tokenFd);
}

void CHidrawNode::nodeCreated()
{
    // The bed calls this after adding the node's device description. openTokenEnd throws if the
    // testbed has no pty for the node.
    tokenFd = openTokenEnd(bed, node, master);
}

void CHidrawNode::setSilent(bool value)
{
    std::lock_guard guard(lock);
    // While silent, writes are still recorded and acknowledged, but the side is not consulted, so
    // no replies come.
    silent = value;
}

void CHidrawNode::setReplyDelay(std::chrono::milliseconds delay)
{
    std::lock_guard guard(lock);
    // Only writes made after this use the new delay. Each write stamps its replies with the
    // current time plus the delay.
    replyDelay = delay;
}

void CHidrawNode::changeNextReply(std::function<void(Payload&)> change)
{
    std::lock_guard guard(lock);
    // Applies to the first reply produced by a later write, then clears. A write that produces no
    // replies leaves it waiting.
    nextReplyChange = std::move(change);
}

void CHidrawNode::failCall(Call call, int error, int skip)
{
    std::lock_guard guard(lock);
    // Replaces any failure pending for the same call. With skip 2, the next two calls succeed and
    // the third fails with error, after which the failure is gone.
    failures[call] = {error, skip};
}

void CHidrawNode::shortenNextWrite()
{
    std::lock_guard guard(lock);
    // Only the next accepted write is shortened: it reports one byte fewer than given, though the
    // whole payload is still taken and answered.
    shortWrite = true;
}

void CHidrawNode::unplugAfterWrites(int count)
{
    std::lock_guard guard(lock);
    // A count of 1 unplugs during the next accepted write. A count of 0 or less turns the
    // countdown off.
    writesUntilUnplug = count;
}

void CHidrawNode::unplug()
{
    std::lock_guard guard(lock);
    unplugLocked();
}

void CHidrawNode::sendInput(const std::vector<Payload>& reports)
{
    std::lock_guard guard(lock);
    // Once the ring is full, each further report is counted in dropped() instead of queued.
    for (const Payload& report : reports)
        enterRing(report);
}

std::vector<Payload> CHidrawNode::written() const
{
    std::lock_guard guard(lock);
    // Returns a copy of every payload accepted so far, including writes that were silenced or that
    // caused the unplug.
    return writes;
}

std::size_t CHidrawNode::waiting() const
{
    std::lock_guard guard(lock);
    return ring.size();
}

std::size_t CHidrawNode::dropped() const
{
    std::lock_guard guard(lock);
    return droppedReports;
}

std::size_t CHidrawNode::repliesPending() const
{
    std::lock_guard guard(lock);
    return outgoing.size();
}

int CHidrawNode::onRead(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
{
    static_cast<CHidrawNode*>(self)->read(client);
    // Returning TRUE tells umockdev the call was handled here, with its result given by
    // complete().
    return TRUE;
}

int CHidrawNode::onWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
{
    static_cast<CHidrawNode*>(self)->write(client);
    return TRUE;
}

int CHidrawNode::takeFailure(Call call)
{
    auto found = failures.find(call);
    if (found == failures.end())
        return 0;
    // The skip count is decremented even when it reaches zero, so the call after the last skipped
    // one returns the error and erases the entry.
    if (found->second.skip-- > 0)
        return 0;
    int error = found->second.error;
    failures.erase(found);
    return error;
}

void CHidrawNode::read(UMockdevIoctlClient* client)
{
    UMockdevIoctlData* buffer = umockdev_ioctl_client_get_arg(client);
    std::unique_lock guard(lock);
    // After an unplug, every read fails with EIO, while writes fail with ENODEV.
    if (gone)
        return complete(client, -1, EIO);
    if (int error = takeFailure(Call::Read))
        return complete(client, -1, error);
    // hidraw blocks here on a node opened without O_NONBLOCK; the library reads only once poll() said so.
    if (ring.empty())
        return complete(client, -1, EAGAIN);
    Payload report = ring.front();
    ring.pop_front();
    // Takes back this report's token, so the pty holds one byte per report still in the ring.
    takeToken(tokenFd);
    // The report was copied out, so the lock can be released before waking the feeder and filling
    // the client's buffer.
    guard.unlock();
    changed.notify_all(); // room in the ring for the keyboard's next reply
    // Reads give the payload without a report-id byte. A shorter buffer truncates it, e.g. to 16
    // bytes, and the rest is lost, not kept for the next read.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(buffer->data_len), report.size());
    umockdev_ioctl_data_update(buffer, 0, report.data(), static_cast<int>(count));
    complete(client, static_cast<long>(count), 0);
}

void CHidrawNode::write(UMockdevIoctlClient* client)
{
    UMockdevIoctlData* buffer = umockdev_ioctl_client_get_arg(client);
    std::lock_guard guard(lock);
    if (gone)
        return complete(client, -1, ENODEV);
    if (int error = takeFailure(Call::Write))
        return complete(client, -1, error);
    // The keyboard's output report is unnumbered and 64 bytes long: the host writes report id 0 and 64 bytes.
    if (static_cast<std::size_t>(buffer->data_len) != kReportSize || buffer->data[0] != 0)
        return complete(client, -1, EINVAL);
    Payload payload;
    // The id byte is skipped, so the side sees only the payload.
    std::memcpy(payload.data(), buffer->data + 1, payload.size());
    // Recorded before the unplug and silence checks, so written() lists every write that passed
    // validation.
    writes.push_back(payload);
    long taken = static_cast<long>(kReportSize);
    if (shortWrite) {
        shortWrite = false;
        --taken;
    }
    // The write that triggers the unplug is still acknowledged but produces no replies. Calls
    // after it fail.
    if (writesUntilUnplug > 0 && --writesUntilUnplug == 0) {
        writesUntilUnplug = -1;
        unplugLocked();
        return complete(client, taken, 0);
    }
    if (!silent) {
        std::vector<Payload> replies;
        side->receive(payload, replies);
        // All replies of one write share one due time. The feeder releases them strictly in order,
        // so a later batch with a shorter delay still waits behind an earlier one.
        const auto due = std::chrono::steady_clock::now() + replyDelay;
        for (Payload& reply : replies) {
            if (nextReplyChange) {
                nextReplyChange(reply);
                nextReplyChange = nullptr;
            }
            outgoing.push_back({reply, due});
        }
        // Wakes the feeder, which may be waiting on an empty queue.
        changed.notify_all();
    }
    complete(client, taken, 0);
}

void CHidrawNode::enterRing(const Payload& report)
{
    // Nothing enters the ring after an unplug, neither input from sendInput nor a delayed reply.
    if (gone)
        return;
    // A full ring drops injected input and counts it, whereas the feeder waits for room, so
    // replies are delayed but never dropped.
    if (ring.size() >= kRingReports) {
        ++droppedReports;
        return;
    }
    ring.push_back(report);
    // One token per queued report keeps the pty readable exactly while reports wait.
    putToken(master);
}

void CHidrawNode::unplugLocked()
{
    if (gone)
        return;
    gone = true;
    // Taking back each entry's token leaves the pty holding only the single token written below.
    while (!ring.empty()) {
        ring.pop_front();
        takeToken(tokenFd);
    }
    // Replies still waiting for their due time are discarded.
    outgoing.clear();
    putToken(master); // hidraw's poll() reports a gone device at once; the read that follows fails
}

void CHidrawNode::feed()
{
    // The lock is held except while waiting. Every change to outgoing, the ring or stopping
    // notifies, and wait_until also wakes at the first reply's due time.
    std::unique_lock guard(lock);
    while (!stopping) {
        if (outgoing.empty() || gone) {
            changed.wait(guard);
            continue;
        }
        if (std::chrono::steady_clock::now() < outgoing.front().due) {
            changed.wait_until(guard, outgoing.front().due);
            continue;
        }
        // A read that frees a slot notifies, so this wait ends once there is room.
        if (ring.size() >= kRingReports) {
            changed.wait(guard);
            continue;
        }
        enterRing(outgoing.front().report);
        outgoing.pop_front();
    }
}

// ---- evdev -----------------------------------------------------------------------------------------------------

CEvdevNode::CEvdevNode(UMockdevTestbed* bed, std::string devnode)
    : bed(bed), node(std::move(devnode)), handler(newHandler())
{
    // Reads hand out queued input_event records, and ioctls answer grab requests and the
    // capability and key-state queries.
    g_signal_connect(handler, "handle-read", callback(&onRead), this);
    g_signal_connect(handler, "handle-ioctl", callback(&onIoctl), this);
    attach(bed, node, handler);
}

CEvdevNode::~CEvdevNode()
{
    if (tokenFd >= 0)
        ::close(tokenFd);
}

void CEvdevNode::nodeCreated()
{
    tokenFd = openTokenEnd(bed, node, master);
}

void CEvdevNode::hold(unsigned short code)
{
    std::lock_guard guard(lock);
    // Marks code as pressed for EVIOCGKEY without queuing an event. Codes may repeat; a sendKey
    // with value 0 removes every copy.
    held.push_back(code);
}

void CEvdevNode::setGrabbedElsewhere(bool grabbed)
{
    std::lock_guard guard(lock);
    // While this is set, EVIOCGRAB fails with EBUSY, whether it grabs or releases.
    grabbedElsewhere = grabbed;
}

void CEvdevNode::sendKey(unsigned short code, int value)
{
    std::lock_guard guard(lock);
    if (gone)
        return;
    // Each event is stored as the raw bytes of one input_event, so read() can hand out whole
    // records. The time stamps stay zero.
    auto record = [](unsigned short type, unsigned short code, int value) {
        input_event event{};
        event.type = type;
        event.code = code;
        event.value = value;
        std::vector<std::uint8_t> bytes(sizeof event);
        std::memcpy(bytes.data(), &event, sizeof event);
        return bytes;
    };
    events.push_back(record(EV_KEY, code, value));
    // Every key event is followed by a SYN_REPORT, so one sendKey queues two records.
    events.push_back(record(EV_SYN, SYN_REPORT, 0));
    // Only a release (value 0) changes the held list. Presses and repeats leave it as it is.
    if (value == 0)
        held.erase(std::remove(held.begin(), held.end(), code), held.end());
    // One token is written per sendKey, not per record. read() drains the tokens only when the
    // queue is empty.
    putToken();
}

void CEvdevNode::remove()
{
    std::lock_guard guard(lock);
    // The queued events and tokens stay. The new token wakes a waiting reader, whose read then
    // fails with ENODEV.
    gone = true;
    putToken();
}

bool CEvdevNode::grabbed() const
{
    std::lock_guard guard(lock);
    return isGrabbed;
}

void CEvdevNode::putToken()
{
    mockdev::putToken(master);
}

int CEvdevNode::onRead(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
{
    static_cast<CEvdevNode*>(self)->read(client);
    return TRUE;
}

int CEvdevNode::onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
{
    static_cast<CEvdevNode*>(self)->ioctl(client);
    return TRUE;
}

void CEvdevNode::read(UMockdevIoctlClient* client)
{
    UMockdevIoctlData* buffer = umockdev_ioctl_client_get_arg(client);
    std::lock_guard guard(lock);
    if (gone)
        return complete(client, -1, ENODEV);
    if (events.empty())
        return complete(client, -1, EAGAIN);
    // evdev hands over as many whole records as fit.
    std::vector<std::uint8_t> bytes;
    // Records are never split: a buffer two and a half records long takes two, and the third stays
    // queued. A buffer shorter than one record gets zero bytes.
    while (!events.empty() && bytes.size() + events.front().size() <= static_cast<std::size_t>(buffer->data_len)) {
        bytes.insert(bytes.end(), events.front().begin(), events.front().end());
        events.pop_front();
    }
    // While records remain, the tokens stay, so the node keeps polling readable until the queue is
    // empty.
    if (events.empty()) {
        // Every byte written for this node's input since it was last empty.
        char tokens[64];
        // The loop relies on the non-blocking descriptor to stop once the pty has no bytes left.
        while (::read(tokenFd, tokens, sizeof tokens) > 0) {
        }
    }
    umockdev_ioctl_data_update(buffer, 0, bytes.data(), static_cast<int>(bytes.size()));
    complete(client, static_cast<long>(bytes.size()), 0);
}

void CEvdevNode::ioctl(UMockdevIoctlClient* client)
{
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData* argument = umockdev_ioctl_client_get_arg(client);
    std::lock_guard guard(lock);
    if (gone)
        return complete(client, -1, ENODEV);
    // A nonzero argument grabs and zero releases; grabbed() reports the result.
    if (request == EVIOCGRAB) {
        if (grabbedElsewhere)
            return complete(client, -1, EBUSY);
        isGrabbed = *reinterpret_cast<const unsigned long*>(argument->data) != 0;
        return complete(client, 0, 0);
    }
    // Anything other than a read-direction ioctl of type 'E' is refused as unsupported.
    if (_IOC_TYPE(request) != 'E' || _IOC_DIR(request) != _IOC_READ)
        return complete(client, -1, ENOTTY);
    // The reply fills exactly the size the request encodes, starting from zeros. set() ignores
    // bits past that size, so a short buffer gets only the low codes.
    const std::size_t size = _IOC_SIZE(request);
    std::vector<std::uint8_t> bits(size, 0);
    auto set = [&bits](unsigned bit) {
        if (bit / 8 < bits.size())
            bits[bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
    };
    // Requests are matched by number alone, so any buffer size encoded in the request is accepted.
    const unsigned number = _IOC_NR(request);
    if (number == _IOC_NR(EVIOCGBIT(0, 0))) { // the event types
        set(EV_SYN);
        set(EV_KEY);
    } else if (number == _IOC_NR(EVIOCGBIT(EV_KEY, 0))) { // the keys of a full keyboard
        // Every code from KEY_ESC through KEY_MICMUTE is reported, so the node offers the keys of
        // a full keyboard.
        for (unsigned key = KEY_ESC; key <= KEY_MICMUTE; ++key)
            set(key);
    } else if (number == _IOC_NR(EVIOCGKEY(0))) {
        // Reports the codes given to hold() that have not been released since.
        for (unsigned short key : held)
            set(key);
    } else {
        return complete(client, -1, ENOTTY);
    }
    // The argument holds a pointer to the caller's buffer of size bytes. If it cannot be resolved,
    // the call fails with EFAULT.
    UMockdevIoctlData* target = umockdev_ioctl_data_resolve(argument, 0, size, nullptr);
    if (target == nullptr)
        return complete(client, -1, EFAULT);
    umockdev_ioctl_data_update(target, 0, bits.data(), static_cast<int>(size));
    umockdev_ioctl_data_unref(target);
    complete(client, static_cast<long>(size), 0);
}

// ---- the bed -----------------------------------------------------------------------------------------------------

CMockKeyboardBed::CMockKeyboardBed() : bed(umockdev_testbed_new())
{
    // Device access reaches the testbed only under umockdev-wrapper, so the constructor refuses to
    // build the bed without it.
    if (!umockdev_in_mock_environment())
        throw std::runtime_error("not running under umockdev-wrapper");
    // Adds the USB bus that every keyboard is placed under, as usb1/1-N.
    addFromString(bed, std::string("P: ") + kHostController + "/usb1\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\n"
                       "A: busnum=1\\n\n");
}

CMockKeyboardBed::~CMockKeyboardBed()
{
    // Handlers are detached before the nodes are destroyed, because each handler's signals carry a
    // raw pointer to its node.
    for (const auto& node : hidrawNodes)
        umockdev_testbed_detach_ioctl(bed, node->devnode().c_str(), nullptr);
    for (const auto& node : evdevNodes)
        umockdev_testbed_detach_ioctl(bed, node->devnode().c_str(), nullptr);
    hidrawNodes.clear();
    evdevNodes.clear();
    g_object_unref(bed);
}

CHidrawNode& CMockKeyboardBed::addHidraw(const std::string& devnode, std::unique_ptr<IKeyboardSide> side)
{
    // The handler is attached at once. The node's pty is opened later by nodeCreated, once a
    // description naming devnode has been added.
    hidrawNodes.push_back(std::make_unique<CHidrawNode>(bed, devnode, std::move(side)));
    return *hidrawNodes.back();
}

int CMockKeyboardBed::addKeyboard(std::unique_ptr<IKeyboardSide> side, const std::string& serial)
{
    // Keyboards are numbered in the order they are added. Unplugged keyboards keep their entries,
    // so a new keyboard never reuses a number or a port.
    const int number = static_cast<int>(keyboards.size());
    const std::string port = usbPort(number);
    const std::string usbDevice = std::string(kHostController) + "/usb1/" + port;
    char ids[64];
    // Description in umockdev's text format: P gives the sysfs path, E a property, A an attribute
    // and N a device node. The escaped \n ends each attribute value with a newline.
    std::string description = "P: " + usbDevice +
                              "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DRIVER=usb\n"
                              "A: idVendor=0483\\n\nA: idProduct=4060\\n\nA: manufacturer=Orvo\\n\n"
                              "A: product=Orvo Keyboard\\n\nA: busnum=1\\n\nA: devnum=" +
                              std::to_string(kFirstPort + number) + "\\n\n";
    // Without a serial there is no serial attribute, though HID_UNIQ below is still written, with
    // an empty value.
    if (!serial.empty())
        description += "A: serial=" + serial + "\\n\n";
    // A blank line ends the USB device's record.
    description += "\n";
    Keyboard keyboard{"/sys" + usbDevice, {}};
    // Interface 0 carries keystrokes and gets a silent side. Interface 1 carries the configuration
    // exchange and gets the side passed in.
    for (int interface = 0; interface < 2; ++interface) {
        const std::string usbInterface = usbDevice + "/" + port + ":1." + std::to_string(interface);
        // Keyboard 0's interfaces get indexes 1 and 2, keyboard 1's get 3 and 4.
        const int hidIndex = 2 * number + interface + 1;
        // The index is printed as four hex digits, e.g. index 10 gives the suffix .000A.
        std::snprintf(ids, sizeof ids, "0003:%04X:%04X.%04X", kKeyboardVendorId, kKeyboardProductId, hidIndex);
        const std::string hidDevice = usbInterface + "/" + ids;
        // nextHidraw counts across all keyboards added, so each interface gets its own hidraw
        // number.
        const int minor = nextHidraw++;
        const std::string devname = "hidraw" + std::to_string(minor);
        description += "P: " + usbInterface +
                       "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nE: DRIVER=usbhid\n"
                       "A: bInterfaceClass=03\\n\nA: bInterfaceNumber=0" +
                       std::to_string(interface) + "\\n\n\n";
        // HID_PHYS names the port and the interface, e.g. keyboard 0's interface 1 gives
        // "-2/input1".
        description += "P: " + hidDevice + "\nE: SUBSYSTEM=hid\nE: DRIVER=hid-generic\n" +
                       "E: HID_ID=0003:00000483:00004060\nE: HID_NAME=Orvo Orvo Keyboard\n"
                       "E: HID_PHYS=usb-0000:00:14.0-" +
                       std::to_string(kFirstPort + number) + "/input" + std::to_string(interface) +
                       "\nE: HID_UNIQ=" + serial + "\n\n";
        // The kernel links a hidraw node to its HID device; umockdev makes no such link of its own.
        description += "P: " + hidDevice + "/hidraw/" + devname + "\nN: " + devname +
                       "\nE: SUBSYSTEM=hidraw\nE: DEVNAME=/dev/" + devname + "\nA: dev=" +
                       std::to_string(kHidrawMajor) + ":" + std::to_string(minor) + "\\n\nL: device=../../../" + ids +
                       "\n\n";
        // side is moved only for interface 1. Each handler is attached here, before the
        // description below is added.
        keyboard.interfaces[interface] = &addHidraw(
            "/dev/" + devname, interface == 1 ? std::move(side) : keystrokeInterface());
    }
    // One description holds the USB device, both interfaces, both HID devices and both hidraw
    // nodes, and all of them are added together.
    addFromString(bed, description);
    // The ptys are opened only now that the description naming both nodes has been added.
    for (CHidrawNode* node : keyboard.interfaces)
        node->nodeCreated();
    keyboards.push_back(keyboard);
    return number;
}

bool CMockKeyboardBed::addRecordedDevices(const std::string& descriptionFile, const std::string& devnode,
                                          std::unique_ptr<IKeyboardSide> side)
{
    // The handler is attached before the recorded file is added, as in addKeyboard. If the file is
    // refused, false is returned, GLib's message is discarded, and the node stays in the bed
    // without a pty.
    CHidrawNode& node = addHidraw(devnode, std::move(side));
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_file(bed, descriptionFile.c_str(), &error)) {
        g_clear_error(&error);
        return false;
    }
    node.nodeCreated();
    return true;
}

CEvdevNode& CMockKeyboardBed::addEvdevKeyboard()
{
    // Evdev nodes are numbered by count, e.g. the second is /dev/input/event1 with dev 13:65.
    const int number = static_cast<int>(evdevNodes.size());
    const std::string devname = "input/event" + std::to_string(number);
    evdevNodes.push_back(std::make_unique<CEvdevNode>(bed, "/dev/" + devname));
    addFromString(bed, "P: /devices/virtual/input/input" + std::to_string(number) + "/event" +
                           std::to_string(number) + "\nN: " + devname + "\nE: SUBSYSTEM=input\nE: DEVNAME=/dev/" +
                           devname + "\nA: dev=" + std::to_string(kInputMajor) + ":" +
                           std::to_string(kFirstEventMinor + number) + "\\n\n");
    // The pty is opened only after the description above has been added.
    evdevNodes.back()->nodeCreated();
    return *evdevNodes.back();
}

CHidrawNode& CMockKeyboardBed::configurationNode(int keyboard)
{
    // at() throws std::out_of_range for a number that was never returned by addKeyboard.
    return *keyboards.at(static_cast<std::size_t>(keyboard)).interfaces[1];
}

CHidrawNode& CMockKeyboardBed::keystrokeNode(int keyboard)
{
    return *keyboards.at(static_cast<std::size_t>(keyboard)).interfaces[0];
}

std::string CMockKeyboardBed::usbPort(int keyboard) const
{
    // Keyboard 0 is on port 1-2, matching the path built in addKeyboard.
    return "1-" + std::to_string(kFirstPort + keyboard);
}

void CMockKeyboardBed::unplug(int keyboard)
{
    Keyboard& gone = keyboards.at(static_cast<std::size_t>(keyboard));
    // Both nodes are unplugged first, so their rings and pending replies are cleared and waiting
    // readers are woken before the device leaves the testbed. The keyboard keeps its entry and
    // number.
    for (CHidrawNode* node : gone.interfaces)
        node->unplug();
    umockdev_testbed_remove_device(bed, gone.usbDevice.c_str());
}

} // namespace mockdev

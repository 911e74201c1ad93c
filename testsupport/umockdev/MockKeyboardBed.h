#pragma once

// The keyboard as Linux shows it, mocked with umockdev: sysfs devices laid out as the kernel lays them out for the
// keyboard (a USB device with interface 0, which carries the keystrokes, and interface 1, the configuration
// interface, each with its HID device and hidraw node), hidraw nodes that answer with the kernel's report
// semantics, and an evdev keyboard node for the recording grab. The library runs unchanged against it: the process
// must run under umockdev-wrapper (its preload library redirects /sys and /dev into the test bed), and neither
// ORVO_SYSFS_ROOT nor ORVO_DEV_ROOT is set.
//
// Every node's calls are answered on umockdev's own thread, so the process that opens the nodes may be this one or
// any child started while the bed exists (orvoctl, Orvo).

#include <hid/sim/SimKeyboard.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using UMockdevTestbed = struct _UMockdevTestbed;
using UMockdevIoctlBase = struct _UMockdevIoctlBase;
using UMockdevIoctlClient = struct _UMockdevIoctlClient;

namespace mockdev {

// What answers the host's reports behind a hidraw node.
class IKeyboardSide
{
public:
    virtual ~IKeyboardSide() = default;
    // Takes one payload the host wrote and appends the payloads the keyboard sends in return.
    virtual void receive(const Payload& payload, std::vector<Payload>& replies) = 0;
};

// The simulated keyboard's logic (SimKeyboard), holding the factory key table as a new keyboard does.
std::unique_ptr<IKeyboardSide> simulatedKeyboard();
// Answers from a protocol trace that orvoctl --trace recorded; null when the file cannot be read.
std::unique_ptr<IKeyboardSide> replayedTrace(const std::string& traceFile);
// Takes every report and never answers: interface 0, whose reports are keystrokes and never replies.
std::unique_ptr<IKeyboardSide> keystrokeInterface();

// One hidraw node, answered as the kernel's hidraw driver answers: every write() is one output report (report id
// first, 65 bytes for the keyboard), every read() hands over one input report whole (without report id, since the
// keyboard's reports are unnumbered), and input waits in the driver's ring of 64 slots, one of which stays free:
// at most 63 reports wait, and a report that finds the ring full is dropped. umockdev does not wrap poll(): the
// node is a pty, and one byte waits at it for every report in the ring, so poll() wakes exactly when hidraw's does.
//
// The keyboard's replies enter the ring as fast as the host takes them out, as they do from a keyboard that sends
// one report a millisecond to a host that keeps up; input sent with sendInput arrives at once, full ring or not.
// The faults below are set between exchanges and each acts once unless it says otherwise.
class CHidrawNode
{
public:
    static constexpr std::size_t kRingReports = 63;

    enum class Call
    {
        Read,
        Write,
    };

    CHidrawNode(UMockdevTestbed* bed, std::string devnode, std::unique_ptr<IKeyboardSide> side);
    ~CHidrawNode();
    CHidrawNode(const CHidrawNode&) = delete;
    CHidrawNode& operator=(const CHidrawNode&) = delete;

    // Called once the testbed made the node: takes its pty.
    void nodeCreated();

    // The keyboard takes reports but sends nothing while silent (every read runs into its time-out).
    void setSilent(bool silent);
    // Replies become input this long after the report that asked for them (0: at once).
    void setReplyDelay(std::chrono::milliseconds delay);
    // The keyboard's next reply is changed so before it is sent.
    void changeNextReply(std::function<void(Payload&)> change);
    // The call of that kind after `skip` successful ones fails with error (EIO, ENODEV, ...).
    void failCall(Call call, int error, int skip = 0);
    // The next write takes one byte less than it was given.
    void shortenNextWrite();
    // After `writes` more writes were taken, the keyboard is unplugged before it answers the last of them.
    void unplugAfterWrites(int writes);
    // The keyboard is unplugged now: reads fail with EIO and writes with ENODEV, as hidraw's do once the device is
    // gone, and poll() wakes. CMockKeyboardBed::unplug also takes its devices out of sysfs.
    void unplug();
    // Reports that arrive as input now, asked for or not; those that find the ring full are dropped.
    void sendInput(const std::vector<Payload>& reports);

    // The payloads the host wrote (report id taken off), in order.
    std::vector<Payload> written() const;
    std::size_t waiting() const;        // reports in the ring
    std::size_t dropped() const;        // reports dropped because the ring was full
    std::size_t repliesPending() const; // replies the keyboard has not sent yet
    const std::string& devnode() const { return node; }

private:
    static int onRead(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self);
    static int onWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self);
    void read(UMockdevIoctlClient* client);
    void write(UMockdevIoctlClient* client);
    int takeFailure(Call call);
    void enterRing(const Payload& report);
    void unplugLocked();
    void feed();

    struct Failure
    {
        int error = 0;
        int skip = 0;
    };
    struct Outgoing
    {
        Payload report;
        std::chrono::steady_clock::time_point due;
    };

    UMockdevTestbed* bed;
    std::string node;
    std::unique_ptr<IKeyboardSide> side;
    UMockdevIoctlBase* handler = nullptr;
    int master = -1;   // the pty's master end (owned by the testbed)
    int tokenFd = -1;  // our own opening of its other end, from which a read report's byte is taken back

    mutable std::mutex lock;
    std::condition_variable changed;
    std::deque<Payload> ring;
    std::deque<Outgoing> outgoing;
    std::vector<Payload> writes;
    std::map<Call, Failure> failures;
    std::size_t droppedReports = 0;
    std::chrono::milliseconds replyDelay{0};
    std::function<void(Payload&)> nextReplyChange;
    int writesUntilUnplug = -1;
    bool silent = false;
    bool shortWrite = false;
    bool gone = false;
    bool stopping = false;
    std::thread feeder;
};

// One evdev keyboard node (/dev/input/eventN) for the recording grab: it reports the keys of a keyboard
// (EVIOCGBIT), the keys held down (EVIOCGKEY) and takes or refuses the exclusive grab (EVIOCGRAB); read() hands
// over whole struct input_event records.
class CEvdevNode
{
public:
    CEvdevNode(UMockdevTestbed* bed, std::string devnode);
    ~CEvdevNode();
    CEvdevNode(const CEvdevNode&) = delete;
    CEvdevNode& operator=(const CEvdevNode&) = delete;

    void nodeCreated();

    // A key held down before anyone looks (EVIOCGKEY reports it until its release is sent).
    void hold(unsigned short code);
    // Another program holds the grab: EVIOCGRAB fails with EBUSY.
    void setGrabbedElsewhere(bool grabbed);
    // A key event (value 1 press, 0 release) followed by its synchronisation event.
    void sendKey(unsigned short code, int value);
    // The keyboard is unplugged: reads fail with ENODEV and poll() wakes.
    void remove();
    bool grabbed() const;
    const std::string& devnode() const { return node; }

private:
    static int onRead(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self);
    static int onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self);
    void read(UMockdevIoctlClient* client);
    void ioctl(UMockdevIoctlClient* client);
    void putToken();

    UMockdevTestbed* bed;
    std::string node;
    UMockdevIoctlBase* handler = nullptr;
    int master = -1;
    int tokenFd = -1;
    mutable std::mutex lock;
    std::deque<std::vector<std::uint8_t>> events; // one input_event record each
    std::vector<unsigned short> held;
    bool grabbedElsewhere = false;
    bool isGrabbed = false;
    bool gone = false;
};

class CMockKeyboardBed
{
public:
    // An empty test bed; creating it points the process (and its children) at it through UMOCKDEV_DIR.
    CMockKeyboardBed();
    ~CMockKeyboardBed();
    CMockKeyboardBed(const CMockKeyboardBed&) = delete;
    CMockKeyboardBed& operator=(const CMockKeyboardBed&) = delete;

    // Plugs a keyboard in, on the next USB port: its interfaces 0 and 1 get the next two hidraw nodes, interface 1
    // answered by side. serial empty: the device reports no serial number. Returns the keyboard's number (0, 1, …).
    int addKeyboard(std::unique_ptr<IKeyboardSide> side = simulatedKeyboard(), const std::string& serial = {});
    // Adds the devices a device description holds (umockdev-record's format) and answers its hidraw node devnode
    // ("/dev/hidraw5") through side. False when the description cannot be read.
    bool addRecordedDevices(const std::string& descriptionFile, const std::string& devnode,
                            std::unique_ptr<IKeyboardSide> side);
    // Adds an evdev keyboard node (/dev/input/eventN).
    CEvdevNode& addEvdevKeyboard();

    // Interface 1 of a keyboard, and interface 0.
    CHidrawNode& configurationNode(int keyboard);
    CHidrawNode& keystrokeNode(int keyboard);
    // The USB port of a keyboard as sysfs names it ("1-2").
    std::string usbPort(int keyboard) const;
    // The keyboard goes away: its nodes fail as unplugged devices' do, and its devices leave sysfs.
    void unplug(int keyboard);

private:
    CHidrawNode& addHidraw(const std::string& devnode, std::unique_ptr<IKeyboardSide> side);

    struct Keyboard
    {
        std::string usbDevice; // sysfs path of the USB device
        CHidrawNode* interfaces[2];
    };
    UMockdevTestbed* bed = nullptr;
    std::vector<std::unique_ptr<CHidrawNode>> hidrawNodes;
    std::vector<std::unique_ptr<CEvdevNode>> evdevNodes;
    std::vector<Keyboard> keyboards;
    int nextHidraw = 0;
};

} // namespace mockdev

#include "KeyGrab.h"

#include <linux/input-event-codes.h>

#include <atomic>
#include <cstdint>

namespace {

std::atomic<HWND> targetWindow{0};

} // namespace

namespace keygrab {

void setHookWindow(HWND window)
{
    targetWindow.store(window);
}

HWND hookWindow()
{
    return targetWindow.load();
}

} // namespace keygrab

unsigned CKeyMessageKinds::messageOf(unsigned short linuxCode, int value)
{
    bool press = value != 0;
    // An Alt key's own press is already a system event and its release still is one.
    bool wasAltDown = leftAltDown || rightAltDown;
    if (linuxCode == KEY_LEFTALT)
        leftAltDown = press;
    else if (linuxCode == KEY_RIGHTALT)
        rightAltDown = press;
    bool system = press ? (leftAltDown || rightAltDown) : wasAltDown;
    if (system)
        return press ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    return press ? WM_KEYDOWN : WM_KEYUP;
}

static_assert(sizeof(long) >= sizeof(const KeyEventRecord*), "KeyBoardProc carries a pointer in a long");

long KeyBoardProc(int /*code*/, unsigned int message, long data)
{
    if (data == 0)
        return 1;
    const auto* record = reinterpret_cast<const KeyEventRecord*>(static_cast<std::intptr_t>(data));
    VirtualKey key = virtualKeyOfLinuxKey(record->linuxCode);
    if (key.virtualKey == 0)
        return 1;
    WPARAM wParam = key.virtualKey;
    if (message == WM_KEYUP || message == WM_SYSKEYUP)
        wParam |= HOOK_KEY_RELEASE;
    if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP)
        wParam |= HOOK_KEY_SYSTEM;
    postMessage(targetWindow.load(), WM_HOOK_KEY, wParam, key.extended ? HOOK_KEY_EXTENDED : 0);
    return 1;
}

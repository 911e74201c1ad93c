#include "WindowMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

struct Posted
{
    unsigned message;
    WPARAM wParam;
    LPARAM lParam;
};

TEST(WindowMessages, OnlyARegisteredWindowReceives)
{
    std::vector<Posted> received;
    const HWND live = registerWindow([&](unsigned m, WPARAM w, LPARAM l) { received.push_back({m, w, l}); });
    const HWND gone = registerWindow([&](unsigned, WPARAM, LPARAM) { ADD_FAILURE() << "delivered to a gone window"; });
    unregisterWindow(gone);
    ASSERT_NE(live, 0u);
    EXPECT_NE(live, gone);

    struct Case
    {
        const char* name;
        HWND window;
        bool delivered;
    } const cases[] = {
        {"no window", 0, false},
        {"unregistered", gone, false},
        {"never registered", live + gone + 1000, false},
        {"live", live, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        EXPECT_EQ(postMessage(c.window, WM_DEVICE_PROGRESS, 7, -3), c.delivered);
        ASSERT_EQ(received.size(), c.delivered ? 1u : 0u);
        if (c.delivered) {
            EXPECT_EQ(received[0].message, WM_DEVICE_PROGRESS);
            EXPECT_EQ(received[0].wParam, 7u);
            EXPECT_EQ(received[0].lParam, -3);
        }
    }
    unregisterWindow(live);
    EXPECT_FALSE(postMessage(live, WM_DEVICE_DONE, 0, 0));
    // Ids are not reused, so a stale id can never reach a newer window.
    const HWND next = registerWindow([](unsigned, WPARAM, LPARAM) {});
    EXPECT_NE(next, live);
    EXPECT_NE(next, gone);
    unregisterWindow(next);
}

// A worker keeps posting while the window goes away: once unregisterWindow has returned, the receiver is not
// running and is never called again, so the window's memory can be freed at once.
TEST(WindowMessages, UnregisterWaitsForARunningReceiverAndStopsDelivery)
{
    std::atomic<int> inReceiver{0};
    std::atomic<int> calls{0};
    std::atomic<bool> stop{false};
    const HWND window = registerWindow([&](unsigned, WPARAM, LPARAM) {
        ++inReceiver;
        ++calls;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        --inReceiver;
    });
    std::thread poster([&] {
        while (!stop)
            postMessage(window, WM_DEVICE_PROGRESS, 1, 0);
    });
    while (calls < 5)
        std::this_thread::yield();
    unregisterWindow(window);
    EXPECT_EQ(inReceiver.load(), 0);
    const int after = calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stop = true;
    poster.join();
    EXPECT_EQ(calls.load(), after);
}

} // namespace

// The recording grab against an evdev keyboard node as the kernel shows it, mocked with umockdev.

#include "MockKeyboardBed.h"
#include "TestSupport.h"

#include <OrvoHWI.h>

#include <linux/input-event-codes.h>

#include <thread>

using namespace mockdev;
using namespace std::chrono_literals;

namespace {

class KernelGrab : public ::testing::Test
{
protected:
    void SetUp() override { orvoConfigure(orvoEnvironmentConfig()); } // the grab looks at /dev/input
    void TearDown() override
    {
        UninstallHook();
        orvoResetConfiguration();
    }
    // Waits until what holds, at most two seconds.
    template <typename Condition>
    static bool eventually(Condition what)
    {
        for (int i = 0; i < 200 && !what(); ++i)
            std::this_thread::sleep_for(10ms);
        return what();
    }
    std::vector<PostedMessage> messages(unsigned kind)
    {
        std::vector<PostedMessage> found;
        for (const PostedMessage& message : window.all()) {
            if (message.message == kind)
                found.push_back(message);
        }
        return found;
    }

    CMockKeyboardBed bed;
    RecordingWindow window;
};

// A key held when the recording starts belongs to the rest of the desktop: the grab waits for its release, and
// records only what comes after.
TEST_F(KernelGrab, AKeyHeldAtTheStartIsLeftToTheDesktop)
{
    CEvdevNode& keyboard = bed.addEvdevKeyboard();
    keyboard.hold(KEY_A);
    InstallHook(window.id);
    EXPECT_TRUE(IsHookInstalled());
    EXPECT_FALSE(keyboard.grabbed());
    keyboard.sendKey(KEY_A, 0);
    ASSERT_TRUE(eventually([&] { return keyboard.grabbed(); }));
    keyboard.sendKey(KEY_B, 1);
    keyboard.sendKey(KEY_B, 0);
    const WPARAM releaseOfB = WPARAM(0x42) | HOOK_KEY_RELEASE;
    std::vector<WPARAM> recorded;
    ASSERT_TRUE(eventually([&] {
        recorded.clear();
        for (const PostedMessage& key : messages(WM_HOOK_KEY))
            recorded.push_back(key.wParam);
        return !recorded.empty() && recorded.back() == releaseOfB;
    }));
    EXPECT_EQ(recorded, (std::vector<WPARAM>{0x42, releaseOfB})); // not the release of A
    UninstallHook();
    EXPECT_FALSE(keyboard.grabbed());
}

TEST_F(KernelGrab, AKeyboardAnotherProgramHasGrabbedIsLeftAlone)
{
    CEvdevNode& keyboard = bed.addEvdevKeyboard();
    keyboard.setGrabbedElsewhere(true);
    InstallHook(window.id);
    EXPECT_FALSE(IsHookInstalled());
}

TEST_F(KernelGrab, TheGrabbedKeyboardUnpluggedEndsTheGrabAndSaysWhy)
{
    CEvdevNode& keyboard = bed.addEvdevKeyboard();
    InstallHook(window.id);
    ASSERT_TRUE(IsHookInstalled());
    ASSERT_TRUE(keyboard.grabbed());
    keyboard.remove();
    ASSERT_TRUE(eventually([&] { return !messages(WM_HOOK_TIMEOUT).empty(); }));
    EXPECT_EQ(messages(WM_HOOK_TIMEOUT)[0].wParam, HOOK_ENDED_KEYBOARDS_GONE);
    EXPECT_TRUE(eventually([] { return !IsHookInstalled(); }));
}

} // namespace

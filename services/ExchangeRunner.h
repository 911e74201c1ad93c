#pragma once

// IExchangeRunner: how a window reaches the keyboard. The program holds one connection and runs its exchanges one
// after another on a worker of its own; a window is given the runner and starts every exchange through it, so that
// a test can hand it one that runs the exchanges where and when the test likes.

#include <BilingualText.h>
#include <OrvoHWI.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

class IExchangeRunner
{
public:
    using Job = std::function<void(CLumoHWI& device)>;

    virtual ~IExchangeRunner() = default;

    // Queues a job on the connection; it runs after every job queued before it. Never waits for the keyboard.
    virtual void run(Job job) = 0;
    // Called by a job: runs apply on the user-interface thread, in the order of the calls, once that thread gets
    // to it (also when the window that started the job is gone).
    virtual void applyOnUiThread(std::function<void()> apply) = 0;
    // Called by a job for a pause that only serves the display (a full progress bar staying for a moment); it may
    // end early.
    virtual void pauseForDisplay(std::chrono::milliseconds duration) = 0;
};

// What the user is told when an exchange with the keyboard failed.
inline constexpr BilingualText kCommunicationFailed{u"键盘通信失败！", u"Keyboard communication failed!"};

// What happened at the keyboard, in one sentence; empty for a failure of no particular kind.
constexpr BilingualText exchangeFaultText(ExchangeFault fault)
{
    switch (fault) {
    case ExchangeFault::Unplugged:
        return {u"键盘已拔出。", u"The keyboard was unplugged."};
    case ExchangeFault::Busy:
        return {u"另一个程序（另一个 Orvo 或 orvoctl）正在使用键盘。",
                u"Another program (another Orvo, or orvoctl) is using the keyboard."};
    case ExchangeFault::NoPermission:
        return {u"当前用户无权打开键盘。", u"This user may not open the keyboard."};
    case ExchangeFault::NotAnswering:
        return {u"键盘没有应答。", u"The keyboard does not answer."};
    case ExchangeFault::UnexpectedReply:
        return {u"键盘的应答与请求不符。", u"The keyboard answered something other than what was asked."};
    case ExchangeFault::None:
    case ExchangeFault::Failed:
        break;
    }
    return {};
}

// The message of an exchange that failed, in language: kCommunicationFailed, then on a line of its own what happened
// and, for a keyboard that stopped answering sensibly, what to do.
inline std::u16string exchangeFailureMessage(ExchangeFault fault, std::string_view language)
{
    std::u16string message(textIn(kCommunicationFailed, language));
    const std::u16string_view what = textIn(exchangeFaultText(fault), language);
    if (!what.empty())
        message.append(u"\n").append(what);
    if (fault == ExchangeFault::NotAnswering || fault == ExchangeFault::UnexpectedReply)
        message.append(textIn({u"请重新插入键盘后再试。", u" Plug it in again and try again."}, language));
    return message;
}

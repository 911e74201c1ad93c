#pragma once

#include <WindowMessages.h>

#include <functional>

class QObject;

// The id under which a window receives the library's messages. The library posts on its own threads; the
// receiver runs on the thread of the owner object, in its event loop, and only while the owner lives. The id is
// unregistered when this object goes, after which whatever is posted to it is swallowed: make it a member of
// the window, so that it goes with it.
class CWindowId
{
public:
    using Receiver = std::function<void(unsigned message, WPARAM wParam, LPARAM lParam)>;

    CWindowId(QObject* owner, Receiver receiver);
    ~CWindowId();
    CWindowId(const CWindowId&) = delete;
    CWindowId& operator=(const CWindowId&) = delete;

    HWND id() const { return window; }

private:
    HWND window = 0;
};

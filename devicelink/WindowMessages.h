#pragma once

#include "OrvoExport.h"

#include <cstdint>
#include <functional>

// Our own window ids in place of the desktop's window handles. A window registers a receiver and gets an id;
// the library posts to the id. An id that has been unregistered swallows what is posted to it, so nothing is
// ever delivered to a window that is gone.
using HWND = std::uintptr_t; // 0 is no window
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;

constexpr unsigned WM_TRAY_CALLBACK = 1125;
constexpr unsigned WM_HOOK_KEY = 1126;
constexpr unsigned WM_DEVICE_PROGRESS = 1127;
constexpr unsigned WM_DEVICE_DONE = 1128;

// Called on the posting thread; it must be thread-safe and must not block (queue the message and return).
using MessageReceiver = std::function<void(unsigned message, WPARAM wParam, LPARAM lParam)>;

// Registers a receiver. Returns its new id, never 0; ids are not reused within a process.
ORVOHWI_EXPORT HWND registerWindow(MessageReceiver receiver);

// Unregisters an id. When this returns, the receiver is not running and will never be called again.
// Must not be called from inside the receiver itself. Unknown ids are ignored.
ORVOHWI_EXPORT void unregisterWindow(HWND window);

// Posts a message to a window. Returns false, and delivers nothing, when the id is 0 or not registered.
ORVOHWI_EXPORT bool postMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam);

/*
 * Keeps a process-wide table from window ids to receivers, guarded by one mutex. postMessage
 * copies the registration's shared pointer under that mutex, then calls the receiver under the
 * registration's own delivery lock, so the table stays free while a receiver runs.
 * unregisterWindow removes the entry first, then takes the delivery lock and clears the receiver,
 * so it waits for a delivery under way and any later post finds the entry gone or no longer alive.
 */
#include "WindowMessages.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

struct Registration
{
    std::mutex deliveryLock; // held while the receiver runs, so unregistering waits for a delivery to end
    // Cleared under deliveryLock, so a post that got the shared pointer before removal sees false
    // and delivers nothing.
    bool alive = true;
    MessageReceiver receiver;
};

struct Registry
{
    std::mutex lock;
    HWND nextId = 1;
    std::map<HWND, std::shared_ptr<Registration>> windows;
};

Registry& registry()
{
    static Registry* instance = new Registry; // never destroyed: posts may arrive from threads during exit
    return *instance;
}

} // namespace

HWND registerWindow(MessageReceiver receiver)
{
    auto registration = std::make_shared<Registration>();
    registration->receiver = std::move(receiver);
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    HWND id = r.nextId++;
    r.windows.emplace(id, std::move(registration));
    return id;
}

void unregisterWindow(HWND window)
{
    std::shared_ptr<Registration> registration;
    {
        Registry& r = registry();
        std::lock_guard guard(r.lock);
        auto it = r.windows.find(window);
        if (it == r.windows.end())
            return;
        registration = std::move(it->second);
        r.windows.erase(it);
    }
    // Taken only after the registry lock is released, so waiting here for a running receiver does
    // not hold up posts to other windows.
    std::lock_guard delivery(registration->deliveryLock);
    registration->alive = false;
    registration->receiver = nullptr;
}

bool postMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    if (window == 0)
        return false;
    std::shared_ptr<Registration> registration;
    {
        Registry& r = registry();
        std::lock_guard guard(r.lock);
        auto it = r.windows.find(window);
        if (it == r.windows.end())
            return false;
        registration = it->second;
    }
    std::lock_guard delivery(registration->deliveryLock);
    if (!registration->alive)
        return false;
    registration->receiver(message, wParam, lParam);
    return true;
}

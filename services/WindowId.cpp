#include "WindowId.h"

#include <QMetaObject>
#include <QObject>

CWindowId::CWindowId(QObject* owner, Receiver receiver)
{
    // Called on the poster's thread: hand the message over to the owner's.
    window = registerWindow([owner, receiver = std::move(receiver)](unsigned message, WPARAM wParam, LPARAM lParam) {
        QMetaObject::invokeMethod(
            owner, [receiver, message, wParam, lParam] { receiver(message, wParam, lParam); }, Qt::QueuedConnection);
    });
}

CWindowId::~CWindowId()
{
    unregisterWindow(window);
}

/*
 * Presents the keyboard library as one object that owns a transport and a key table, made by
 * __createDev and destroyed by __closeDev or the destructor. Each method checks that the object it
 * needs exists and forwards to the transport, the key table or writeFirmware. Calls that may
 * allocate run inside guarded, so an exception becomes that method's failure value.
 * lastExchangeFailure reports Unplugged while no transport exists.
 */
#include "OrvoHWI.h"

#include "Firmware.h"
#include "KeyboardDefine.h"
#include "KeyboardUtil.h"

#include <new>

namespace {

// Exports catch what the standard library may throw (only allocation can): failures are values.
template <class Result, class Work>
Result guarded(Result failure, Work work) noexcept
{
    // The lambda's result passes through unchanged; any exception returns failure instead, which
    // keeps the noexcept promise.
    try {
        return work();
    } catch (...) {
        return failure;
    }
}

} // namespace

CLumoHWI::CLumoHWI() = default;

CLumoHWI::~CLumoHWI()
{
    __closeDev();
}

bool CLumoHWI::__createDev()
{
    // A second call keeps the existing transport and key table.
    if (transport)
        return true;
    return guarded(false, [&] {
        std::unique_ptr<CLumoUtil> opened = openKeyboard();
        if (!opened)
            return false;
        // Ownership moves to the raw pointer, which __closeDev deletes.
        transport = opened.release();
        // With nothrow, a failed allocation leaves keyTable null, and the key-table methods then
        // return false while the transport still works.
        keyTable = new (std::nothrow) CLumo(transport);
        return true;
    });
}

bool CLumoHWI::__closeDev()
{
    // The key table holds a pointer to the transport, so it is deleted first.
    delete keyTable;
    keyTable = nullptr;
    delete transport;
    transport = nullptr;
    return true;
}

bool CLumoHWI::DetectDevice()
{
    return guarded(false, [&] { return keyboardPresent(); });
}

int CLumoHWI::DetectDeviceType()
{
    return guarded(0, [] { return keyboardType(); });
}

bool CLumoHWI::ReadKeyboardVersion(char16_t* text)
{
    return transport && transport->readVersion(text);
}

char16_t* CLumoHWI::getHardwareVersion()
{
    // versionText is returned whether or not the read succeeded; after a failure it keeps what it
    // held before.
    if (transport)
        transport->readVersion(versionText);
    return versionText;
}

bool CLumoHWI::prepare()
{
    return keyTable && keyTable->prepare();
}

bool CLumoHWI::setKeyConfiguration(int layer, int key, int* array, int count)
{
    return guarded(false, [&] { return keyTable && keyTable->setKeyConfiguration(layer, key, array, count); });
}

bool CLumoHWI::getKeyConfiguration(int layer, int key, int* array, int count)
{
    return keyTable && keyTable->getKeyConfiguration(layer, key, array, count);
}

bool CLumoHWI::writeKeyConfigurationToDev(HWND window)
{
    return guarded(false, [&] { return keyTable && keyTable->writeKeyConfigurationToDev(window); });
}

bool CLumoHWI::readKeyDefinationFromDev(HWND window)
{
    return guarded(false, [&] { return keyTable && keyTable->readKeyDefinationFromDev(window); });
}

bool CLumoHWI::setKeyboardLightArea(int* values)
{
    return guarded(false, [&] { return keyTable && values && keyTable->setKeyboardLightArea(values); });
}

bool CLumoHWI::getKeyboardLightArea(int* values)
{
    return keyTable && values && keyTable->getKeyboardLightArea(values);
}

bool CLumoHWI::readKeyLightFromDev()
{
    return guarded(false, [&] { return keyTable && keyTable->readKeyLightFromDev(); });
}

bool CLumoHWI::WriteFirmwareToKeyboard(char* text, int length, HWND window)
{
    return guarded(false, [&] { return transport && writeFirmware(*transport, text, length, window); });
}

ExchangeFailure CLumoHWI::lastExchangeFailure() const
{
    // A missing transport reads as Unplugged, whether the keyboard was absent or was never opened.
    if (!transport)
        return {ExchangeFault::Unplugged, 0};
    return transport->lastFailure();
}

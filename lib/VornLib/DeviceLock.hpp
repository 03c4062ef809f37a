#pragma once
// The game's lock of its Direct3D device, held while textures are created, reserved or freed.
#include <windows.h>
#include "VornLib/Address.hpp"

namespace VornLib {

class DeviceLock {
public:
    DeviceLock() { EnterCriticalSection(&hostRef<CRITICAL_SECTION>(Address::d3dDeviceLock)); }
    ~DeviceLock() { LeaveCriticalSection(&hostRef<CRITICAL_SECTION>(Address::d3dDeviceLock)); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
};

} // namespace VornLib

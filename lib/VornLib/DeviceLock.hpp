#pragma once
// The game's lock of its Direct3D device, held while textures are created, reserved or freed.
#include <windows.h>
#include "VornLib/Address.hpp"

namespace VornLib {

// The game's critical section guarding its Direct3D device.
inline CRITICAL_SECTION& deviceCriticalSection = hostRef<CRITICAL_SECTION>(Address::d3dDeviceLock);

class DeviceLock {
public:
    DeviceLock() { EnterCriticalSection(&deviceCriticalSection); }
    ~DeviceLock() { LeaveCriticalSection(&deviceCriticalSection); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
};

} // namespace VornLib

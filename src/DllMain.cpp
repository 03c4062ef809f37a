// The DLL's entry points for the mod loader.
#include <windows.h>
#include "Settings.hpp"
#include "Startup.hpp"

extern "C" __declspec(dllexport) bool CheckVersion(const unsigned char* digest) {
    return checkVersion(digest);
}

extern "C" __declspec(dllexport) bool Initialize(HMODULE module) {
    return initialize(module);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD, LPVOID) {
    dllModule = module;
    return TRUE;
}

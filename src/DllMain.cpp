// The DLL's entry points for the mod loader.
#include <windows.h>
#include "Menu/TrialMenu/TrialQueries.hpp"
#include "Settings.hpp"
#include "Startup.hpp"

// extern "C" turns off C++ name mangling, so that the exports can be looked up by their plain
// names.
extern "C" __declspec(dllexport) bool CheckVersion(const unsigned char* digest) {
    return checkVersion(digest);
}

extern "C" __declspec(dllexport) bool Initialize(HMODULE module) {
    return initialize(module);
}

// Queries for other mods.
extern "C" __declspec(dllexport) bool isInTrial() {
    return queryIsInTrial();
}

extern "C" __declspec(dllexport) bool isEditor() {
    return queryIsEditor();
}

extern "C" __declspec(dllexport) const char* getTrialName() {
    return queryTrialName();
}

extern "C" __declspec(dllexport) const char* getTrialPack() {
    return queryTrialPack();
}

extern "C" __declspec(dllexport) int getCurrentAttempts() {
    return queryCurrentAttempts();
}

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD, LPVOID) {
    // Windows calls this for process and thread attach and detach alike. The reason is not looked
    // at, as the handle stored is the same each time.
    dllModule = module;
    return TRUE;
}

/* A mod that hangs: it prints a line in each of the first two title frames, and in the third it prints a
   line, shows a message box, prints another line and never returns, as an endless loop in a mod would. */
#include <windows.h>
#include <stdio.h>
#include "VornLib/Address.hpp"

namespace Address = VornLib::Address;

typedef int(__thiscall* SceneUpdate)(void* scene);

static SceneUpdate previousTitleUpdate;
static int framesSeen;

static int __thiscall titleUpdate(void* scene) {
    int result = previousTitleUpdate(scene);
    if (framesSeen < 2) {
        printf("hang probe: frame %d\n", framesSeen);
    } else {
        printf("hang probe: before the box\n");
        MessageBoxA(NULL, "The next line is the last.", "Hang probe", MB_OK);
        printf("hang probe: stuck\n");
        for (;;) {
            Sleep(100);
        }
    }
    framesSeen++;
    return result;
}

extern "C" __declspec(dllexport) BOOL CheckVersion(const unsigned char* digest) {
    (void)digest;
    return TRUE;
}

extern "C" __declspec(dllexport) BOOL Initialize(HMODULE module) {
    (void)module;
    DWORD previous;
    void* tables = (void*)Address::vtableRangeBegin;
    VirtualProtect(tables, Address::vtableRangeSize, PAGE_EXECUTE_WRITECOPY, &previous);
    void** entry = (void**)(Address::titleSceneVtable + 4);
    previousTitleUpdate = (SceneUpdate)*entry;
    *entry = (void*)titleUpdate;
    VirtualProtect(tables, Address::vtableRangeSize, previous, &previous);
    return TRUE;
}

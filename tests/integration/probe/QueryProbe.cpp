/* A second mod, as another author would write one: it finds the trial mod's queries with
   GetProcAddress and, every title and battle frame, prints their answers when they change. It takes
   the host's addresses from the library's header and nothing else of the trial mod. */
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include "VornLib/Address.hpp"

namespace Address = VornLib::Address;

// The hooks and the saved pointers share this __thiscall type, so the host can call a hook through
// the table just as it called the original, with the scene as the object.
typedef int(__thiscall* SceneUpdate)(void* scene);
typedef char (*BoolQuery)(void);
typedef const char* (*TextQuery)(void);
typedef int (*IntQuery)(void);

static SceneUpdate previousTitleUpdate;
static SceneUpdate previousBattleUpdate;
static char lastAnswer[1024];

static void reportQueries(void) {
    HMODULE trialMod = GetModuleHandleA("Vantrel.dll");
    if (trialMod == NULL) {
        return;
    }
    BoolQuery isInTrial = (BoolQuery)(void*)GetProcAddress(trialMod, "isInTrial");
    BoolQuery isEditor = (BoolQuery)(void*)GetProcAddress(trialMod, "isEditor");
    TextQuery getTrialName = (TextQuery)(void*)GetProcAddress(trialMod, "getTrialName");
    TextQuery getTrialPack = (TextQuery)(void*)GetProcAddress(trialMod, "getTrialPack");
    IntQuery getCurrentAttempts = (IntQuery)(void*)GetProcAddress(trialMod, "getCurrentAttempts");
    if (!isInTrial || !isEditor || !getTrialName || !getTrialPack || !getCurrentAttempts) {
        snprintf(lastAnswer, sizeof(lastAnswer), "missing export");
        printf("probe: a query is missing\n");
        return;
    }
    char answer[1024];
    // The mask keeps the lowest bit of each returned char, so both flags print as 0 or 1. snprintf
    // cuts an overlong answer at 1023 characters and ends it with a zero.
    snprintf(answer, sizeof(answer), "probe: inTrial=%d editor=%d name=[%s] pack=[%s] attempts=%d", isInTrial() & 1,
             isEditor() & 1, getTrialName(), getTrialPack(), getCurrentAttempts());
    if (strcmp(answer, lastAnswer) != 0) {
        // Both buffers hold 1024 bytes and the answer is terminated, so the copy fits.
        strcpy(lastAnswer, answer);
        printf("%s\n", answer);
    }
}

static int __thiscall titleUpdate(void* scene) {
    int result = previousTitleUpdate(scene);
    reportQueries();
    return result;
}

static int __thiscall battleUpdate(void* scene) {
    // Called before the report, so the printed answers reflect the state this battle frame leaves
    // behind.
    int result = previousBattleUpdate(scene);
    reportQueries();
    return result;
}

// Reads the old pointer before overwriting it; the caller must keep it, since the hook reaches the
// scene's own update only through it.
static void* swapEntry(VornLib::HostAddress address, void* function) {
    void** entry = (void**)address;
    void* previous = *entry;
    *entry = function;
    return previous;
}

// C linkage keeps the exported name unmangled, so it can be found by plain name. Any digest is
// accepted.
extern "C" __declspec(dllexport) BOOL CheckVersion(const unsigned char* digest) {
    (void)digest;
    return TRUE;
}

extern "C" __declspec(dllexport) BOOL Initialize(HMODULE module) {
    (void)module;
    DWORD previous;
    void* tables = (void*)Address::vtableRangeBegin;
    // Table pages are normally read-only, so both swaps must happen between this call and the one
    // that restores the protection.
    VirtualProtect(tables, Address::vtableRangeSize, PAGE_EXECUTE_WRITECOPY, &previous);
    previousTitleUpdate = (SceneUpdate)swapEntry(Address::titleSceneVtable + 4, (void*)titleUpdate);
    previousBattleUpdate = (SceneUpdate)swapEntry(Address::battleSceneVtable + 4, (void*)battleUpdate);
    VirtualProtect(tables, Address::vtableRangeSize, previous, &previous);
    return TRUE;
}

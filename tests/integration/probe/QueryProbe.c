/* A second mod, as another author would write one: it finds the trial mod's queries with
   GetProcAddress and, every title and battle frame, prints their answers when they change. */
#include <windows.h>
#include <stdio.h>
#include <string.h>

typedef int(__thiscall* SceneUpdate)(void* scene);
typedef char (*BoolQuery)(void);
typedef const char* (*TextQuery)(void);
typedef int (*IntQuery)(void);

static SceneUpdate previousTitleUpdate;
static SceneUpdate previousBattleUpdate;
/* Both scene hooks share this text, so a change of scene alone prints nothing; it starts empty, so
   the first complete answer is printed. */
static char lastAnswer[1024];

static void reportQueries(void) {
    /* Looked up anew on each call, so the trial mod may load after this one; until it has, the
       function returns silently. */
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
        /* No formatted answer equals this text, so the next complete answer is printed even if it
           matches the last one before the gap. */
        snprintf(lastAnswer, sizeof(lastAnswer), "missing export");
        printf("probe: a query is missing\n");
        return;
    }
    char answer[1024];
    snprintf(answer, sizeof(answer), "probe: inTrial=%d editor=%d name=[%s] pack=[%s] attempts=%d",
             isInTrial() & 1, isEditor() & 1, getTrialName(), getTrialPack(), getCurrentAttempts());
    if (strcmp(answer, lastAnswer) != 0) {
        strcpy(lastAnswer, answer);
        printf("%s\n", answer);
    }
}

static int __thiscall titleUpdate(void* scene) {
    /* The saved update runs first, so the queries are asked after the scene's own work for the
       frame, and its result is passed on unchanged. */
    int result = previousTitleUpdate(scene);
    reportQueries();
    return result;
}

static int __thiscall battleUpdate(void* scene) {
    int result = previousBattleUpdate(scene);
    reportQueries();
    return result;
}

/* The page must already be writable. The old pointer is returned because the hook has to call it
   to keep the scene running. */
static void* swapEntry(DWORD address, void* function) {
    void** entry = (void**)address;
    void* previous = *entry;
    *entry = function;
    return previous;
}

__declspec(dllexport) BOOL CheckVersion(const unsigned char* digest) {
    (void)digest;
    return TRUE;
}

__declspec(dllexport) BOOL Initialize(HMODULE module) {
    (void)module;
    DWORD previous;
    VirtualProtect((void*)0x857000, 0x2B000, PAGE_EXECUTE_WRITECOPY, &previous);
    /* Entries are 4-byte pointers, so + 4 picks the second one: 0x857FAC + 4 = 0x857FB0, inside
       the unprotected range 0x857000 to 0x881FFF. */
    previousTitleUpdate = (SceneUpdate)swapEntry(0x857FAC + 4, (void*)titleUpdate);
    previousBattleUpdate = (SceneUpdate)swapEntry(0x8574A0 + 4, (void*)battleUpdate);
    VirtualProtect((void*)0x857000, 0x2B000, previous, &previous);
    return TRUE;
}

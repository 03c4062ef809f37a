/* An animation plug-in as a pack author builds it with the host's compiler conventions: a C object
   whose first field is a table of four thiscall functions. Each event is appended to the file named
   by VANTREL_TEST_PLUGIN_LOG. Variants: OUTRO_ONLY (no getIntro), RETURN_NULL (getIntro fails). */
#include <windows.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

typedef struct Animation Animation;
typedef struct {
    void(__thiscall* destroy)(Animation* self, unsigned flags);
    /* The host reads only AL; the upper bytes are left set on purpose. */
    unsigned(__thiscall* update)(Animation* self);
    void(__thiscall* render)(Animation* self);
    void(__thiscall* onKeyPressed)(Animation* self);
} AnimationTable;

struct Animation {
    const AnimationTable* table;
    int frame;
    const char* kind;
};

static void note(const char* format, ...) {
    char path[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("VANTREL_TEST_PLUGIN_LOG", path, sizeof(path));
    if (length == 0 || length >= sizeof(path)) {
        return;
    }
    FILE* file = fopen(path, "a");
    if (file == NULL) {
        return;
    }
    va_list args;
    va_start(args, format);
    vfprintf(file, format, args);
    va_end(args);
    fputc('\n', file);
    fclose(file);
}

static void __thiscall destroy(Animation* self, unsigned flags) {
    note("%s destroy %u", self->kind, flags);
    if (flags & 1) {
        free(self);
    }
}

static unsigned __thiscall update(Animation* self) {
    self->frame++;
    note("%s update %d", self->kind, self->frame);
    return self->frame < 3 ? 0xFFFFFF01u : 0xFFFFFF00u;
}

static void __thiscall render(Animation* self) {
    note("%s render %d", self->kind, self->frame);
}

static void __thiscall onKeyPressed(Animation* self) {
    note("%s key", self->kind);
}

static const AnimationTable table = {destroy, update, render, onKeyPressed};

static Animation* create(const char* kind) {
    Animation* animation = malloc(sizeof(Animation));
    animation->table = &table;
    animation->frame = 0;
    animation->kind = kind;
    note("%s created", kind);
    return animation;
}

#ifndef OUTRO_ONLY
__declspec(dllexport) Animation* getIntro(void) {
#ifdef RETURN_NULL
    return NULL;
#else
    return create("intro");
#endif
}
#endif

__declspec(dllexport) Animation* getOutro(void) {
    return create("outro");
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    (void)module;
    (void)reserved;
    if (reason == DLL_PROCESS_DETACH) {
        note("detach");
    }
    return TRUE;
}

#pragma once
// What the mod loader's two entry points do.
typedef struct HINSTANCE__* HMODULE;

// True only for the digest of the supported game build (16 bytes).
bool checkVersion(const unsigned char* digest);
// Console, settings, hooks. Always true.
bool initialize(HMODULE module);

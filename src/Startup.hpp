#pragma once
// What the mod loader's two entry points do.
typedef struct HINSTANCE__* HMODULE;

// True only for the digest of the supported game build (16 bytes).
bool checkVersion(const unsigned char* digest);
// Console, settings, hand-ins, hooks. Always true.
bool initialize(HMODULE module);
// Hands every lower layer what it learns from a higher one: the trial its menu side and the scripts'
// rank lookup, the trial menu its editor side, the explorer's opener and the HTTP error box. The one
// place they are set; initialize calls it before any hook is installed.
void handIn();

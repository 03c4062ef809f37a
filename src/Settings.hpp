#pragma once
// Start-up settings: "Vantrel.ini" beside the DLL, the mod loader's ini, the expansion mod's characters.
// The values themselves are in Common/ModSettings.hpp, where the lower layers read them.
#include "Common/ModSettings.hpp"

void loadSettings();
void findVorn2Config();
void loadExpansionCharacters(const wchar_t* path);

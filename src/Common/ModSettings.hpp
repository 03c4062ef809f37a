#pragma once
// The mod's settings as start-up loaded them (Settings.cpp fills them once, before anything else
// runs): the DLL and its folder, where the packs are, the pack server. Every layer reads them here.
#include <cstdint>

typedef struct HINSTANCE__* HMODULE;

inline constexpr std::uint32_t settingsPathSize = 1024;
inline constexpr std::uint32_t packLocationSize = 260;
// Holds the DLL folder, a separator, a PackLocation and "\*".
inline constexpr std::uint32_t packsSearchPatternSize = settingsPathSize + 1 + packLocationSize + 2;

extern HMODULE dllModule;
extern char settingsFilePath[settingsPathSize];
extern char moduleFolder[settingsPathSize];
extern char packsSearchPattern[packsSearchPatternSize];
extern char serverHost[1024];
extern std::uint16_t serverPort;
extern bool vorn2Found;

// The pack server used when the settings name none.
inline constexpr const char* defaultServerHost = "packs.vantrel.net";

/*
 * Storage for the shared settings: zero, false or empty until start-up fills them, except port 80.
 */
#include "Common/ModSettings.hpp"

HMODULE dllModule = nullptr;
char settingsFilePath[settingsPathSize];
char moduleFolder[settingsPathSize];
char packsSearchPattern[packsSearchPatternSize];
char serverHost[1024];
std::uint16_t serverPort = 80;
bool vorn2Found = false;

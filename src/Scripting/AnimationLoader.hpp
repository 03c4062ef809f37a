#pragma once
// Loading an intro or outro: a Lua script (".lua") or a plug-in DLL (".dll"), by the exact ending.
#include <cstdint>
#include <memory>
#include <string>
#include "Scripting/BattleAnimation.hpp"
#include "Scripting/ExternalBattleAnimation.hpp"

// file: the path the trial stores, already joined to the pack folder. Null file gives null.
// Errors are std::invalid_argument with the reason ("Unknown animation format", the plug-in's
// load failure or a refusal) or the Lua message of a script that cannot run.
std::unique_ptr<BattleAnimation> loadBattleAnimation(const char* packFolder, const char* file, bool isIntro);

// Loads the DLL and takes the object of its getIntro or getOutro export (no confirmation).
std::unique_ptr<ExternalBattleAnimation> loadDllAnimation(const char* file, bool isIntro);

// The system's text of a Windows error code.
std::string systemErrorMessage(std::uint32_t code);

// A pack's DLL runs only once the player agreed: asked by name of pack and file, and remembered by
// the file's SHA-256 in the answers file beside "Vantrel.ini". Replaceable for tests; the default
// asks in a Yes/No message box over the game.
extern bool (*askPluginPermission)(const char* packName, const char* file);
inline constexpr const char* pluginAnswersFileName = "Vantrel-plugins.txt";
inline constexpr const char* pluginRefusedText = "The plug-in was not allowed to run";

#pragma once
// The trial editors by trial type, and the one entry point that makes an editor from a trial file.
// The editors sit above the menu and fill the registry; the menu starts them through it.
#include <functional>
#include <map>
#include <string>
#include <nlohmann/json.hpp>
#include "Trial/TrialBase.hpp"

// Creator of an editor: pack folder (ending with a separator), the trial file's path, the player's
// character and the trial file.
using EditorFactory = std::function<TrialBase*(const char* folder, const char* path, VornLib::Character character,
                                               const nlohmann::json& json)>;

// Trial type name to its editor's creator; the same keys as trialFactories.
extern std::map<std::string, EditorFactory> editorFactories;

// A new editor for the file's "type", owned by the caller; null when "type" is missing or not a string.
// An unknown type throws std::out_of_range; the editor's own exceptions pass through.
TrialBase* createEditor(const char* folder, const char* path, VornLib::Character character, const nlohmann::json& json);

#pragma once
// Starting a trial file: its head is written into the game's battle setup and the trial (or, in editor
// mode, its editor) is created into currentTrial. Game thread only.
#include <string>
#include <nlohmann/json.hpp>
#include "VornLib/Records.hpp"

// Loads the file with the mode's loader and requests the battle when it succeeds.
void startTrialFile(const char* folder, const std::string& path);

// Strict: every head field is mandatory, the first bad one stops with a message.
bool loadTrialForPlay(const std::string& path, const char* folder);
// Lenient: bad fields are reported and replaced by defaults; creates an editor.
bool loadTrialForEditor(const std::string& path, const char* folder);

using JsonTypeTest = bool (nlohmann::json::*)() const noexcept;

// True when value is an object whose key passes the test; otherwise shows the mandatory-field box.
bool checkMandatoryField(const std::string& key, const nlohmann::json& value, JsonTypeTest test);

// One side of the battle setup from its object of the trial file (play mode).
bool loadSideSetup(const std::string& side, const nlohmann::json& object, VornLib::PlayerInfo& info, bool isRight);
// One side of the battle setup from the whole trial file (editor mode).
void loadSideSetupForEditor(const std::string& side, const nlohmann::json& trial, VornLib::PlayerInfo& info,
                            bool isRight);

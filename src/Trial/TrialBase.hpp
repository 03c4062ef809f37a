#pragma once
// The interface of whatever runs inside a battle for the mod: a playable trial or an editor.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <nlohmann/json.hpp>
#include "VornLib/Enums.hpp"
#include "VornLib/Records.hpp"

class TrialBase {
public:
    TrialBase() = default;
    TrialBase(const TrialBase&) = delete;
    TrialBase& operator=(const TrialBase&) = delete;
    // Undoes every change the trial made to the game.
    virtual ~TrialBase() = default;

    // Once per battle frame. Clear gameUpdateEnabled to skip the game's own update next frame.
    virtual bool update(bool& gameUpdateEnabled) = 0;
    virtual void render() const = 0;
    // Attempts before the current one.
    virtual int getAttempts() = 0;
    // Rank of the finished attempt, -1 to 3.
    virtual int getScore() = 0;
    virtual void editPlayerInputs(VornLib::KeyInput& original) = 0;
    virtual VornLib::KeyInput getDummyInputs() = 0;
    virtual void onMenuAction(int action) = 0;
    // 5 stays in battle, 6 keeps the trial without updating it, anything else ends it.
    virtual int getNextScene() = 0;
    // The host pause menu's process and render steps while the trial runs.
    virtual int onPauseMenuUpdate() = 0;
    virtual int onPauseMenuRender() = 0;
};

// Creator of a playable trial: pack folder (ending with a separator), the player's character, the trial file.
using TrialFactory =
        std::function<TrialBase*(const char* folder, VornLib::Character character, const nlohmann::json& json)>;

// Trial type name ("type" of a trial file) to its creator.
extern std::map<std::string, TrialFactory> trialFactories;

// The running trial or editor; empty outside a trial. Game thread only.
extern std::unique_ptr<TrialBase> currentTrial;

// A new trial for the file's "type", owned by the caller; null when "type" is missing or not a string.
// An unknown type throws std::out_of_range; the trial's own exceptions pass through.
TrialBase* createTrial(const char* folder, VornLib::Character character, const nlohmann::json& json);
bool isTrialTypeKnown(const std::string& type);

// std::map::at with the exception text of the host's standard library.
template <typename Map>
auto& checkedLookup(Map& map, const typename Map::key_type& key) {
    auto it = map.find(key);
    if (it == map.end()) {
        throw std::out_of_range("invalid map<K, T> key");
    }
    return it->second;
}

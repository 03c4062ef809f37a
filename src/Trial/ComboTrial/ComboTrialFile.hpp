#pragma once
// The keys of a combo trial file that the combo trial reads itself (the battle setup and the keys all
// trials share are read elsewhere), checked in file order.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "Trial/ComboTrial/ComboTrialSetup.hpp"
#include "Trial/ComboTrial/ComboMove.hpp"
#include "Trial/ComboTrial/ScoreElement.hpp"
#include "VornLib/Records.hpp"

// Lower-case weather name to the game's weather id.
extern const std::map<std::string, std::int32_t> weatherNames;

// Skill bytes a trial sets, and the cards a character's card-count byte can count.
inline constexpr std::size_t trialSkillCount = 15;
inline constexpr std::size_t maxHandSize = 255;

// What the player's side offers to the checks: its deck and the warning box.
struct ComboTrialReadContext {
    std::int32_t character = 0;
    // True when the player's effective deck holds the card.
    std::function<bool(std::uint16_t card)> deckHasCard;
    // A warning box (text, caption); the trial still starts.
    std::function<void(const std::string& text, const std::string& caption)> warn;
};

class ComboTrialFile {
public:
    ComboTrialSetup _setup;
    float _playerPosX = 0;
    Vector2f _dummyPos{0, 0};
    ComboMoves _moves;
    std::array<VornLib::Skill, trialSkillCount> _skills{};
    bool _demoRequested = true;

    // Reads and checks every combo key of the trial file. The first bad field throws
    // std::invalid_argument with the text shown to the player; the two soft problems only warn.
    void readComboTrialFile(const nlohmann::json& json, const ComboTrialReadContext& context);

    std::uint8_t skillByte(std::size_t index) const;
};

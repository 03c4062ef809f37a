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
#include "Trial/ComboTrial/ExpectedMove.hpp"
#include "Trial/ComboTrial/ScoreElement.hpp"
#include "VornLib/Records.hpp"

// Lower-case weather name to the game's weather id.
extern const std::map<std::string, std::int32_t> weatherNames;
// Ids 0 to 20 are the weathers, 21 is none.
inline constexpr std::int32_t weatherCount = 22;
inline constexpr std::int32_t noWeather = 21;

// Skill bytes a trial sets, and the cards a character's card-count byte can count.
inline constexpr std::size_t trialSkillCount = 15;
inline constexpr std::size_t maxHandSize = 255;

struct MacroItem {
    VornLib::KeyInput input;
    std::uint32_t frames;
};

struct Doll {
    float x;
    float y;
    std::int8_t dir;
};

struct Vector2f {
    float x;
    float y;
};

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
    bool _dummyCrouch = false;
    bool _playerAffectedByWeather = true;
    bool _dummyAffectedByWeather = true;
    float _playerPosX = 0;
    std::uint32_t _failTimer = 60;
    Vector2f _dummyPos{0, 0};
    std::vector<std::unique_ptr<ExpectedMove>> _moves;
    std::int32_t _weather = noWeather;
    std::array<VornLib::Skill, trialSkillCount> _skills{};
    bool _disableLimit = false;
    std::uint32_t _uniformCardCost = 0;
    std::vector<MacroItem> _macro;
    std::vector<std::uint16_t> _hand;
    std::vector<ScoreElement> _scores;
    bool _demoRequested = true;
    std::vector<Doll> _dolls;
    bool _dummyJump = false;
    bool _mpp = false;
    bool _orreries = false;
    bool _privateSquare = false;
    bool _stones = false;
    bool _clones = false;
    bool _tickTimer = false;

    // Reads and checks every combo key of the trial file. The first bad field throws
    // std::invalid_argument with the text shown to the player; the two soft problems only warn.
    void readComboTrialFile(const nlohmann::json& json, const ComboTrialReadContext& context);

    std::uint8_t skillByte(std::size_t index) const;
};

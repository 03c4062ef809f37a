#pragma once
// The settings of a combo trial that the player's trial and the editor keep alike, each once. Both
// readers fill it (strictly for the player, leniently for the editor); the editor writes it back.
// Portable.
#include <array>
#include <cstdint>
#include <vector>
#include "Trial/ComboTrial/ScoreElement.hpp"
#include "VornLib/Enums.hpp"
#include "VornLib/Records.hpp"

// Ids 0 to 20 are the weathers, 21 is none.
inline constexpr std::int32_t weatherCount = 22;
inline constexpr std::int32_t noWeather = 21;

// The characters some settings belong to: Alice's dolls and each kept special state's owner.
namespace SetupCharacters {
inline constexpr std::int32_t marisa = VornLib::CHARACTER_MARISA;
inline constexpr std::int32_t sakuya = VornLib::CHARACTER_SAKUYA;
inline constexpr std::int32_t alice = VornLib::CHARACTER_ALICE;
inline constexpr std::int32_t patchouli = VornLib::CHARACTER_PATCHOULI;
inline constexpr std::int32_t youmu = VornLib::CHARACTER_YOUMU;
inline constexpr std::int32_t suika = VornLib::CHARACTER_SUIKA;
} // namespace SetupCharacters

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

// Skill bytes a trial sets, and the cards a character's card-count byte can count.
inline constexpr std::size_t trialSkillCount = 15;
inline constexpr std::size_t maxHandSize = 255;

struct ComboTrialSetup {
    // Where both stand at each reset; the dummy's y above 0 is in the air.
    float playerX = 480;
    Vector2f dummyPos{800, 0};
    bool dummyCrouch = false;
    bool dummyJump = false;
    bool playerAffectedByWeather = true;
    bool dummyAffectedByWeather = true;
    std::uint32_t failTimer = 60;
    std::int32_t weather = noWeather;
    bool disableLimit = false;
    std::uint32_t uniformCardCost = 0;
    // The dummy's recorded inputs.
    std::vector<MacroItem> macro;
    std::vector<std::uint16_t> hand;
    // Rank C to rank S.
    std::vector<ScoreElement> scores;
    // Alice's dolls, put out at each reset.
    std::vector<Doll> dolls;
    // The special states kept between attempts, and whether their timer runs down.
    bool mpp = false;
    bool orreries = false;
    bool privateSquare = false;
    bool stones = false;
    bool clones = false;
    bool tickTimer = false;
    // Index variant x skill count + skill; bits 0-6 the level, 0xFF an unchosen variant.
    std::array<std::uint8_t, trialSkillCount> skills{};
};

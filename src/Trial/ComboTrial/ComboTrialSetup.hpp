#pragma once
// A combo trial file as one record: every combo setting once, read by one reader (strictly for the
// player, leniently for the editor) and written back by one writer, both naming keys through the key
// table (TrialFileKeys.hpp). Portable.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>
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

// Lower-case weather name to the game's weather id.
extern const std::map<std::string, std::int32_t> weatherNames;

enum class TrialReading {
    // The player's: the first bad field throws std::invalid_argument with the text shown to the player.
    strict,
    // The editor's: a bad value takes its default, so that a broken file opens and can be mended.
    lenient,
};

// What the reading side offers: the player character, its deck, the warning box and its combo reader.
struct ComboTrialReadContext {
    std::int32_t character = 0;
    // True when the player's effective deck holds the card.
    std::function<bool(std::uint16_t card)> deckHasCard;
    // A warning box (text, caption); the reading goes on.
    std::function<void(const std::string& text, const std::string& caption)> warn;
    // Reads the "expected" combo text where the file's checks put it (a strict reader throws from here).
    std::function<void(const std::string& expected)> readCombo;
};

// Reads every combo key of a trial file (the battle sides and the keys every trial has are read
// elsewhere). Lenient reading never throws for the file's content.
ComboTrialSetup readComboTrialSetup(const nlohmann::json& file, const ComboTrialReadContext& context,
                                    TrialReading reading);

// The keys every trial has, as an editor keeps them to write back.
struct SharedTrialFields {
    // As the file holds it ("{{pack_path}}" kept); a game track number becomes the track's path.
    std::string musicFile = "data/bgm/op.ogg";
    double loopStart = 0;
    double loopEnd = 0;
    std::string introFile;
    std::string outroFile;
    bool counterHit = false;
};
SharedTrialFields readSharedTrialFields(const nlohmann::json& file);
// The game's path of music track `track` ("data/bgm/st05.ogg").
std::string gameTrackPath(const nlohmann::json& track);

// The battle setup that the trial menu wrote into the game before the editor opened.
struct BattleSides {
    std::int32_t playerCharacter = 0;
    std::int32_t dummyCharacter = 0;
    std::uint8_t playerPalette = 0;
    std::uint8_t dummyPalette = 0;
    std::vector<std::uint16_t> playerDeck;
    std::vector<std::uint16_t> dummyDeck;
    std::int8_t stage = 0;
};

// (variant, level) of each of the character's `count` skills: the highest variant in use, else
// variant 0 at level 0.
std::vector<std::pair<int, int>> skillList(const std::array<std::uint8_t, trialSkillCount>& skills, std::size_t count);
// The number of skills of a character; 0 for one without skills.
std::size_t skillCountOf(std::int32_t character);

// The trial as a trial file, its combo written as `expected`. `characterName` gives a character's
// short name. Settings that do not apply to the player character are left out.
nlohmann::json writeComboTrialFile(const ComboTrialSetup& setup, const std::string& expected,
                                   const SharedTrialFields& shared, const BattleSides& sides,
                                   const std::function<std::string(std::int32_t)>& characterName);

// The text of a trial file: four blanks per level, non-ASCII text kept as it is, no line break after
// the last brace. Text that is not valid UTF-8 throws the JSON library's error.
std::string trialFileText(const nlohmann::json& file);

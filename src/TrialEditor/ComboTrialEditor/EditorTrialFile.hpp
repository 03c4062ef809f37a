#pragma once
// A combo trial as the editor keeps it, read leniently from a trial file (a bad value takes its
// default, so that a broken file opens and can be mended) and written back as a trial file.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>
#include "Trial/ComboTrial/ComboTrialFile.hpp"
#include "Trial/ComboTrial/ScoreElement.hpp"
#include "TrialEditor/ComboTrialEditor/EditorCombo.hpp"

struct EditorTrial : ComboTrialSetup {
    // Kept by every editor.
    std::string musicFile = "data/bgm/op.ogg";
    double loopStart = 0;
    double loopEnd = 0;
    std::string introFile;
    std::string outroFile;
    bool counterHit = false;

    float playerX = 480;
    Vector2f dummyPos{800, 0};
    ComboMoves moves;
    // Index variant x skill count + skill; 0xFF leaves the slot unused.
    std::array<std::uint8_t, trialSkillCount> skills{};
};

// The battle setup that the trial menu wrote into the game before the editor opened, which the
// editor writes back from there.
struct TrialSetup {
    std::int32_t playerCharacter = 0;
    std::int32_t dummyCharacter = 0;
    std::uint8_t playerPalette = 0;
    std::uint8_t dummyPalette = 0;
    std::vector<std::uint16_t> playerDeck;
    std::vector<std::uint16_t> dummyDeck;
    std::int8_t stage = 0;
};

// Reads every key the editor keeps. `context` gives the player's character, its deck and the warning
// box (bad skill items and bad score elements warn; the rest falls back silently). Never throws for
// the file's content.
EditorTrial readEditorTrial(const nlohmann::json& file, const ComboTrialReadContext& context);

// (variant, level) of each of the character's `count` skills: the highest variant in use, else
// variant 0 at level 0.
std::vector<std::pair<int, int>> skillList(const std::array<std::uint8_t, trialSkillCount>& skills, std::size_t count);

// The trial as a trial file. `characterName` gives a character's short name. Throws the combo text's
// "Cannot find action string for action " error.
nlohmann::json writeTrialJson(const EditorTrial& trial, const TrialSetup& setup,
                              const std::function<std::string(std::int32_t)>& characterName);

// The text of a trial file: four blanks per level, non-ASCII text kept as it is, no line break after
// the last brace. Text that is not valid UTF-8 throws the JSON library's error.
std::string trialFileText(const nlohmann::json& file);

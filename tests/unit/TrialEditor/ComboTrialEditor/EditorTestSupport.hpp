/*
 * Takes a trial from JSON to an EditorTrial and back, so that a test needs one call each way. The
 * context from contextFor goes into readEditorTrial, which adds its own combo callback and fills
 * the settings, the shared fields and the moves. writeTrialJson prints the moves as text and hands
 * everything to the trial file writer. The name lookups go through global tables, which the
 * EditorTables fixture sets up for each test.
 */
#pragma once
// The move tables' globals as the editor's tests expect them, restored after each test, and the
// battle setup and read context that the trial menu gives the editor.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>
#include "Menu/Packs/Characters.hpp"
#include "MoveTablesTest.hpp"
#include "Trial/ComboTrial/ComboTrialSetup.hpp"
#include "Trial/ComboTrial/CardNames.hpp"
#include "Trial/ComboTrial/ComboMove.hpp"
#include "Trial/ComboTrial/MoveTables.hpp"
#include "TrialEditor/ComboTrialEditor/EditorCombo.hpp"

class EditorTables : public MoveTablesTest {
protected:
    // The base fills its tables first; card 100 of character 0 is then set on top, replacing an
    // entry already under that id.
    void SetUp() override {
        MoveTablesTest::SetUp();
        characterCardNames[0][100] = {"Fantasy Seal", 1};
    }
};

namespace editor_test {

using nlohmann::json;

inline constexpr std::int32_t reimu = 0;
inline constexpr std::int32_t marisa = 1;
inline constexpr std::int32_t sakuya = 2;
inline constexpr std::int32_t alice = 3;
inline constexpr std::int32_t patchouli = 4;
inline constexpr std::int32_t youmu = 5;
inline constexpr std::int32_t suika = 9;

// An id present in both tables gets its swrCharacters name. An unknown id gives an empty string,
// not a failure.
inline std::string shortName(std::int32_t id) {
    if (auto it = swrCharacters.find(id); it != swrCharacters.end()) {
        return it->second;
    }
    auto it = coreCharacterNames.find(id);
    return it == coreCharacterNames.end() ? std::string() : it->second;
}

inline std::optional<std::int32_t> characterId(const std::string& name) {
    for (const std::map<int, std::string>* table : {&swrCharacters, &std::as_const(coreCharacterNames)}) {
        for (const auto& [id, shortName] : *table) {
            if (shortName == name) {
                return id;
            }
        }
    }
    return std::nullopt;
}

inline std::vector<std::uint16_t> cardsOf(const json& deck) {
    std::vector<std::uint16_t> cards;
    for (const json& card : deck) {
        cards.push_back(card.get<std::uint16_t>());
    }
    return cards;
}

// What the trial menu writes into the battle setup from a trial file.
inline BattleSides setupOf(const json& file) {
    BattleSides setup;
    // An unknown name becomes -1. The file is const, so operator[] cannot add a missing key: every
    // key read here must exist.
    setup.playerCharacter = characterId(file["player"]["character"]).value_or(-1);
    setup.dummyCharacter = characterId(file["dummy"]["character"]).value_or(-1);
    setup.playerPalette = file["player"]["palette"].get<std::uint8_t>();
    setup.dummyPalette = file["dummy"]["palette"].get<std::uint8_t>();
    setup.playerDeck = cardsOf(file["player"]["deck"]);
    setup.dummyDeck = cardsOf(file["dummy"]["deck"]);
    setup.stage = file["stage"].get<std::int8_t>();
    return setup;
}

inline ComboTrialReadContext contextFor(std::int32_t character, std::vector<std::uint16_t> deck = {},
                                        std::vector<std::string>* warnings = nullptr) {
    ComboTrialReadContext context;
    context.character = character;
    // The deck is copied into the callback because the parameter is gone once the context is
    // returned. The warnings list is held by pointer and must outlive the context.
    context.deckHasCard = [deck](std::uint16_t card) {
        return std::find(deck.begin(), deck.end(), card) != deck.end();
    };
    context.warn = [warnings](const std::string& text, const std::string& caption) {
        if (warnings) {
            warnings->push_back(caption + ": " + text);
        }
    };
    return context;
}

// A trial file as the editor opens it: the settings, the keys every trial has and the moves.
struct EditorTrial : ComboTrialSetup, SharedTrialFields {
    ComboMoves moves;
};

inline EditorTrial readEditorTrial(const json& file, ComboTrialReadContext context) {
    EditorTrial trial;
    // This callback refers to locals of this function, so it may only run before the return.
    context.readCombo = [&](const std::string& expected) {
        readComboLeniently(expected, context.character, trial.moves, context.warn);
    };
    // Assigning to the base part alone leaves trial.moves as the callback filled it.
    static_cast<ComboTrialSetup&>(trial) = readComboTrialSetup(file, context, TrialReading::lenient);
    static_cast<SharedTrialFields&>(trial) = readSharedTrialFields(file);
    return trial;
}

// The trial written back as the editor saves it.
inline json writeTrialJson(const EditorTrial& trial, const BattleSides& sides,
                           const std::function<std::string(std::int32_t)>& characterName) {
    // The trial is passed twice, once for each of its two bases.
    return writeComboTrialFile(trial, comboToString(trial.moves, sides.playerCharacter), trial, sides, characterName);
}

} // namespace editor_test

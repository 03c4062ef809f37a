// Every trial file of the sample packs reads: its expected combo parses for its player's character.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <utility>
#include <nlohmann/json.hpp>
#include "Menu/Packs/Characters.hpp"
#include "Trial/ComboTrial/ComboMove.hpp"

namespace fs = std::filesystem;

namespace {

// Looks through the core names first, then swrCharacters, and gives -1 for a name in neither.
// std::as_const gives both addresses the same pointer-to-const type, which the braced list needs.
int characterId(const std::string& name) {
    for (const std::map<int, std::string>* table : {&std::as_const(coreCharacterNames), &swrCharacters}) {
        for (const auto& [id, shortName] : *table) {
            if (shortName == name) {
                return id;
            }
        }
    }
    return -1;
}

} // namespace

TEST(SampleTrials, EveryExpectedComboParses) {
    const char* root = std::getenv("VANTREL_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    comboMoveLog = nullptr;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(root) / "samples" / "packs")) {
        if (entry.path().extension() != ".json" || entry.path().filename() == "pack.json") {
            continue;
        }
        std::ifstream in(entry.path());
        nlohmann::json trial = nlohmann::json::parse(in);
        // A trial without these keys yields a null here, and its conversion to a string throws, so
        // a malformed file fails the test.
        std::string player = trial["player"]["character"];
        int character = characterId(player);
        if (character < 0) {
            continue; // a character of the expansion mod
        }
        ComboMoves moves;
        EXPECT_NO_THROW(parseCombo(trial["expected"], character, moves)) << entry.path();
        EXPECT_FALSE(moves.empty()) << entry.path();
        files++;
    }
    // Guards against passing with nothing checked, as with files skipped for unknown characters:
    // at least 11 must have been parsed.
    EXPECT_GT(files, 10);
}

/*
 * Puts a ComboTrialEditor under test and gives the tests plain values to compare: decks as
 * vectors, sounds as ids, message boxes as text and caption pairs. EditorFixture first resets the
 * shared player and box state, then its open method makes an editor the current trial and empties
 * the logs. What shownBoxes and sounds return afterwards therefore comes from the test's own
 * steps. Decks are read and written in the game's own deque through the player structures.
 */
#pragma once
// The combo trial editor in the simulated host: the fixture that makes it the running editor, records
// its boxes and sounds, and sets the sides' decks.
#include <optional>
#include <string>
#include <vector>
#include "Common/MessageBoxes.hpp"
#include "RecordedBoxes.hpp"
#include "TrialEditor/ComboTrialEditor/ComboTrialEditor.hpp"
#include "TrialTestSupport.hpp"
#include "VornLib/GameAllocator.hpp"

namespace EditorTest {

inline void setDeck(VornLib::PlayerInfo& side, const std::vector<std::uint16_t>& cards) {
    auto& deck = VornLib::GameDeque<std::uint16_t>::of(side.effectiveDeck);
    deck.clear();
    for (std::uint16_t card : cards) {
        deck.push_back(card);
    }
}

// Returns a copy, so a deck taken before an action can be compared with the deck after it.
inline std::vector<std::uint16_t> deckOf(VornLib::PlayerInfo& side) {
    auto& deck = VornLib::GameDeque<std::uint16_t>::of(side.effectiveDeck);
    std::vector<std::uint16_t> cards;
    for (std::uint32_t i = 0; i < deck.size(); ++i) {
        cards.push_back(deck[i]);
    }
    return cards;
}

// The sounds played since the log was last cleared.
inline std::vector<int> sounds() {
    std::vector<int> ids;
    for (const nlohmann::json& event : TrialTest::events("sound")) {
        ids.push_back(event["id"].get<int>());
    }
    return ids;
}

struct ShownBox {
    std::string text;
    std::string caption;
    bool operator==(const ShownBox&) const = default;
};

inline std::vector<ShownBox> shownBoxes() {
    std::vector<ShownBox> shown;
    for (const TestBoxes::Box& box : TestBoxes::boxes()) {
        shown.push_back({box.text, box.caption});
    }
    return shown;
}

inline nlohmann::json trialFile() {
    return nlohmann::json::parse(R"({
        "type": "combo",
        "player": {"character": "reimu", "palette": 0, "deck": [], "pos": 400},
        "dummy": {"character": "marisa", "palette": 1, "deck": [], "pos": {"x": 800, "y": 0}},
        "stage": 12, "music": 13,
        "score": [{"min_hits": 3, "min_damage": 800, "min_limit": 0}, {}, {}, {"max_attempts": 5}],
        "expected": "5a 5b"
    })");
}

class EditorFixture : public TrialTest::TrialFixture {
protected:
    void SetUp() override {
        TrialFixture::SetUp();
        TestBoxes::boxes().clear();
        messageBoxHandler = TestBoxes::recordBox;
        VornLib::leftPlayerInfo.character = VornLib::CHARACTER_REIMU;
        VornLib::rightPlayerInfo.character = VornLib::CHARACTER_MARISA;
        setDeck(VornLib::leftPlayerInfo, {});
        setDeck(VornLib::rightPlayerInfo, {});
    }
    // The player structures are globals that outlive the test, so both decks are emptied before
    // the base fixture tears down.
    void TearDown() override {
        setDeck(VornLib::leftPlayerInfo, {});
        setDeck(VornLib::rightPlayerInfo, {});
        TrialFixture::TearDown();
    }

    // A new running editor of the file.
    ComboTrialEditor& open(const nlohmann::json& file = trialFile(), const std::string& path = "pack\\t.json") {
        // The new editor is constructed before reset destroys the previous one. The folder and the
        // character stay fixed whatever file and path are passed.
        currentTrial.reset(new ComboTrialEditor("pack\\", path.c_str(), VornLib::CHARACTER_REIMU, file));
        // Clearing after construction drops the boxes and sounds the constructor caused; a test of
        // those must build the editor itself.
        TestBoxes::boxes().clear();
        Sim::log().clear();
        return static_cast<ComboTrialEditor&>(*currentTrial);
    }
};

} // namespace EditorTest

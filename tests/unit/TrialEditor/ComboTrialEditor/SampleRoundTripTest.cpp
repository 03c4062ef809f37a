// Every sample trial, opened in the editor and saved, reads in a trial as the same trial.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include "EditorTestSupport.hpp"
#include "Trial/ComboTrial/TrialFileKeys.hpp"

namespace {

// A trial file as the player's trial reads it.
struct PlayerRead {
    ComboTrialSetup _setup;
    ComboMoves _moves;

    // The context is taken by value, so setting readCombo here leaves the caller's context
    // untouched. The callback captures this local copy by reference and is meant to run only
    // during the call: readComboTrialSetup hands it the expected combo, and parseCombo fills
    // _moves while the setup is being read.
    void read(const nlohmann::json& file, ComboTrialReadContext context) {
        context.readCombo = [&](const std::string& expected) { parseCombo(expected, context.character, _moves); };
        _setup = readComboTrialSetup(file, context, TrialReading::strict);
    }
};

using nlohmann::json;
using namespace editor_test;
namespace fs = std::filesystem;

class EditorTrialFile : public EditorTables {};

// A trial of the expansion mod's characters, which is not checked here.
bool ofTheExpansion(const json& original) {
    BattleSides setup = setupOf(original);
    // One negative id is enough to skip the trial, so a known character facing an unknown one is
    // left out too.
    return setup.playerCharacter < 0 || setup.dummyCharacter < 0;
}

// Opened in the editor and saved, the trial reads in a trial as the same trial.
void expectReadsBackTheSame(const json& original) {
    BattleSides setup = setupOf(original);
    // This context collects no warnings and serves the strict reads and the second editor read.
    // The first editor read below gets its own context with a warnings list.
    ComboTrialReadContext context = contextFor(setup.playerCharacter, setup.playerDeck);

    std::vector<std::string> warnings;
    EditorTrial edited = readEditorTrial(original, contextFor(setup.playerCharacter, setup.playerDeck, &warnings));
    // The streamed part runs only when the expectation fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    // Dumping and parsing again compares what the text of a saved file would hold, not the json
    // object still in memory.
    json written = json::parse(writeTrialJson(edited, setup, shortName).dump(4));

    // The written file sets up the same battle.
    BattleSides again = setupOf(written);
    EXPECT_EQ(again.playerCharacter, setup.playerCharacter);
    EXPECT_EQ(again.dummyCharacter, setup.dummyCharacter);
    EXPECT_EQ(again.playerPalette, setup.playerPalette);
    EXPECT_EQ(again.dummyPalette, setup.dummyPalette);
    EXPECT_EQ(again.playerDeck, setup.playerDeck);
    EXPECT_EQ(again.dummyDeck, setup.dummyDeck);
    EXPECT_EQ(again.stage, setup.stage);

    // And the trial reads it to the same trial.
    PlayerRead before;
    PlayerRead after;
    before.read(original, context);
    // A strict read that throws ends this trial's checks and prints the whole written file. The
    // ASSERT returns from this function only, so the caller's loop goes on with the next trial.
    ASSERT_NO_THROW(after.read(written, context)) << written.dump(4);
    // Both lists are indexed by one counter below, so a difference in length has to stop the
    // function here.
    ASSERT_EQ(before._moves.size(), after._moves.size());
    for (std::size_t i = 0; i < before._moves.size(); ++i) {
        EXPECT_EQ(before._moves[i]->actions, after._moves[i]->actions);
        EXPECT_EQ(before._moves[i]->optional, after._moves[i]->optional);
        EXPECT_EQ(before._moves[i]->chargeTime, after._moves[i]->chargeTime);
        EXPECT_EQ(before._moves[i]->delay, after._moves[i]->delay);
    }
    EXPECT_EQ(before._setup.scores, after._setup.scores);
    EXPECT_EQ(before._setup.dummyCrouch, after._setup.dummyCrouch);
    EXPECT_EQ(before._setup.playerAffectedByWeather, after._setup.playerAffectedByWeather);
    EXPECT_EQ(before._setup.dummyAffectedByWeather, after._setup.dummyAffectedByWeather);
    EXPECT_EQ(before._setup.playerX, after._setup.playerX);
    EXPECT_EQ(before._setup.failTimer, after._setup.failTimer);
    EXPECT_EQ(before._setup.dummyPos.x, after._setup.dummyPos.x);
    EXPECT_EQ(before._setup.dummyPos.y, after._setup.dummyPos.y);
    EXPECT_EQ(before._setup.weather, after._setup.weather);
    for (std::size_t i = 0; i < trialSkillCount; ++i) {
        EXPECT_EQ(before._setup.skills[i], after._setup.skills[i]) << "skill byte " << i;
    }
    EXPECT_EQ(before._setup.disableLimit, after._setup.disableLimit);
    EXPECT_EQ(before._setup.uniformCardCost, after._setup.uniformCardCost);
    EXPECT_EQ(before._setup.hand, after._setup.hand);
    ASSERT_EQ(before._setup.macro.size(), after._setup.macro.size());
    for (std::size_t i = 0; i < before._setup.macro.size(); ++i) {
        EXPECT_EQ(before._setup.macro[i].frames, after._setup.macro[i].frames);
        // KeyInput is compared byte by byte, so a difference in any of its bytes counts.
        EXPECT_EQ(std::memcmp(&before._setup.macro[i].input, &after._setup.macro[i].input, sizeof(VornLib::KeyInput)),
                  0);
    }
    ASSERT_EQ(before._setup.dolls.size(), after._setup.dolls.size());
    for (std::size_t i = 0; i < before._setup.dolls.size(); ++i) {
        EXPECT_EQ(before._setup.dolls[i].x, after._setup.dolls[i].x);
        EXPECT_EQ(before._setup.dolls[i].y, after._setup.dolls[i].y);
        EXPECT_EQ(before._setup.dolls[i].dir, after._setup.dolls[i].dir);
    }
    EXPECT_EQ(before._setup.dummyJump, after._setup.dummyJump);
    EXPECT_EQ(before._setup.mpp, after._setup.mpp);
    EXPECT_EQ(before._setup.orreries, after._setup.orreries);
    EXPECT_EQ(before._setup.privateSquare, after._setup.privateSquare);
    EXPECT_EQ(before._setup.stones, after._setup.stones);
    EXPECT_EQ(before._setup.clones, after._setup.clones);
    EXPECT_EQ(before._setup.tickTimer, after._setup.tickTimer);
    // These keys are compared in the json itself, not through PlayerRead. A key absent from both
    // files gives null on both sides and passes; one lost in writing gives null against a value
    // and fails.
    for (const TrialKey& key : {TrialKeys::intro, TrialKeys::outro, TrialKeys::counterHit, TrialKeys::musicLoopStart,
                                TrialKeys::musicLoopEnd}) {
        EXPECT_EQ(original.value(key.name, json()), written.value(key.name, json())) << key.name;
    }

    // Written once, the file is the editor's own: reading and writing it again changes nothing.
    EditorTrial reread = readEditorTrial(written, context);
    // The same setup is passed as for the first writing, so a difference can come only from what
    // the editor read back.
    EXPECT_EQ(writeTrialJson(reread, setup, shortName), written);
}

TEST_F(EditorTrialFile, EverySampleTrialReadsBackTheSame) {
    const char* root = std::getenv("VANTREL_SOURCE_DIR");
    // A missing variable has to stop the test here, because the path below is built from this
    // pointer.
    ASSERT_NE(root, nullptr);
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(root) / "samples" / "packs")) {
        // pack.json lies among the trials but is not read as one.
        if (entry.path().extension() != ".json" || entry.path().filename() == "pack.json") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path());
        json original = json::parse(in);
        if (ofTheExpansion(original)) {
            continue;
        }
        expectReadsBackTheSame(original);
        files++;
    }
    // Without this count an empty samples folder would pass with nothing checked. Skipped trials
    // are not counted, so at least 11 must have gone through the round trip.
    EXPECT_GT(files, 10);
}

// What the samples leave out, as rows of the same round trip.
TEST_F(EditorTrialFile, TrialsBeyondTheSamplesReadBackTheSame) {
    const json base = json::parse(R"({"type": "combo", "expected": "5a 2b", "stage": 6, "music": 4,
        "player": {"character": "reimu", "palette": 0, "deck": [], "pos": 300},
        "dummy": {"character": "marisa", "palette": 1, "deck": [], "pos": {"x": 700, "y": 0}},
        "score": [{"min_hits": 1, "min_damage": 1, "min_limit": 0}, {"max_attempts": 5}, {"max_attempts": 3}, {"max_attempts": 1}]})");
    const struct {
        const char* why;
        json patch;
    } rows[] = {
            {"a fail timer under 60", {{"fail_timer", 30}}},
            {"a fail timer over 60", {{"fail_timer", 90}}},
            {"only the player out of the weather", {{"player", {{"affected_by_weather", false}}}}},
            {"only the dummy out of the weather", {{"dummy", {{"affected_by_weather", false}}}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        json original = base;
        // merge_patch merges nested objects key by key: the patch for "player" adds
        // affected_by_weather and keeps the character, deck and position of the base. Each row
        // starts from a fresh copy, so patches do not add up.
        original.merge_patch(row.patch);
        expectReadsBackTheSame(original);
    }
}

} // namespace

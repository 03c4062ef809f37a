// The trial as the editor keeps it: read leniently, written back as a trial file with the keys of the
// shared key table, and read back by the trial to the same trial.
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include "EditorTestSupport.hpp"
#include "Trial/ComboTrial/ComboTrialSetup.hpp"
#include "Trial/ComboTrial/TrialFileKeys.hpp"

namespace {

using nlohmann::json;
using namespace editor_test;

// The decks stay empty and the palettes differ, 2 for the player and 1 for the dummy, so a writer
// that swapped the sides would show up in the expected JSON.
BattleSides plainSetup(std::int32_t player) {
    BattleSides setup;
    setup.playerCharacter = player;
    setup.dummyCharacter = reimu;
    setup.playerPalette = 2;
    setup.dummyPalette = 1;
    setup.stage = 6;
    return setup;
}

// An editor trial with every option set and every list filled.
EditorTrial everything(std::int32_t character) {
    // Starting from a read trial gives real moves for "5a 2b" and leaves what is not set below,
    // such as the scores, at the reader's defaults.
    EditorTrial trial = readEditorTrial(json{{"expected", "5a 2b"}}, contextFor(character));
    trial.counterHit = trial.disableLimit = true;
    trial.dolls = {{420, 0, 1}};
    trial.failTimer = 90;
    trial.hand = {1, 2};
    // One step: eight input values, then the number of frames it is held. The second value is the
    // vertical direction, as BadValuesFallBack checks.
    trial.macro = {{{0, 1, 0, 0, 0, 0, 0, 0}, 20}};
    trial.introFile = "intro.lua";
    trial.outroFile = "outro.lua";
    trial.loopStart = 1.5;
    trial.loopEnd = 60;
    trial.playerAffectedByWeather = trial.dummyAffectedByWeather = false;
    // The options of all characters are switched on together, whoever is playing, so the writer
    // alone decides which of them reach the file.
    trial.clones = trial.mpp = trial.orreries = trial.privateSquare = trial.stones = trial.tickTimer = true;
    trial.dummyCrouch = trial.dummyJump = true;
    trial.uniformCardCost = 1;
    trial.weather = 3;
    return trial;
}

// nlohmann::json keeps the keys of an object sorted, so this list is alphabetical whatever order
// the writer adds them in. Expected lists must be sorted too.
std::vector<std::string> keysOf(const json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) {
        keys.push_back(key);
    }
    return keys;
}

class EditorTrialFile : public EditorTables {};

TEST_F(EditorTrialFile, AFileWithOnlyItsTypeOpensWithDefaults) {
    std::vector<std::string> warnings;
    EditorTrial trial = readEditorTrial(json{{"type", "combo"}}, contextFor(reimu, {}, &warnings));
    EXPECT_TRUE(trial.dolls.empty());
    EXPECT_TRUE(trial.macro.empty());
    EXPECT_EQ(trial.failTimer, 60u);
    EXPECT_EQ(trial.weather, noWeather);
    EXPECT_EQ(trial.playerX, 480.0f);
    EXPECT_EQ(trial.dummyPos.x, 800.0f);
    EXPECT_EQ(trial.dummyPos.y, 0.0f);
    EXPECT_TRUE(trial.playerAffectedByWeather);
    EXPECT_TRUE(trial.dummyAffectedByWeather);
    EXPECT_EQ(skillList(trial.skills, 4), (std::vector<std::pair<int, int>>(4, {0, 0})));
    EXPECT_TRUE(trial.hand.empty());
    EXPECT_EQ(trial.scores, std::vector<ScoreElement>(4, ScoreElement{}));
    EXPECT_EQ(trial.musicFile, "data/bgm/op.ogg");
    // Even without an "expected" key the trial holds one move, so the list is not empty when the
    // editor starts on it.
    ASSERT_EQ(trial.moves.size(), 1u);
    EXPECT_TRUE(warnings.empty()) << "an empty combo is a new trial, not a broken one";
}

// Each case gives one bad or borderline value and checks only the field it lands in. A bad value
// costs that field or list item, never the whole read.
TEST_F(EditorTrialFile, BadValuesFallBack) {
    struct Case {
        json file;
        std::function<bool(const EditorTrial&)> holds;
        const char* why;
    };
    // In these braces a list made only of pairs that start with a string becomes a JSON object,
    // and other lists become arrays. The weather 4294967299 is 2^32 + 3: cut to 32 bits it would
    // be 3, the id that "BLUE SKY" gives, so the range has to be checked before narrowing. For the
    // timer of 1e300 only the absence of the default 60 is checked, not the exact result.
    const Case cases[] = {
            {{{"dummy", {{"pos", 300}}}},
             [](const EditorTrial& t) { return t.dummyPos.x == 800 && t.dummyPos.y == 0; },
             "the dummy's pos must be an object"},
            {{{"player", {{"pos", {{"x", 3}}}}}},
             [](const EditorTrial& t) { return t.playerX == 480; },
             "the player's pos must be a number"},
            {{{"weather", "BLUE SKY"}}, [](const EditorTrial& t) { return t.weather == 3; }, "names are lower-cased"},
            {{{"weather", "fog of war"}}, [](const EditorTrial& t) { return t.weather == noWeather; }, "unknown name"},
            {{{"weather", 5}}, [](const EditorTrial& t) { return t.weather == 5; }, "a weather id"},
            {{{"weather", 0}}, [](const EditorTrial& t) { return t.weather == 0; }, "the first weather"},
            {{{"weather", 21}},
             [](const EditorTrial& t) { return t.weather == noWeather; },
             "none, written as a number"},
            {{{"weather", 22}}, [](const EditorTrial& t) { return t.weather == noWeather; }, "past the last id"},
            {{{"weather", -1}}, [](const EditorTrial& t) { return t.weather == noWeather; }, "below 0"},
            {{{"weather", 4294967299.0}},
             [](const EditorTrial& t) { return t.weather == noWeather; },
             "a huge id does not wrap to a weather"},
            {{{"hand", {1, 2, 150}}},
             [](const EditorTrial& t) { return t.hand.empty(); },
             "card 150 is not in the deck"},
            {{{"hand", {1, 2, 20}}},
             [](const EditorTrial& t) {
                 // The context has an empty deck, so deckHasCard refuses every card, yet 1, 2 and
                 // 20 are kept. In the case before, card 150 empties the whole hand: the good
                 // cards 1 and 2 go with it.
                 return t.hand == std::vector<std::uint16_t>{1, 2, 20};
             },
             "system cards need no deck"},
            {{{"hand", {1, "two"}}}, [](const EditorTrial& t) { return t.hand.empty(); }, "a card that is no number"},
            {{{"inputs", {{0, 0, 0, 0, 0, 0, 0, 30}, {0, 0, 0, "a", 0, 0, 0, 0, 5}, {0, 1, 0, 0, 0, 0, 0, 0, 20, 7}}}},
             [](const EditorTrial& t) {
                 // The first step has eight values and so no frame count, and the second has a
                 // string among its inputs. The third has ten values: it is kept with 20 frames
                 // and its extra 7 is ignored.
                 return t.macro.size() == 1 && t.macro[0].frames == 20 && t.macro[0].input.vertical == 1;
             },
             "short and non-numeric steps are dropped"},
            {{{"dolls", {{{"x", 1}, {"y", 2}}, {{"x", 3}, {"y", 4}, {"dir", -1}}}}},
             [](const EditorTrial& t) { return t.dolls.size() == 1 && t.dolls[0].x == 3 && t.dolls[0].dir == -1; },
             "a doll without dir is dropped"},
            {{{"music", 5}}, [](const EditorTrial& t) { return t.musicFile == "data/bgm/st05.ogg"; }, "a track number"},
            {{{"music", 12}}, [](const EditorTrial& t) { return t.musicFile == "data/bgm/st12.ogg"; }, "two digits"},
            {{{"music", "{{pack_path}}theme.ogg"}},
             [](const EditorTrial& t) { return t.musicFile == "{{pack_path}}theme.ogg"; },
             "the placeholder is kept"},
            {{{"fail_timer", 1e300}},
             [](const EditorTrial& t) { return t.failTimer != 60; },
             "a huge timer converts safely"},
    };
    for (const Case& c : cases) {
        // Every case is read into a new trial, so none depends on another. No warnings list is
        // passed, so warnings raised here are dropped unchecked.
        EXPECT_TRUE(c.holds(readEditorTrial(c.file, contextFor(reimu)))) << c.why;
    }
}

// A bad item is replaced in place by {0, 0} so that the later items keep their positions. Here {3,
// 1} is refused; the warning counts from zero and calls it element #1.
TEST_F(EditorTrialFile, SkillItemsWarnOnePerBadItem) {
    std::vector<std::string> warnings;
    EditorTrial trial =
            readEditorTrial(json{{"skills", {{1, 2}, {3, 1}, {0, 1}, {2, 3}}}}, contextFor(reimu, {}, &warnings));
    EXPECT_EQ(warnings,
              std::vector<std::string>{
                      "Invalid skill array: Element #1 in the skill array was not valid and will be discarded"});
    EXPECT_EQ(skillList(trial.skills, 4), (std::vector<std::pair<int, int>>{{1, 2}, {0, 0}, {0, 1}, {2, 3}}));

    // The context appends to this list, so the first warning has to be cleared before the silent
    // case can be checked.
    warnings.clear();
    // Three items instead of four make the whole list fall back, the valid ones included.
    trial = readEditorTrial(json{{"skills", {{1, 2}, {0, 1}, {0, 1}}}}, contextFor(reimu, {}, &warnings));
    EXPECT_TRUE(warnings.empty()) << "a list of the wrong length is ignored without a word";
    EXPECT_EQ(skillList(trial.skills, 4), (std::vector<std::pair<int, int>>(4, {0, 0})));
}

// The lenient reader keeps the unknown name as an entry of its own. "5a 2b zz" therefore gives
// three moves and prints back unchanged, and opening and saving a trial does not lose text that
// the parser cannot read.
TEST_F(EditorTrialFile, ABrokenComboWarnsAndIsWrittenBackAsItWas) {
    std::vector<std::string> warnings;
    EditorTrial trial = readEditorTrial(json{{"expected", "5a 2b zz"}}, contextFor(reimu, {}, &warnings));
    // The part before the first colon is the caption, which contextFor puts in front of the text.
    EXPECT_EQ(warnings,
              std::vector<std::string>{"Invalid combo: Invalid combo string: zz is not a recognized move name"});
    EXPECT_EQ(trial.moves.size(), 3u);
    EXPECT_EQ(writeTrialJson(trial, plainSetup(reimu), shortName)["expected"], "5a 2b zz");
}

TEST_F(EditorTrialFile, DefaultsWriteNoOptionalKey) {
    EditorTrial trial = readEditorTrial(json{{"expected", "5a"}}, contextFor(reimu));
    json file = writeTrialJson(trial, plainSetup(reimu), shortName);
    // The lists must be equal, so these eight keys are both the ones always written and a proof
    // that no optional key slipped in at its default value.
    EXPECT_EQ(keysOf(file),
              (std::vector<std::string>{"dummy", "expected", "music", "player", "score", "skills", "stage", "type"}));
    EXPECT_EQ(file["player"], json::parse(R"({"character": "reimu", "deck": [], "palette": 2, "pos": 480.0})"));
    EXPECT_EQ(file["dummy"],
              json::parse(R"({"character": "reimu", "deck": [], "palette": 1, "pos": {"x": 800.0, "y": 0.0}})"));
    EXPECT_EQ(file["type"], "combo");
    EXPECT_EQ(file["stage"], 6);
    EXPECT_EQ(file["skills"], json::parse("[[0, 0], [0, 0], [0, 0], [0, 0]]"));
    // JSON numbers compare by value, so 480 and 480.0 are equal in the checks above. Only the
    // dumped text tells whether the writer stored a float.
    EXPECT_NE(file["player"].dump().find("480.0"), std::string::npos) << "a float is written as a float";
}

TEST_F(EditorTrialFile, EverythingSetWritesEveryKeyInOrder) {
    // Alice is the player because the dolls are written for her alone; with another character the
    // list below would lack that key.
    json file = writeTrialJson(everything(alice), plainSetup(alice), shortName);
    EXPECT_EQ(keysOf(file), (std::vector<std::string>{"counter_hit",
                                                      "disable_limit",
                                                      "dolls",
                                                      "dummy",
                                                      "expected",
                                                      "fail_timer",
                                                      "hand",
                                                      "inputs",
                                                      "intro",
                                                      "music",
                                                      "music_loop_end",
                                                      "music_loop_start",
                                                      "outro",
                                                      "player",
                                                      "score",
                                                      "skills",
                                                      "stage",
                                                      "type",
                                                      "uniform_card_cost",
                                                      "weather"}));
    EXPECT_EQ(file["dolls"], json::parse(R"([{"dir": 1, "x": 420.0, "y": 0.0}])"));
    // A step is written flat, with the frame count as the ninth value, which is the same shape the
    // reader accepts.
    EXPECT_EQ(file["inputs"], json::parse("[[0, 1, 0, 0, 0, 0, 0, 0, 20]]"));
    EXPECT_EQ(file["dummy"]["crouch"], true);
    EXPECT_EQ(file["dummy"]["jump"], true);
    EXPECT_EQ(file["dummy"]["affected_by_weather"], false);
    EXPECT_EQ(file["player"]["affected_by_weather"], false);
    // The five options in the next test depend on the character; this one does not.
    EXPECT_EQ(file["player"]["tick_timer"], true) << "for any character";
}

TEST_F(EditorTrialFile, CharacterOptionsAreWrittenOnlyForTheirCharacter) {
    // Reimu and Alice own none of these, so for them all five options must be missing.
    const std::map<std::int32_t, const char*> ownOption{
            {marisa, "orreries"}, {sakuya, "private_square"}, {patchouli, "stones"}, {youmu, "clones"}, {suika, "mpp"}};
    for (std::int32_t character : {reimu, marisa, sakuya, alice, patchouli, youmu, suika}) {
        json file = writeTrialJson(everything(character), plainSetup(character), shortName);
        for (const auto& [owner, option] : ownOption) {
            // The comparison checks both directions: the option is there for its owner and absent
            // for everyone else, although everything() switches it on for all.
            EXPECT_EQ(file["player"].contains(option), owner == character) << option << " for " << character;
        }
        EXPECT_EQ(file.contains("dolls"), character == alice) << character;
    }
}

TEST_F(EditorTrialFile, TheWriterUsesExactlyTheKeyTable) {
    // No single file holds every key, since the options differ by character. The keys are gathered
    // over all seven characters and compared only at the end.
    std::map<TrialKeyPlace, std::set<std::string>> written;
    auto collect = [&](TrialKeyPlace place, const json& object) {
        for (const auto& [key, value] : object.items()) {
            written[place].insert(key);
        }
    };
    for (std::int32_t character : {reimu, marisa, sakuya, alice, patchouli, youmu, suika}) {
        json file = writeTrialJson(everything(character), plainSetup(character), shortName);
        // The file's own keys are collected before the loop over the dolls below. There operator[]
        // adds a null "dolls" to a file that has none, which would otherwise count as a written
        // key.
        collect(TrialKeyPlace::file, file);
        collect(TrialKeyPlace::playerSide, file["player"]);
        collect(TrialKeyPlace::dummySide, file["dummy"]);
        collect(TrialKeyPlace::dummyPosition, file["dummy"]["pos"]);
        // For everyone but Alice this is the null just added, and looping over null runs zero
        // times.
        for (const json& item : file["dolls"]) {
            collect(TrialKeyPlace::dollItem, item);
        }
    }
    // everything() leaves the scores at their defaults, so the keys of a score item are taken from
    // a trial with four filled entries.
    EditorTrial scored = everything(reimu);
    scored.scores = {{0xFFFFFFFF, 1, 1, 1}, {3, 2, 2, 2}, {3, 2, 2, 2}, {3, 2, 2, 2}};
    json scoredFile = writeTrialJson(scored, plainSetup(reimu), shortName);
    for (const json& item : scoredFile["score"]) {
        collect(TrialKeyPlace::scoreItem, item);
    }

    std::map<TrialKeyPlace, std::set<std::string>> table;
    for (const TrialKey& key : allTrialKeys) {
        EXPECT_TRUE(table[key.place].insert(key.name).second) << key.name << " is listed twice";
        // Keys that are read but not written are taken out again, which leaves just what the
        // writer has to produce.
        if (!key.written) {
            table[key.place].erase(key.name);
        }
    }
    // Both maps must match in full. A key written but not listed fails, and so does a key listed
    // as written that no trial above produced; a new key therefore needs its table entry and a
    // value in everything().
    EXPECT_EQ(written, table);
}

TEST_F(EditorTrialFile, TheFileText) {
    // The text has sorted keys, an indent of four spaces and no newline at the end. Characters
    // outside ASCII stay as UTF-8 bytes and are not escaped.
    EXPECT_EQ(trialFileText(json{{"b", {{"c", 1}}}, {"a", "caf\xc3\xa9"}}),
              "{\n    \"a\": \"caf\xc3\xa9\",\n    \"b\": {\n        \"c\": 1\n    }\n}");
    // The byte 0xFF never occurs in valid UTF-8, and the dump throws on it. Code that saves a
    // trial has to expect this exception for text that is not UTF-8.
    EXPECT_THROW(trialFileText(json{{"intro", "bad\xff"}}), json::type_error);
}

} // namespace

// Starting a trial file into the simulated host's battle setup, in both modes.
#include <gtest/gtest.h>
#include "IdleTrial.hpp"
#include <windows.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "Common/MessageBoxes.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Menu/TrialMenu/TrialStart.hpp"
#include "Trial/TrialBase.hpp"
#include "Trial/EditorFactory.hpp"
#include "host/Host.hpp"
#include "VornLib/GameAllocator.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/Patch.hpp"

using nlohmann::json;
using VornLib::hostRef;

namespace {

// ---- what the host saw ----

struct Box {
    // One message box as the code under test asked for it. Tests compare all three parts, so the
    // wording of a message, its caption and its type are each part of what is checked.
    std::string text;
    std::string caption;
    std::uint32_t type;
};
// Filled by recordBox in the order the boxes appear and emptied by SetUp, so an index here is the
// position of a message within one start.
std::vector<Box> boxes;

// Stands in for a real dialog through messageBoxHandler. It answers 1 at once, so a test never
// waits for somebody to press a button.
int recordBox(const std::string& text, const std::string& caption, std::uint32_t type) {
    boxes.push_back({text, caption, type});
    return 1;
}

// One call into a stubbed host routine, with a sample of the battle setup at that moment. The
// sample lets a test prove order: a field that still holds its SetUp value had not been written
// when the call came.
struct RoutineCall {
    VornLib::HostAddress routine;
    std::uintptr_t receiver; // 0 for a plain routine
    // The stubs that take a receiver have one argument and leave the second slot 0; only
    // prepareStub fills both.
    std::int32_t arguments[2];
    // The battle setup at the time of the call.
    std::uint32_t leftCharacter;
    std::uint32_t leftDeckSize;
    std::uint32_t rightCharacter;
};
std::vector<RoutineCall> calls;

// Reads the player records when the stub runs, not when the test looks at the call, so later
// writes cannot change what was recorded. A null receiver is stored as 0.
RoutineCall snapshot(VornLib::HostAddress routine, const void* receiver, std::int32_t first, std::int32_t second) {
    return {routine,
            reinterpret_cast<std::uintptr_t>(receiver),
            {first, second},
            VornLib::leftPlayerInfo.character,
            VornLib::leftPlayerInfo.effectiveDeck._size,
            VornLib::rightPlayerInfo.character};
}

// Each address serves twice: SetUpTestSuite puts a jump to the stub there, and the stub tags its
// calls with it so that tests can tell the routines apart.
constexpr VornLib::HostAddress prepareRoutine = VornLib::Address::prepareBattleSetup;
constexpr VornLib::HostAddress profileRoutine = VornLib::Address::setInputProfile;
constexpr VornLib::HostAddress deviceRoutine = VornLib::Address::inputDeviceFor;
// The made-up device is this base plus the index asked for, so index 2 gives 0x51000002. One
// comparison then shows both that the lookup's result was stored and which index was looked up.
constexpr std::uint32_t deviceBase = 0x51000000;

// The calling convention has to match what the host's callers expect, because they set up and
// clean the stack for the routine this replaces. No test looks at the returned 77.
int __cdecl prepareStub(int first, int second) {
    calls.push_back(snapshot(prepareRoutine, nullptr, first, second));
    return 77;
}
// Takes its receiver as the object pointer of __thiscall. The argument is recorded as signed, so
// 0xFFFFFFFF shows up in the tests as -1.
std::uint32_t __thiscall profileStub(void* self, std::uint32_t argument) {
    calls.push_back(snapshot(profileRoutine, self, static_cast<std::int32_t>(argument), 0));
    return 0;
}
std::uint32_t __thiscall deviceStub(void* self, std::uint32_t argument) {
    calls.push_back(snapshot(deviceRoutine, self, static_cast<std::int32_t>(argument), 0));
    return deviceBase + argument;
}

// ---- test trial types ----

struct Creation {
    // What a factory was given, along with copies of the global setup taken on entry. Comparing
    // these copies, rather than the globals afterwards, proves that the setup was written before
    // the trial was created.
    std::string folder;
    std::string path; // editors only
    VornLib::Character character;
    json trial;
    // Of the decks in these copies the tests read only the size; card values are read from the
    // live records through deckOf.
    VornLib::PlayerInfo left, right;
    std::uint8_t stage, music;
};
std::vector<Creation> creations;
// Number of TestTrial objects alive. SetUp does not zero it; it returns to 0 because resetting
// currentTrial destroys the trial held there.
int liveTrials = 0;

// An idle trial that counts itself in and out, so that a leaked or doubly owned trial shows as a
// wrong liveTrials.
class TestTrial : public IdleTrial {
public:
    TestTrial() { liveTrials++; }
    ~TestTrial() override { liveTrials--; }
};

// Shared by both factories; play passes a null path, which is recorded as an empty string. The
// call is recorded before it can throw, so creations also lists failed attempts. The caller takes
// ownership of the returned trial.
TrialBase* createTestTrial(const char* folder, const char* path, VornLib::Character character, const json& trial) {
    creations.push_back({folder, path ? path : "", character, trial, VornLib::leftPlayerInfo, VornLib::rightPlayerInfo,
                         VornLib::stageId, VornLib::musicId});
    // A "fail" key in the trial file makes creation throw with that text, imitating a trial
    // constructor that rejects its data. It throws before a TestTrial exists, so liveTrials is
    // unaffected.
    if (trial.contains("fail")) {
        throw std::invalid_argument(trial["fail"].get<std::string>());
    }
    return new TestTrial;
}

// Views the raw deck record as a GameDeque and copies the cards out, so that they can be compared
// with a plain vector.
std::vector<std::uint16_t> deckOf(VornLib::PlayerInfo& info) {
    auto& deck = VornLib::GameDeque<std::uint16_t>::of(info.effectiveDeck);
    return std::vector<std::uint16_t>(deck.begin(), deck.end());
}

// Builds ten pairs: with first = 100 the deck is 100, 100, 101, 101, up to 109, 109. That meets
// both deck rules, exactly 20 cards and no more than 4 of a kind.
json twentyCards(int first) {
    json deck = json::array();
    for (int i = 0; i < 20; i++) {
        deck.push_back(first + i / 2);
    }
    return deck;
}

// The same sequence as twentyCards, in the 16-bit form the deck holds after loading. The two must
// change together.
std::vector<std::uint16_t> twentyCardIds(int first) {
    std::vector<std::uint16_t> ids;
    for (int i = 0; i < 20; i++) {
        ids.push_back(static_cast<std::uint16_t>(first + i / 2));
    }
    return ids;
}

// A trial file that starts.
json validTrial() {
    // Built anew on each call, so a test can spoil its copy freely. The characters, palettes,
    // stage and music all differ from the values SetUp leaves behind, which makes every write
    // visible.
    return {
            {"type", "test"},
            {"player", {{"character", "marisa"}, {"palette", 3}, {"deck", twentyCards(100)}}},
            {"dummy", {{"character", "reimu"}, {"palette", 7}, {"deck", json::array()}}},
            {"stage", 14},
            {"music", "data/bgm/st07.ogg"},
    };
}

const char* const folder = "packs\\Test pack\\";

class TrialStart : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The host has to be in place first, because the stubs below are written over addresses in
        // its code range.
        Sim::installHost();
        // The host routines the start calls, as recorders.
        if (auto writable = VornLib::unprotect("start stubs", VornLib::Address::codeRangeBegin,
                                               VornLib::Address::codeRangeSize)) {
            // Jumps are written only while the object from unprotect is in scope and tests true.
            // Otherwise no stub is installed, and tests that count calls would fail.
            Sim::writeJump(prepareRoutine, reinterpret_cast<const void*>(&prepareStub));
            Sim::writeJump(profileRoutine, reinterpret_cast<const void*>(&profileStub));
            Sim::writeJump(deviceRoutine, reinterpret_cast<const void*>(&deviceStub));
        }
        messageBoxHandler = recordBox;
        // Play factories take no path, so this adapter supplies null. Both registrations use the
        // key "test", the type named by validTrial, and remain for the whole suite.
        trialFactories["test"] = [](const char* folder, VornLib::Character character, const json& trial) {
            return createTestTrial(folder, nullptr, character, trial);
        };
        editorFactories["test"] = createTestTrial;
    }

    // Besides running before each test, this is called by hand inside the table tests, because
    // GoogleTest runs it once per test and not once per case. It does not empty the directory, so
    // files from an earlier case remain.
    void SetUp() override {
        directory = std::filesystem::temp_directory_path() / "vantrel-trial-start";
        std::filesystem::create_directories(directory);
        boxes.clear();
        calls.clear();
        creations.clear();
        currentTrial.reset();
        editorMode = false;
        startTrialRequested = false;
        // By default the SWR data counts as missing, so a name such as "sakuya" is refused unless
        // a test sets this to 0.
        VornLib::swrDataMissing = 1;
        // The player's device index. With 2, the lookup and the profile call both receive 2, and
        // the left device becomes deviceBase + 2.
        hostRef<std::int8_t>(VornLib::Address::leftDeviceIndex) = 2;
        for (VornLib::PlayerInfo* info : {&VornLib::leftPlayerInfo, &VornLib::rightPlayerInfo}) {
            VornLib::GameDeque<std::uint16_t>::of(info->effectiveDeck).clear();
            // From here on the records get marker values that validTrial does not use. A test that
            // finds Suwako, 9 or a null input source knows that the field was left alone.
            info->character = VornLib::CHARACTER_SUWAKO;
            info->isRight = 9;
            info->palette = 9;
            info->inputSource = nullptr;
        }
        // 99 marks stage and music as unwritten, in the same way.
        VornLib::stageId = 99;
        VornLib::musicId = 99;
        hostRef<std::uint32_t>(VornLib::Address::leftInputDevice) = 0;
        hostRef<std::uint32_t>(VornLib::Address::rightInputDevice) = 0;
    }

    void TearDown() override {
        currentTrial.reset();
        editorMode = false;
        std::error_code ignored;
        // The overload with an error code does not throw, so a file that cannot be removed does
        // not fail the test.
        std::filesystem::remove_all(directory, ignored);
    }

    std::string write(const std::string& text, const std::string& name = "trial.json") {
        std::string path = (directory / name).string();
        // Binary mode keeps the bytes as given, which matters for expected parse columns and for
        // control characters. The temporary stream closes at the end of the statement, so the file
        // is complete before a start reads it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string write(const json& trial) { return write(trial.dump()); }

    // Starts with a trial already running, so that a failure can be seen to keep it.
    void startOver(const std::string& path) {
        // The running trial is what a failed start must keep. Whatever currentTrial held before is
        // destroyed here, so exactly one trial is alive when the start begins.
        currentTrial.reset(new TestTrial);
        // Kept only to compare addresses. After a successful start the trial it points to is gone,
        // so it must not be dereferenced.
        previous = currentTrial.get();
        startTrialFile(folder, path);
    }

    // A count of 1 adds to the pointer check: the old trial was not destroyed, and no half-started
    // one was left behind.
    void expectNoStart() {
        EXPECT_FALSE(startTrialRequested);
        EXPECT_EQ(currentTrial.get(), previous);
        EXPECT_EQ(liveTrials, 1);
    }

    void expectOneBox(const std::string& text, const std::string& caption) {
        // A failed ASSERT leaves this helper but not the calling test. It is needed here because
        // the lines below index boxes[0]; the first box's text is printed to show what came
        // instead.
        ASSERT_EQ(boxes.size(), 1u) << (boxes.empty() ? "" : boxes[0].text);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].caption, caption);
        EXPECT_EQ(boxes[0].type, errorBox);
    }

    std::filesystem::path directory;
    TrialBase* previous = nullptr;
};

} // namespace

TEST_F(TrialStart, PlayWritesTheSetupThenCreatesTheTrial) {
    std::string path = write(validTrial());
    startOver(path);

    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(startTrialRequested);
    ASSERT_NE(currentTrial.get(), nullptr);
    // A new address is certain because the new trial is created while the old one is still alive;
    // a factory that throws leaves the old one in place.
    EXPECT_NE(currentTrial.get(), previous);
    EXPECT_EQ(liveTrials, 1) << "the previous trial is destroyed";

    auto& left = VornLib::leftPlayerInfo;
    auto& right = VornLib::rightPlayerInfo;
    EXPECT_EQ(left.character, VornLib::CHARACTER_MARISA);
    EXPECT_EQ(left.isRight, 0);
    EXPECT_EQ(left.palette, 3);
    EXPECT_EQ(left.inputSource, reinterpret_cast<void*>(VornLib::Address::leftInputSource));
    EXPECT_EQ(deckOf(left), twentyCardIds(100));
    EXPECT_EQ(right.character, VornLib::CHARACTER_REIMU);
    EXPECT_EQ(right.isRight, 1);
    EXPECT_EQ(right.palette, 7);
    EXPECT_EQ(right.inputSource, reinterpret_cast<void*>(VornLib::Address::rightInputSource));
    EXPECT_TRUE(deckOf(right).empty());
    EXPECT_EQ(VornLib::stageId, 14);
    // The number comes out of the file name: "data/bgm/st07.ogg" gives 7.
    EXPECT_EQ(VornLib::musicId, 7);
    EXPECT_EQ(hostRef<std::uint32_t>(VornLib::Address::leftInputDevice), deviceBase + 2);
    EXPECT_EQ(hostRef<std::uint32_t>(VornLib::Address::rightInputDevice), VornLib::Address::noInputDevice);

    // The trial is created last, from the setup as written.
    ASSERT_EQ(creations.size(), 1u);
    const Creation& created = creations[0];
    EXPECT_EQ(created.folder, folder);
    EXPECT_EQ(created.character, VornLib::CHARACTER_MARISA);
    // The factory receives the whole document, not just the parts that the header checks read.
    EXPECT_EQ(created.trial, validTrial());
    EXPECT_EQ(created.left.character, VornLib::CHARACTER_MARISA);
    EXPECT_EQ(created.left.effectiveDeck._size, 20u);
    EXPECT_EQ(created.right.character, VornLib::CHARACTER_REIMU);
    EXPECT_EQ(created.right.inputSource, reinterpret_cast<void*>(VornLib::Address::rightInputSource));
    EXPECT_EQ(created.stage, 14);
    EXPECT_EQ(created.music, 7);
}

// Each recorded call carries the setup as it was then, so this test pins the order of the routines
// and also which writes fall between them.
TEST_F(TrialStart, HostRoutinesInTheirOrder) {
    startOver(write(validTrial()));
    ASSERT_EQ(calls.size(), 4u);
    // Preparation first, before anything is written.
    EXPECT_EQ(calls[0].routine, prepareRoutine);
    EXPECT_EQ(calls[0].receiver, 0u);
    EXPECT_EQ(calls[0].arguments[0], 3);
    EXPECT_EQ(calls[0].arguments[1], 0);
    EXPECT_EQ(calls[0].leftCharacter, VornLib::CHARACTER_SUWAKO);
    // The player's input: after its character, before its deck.
    EXPECT_EQ(calls[1].routine, deviceRoutine);
    EXPECT_EQ(calls[1].receiver, VornLib::Address::inputDevices);
    EXPECT_EQ(calls[1].arguments[0], 2);
    EXPECT_EQ(calls[2].routine, profileRoutine);
    EXPECT_EQ(calls[2].receiver, VornLib::Address::profileInfo);
    EXPECT_EQ(calls[2].arguments[0], 2);
    EXPECT_EQ(calls[2].leftCharacter, VornLib::CHARACTER_MARISA);
    // SetUp emptied the deck and the trial has 20 cards, so 0 here means the deck is written after
    // this call. The dummy's call below sees all 20.
    EXPECT_EQ(calls[2].leftDeckSize, 0u);
    // The dummy's input, once the player's record is complete.
    EXPECT_EQ(calls[3].routine, profileRoutine);
    EXPECT_EQ(calls[3].receiver, VornLib::Address::rightInputProfile);
    EXPECT_EQ(calls[3].arguments[0], -1);
    EXPECT_EQ(calls[3].leftDeckSize, 20u);
    EXPECT_EQ(calls[3].rightCharacter, VornLib::CHARACTER_REIMU);
}

// A negative index means no device: the lookup is skipped, leaving three calls instead of four,
// but the profile routine is still called. As an unsigned byte, -1 arrives as 255 and -128 as 128.
TEST_F(TrialStart, PlayerWithoutDeviceGetsTheEmptyDevice) {
    for (std::int8_t device : {std::int8_t(-1), std::int8_t(-128)}) {
        calls.clear();
        hostRef<std::int8_t>(VornLib::Address::leftDeviceIndex) = device;
        startOver(write(validTrial()));
        EXPECT_EQ(hostRef<std::uint32_t>(VornLib::Address::leftInputDevice), VornLib::Address::noInputDevice);
        ASSERT_EQ(calls.size(), 3u) << "no device lookup";
        EXPECT_EQ(calls[1].routine, profileRoutine);
        EXPECT_EQ(calls[1].receiver, VornLib::Address::profileInfo);
        EXPECT_EQ(calls[1].arguments[0], static_cast<std::uint8_t>(device)) << "the device as an unsigned byte";
    }
}

TEST_F(TrialStart, DecksLiveOnTheGameHeap) {
    json trial = validTrial();
    // The dummy's deck is normally empty; filling it makes both sides allocate, so the counts
    // below cover two decks.
    trial["dummy"]["deck"] = twentyCards(300);
    std::string path = write(trial);
    // All checks use differences from this point, since earlier tests may already have moved the
    // counters.
    Sim::HeapStats before = Sim::heapStats();
    startOver(path);
    ASSERT_TRUE(startTrialRequested);
    Sim::HeapStats first = Sim::heapStats();
    // Per side: the block map and three blocks of eight cards.
    EXPECT_EQ(first.liveBlocks - before.liveBlocks, 8u);
    EXPECT_EQ(first.allocations - before.allocations, 8u);
    EXPECT_EQ(deckOf(VornLib::rightPlayerInfo), twentyCardIds(300));

    // Starting again gives the old blocks back to the game heap.
    startOver(path);
    Sim::HeapStats second = Sim::heapStats();
    EXPECT_EQ(second.liveBlocks, first.liveBlocks);
    // The second start frees the eight blocks of the first and allocates eight more, so the number
    // of live blocks stays the same.
    EXPECT_EQ(second.frees - first.frees, 8u);
    EXPECT_EQ(second.foreignFrees, before.foreignFrees);

    // And the game can free them itself.
    for (VornLib::PlayerInfo* info : {&VornLib::leftPlayerInfo, &VornLib::rightPlayerInfo}) {
        auto& deck = info->effectiveDeck;
        // Walks the full map and not just three entries, because the used blocks need not sit at
        // its beginning.
        for (std::uint32_t block = 0; block < deck._mapSize; block++) {
            Sim::gameDelete(deck._map[block]);
        }
        Sim::gameDelete(deck._map);
        // The record must not keep pointers to freed blocks, because the next SetUp calls clear on
        // this same deck.
        deck = {nullptr, nullptr, 0, 0, 0};
    }
    EXPECT_EQ(Sim::heapStats().liveBlocks, before.liveBlocks);
    EXPECT_EQ(Sim::heapStats().foreignFrees, before.foreignFrees);
}

// Each header check, in the order the play loader makes them: one box, no start.
TEST_F(TrialStart, PlayHeaderChecks) {
    // These helpers each start from a valid trial and spoil one part, so the message can only come
    // from that part.
    auto without = [](std::initializer_list<const char*> keys) {
        json trial = validTrial();
        for (const char* key : keys) {
            trial.erase(key);
        }
        return trial;
    };
    // The JSON pointer reaches nested values, such as "/player/deck/3" for the fourth card, and
    // replaces what is there.
    auto with = [](const json::json_pointer& pointer, const json& value) {
        json trial = validTrial();
        trial[pointer] = value;
        return trial;
    };
    auto withoutSide = [](const char* side, const char* key) {
        json trial = validTrial();
        trial[side].erase(key);
        return trial;
    };
    auto withDeck = [](const char* side, const json& deck) {
        json trial = validTrial();
        trial[side]["deck"] = deck;
        return trial;
    };
    auto mandatory = [](const std::string& key) { return "The field \"" + key + "\" is not valid but is mandatory."; };
    struct Case {
        const char* name;
        json trial;
        std::string message;
    };
    // Rows with several faults fix the order of the checks. With stage, music and type all gone,
    // the message names stage, so stage is checked first. The single card 1e300 also breaks the
    // 20-card rule, yet the range is reported, so card values are checked before the count.
    const Case cases[] = {
            {"empty object", json::object(), mandatory("player")},
            {"array", json::array({validTrial()}), mandatory("player")},
            {"number", json(3), mandatory("player")},
            {"player missing", without({"player"}), mandatory("player")},
            {"player not an object", with("/player"_json_pointer, "marisa"), mandatory("player")},
            {"dummy missing", without({"dummy"}), mandatory("dummy")},
            {"dummy an array", with("/dummy"_json_pointer, json::array()), mandatory("dummy")},
            {"stage missing", without({"stage", "music", "type"}), mandatory("stage")},
            {"stage a string", with("/stage"_json_pointer, "14"), mandatory("stage")},
            {"music missing", without({"music", "type"}), mandatory("music")},
            {"music a boolean", with("/music"_json_pointer, true), mandatory("music")},
            {"music null", with("/music"_json_pointer, nullptr), mandatory("music")},
            {"type missing", without({"type"}), mandatory("type")},
            {"type a number", with("/type"_json_pointer, 1), mandatory("type")},
            {"player character missing", withoutSide("player", "character"), mandatory("character")},
            {"player character a number", with("/player/character"_json_pointer, 1), mandatory("character")},
            {"player palette a string", with("/player/palette"_json_pointer, "3"), mandatory("palette")},
            {"player deck an object", with("/player/deck"_json_pointer, json::object()), mandatory("deck")},
            {"dummy deck missing", withoutSide("dummy", "deck"), mandatory("deck")},
            {"dummy palette missing", withoutSide("dummy", "palette"), mandatory("palette")},
            {"capital name", with("/player/character"_json_pointer, "Reimu"),
             "Error in field \"player\": Reimu is not a valid character."},
            {"SWR name without SWR data", with("/dummy/character"_json_pointer, "sakuya"),
             "Error in field \"dummy\": sakuya is not a valid character."},
            {"19 cards",
             withDeck("player",
                      [] {
                          json d = twentyCards(1);
                          // Index 19 is the last of the twenty cards, so 19 remain.
                          d.erase(19);
                          return d;
                      }()),
             "Error in field \"player\": Deck is not valid: Deck must either be empty or have 20 cards"},
            {"21 cards",
             withDeck("dummy",
                      [] {
                          json d = twentyCards(1);
                          // A third copy of card 1 is within the limit of 4, so only the count of
                          // 21 is wrong.
                          d.push_back(1);
                          return d;
                      }()),
             "Error in field \"dummy\": Deck is not valid: Deck must either be empty or have 20 cards"},
            {"five copies",
             withDeck("player",
                      [] {
                          json d = twentyCards(100);
                          // The deck starts 100, 100, 101, 101, 102. Overwriting indexes 2 to 4
                          // gives five copies of 100, one over the limit, while the count stays
                          // 20.
                          d[2] = d[3] = d[4] = 100;
                          return d;
                      }()),
             "Error in field \"player\": Deck is not valid: More than 4 card 100 are in this deck."},
            {"card not a number", with("/player/deck/3"_json_pointer, "101"),
             "Error in field \"player\": Deck is not valid: [json.exception.type_error.302] type must be number, but "
             "is string"},
            {"card out of range", with("/dummy/deck"_json_pointer, json::array({1e300})),
             "Error in field \"dummy\": Deck is not valid: card 1e+300 is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        calls.clear();
        startOver(write(c.trial));
        expectOneBox(c.message, "Loading error");
        expectNoStart();
        // Header failures stop the start before a factory is reached, unlike the failures in
        // CreationFailuresKeepThePreviousTrial.
        EXPECT_TRUE(creations.empty());
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0].routine, prepareRoutine) << "called whether or not loading succeeds";
    }
}

// Sides are loaded one after the other, and a failure undoes nothing: what an earlier step wrote
// stays in the host's records, even though no trial starts.
TEST_F(TrialStart, FailedSideLeavesWhatWasWritten) {
    json trial = validTrial();
    trial["dummy"]["character"] = "nobody";
    startOver(write(trial));
    expectOneBox("Error in field \"dummy\": nobody is not a valid character.", "Loading error");
    expectNoStart();
    // The player's record is complete, the dummy's untouched, and so are stage and music.
    EXPECT_EQ(VornLib::leftPlayerInfo.character, VornLib::CHARACTER_MARISA);
    EXPECT_EQ(VornLib::leftPlayerInfo.palette, 3);
    EXPECT_EQ(deckOf(VornLib::leftPlayerInfo), twentyCardIds(100));
    EXPECT_EQ(VornLib::rightPlayerInfo.character, VornLib::CHARACTER_SUWAKO);
    EXPECT_EQ(VornLib::rightPlayerInfo.palette, 9);
    EXPECT_EQ(VornLib::rightPlayerInfo.inputSource, nullptr);
    EXPECT_EQ(VornLib::stageId, 99);
    EXPECT_EQ(VornLib::musicId, 99);

    // A side that fails its own checks writes nothing of itself.
    SetUp();
    trial = validTrial();
    // The character and palette are still valid here. That neither is written shows that a side is
    // checked completely before its first write.
    trial["player"]["deck"][0] = "x";
    startOver(write(trial));
    EXPECT_EQ(VornLib::leftPlayerInfo.character, VornLib::CHARACTER_SUWAKO);
    EXPECT_EQ(VornLib::leftPlayerInfo.palette, 9);
    EXPECT_EQ(VornLib::leftPlayerInfo.inputSource, nullptr);
    // The one call is the preparation, which comes before loading.
    EXPECT_EQ(calls.size(), 1u) << "no input wiring";
}

// The same name is refused in PlayHeaderChecks; only the swrDataMissing flag differs.
TEST_F(TrialStart, SwrCharactersNeedTheSwrData) {
    json trial = validTrial();
    trial["dummy"]["character"] = "sakuya";
    std::string path = write(trial);
    VornLib::swrDataMissing = 0;
    startOver(path);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(startTrialRequested);
    EXPECT_EQ(VornLib::rightPlayerInfo.character, VornLib::CHARACTER_SAKUYA);
}

TEST_F(TrialStart, StageMusicAndPaletteBytes) {
    struct Case {
        json stage, music, palette;
        int stageByte, musicByte, paletteByte;
    };
    // Numbers lose their fraction and then keep their low byte: 300 - 256 = 44, 257 gives 1, -1
    // gives 255, and 2.9 gives 2. Values as large as 1e300 become 0. Of the music paths only the
    // lower-case two-digit form yields its number; "st7.ogg", "ST07.ogg" and a pack's own file all
    // fall back to 6.
    const Case cases[] = {
            {0, 12, 0, 0, 12, 0},
            {300, "data/bgm/st14.ogg", 257, 44, 14, 1},
            {-1, "data/bgm/st7.ogg", -2, 255, 6, 254},
            {2.9, "data/bgm/ST07.ogg", 1.5, 2, 6, 1},
            {1e300, "{{pack_path}}music.ogg", -1e300, 0, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage.dump() + " " + c.music.dump() + " " + c.palette.dump());
        SetUp();
        json trial = validTrial();
        trial["stage"] = c.stage;
        trial["music"] = c.music;
        trial["player"]["palette"] = c.palette;
        startOver(write(trial));
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(startTrialRequested);
        EXPECT_EQ(VornLib::stageId, c.stageByte);
        EXPECT_EQ(VornLib::musicId, c.musicByte);
        EXPECT_EQ(VornLib::leftPlayerInfo.palette, c.paletteByte);
    }
}

TEST_F(TrialStart, FileErrors) {
    // Neither this file nor a backup of it exists, so there is nothing to stand in and the start
    // reports the missing file.
    std::string missing = (directory / "missing.json").string();
    startOver(missing);
    expectOneBox("Cannot load file " + missing + ": No such file or directory", "Trial loading error");
    expectNoStart();

    struct Case {
        const char* name;
        std::string text;
        std::string reason;
    };
    // The cut-short text is 28 characters long, so the parser reports column 29, just past its
    // end. The deep text is also unfinished, but its depth is what gets reported, so the limit of
    // 64 applies before the end is reached.
    const Case cases[] = {
            {"empty", "",
             "[json.exception.parse_error.101] parse error at line 1, column 1: syntax error while parsing "
             "value - unexpected end of input; expected '[', '{', or a literal"},
            {"cut short", R"({"type": "test", "player": {)",
             "[json.exception.parse_error.101] parse error at line 1, column 29: syntax error while parsing object key "
             "- "
             "unexpected end of input; expected string literal"},
            {"too deep", std::string(100000, '['), "arrays and objects are nested more than 64 levels deep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::string path = write(c.text);
        startOver(path);
        expectOneBox("File " + path + " is not valid: " + c.reason + ".\n", "Trial loading error");
        expectNoStart();
    }
}

// The editor's save keeps the previous trial as "<file>.backup"; a save cut short leaves the trial
// missing or torn (empty) under its own name, and the backup stands in.
TEST_F(TrialStart, TheBackupStandsInForAMissingOrTornTrial) {
    for (const bool torn : {false, true}) {
        SCOPED_TRACE(torn ? "torn" : "missing");
        SetUp();
        std::string path = (directory / "saved.json").string();
        // SetUp leaves old files in the directory, so the case makes sure that there is no
        // saved.json. Removing a file that does not exist is not an error.
        std::filesystem::remove(path);
        if (torn) {
            write("", "saved.json");
        }
        // Only the backup holds a usable trial, so a start without a message proves that it was
        // read.
        write(validTrial().dump(), "saved.json.backup");
        startOver(path);
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(startTrialRequested);
    }
}

// Reading stops at the end of the first complete JSON value. The added text would be a syntax
// error if it were parsed.
TEST_F(TrialStart, TextAfterTheDocumentIsIgnored) {
    startOver(write(validTrial().dump() + "\n} this is not JSON ["));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(startTrialRequested);
}

TEST_F(TrialStart, CreationFailuresKeepThePreviousTrial) {
    struct Case {
        const char* name;
        json trial;
        std::string reason;
    };
    json unknown = validTrial();
    // Type names are case-sensitive. "Test" passes the header check, being a string, and fails
    // only when the factory is looked up.
    unknown["type"] = "Test";
    json failing = validTrial();
    failing["fail"] = "The field \"pos\" is not valid.";
    // The first reason is the text of the exception thrown by the standard library's map lookup,
    // so that expectation depends on the library in use.
    const Case cases[] = {
            {"unregistered type", unknown, "invalid map<K, T> key"},
            {"trial constructor", failing, "The field \"pos\" is not valid."},
    };
    for (bool editor : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (editor ? " (editor)" : " (play)"));
            SetUp();
            // Has to follow SetUp, which switches editor mode off.
            editorMode = editor;
            std::string path = write(c.trial);
            startOver(path);
            expectOneBox("File " + path + " is not valid: " + c.reason + ".\n", "Trial loading error");
            expectNoStart();
            // Everything before the creation is written.
            EXPECT_EQ(VornLib::leftPlayerInfo.character, VornLib::CHARACTER_MARISA);
            EXPECT_EQ(VornLib::rightPlayerInfo.character, VornLib::CHARACTER_REIMU);
            EXPECT_EQ(deckOf(VornLib::leftPlayerInfo), twentyCardIds(100));
            EXPECT_EQ(VornLib::stageId, 14);
            EXPECT_EQ(VornLib::musicId, 7);
        }
    }
}

// The editor also receives the path of its file, which play does not pass on. For a valid file the
// setup and the number of host calls are the same as in play.
TEST_F(TrialStart, EditorCreatesAnEditor) {
    editorMode = true;
    std::string path = write(validTrial());
    startOver(path);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(startTrialRequested);
    ASSERT_EQ(creations.size(), 1u);
    EXPECT_EQ(creations[0].folder, folder);
    EXPECT_EQ(creations[0].path, path);
    EXPECT_EQ(creations[0].character, VornLib::CHARACTER_MARISA);
    EXPECT_EQ(creations[0].trial, validTrial());
    EXPECT_EQ(deckOf(VornLib::leftPlayerInfo), twentyCardIds(100));
    EXPECT_EQ(VornLib::stageId, 14);
    EXPECT_EQ(VornLib::musicId, 7);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].routine, prepareRoutine);
}

TEST_F(TrialStart, EditorDefaultsForAFileWithOnlyAType) {
    editorMode = true;
    // In play this file would be refused for its missing player; the editor fills everything but
    // the type with defaults.
    startOver(write(json{{"type", "test"}}));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(startTrialRequested);
    ASSERT_EQ(creations.size(), 1u);
    // Checks the copies taken at creation, so the defaults must have been in place before the
    // editor was created.
    for (auto* info : {&creations[0].left, &creations[0].right}) {
        EXPECT_EQ(info->character, VornLib::CHARACTER_REIMU);
        EXPECT_EQ(info->palette, 0);
        EXPECT_EQ(info->effectiveDeck._size, 0u);
    }
    EXPECT_EQ(creations[0].left.isRight, 0);
    EXPECT_EQ(creations[0].right.isRight, 1);
    EXPECT_EQ(creations[0].left.inputSource, reinterpret_cast<void*>(VornLib::Address::leftInputSource));
    EXPECT_EQ(creations[0].right.inputSource, reinterpret_cast<void*>(VornLib::Address::rightInputSource));
    EXPECT_EQ(creations[0].stage, 6);
    EXPECT_EQ(creations[0].music, 6);
}

TEST_F(TrialStart, EditorReportsBadValuesAndCarriesOn) {
    editorMode = true;
    // Seven values are bad, but only four boxes follow. Wrong characters and decks are reported,
    // while the wrongly typed palette, stage and music silently take their defaults. The dummy's
    // palette 5 is valid and is kept even though its neighbours are not.
    json trial = {
            {"type", "test"},
            {"player", {{"character", "Marisa"}, {"palette", "3"}, {"deck", {1, 2, 3}}}},
            {"dummy", {{"character", "sakuya"}, {"palette", 5}, {"deck", {1, "2"}}}},
            {"stage", "14"},
            {"music", true},
    };
    startOver(write(trial));
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, "Error in field \"player\": Marisa is not a valid character.");
    EXPECT_EQ(boxes[1].text,
              "Error in field \"player\": Deck is not valid: Deck must either be empty or have 20 cards");
    EXPECT_EQ(boxes[2].text, "Error in field \"dummy\": sakuya is not a valid character.");
    EXPECT_EQ(boxes[3].text, "Error in field \"dummy\": Deck is not valid: [json.exception.type_error.302] type must "
                             "be number, but is string");
    for (const Box& box : boxes) {
        EXPECT_EQ(box.caption, "Loading error");
        EXPECT_EQ(box.type, errorBox);
    }
    EXPECT_TRUE(startTrialRequested);
    EXPECT_EQ(VornLib::leftPlayerInfo.character, VornLib::CHARACTER_REIMU);
    EXPECT_EQ(VornLib::leftPlayerInfo.palette, 0);
    EXPECT_EQ(VornLib::rightPlayerInfo.character, VornLib::CHARACTER_REIMU);
    EXPECT_EQ(VornLib::rightPlayerInfo.palette, 5);
    EXPECT_TRUE(deckOf(VornLib::leftPlayerInfo).empty());
    EXPECT_TRUE(deckOf(VornLib::rightPlayerInfo).empty());
    EXPECT_EQ(VornLib::stageId, 6);
    EXPECT_EQ(VornLib::musicId, 6);
}

// The type is the one field the editor cannot replace with a default, since it selects the
// factory. It is checked before either side is written.
TEST_F(TrialStart, EditorNeedsAType) {
    editorMode = true;
    for (const json& trial : {json::object(), json{{"type", 1}}, json::array()}) {
        SCOPED_TRACE(trial.dump());
        SetUp();
        // SetUp has just switched editor mode off, so it is set again for each case.
        editorMode = true;
        startOver(write(trial));
        expectOneBox("The field \"type\" is not valid but is mandatory.", "Loading error");
        expectNoStart();
        EXPECT_EQ(VornLib::leftPlayerInfo.character, VornLib::CHARACTER_SUWAKO) << "nothing written";
    }
}

// Files a pack could carry to break the game: each gets a message or starts harmlessly.
TEST_F(TrialStart, HostileFiles) {
    // The brackets are balanced, so the text is well-formed JSON and only its depth is unusual.
    auto deep = [](int depth) {
        std::string text = R"({"type": "test", "player": )";
        return text + std::string(depth, '[') + std::string(depth, ']') + "}";
    };
    json hugeDeck = validTrial();
    hugeDeck["player"]["deck"] = json::array();
    for (int i = 0; i < 200000; i++) {
        // Breaks the card count and also runs up to 199999, beyond what a 16-bit card id can hold.
        hugeDeck["player"]["deck"].push_back(i);
    }
    json longName = validTrial();
    longName["player"]["character"] = std::string(100000, 'r');
    // Extreme numbers in fields that the test factory ignores, so the case covers only how the
    // start itself handles them.
    json absurd = validTrial();
    absurd["player"]["pos"] = 1e308;
    absurd["dummy"]["pos"] = {{"x", -1e308}, {"y", 1e308}};
    absurd["inputs"] = json::array({{1, 2, 3, 4, 5, 6, 7, 8, 4294967295.0}});
    absurd["expected"] = "";
    const std::string texts[] = {deep(200000),
                                 hugeDeck.dump(),
                                 longName.dump(),
                                 absurd.dump(),
                                 std::string("\xEF\xBB\xBF") + "\x00\x01",
                                 std::string(1, '\0')};
    for (bool editor : {false, true}) {
        for (const std::string& text : texts) {
            // Some of these texts are hundreds of thousands of characters long, so only the first
            // 60 go into the trace.
            SCOPED_TRACE(text.substr(0, 60) + (editor ? " (editor)" : " (play)"));
            SetUp();
            editorMode = editor;
            startOver(write(text));
            // Either outcome is accepted, since the editor may report a fault and still start.
            // Only a refusal has conditions: at least one message, and the previous trial kept.
            if (!startTrialRequested) {
                EXPECT_FALSE(boxes.empty()) << "a refusal gets a message";
                expectNoStart();
            }
        }
    }
}

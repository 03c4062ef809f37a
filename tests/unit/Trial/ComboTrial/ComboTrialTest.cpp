// The combo trial built in the simulated host: registration, the state it starts play with, its boxes,
// the player's deck, the sample trials, and hostile files that must leave the game unpatched.
#include <filesystem>
#include <fstream>
#include "VornLib/HostPatches.hpp"
#include "Menu/Packs/Characters.hpp"
#include "Common/MessageBoxes.hpp"
#include "TrialTestSupport.hpp"
#include "Trial/ComboTrial/ComboTrial.hpp"
#include "VornLib/GameAllocator.hpp"

using nlohmann::json;

namespace {

// One message box call as the code made it. The defaulted equality lets a test compare a whole
// list of boxes, so text, caption, icon flags and order all count.
struct Box {
    std::string text;
    std::string caption;
    std::uint32_t type;
    bool operator==(const Box&) const = default;
};
// Shared by the tests of this file and filled by recordBox. It outlives a single test, so SetUp
// has to empty it.
std::vector<Box> boxes;

// Takes the place of the real message box. It returns IDOK at once, so code that raises a box
// carries on without waiting for a user.
int recordBox(const std::string& text, const std::string& caption, std::uint32_t type) {
    boxes.push_back({text, caption, type});
    return IDOK;
}

// Makes inherited state readable and writable for the tests through using-declarations. It adds no
// behaviour, so what runs is the real ComboTrial code.
class TestCombo : public ComboTrial {
public:
    using ComboTrial::_animationTick;
    using ComboTrial::_attempts;
    using ComboTrial::_battle;
    using ComboTrial::_demoPlaying;
    using ComboTrial::_exitCode;
    using ComboTrial::_firstStart;
    using ComboTrial::_gearAngle;
    using ComboTrial::_introPlayed;
    using ComboTrial::_loopStart;
    using ComboTrial::_mirrored;
    using ComboTrial::_moveSprites;
    using ComboTrial::_musicPath;
    using ComboTrial::_pauseCursor;
    using ComboTrial::_quitRequested;
    using ComboTrial::_scorePanelShown;
    using ComboTrial::ComboTrial;
};

// Parses a new object on each call, so a test can change or erase fields without touching another
// test's file.
json minimalFile() {
    return json::parse(R"({
        "type": "combo",
        "player": {"character": "reimu", "palette": 0, "deck": [], "pos": 400},
        "dummy": {"character": "marisa", "palette": 0, "deck": [], "pos": {"x": 800, "y": 0}},
        "stage": 12, "music": 13,
        "score": [{"min_hits": 3, "min_damage": 800, "min_limit": 0}, {}, {}, {}],
        "expected": "5a"
    })");
}

// Overwrites the host's own effective deck in place. The trial's constructor checks hand cards
// against this deck, so call this before building a trial that has a "hand" field.
void setPlayerDeck(const std::vector<std::uint16_t>& cards) {
    auto& deck = VornLib::GameDeque<std::uint16_t>::of(VornLib::leftPlayerInfo.effectiveDeck);
    deck.clear();
    for (std::uint16_t card : cards) {
        deck.push_back(card);
    }
}

// Finds the id for a short name by scanning maps that are keyed the other way, from id to name.
// The core list is searched first, so it wins if both lists hold the name. An unknown name records
// a failure but still returns Reimu, so the caller goes on to its remaining checks.
VornLib::Character characterNamed(const std::string& name) {
    const std::map<int, std::string>* lists[] = {&coreCharacterNames, &swrCharacters};
    for (const std::map<int, std::string>* names : lists) {
        for (const auto& [id, short_name] : *names) {
            if (short_name == name) {
                return static_cast<VornLib::Character>(id);
            }
        }
    }
    ADD_FAILURE() << "unknown character " << name;
    return VornLib::CHARACTER_REIMU;
}

class ComboTrialHost : public TrialTest::TrialFixture {
protected:
    // The base fixture goes first, so the handler and the empty deck set here are what the test
    // body starts with.
    void SetUp() override {
        TrialFixture::SetUp();
        boxes.clear();
        messageBoxHandler = recordBox;
        setPlayerDeck({});
    }
    // Undoes SetUp in reverse: the deck is emptied while the base fixture is still in place.
    void TearDown() override {
        setPlayerDeck({});
        TrialFixture::TearDown();
    }
};

} // namespace

TEST_F(ComboTrialHost, RegisteredAsCombo) {
    EXPECT_TRUE(isTrialTypeKnown("combo"));
    std::unique_ptr<TrialBase> trial(createTrial("pack\\", VornLib::CHARACTER_REIMU, minimalFile()));
    // An assertion that stops the test, because the lines below dereference the pointer. It covers
    // both a null result and a trial of another class.
    ASSERT_NE(dynamic_cast<ComboTrial*>(trial.get()), nullptr);
    EXPECT_EQ(trial->getNextScene(), 5);
    EXPECT_EQ(trial->getAttempts(), 0);
}

TEST_F(ComboTrialHost, StartsPlayInItsInitialState) {
    TestCombo t("pack\\", VornLib::CHARACTER_REIMU, minimalFile());
    EXPECT_EQ(t._animationTick, 0);
    // The counters are added up so that one check covers them all. A failure prints just the
    // total, so look at the fields one by one to find the one that moved.
    EXPECT_EQ(t._battle.attempt.successCountdown + t._battle.demoDelay + t._battle.attempt.idleFrames +
                      t._battle.attempt.macroIndex + t._battle.attempt.macroFrame,
              0u);
    EXPECT_EQ(t._battle.restartCountdown + t._battle.currentMove + t._attempts + t._battle.dollsPlaced, 0u);
    EXPECT_EQ(t._gearAngle, 0.0f);
    EXPECT_EQ(t._battle.introWait, 1u);
    EXPECT_TRUE(t._firstStart && t._battle.attempt.needsReset && t._demoRequested);
    EXPECT_FALSE(t._battle.attempt.comboRunning || t._demoPlaying || t._battle.attempt.cleared);
    EXPECT_EQ(t._exitCode, 5);
    EXPECT_EQ(t._pauseCursor, 0u);
    EXPECT_FALSE(t._scorePanelShown || t._mirrored || t._quitRequested || t._introPlayed);
    EXPECT_EQ(t._moveSprites.size(), t._moves.size());
    EXPECT_EQ(t._musicPath, "data/bgm/st13.ogg");
    // Construction works out the music path but starts no playback. The music event comes later,
    // from update(), as IntroThenMusicThroughUpdate shows.
    EXPECT_TRUE(TrialTest::events("music").empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ComboTrialHost, ResultOptionsLeaveOrReplayTheDemo) {
    struct Row {
        int option;
        int scene;
        bool demo;
    };
    // Options 0 and 2 both leave for scene 3 and option 3 for scene 2, while option 1 stays on
    // scene 5 and plays the demo. Option 7 stands for a value outside the menu: it must change
    // nothing, so the exit code keeps its starting 5.
    const Row rows[] = {{0, 3, false}, {1, 5, true}, {2, 3, false}, {3, 2, false}, {7, 5, false}};
    for (const Row& row : rows) {
        // Each row gets its own trial, so an exit code or demo flag set by one option can't leak
        // into the next.
        TestCombo t("pack\\", VornLib::CHARACTER_REIMU, minimalFile());
        t._attempts = 4;
        t.onMenuAction(row.option);
        EXPECT_EQ(t._exitCode, row.scene) << row.option;
        EXPECT_EQ(t._demoPlaying, row.demo) << row.option;
        EXPECT_EQ(t._attempts, row.demo ? 0 : 4) << "a replay counts no attempt: " << row.option;
        // For a replay the current move is set one past the last index, not to 0.
        EXPECT_EQ(t._battle.currentMove, row.demo ? t._moves.size() : 0u) << row.option;
    }
}

TEST_F(ComboTrialHost, WarningsAreBoxesAndTheTrialStarts) {
    json file = minimalFile();
    file["dummy"]["crouch"] = true;
    file["dummy"]["pos"]["y"] = 50;
    // The first pair is the one rejected, and the message counts it as #0. The crouch warning
    // needs both fields above: crouch set and a dummy height of 50.
    file["skills"] = json::parse("[[3,1],[0,1],[0,1],[0,1]]");
    TestCombo t("pack\\", VornLib::CHARACTER_REIMU, file);
    // Compares the whole list, so the skill warning has to come before the crouch warning and no
    // third box may appear.
    EXPECT_EQ(boxes,
              (std::vector<Box>{
                      {"Element #0 in the skill array was not valid and will be discarded", "Invalid skill array",
                       MB_ICONWARNING},
                      {"Warning: The field \"crouch\" from the dummy is set to true but the dummy is airborne so "
                       "it cannot crouch.",
                       "Incompatible parameters", MB_ICONWARNING},
              }));
    // The warning leaves the setting alone: the contradictory crouch flag is still stored as the
    // file gave it.
    EXPECT_TRUE(t._setup.dummyCrouch);
}

TEST_F(ComboTrialHost, HandCardsAreLookedUpInThePlayersEffectiveDeck) {
    json file = minimalFile();
    // Card 5 is in neither deck used here, yet the error names 300 and the second trial is
    // accepted with 5 in hand. Low system card ids like this one therefore don't need to be in the
    // deck.
    file["hand"] = json::parse("[5, 300]");
    try {
        TestCombo t("pack\\", VornLib::CHARACTER_REIMU, file);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Player deck doesn't have card 300");
    }
    // The file is unchanged; filling the deck is enough to make the same hand valid, so the lookup
    // happens when the trial is built.
    setPlayerDeck({100, 101, 300, 300});
    TestCombo t("pack\\", VornLib::CHARACTER_REIMU, file);
    EXPECT_EQ(t._setup.hand, (std::vector<std::uint16_t>{5, 300}));
}

TEST_F(ComboTrialHost, HostileFilesLeaveTheGameUnpatched) {
    // Each case pairs the exact error text with a change that breaks an otherwise valid file. The
    // numbers in the messages don't share a base: macro item #1 is the first item, while Elem #3
    // and Score element #2 are indices counted from 0.
    const std::pair<const char*, std::function<void(json&)>> cases[] = {
            {"The \"score\" field is not present or invalid.", [](json& j) { j.erase("score"); }},
            {"Input macro item #1: Elem #3 is not a number",
             [](json& j) { j["inputs"] = json::parse("[[0,0,null,0,0,0,0,0,1]]"); }},
            {"The \"fail_timer\" field is not valid: it must be a positive number of frames.",
             [](json& j) { j["fail_timer"] = 0; }},
            {"22 is not a valid weather id", [](json& j) { j["weather"] = 22; }},
            {"Hand contains more than 255 cards", [](json& j) { j["hand"] = json(std::vector<int>(300, 1)); }},
            {"Score element #2 is invalid : It's impossible to win without trying! THINK MARK! THINK!",
             [](json& j) { j["score"][2]["max_attempts"] = 0; }},
    };
    for (const auto& [message, change] : cases) {
        SCOPED_TRACE(message);
        json file = minimalFile();
        // These four fields ask for an intro, an outro, the counter hit patch and a music loop, so
        // that a constructor that throws has something it could leave behind.
        file["intro"] = "in.lua";
        file["outro"] = "out.lua";
        file["counter_hit"] = true;
        file["music_loop_start"] = 3;
        change(file);
        // Taken after the file is ready and just before the trial is built, so any difference
        // found later comes from the failed construction.
        TrialTest::HostSnapshot before;
        try {
            std::unique_ptr<TrialBase> trial(createTrial("pack\\", VornLib::CHARACTER_REIMU, file));
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), message);
        }
        EXPECT_TRUE(TrialTest::HostSnapshot() == before);
        EXPECT_FALSE(VornLib::HostPatches::isFilesystemPatchApplied());
        EXPECT_FALSE(VornLib::HostPatches::isCounterHitOnlyPatchApplied());
        EXPECT_EQ(TrialTest::liveAnimations, 0);
        EXPECT_FALSE(isBgmLoopHookInstalled());
    }
    // Bad files are reported by the exception alone; none of the cases may also raise a box.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ComboTrialHost, IntroThenMusicThroughUpdate) {
    TrialTest::startBattle();
    // Gives the fake intro a life of two frames. It's set before the trial is built because the
    // constructor already creates the animation, which is why its probe can be fetched straight
    // afterwards.
    TrialTest::animationLifetimes["pack\\in.lua"] = 2;
    json file = minimalFile();
    file["intro"] = "in.lua";
    TestCombo t("pack\\", VornLib::CHARACTER_REIMU, file);
    TrialTest::Probe& intro = *TrialTest::probes.at("pack\\in.lua");
    int frames = 0;
    // The limit of 10 frames keeps the test from hanging if the intro never ends.
    while (!t._introPlayed && frames < 10) {
        bool gameUpdate = true;
        t.update(gameUpdate);
        EXPECT_FALSE(gameUpdate) << "the battle is frozen under the intro";
        // The count must still be 0 on each frame of the intro and turn to 1 on the very frame
        // that marks it as played, not one later.
        EXPECT_EQ(TrialTest::events("music").size(), t._introPlayed ? 1u : 0u);
        frames++;
    }
    EXPECT_TRUE(t._introPlayed);
    EXPECT_EQ(intro.updates, 2);
}

TEST_F(ComboTrialHost, SampleTrialsBuild) {
    namespace fs = std::filesystem;
    std::string root = VANTREL_SAMPLE_PACKS;
    // A root that starts with a slash gets a drive letter, so /src/packs becomes Z:/src/packs.
    if (root.size() > 0 && root[0] == '/') {
        root = "Z:" + root;
    }
    int built = 0;
    for (const auto& pack : fs::directory_iterator(root)) {
        // rfind with position 0 matches at the start of the name and nowhere else, so this keeps
        // folders that begin with combo-basics and skips the rest.
        if (pack.path().filename().string().rfind("combo-basics", 0) != 0) {
            continue;
        }
        for (const auto& entry : fs::directory_iterator(pack.path())) {
            if (entry.path().extension() != ".json" || entry.path().filename() == "pack.json") {
                continue;
            }
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path());
            json file = json::parse(in);
            std::vector<std::uint16_t> deck;
            for (const json& card : file["player"]["deck"]) {
                deck.push_back(card.get<std::uint16_t>());
            }
            // Comes before createTrial, since a sample with a hand is refused when its cards
            // aren't in the deck.
            setPlayerDeck(deck);
            std::string folder = pack.path().string() + "\\";
            std::unique_ptr<TrialBase> trial;
            // A sample that throws is reported with its path from the trace, and the loop still
            // tries the others.
            EXPECT_NO_THROW(
                    trial.reset(createTrial(folder.c_str(), characterNamed(file["player"]["character"]), file)));
            EXPECT_NE(trial, nullptr);
            built++;
        }
    }
    // Without this the test would pass when the folder is wrong and the loop finds no samples.
    EXPECT_GE(built, 4);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ComboTrialHost, EveryKeySampleReadsAsWritten) {
    std::string root = VANTREL_SAMPLE_PACKS;
    if (root.size() > 0 && root[0] == '/') {
        root = "Z:" + root;
    }
    std::ifstream in(root + "/combo-basics/every-key.json");
    json file = json::parse(in);
    // Holds the three cards 100, 201 and 3 that the sample's hand is expected to contain.
    setPlayerDeck({100, 100, 101, 101, 102, 102, 103, 103, 200, 200, 201, 201, 202, 202, 203, 203, 0, 1, 2, 3});
    // This folder isn't the one the file was read from. The music path below starts with it, which
    // shows that paths are built from the constructor's argument.
    TestCombo t("packs\\combo-basics\\", VornLib::CHARACTER_REIMU, file);
    EXPECT_EQ(t._musicPath, "packs\\combo-basics\\combo-theme.ogg");
    EXPECT_EQ(t._loopStart, 4.25);
    EXPECT_TRUE(VornLib::HostPatches::isCounterHitOnlyPatchApplied());
    EXPECT_EQ(t._setup.failTimer, 90u);
    EXPECT_EQ(t._setup.weather, 15);
    EXPECT_EQ(t._setup.skills[4], 2);
    EXPECT_EQ(t._setup.skills[10], 3);
    EXPECT_EQ(t._setup.hand, (std::vector<std::uint16_t>{100, 201, 3}));
    EXPECT_TRUE(t._setup.disableLimit && t._setup.tickTimer && t._setup.dummyCrouch);
    EXPECT_FALSE(t._setup.playerAffectedByWeather || t._setup.dummyAffectedByWeather);
    EXPECT_EQ(t._setup.uniformCardCost, 1u);
    EXPECT_EQ(t._setup.macro.size(), 2u);
    EXPECT_EQ(t._moves.size(), 4u);
    EXPECT_TRUE(t._moves[1]->optional);
}

// The editor pause menu as a state machine: key sequences played into a stand-in editor and game,
// with the state, the sounds and the calls into the game that they lead to.
#include <gtest/gtest.h>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include "Trial/ComboTrial/ScoreElement.hpp"
#include "TrialEditor/ComboTrialEditor/EditorPauseMenu.hpp"
#include "VornLib/Records.hpp"

namespace {

using namespace EditorMenu;

struct Position {
    float x = 0;
    float y = 0;
};

// The editor's trial settings the menu uses, by their names.
struct FakeSetup {
    // One element per rank, indexed by _scoreIndex from 0 to 3.
    std::vector<ScoreElement> scores = std::vector<ScoreElement>(4);
    std::vector<std::uint16_t> hand;
    std::uint32_t uniformCardCost = 0;
    // 21 is the top of the weather cycle and stands for no weather, so one step right from this
    // default gives 0 and one step left gives 20.
    std::int32_t weather = 21;
    std::uint32_t failTimer = 60;
    bool dummyCrouch = false;
    bool dummyJump = false;
    bool playerAffectedByWeather = true;
    bool dummyAffectedByWeather = true;
    bool disableLimit = false;
    std::vector<int> dolls;
    bool orreries = false;
    bool mpp = false;
    float playerX = 480;
    Position dummyPos{800, 0};
};

// The editor's members the menu uses, by their names.
struct FakeEditor {
    FakeSetup _setup;
    // Page 0 is the main page, and a sub-page has the number of the main row that opens it. That
    // is how going back finds its row: leaving page 2 puts the cursor on row 2.
    std::uint32_t _menuPage = 0;
    std::uint32_t _menuCursor = 0;
    bool _handPickerOpen = false;
    bool _characterPickerOpen = false;
    bool _stagePickerOpen = false;
    bool _musicPickerOpen = false;
    bool _scorePageOpen = false;
    // Counts through the offered cards first and then the five hand slots, so with the 21 cards of
    // FakeGame slot 0 is 21.
    std::uint32_t _handCursor = 0;
    std::uint32_t _characterCursor = 0;
    std::uint32_t _stageCursor = 0;
    std::uint32_t _musicCursor = 0;
    std::uint32_t _musicScroll = 0;
    std::uint32_t _scoreIndex = 0;
    std::uint32_t _scoreRow = 0;
    // Holds the score element while a preview run measures a new one. It goes back into
    // _setup.scores[_scoreIndex] when the menu is opened before the run has finished.
    ScoreElement _scoreBackup;
    Position _savedDummyPos;
    float _placedPlayerX = 0;
    bool _dollMode = false;
    bool _placingPlayer = false;
    bool _placingDummy = false;
    bool _comboMode = false;
    bool _recording = false;
    bool _previewRunning = false;
    bool _copyingScore = false;
    // What the menu touches of the editor's battle session.
    struct {
        std::uint32_t restartCountdown = 0;
    } _battle;
    std::uint32_t _sRankCheckCountdown = 0;
    int _recordState = 0;
    bool _reloadRequested = false;
    bool _resetPending = false;
    // The stored name and the path that is played are separate fields. A stored name can carry the
    // {{pack_path}} prefix, which decides the entry the music picker opens on.
    std::string _musicFile = "data/bgm/st10.ogg";
    std::string _musicPath = "data/bgm/st10.ogg";
    // The loop points start above zero so that a test can see them cleared when another piece is
    // picked.
    double _loopStart = 1.5;
    double _loopEnd = 9.5;
    bool _counterHit = false;
    // Starts away from 0 so that the reset on entering doll mode can be seen; _moveListShown and
    // _comboMenuCursor below have telling defaults for the same reason.
    std::uint32_t _dollCursor = 7;
    std::vector<int> _moves;
    bool _moveListShown = true;
    std::uint32_t _comboMenuCursor = 2;
    int _introReloadRequest = 0;
    int _outroReloadRequest = 0;
    bool _previewRequested = false;
    bool _leaveRequested = false;
    // Tests compare with 5 to show that the exit code was left alone when the menu stays open.
    std::uint32_t _exitCode = 5;
};

// The game side: keys of the frame, and a log of every effect.
struct FakeGame {
    // The game fake refers to the editor and does not own it, so the editor has to be built first
    // and live at least as long. Some methods below read or change editor fields through it.
    FakeEditor& e;
    VornLib::KeyInput input{};
    bool escape = false;
    bool inputBox = false;
    bool assetPicker = false;
    // One flag per legend. The tests read them through legendsOn(), which gives the indices in
    // rising order, so an expected list has to be written in that order.
    std::array<bool, Legend::count> legends{};
    std::vector<std::string> log;
    std::int32_t player = 0;
    std::int32_t dummy = 0;
    std::int8_t stage = 10;
    std::vector<std::string> characters{"reimu", "marisa", "sakuya", "alice"};
    std::vector<std::uint16_t> handCards;
    // The last two entries have empty paths and stand for Explore game files and Custom music, at
    // indices 3 and 4. The total of five is odd, so the last entry has no partner in its row.
    std::vector<std::string> music{"data/bgm/st10.ogg", "data/bgm/st11.ogg", "data/bgm/st12.ogg", "", ""};
    bool restartRequested = false;
    bool changed = false;
    bool quitAnswer = false;
    bool saves = true;
    // What a row's action answers, when the test does not run the real one.
    std::function<bool(Action)> action;

    FakeGame(FakeEditor& editor) : e(editor) {
        // The ids equal their positions here, so picking the card at cursor 3 adds card 3 to the
        // hand.
        for (std::uint16_t i = 0; i < 21; i++) {
            handCards.push_back(i);
        }
        // Legend 0 is on before the first frame, so it stays in legendsOn() until the menu
        // switches it off. This is why the hand picker checks list it next to the picker's own
        // legend.
        legends[0] = true;
    }

    const VornLib::KeyInput& keys() const { return input; }
    bool escapePressed() const { return escape; }
    bool inputBoxOpen() const { return inputBox; }
    void updateInputBox() { log.push_back("input box"); }
    bool assetPickerOpen() const { return assetPicker; }
    void updateAssetPicker() { log.push_back("asset picker"); }
    void sound(int id) { log.push_back("sound " + std::to_string(id)); }
    void legendsOff() { legends.fill(false); }
    // The checked access throws on an index past the last legend, so a wrong index fails the test
    // instead of writing elsewhere.
    void legend(std::size_t n, bool on) { legends.at(n) = on; }
    void updateLegends() {}
    void resetLegends() { log.push_back("legends reset"); }
    void restartPreview() { log.push_back("restart preview"); }
    void restoreCamera() { log.push_back("camera restored"); }
    void saveCamera() { log.push_back("camera saved"); }
    void setPlayerX(float x) { log.push_back("player x " + std::to_string(static_cast<int>(x))); }
    void setRestartRequested(bool on) { restartRequested = on; }
    // The action is logged before its callback runs, and without a callback the answer is true,
    // which keeps the menu open. A test that expects the menu to close has to set the callback.
    bool runAction(Action a) {
        log.push_back("action " + std::to_string(static_cast<int>(a)));
        return action ? action(a) : true;
    }
    std::int32_t playerCharacter() const { return player; }
    // Returns a reference, so the menu flips the flag in the setup directly. Only the orreries
    // option has its own branch here; other options share the mpp flag.
    bool& optionFlag(CharacterOption option) {
        return option == CharacterOption::orreries ? e._setup.orreries : e._setup.mpp;
    }
    std::size_t handCardCount() const { return handCards.size(); }
    std::uint16_t handCardId(std::size_t i) const { return handCards.at(i); }
    void fillHandCards() { log.push_back("hand cards"); }
    std::size_t characterCount() const { return characters.size(); }
    // An index past the list gives nullopt, which is how confirming in an empty picker finds
    // nothing to choose. Otherwise the id is the index itself, and characterCursorOf relies on
    // this when it returns an id as a cursor.
    std::optional<std::int32_t> characterIdAt(std::uint32_t i) const {
        if (i >= characters.size()) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(i);
    }
    void markReload() { log.push_back("hp 1"); }
    void clearDeck(bool left) { log.push_back(left ? "player deck cleared" : "dummy deck cleared"); }
    bool editingPlayer = true;
    // Chooses the side that the next setEditedCharacter call writes to, so it has to come first;
    // otherwise the new character goes to the side edited last.
    void editCharacterOf(bool playerSide) { editingPlayer = playerSide; }
    std::uint32_t characterCursorOf(bool playerSide) const {
        return static_cast<std::uint32_t>(playerSide ? player : dummy);
    }
    void setEditedCharacter(std::int32_t id) { (editingPlayer ? player : dummy) = id; }
    void openStageIdPrompt() { log.push_back("stage prompt"); }
    void setStage(std::int8_t id) { stage = id; }
    std::int8_t stageId() const { return stage; }
    // The open flag is set here on the game side, so a test sees the picker as open only after the
    // layout has been asked for.
    void layoutStagePicker() { e._stagePickerOpen = true; }
    std::size_t musicCount() const { return music.size(); }
    std::string musicEntryPath(std::size_t i) const { return music.at(i); }
    void openMusicAssetPicker() { log.push_back("music asset picker"); }
    void openMusicFileDialog() { log.push_back("music file dialog"); }
    void startMusic() { log.push_back("music " + e._musicPath); }
    void showRank(std::uint32_t i) { log.push_back("rank " + std::to_string(i)); }
    // Row 3 answers false, as the row that starts a preview run and has to close the menu. The
    // other rows answer true and leave the page open.
    bool editScoreElement() {
        log.push_back("score row " + std::to_string(e._scoreRow));
        return e._scoreRow != 3;
    }
    void applyCounterHit(bool on) { log.push_back(on ? "counter hit applied" : "counter hit removed"); }
    bool trialChanged() const { return changed; }
    bool askQuitWithoutSaving(const char* text) {
        log.push_back(std::string("ask ") + text);
        return quitAnswer;
    }
    bool saveTrial() {
        log.push_back("save");
        return saves;
    }

    std::vector<std::size_t> legendsOn() const {
        std::vector<std::size_t> on;
        for (std::size_t i = 0; i < legends.size(); i++) {
            if (legends[i]) {
                on.push_back(i);
            }
        }
        return on;
    }
};

// One frame's keys, by name: "a", "b", "esc", "up", "down", "left", "right", or "" for none.
// Holding is written "down*60": the counter rises for 60 frames.
struct MenuRun {
    // The editor is declared before the game because members are built in this order and the game
    // binds a reference to it. A copied MenuRun would still point at the first one's editor, so
    // helpers take it by reference.
    FakeEditor e;
    FakeGame g{e};
    std::vector<bool> results;

    // Plays one frame with at most one key. The input is cleared first, so no key carries over
    // from the frame before. The default count of 1 is a fresh press, and an empty or unknown name
    // gives a frame without input.
    bool frame(const std::string& key, std::int32_t held = 1) {
        g.input = {};
        g.escape = key == "esc";
        if (key == "a") {
            g.input.a = held;
        } else if (key == "b") {
            g.input.b = held;
        } else if (key == "up") {
            // Up and left are negative and down and right positive, with the size as the number of
            // frames held.
            g.input.vertical = -held;
        } else if (key == "down") {
            g.input.vertical = held;
        } else if (key == "left") {
            g.input.horizontal = -held;
        } else if (key == "right") {
            g.input.horizontal = held;
        }
        // True means that the menu stays open. The answer of each frame is kept, so results.back()
        // tells how a sequence ended.
        const bool open = pauseMenuFrame(e, g);
        results.push_back(open);
        return open;
    }
    // Plain names are played back to back without a release between them. Each arrives with the
    // count 1, so two "down" in a row are two steps, while "down*2" is one press held for two
    // frames and steps once.
    void keys(std::initializer_list<const char*> sequence) {
        for (const char* key : sequence) {
            const std::string k = key;
            // The text before the star is the key and the number after it the frames, so "down*60"
            // calls frame 60 times with counts 1 to 60.
            if (auto star = k.find('*'); star != std::string::npos) {
                const int frames = std::stoi(k.substr(star + 1));
                for (int held = 1; held <= frames; held++) {
                    frame(k.substr(0, star), held);
                }
            } else {
                frame(k);
            }
        }
    }
    // Keeps the sound lines in the order played and cuts the six characters of the prefix, so
    // "sound 39" becomes "39".
    std::vector<std::string> sounds() const {
        std::vector<std::string> s;
        for (const auto& line : g.log) {
            if (line.rfind("sound ", 0) == 0) {
                s.push_back(line.substr(6));
            }
        }
        return s;
    }
    // Compares whole lines, so "rank 1" does not match a longer line that begins with it.
    bool logged(const std::string& line) const { return std::find(g.log.begin(), g.log.end(), line) != g.log.end(); }
};

// Has to build the same text as FakeGame::runAction, since tests compare the two.
std::string actionLine(Action a) {
    return "action " + std::to_string(static_cast<int>(a));
}

TEST(EditorPauseMenu, PageNavigationByKeys) {
    struct Case {
        const char* what;
        std::int32_t player;
        std::initializer_list<const char*> keys;
        std::uint32_t page;
        std::uint32_t cursor;
        std::vector<std::size_t> legends;
        bool lastOpen;
    };
    // The expected values describe the state after the last key only. Leaving with B gives the
    // main page with the cursor on the row that opened the sub-page, while escape keeps the page
    // and puts the cursor on its first row.
    const Case cases[] = {
            {"down to the Player row", 0, {"down"}, 0, 1, {Legend::openSubcategory}, true},
            {"up wraps to the last row", 0, {"up"}, 0, 8, {Legend::selectConfirm}, true},
            {"down from the last row wraps", 0, {"up", "down"}, 0, 0, {Legend::selectConfirm}, true},
            {"A opens the Player page", 0, {"down", "a"}, 1, 0, {Legend::changeOption}, true},
            {"B on a sub-page goes back to its row",
             0,
             {"down", "down", "a", "down", "b"},
             0,
             2,
             {Legend::openSubcategory},
             true},
            {"B on the main page closes", 0, {"down", "b"}, 0, 0, {Legend::selectConfirm}, false},
            {"escape on a sub-page closes and keeps the page",
             0,
             {"down", "down", "down", "a", "down", "esc"},
             3,
             0,
             {Legend::selectConfirm},
             false},
            {"Reimu's Player page has 7 rows", 0, {"down", "a", "up"}, 1, 6, {Legend::changeOption}, true},
            {"Marisa's Player page has 8 rows", 1, {"down", "a", "up"}, 1, 7, {Legend::changeOption}, true},
            {"Card Cost row shows the sideways legend",
             0,
             {"down", "down", "down", "a", "up", "up"},
             3,
             6,
             {Legend::changeOptionSideways},
             true},
            {"Weather row shows the sideways legend",
             0,
             {"up", "up", "up", "up", "up", "a", "down", "down"},
             4,
             2,
             {Legend::changeOptionSideways},
             true},
    };
    for (const Case& c : cases) {
        MenuRun r;
        // The character is set before the keys because it decides the page length: up from row 0
        // lands on 6 for character 0 and on 7 for character 1.
        r.g.player = c.player;
        r.keys(c.keys);
        EXPECT_EQ(r.e._menuPage, c.page) << c.what;
        EXPECT_EQ(r.e._menuCursor, c.cursor) << c.what;
        EXPECT_EQ(r.g.legendsOn(), c.legends) << c.what;
        EXPECT_EQ(r.results.back(), c.lastOpen) << c.what;
    }
}

// Closing does not clear the page, so the next frame after the close counts as a new opening on
// page 2. Its "down" then moves from row 0 to row 1.
TEST(EditorPauseMenu, EscapeOnASubPageReopensItOnItsFirstRow) {
    MenuRun r;
    r.e._reloadRequested = true;
    r.keys({"down", "down", "a", "down", "down", "esc"});
    EXPECT_FALSE(r.results.back());
    // A reload asked for while the menu was open waits until it closes and is then handed to the
    // game as a restart request.
    EXPECT_TRUE(r.g.restartRequested) << "the pending reload goes with the close";
    EXPECT_TRUE(r.logged("legends reset"));
    r.keys({"down"});
    EXPECT_EQ(r.e._menuPage, 2u);
    EXPECT_EQ(r.e._menuCursor, 1u);
}

TEST(EditorPauseMenu, HoldingDownStepsOnceThenRepeats) {
    MenuRun r;
    r.keys({"down*60"});
    // Steps at 1, 42, 48, 54, 60.
    EXPECT_EQ(r.e._menuCursor, 5u);
    EXPECT_EQ(r.sounds(), (std::vector<std::string>{"39", "39", "39", "39", "39"}));
    MenuRun wrap;
    // Up from row 0 reaches row 8, the last of nine, and one fresh press down wraps to 0.
    wrap.keys({"up", "down*1"});
    EXPECT_EQ(wrap.e._menuCursor, 0u) << "row 8 wraps to row 0";
}

TEST(EditorPauseMenu, RowsRunTheirActionsAndCloseOnFalse) {
    struct Case {
        const char* what;
        std::initializer_list<const char*> keys;
        Action action;
        bool result;
    };
    // The keys walk from main row 0 with wrapping. Five ups reach row 4, the Miscellaneous page,
    // and one more up there goes to its last row, 8. On the dummy page two ups from row 0 give row
    // 4 of six.
    const Case cases[] = {
            {"Return to Game", {"a"}, Action::returnToGame, false},
            {"Save Changes keeps the menu",
             {"down*1", "down*1", "down*1", "down*1", "down*1", "a"},
             Action::save,
             true},
            {"Return to Title Screen", {"up", "a"}, Action::returnToTitle, false},
            {"Player Set Position", {"down", "a", "down", "a"}, Action::setPlayerPosition, false},
            {"Dummy Jump", {"down", "down", "a", "up", "up", "a"}, Action::toggleDummyJump, true},
            {"System Combo", {"down", "down", "down", "a", "up", "a"}, Action::combo, false},
            {"Miscellaneous preview", {"up", "up", "up", "up", "up", "a", "up", "a"}, Action::watchPreview, false},
    };
    for (const Case& c : cases) {
        MenuRun r;
        r.e._reloadRequested = true;
        r.g.action = [&](Action a) { return a == Action::save || a == Action::toggleDummyJump; };
        r.keys(c.keys);
        // Looking at the last log line also shows that nothing is logged after the action, not
        // even when the menu closes.
        EXPECT_EQ(r.g.log.back(), actionLine(c.action)) << c.what;
        EXPECT_EQ(r.results.back(), c.result) << c.what;
        // The pending reload has to wait while the menu stays open and go out in the frame that
        // closes it, so the two flags are opposites.
        EXPECT_EQ(r.g.restartRequested, !c.result) << c.what;
    }
}

TEST(EditorPauseMenu, CardCostAndSystemRowSix) {
    MenuRun r;
    // The system page has eight rows, so two ups from row 0 give 7 and then 6.
    r.keys({"down", "down", "down", "a", "up", "up"});
    ASSERT_EQ(r.e._menuCursor, 6u);
    // The sounds of the way here are dropped so that the next check can compare the whole log.
    r.g.log.clear();
    r.keys({"a"});
    EXPECT_EQ(r.g.log, (std::vector<std::string>{actionLine(Action::noAction)})) << "A does nothing there";
    r.g.log.clear();
    r.keys({"left"});
    EXPECT_EQ(r.e._setup.uniformCardCost, 5u);
    // The full log fixes the order as well: the preview is restarted before the sound is played.
    EXPECT_EQ(r.g.log, (std::vector<std::string>{"restart preview", "sound 39"}));
    // From 5 the first step wraps to 0 and the second gives 1.
    r.keys({"right", "right"});
    EXPECT_EQ(r.e._setup.uniformCardCost, 1u);
}

TEST(EditorPauseMenu, SidewaysValuesOnTheirRowsOnly) {
    struct Case {
        const char* what;
        std::initializer_list<const char*> keys;
        std::int32_t weather;
        std::uint32_t failTimer;
        std::uint32_t cardCost;
    };
    // The miscellaneous page is main row 4, five ups from the top. Two downs there reach the
    // weather row 2, and six ups of nine rows reach the timer row 3, where 60 becomes 70. The last
    // two cases press sideways on rows without a value and expect the defaults.
    const Case cases[] = {
            {"weather right from none wraps to 0",
             {"up", "up", "up", "up", "up", "a", "down", "down", "right"},
             0,
             60,
             0},
            {"weather left", {"up", "up", "up", "up", "up", "a", "down", "down", "left"}, 20, 60, 0},
            {"fail timer right",
             {"up", "up", "up", "up", "up", "a", "up", "up", "up", "up", "up", "up", "right"},
             21,
             70,
             0},
            {"main page ignores sideways", {"down", "down", "down", "down", "right", "left"}, 21, 60, 0},
            {"other rows ignore sideways", {"down", "down", "down", "a", "right"}, 21, 60, 0},
    };
    for (const Case& c : cases) {
        MenuRun r;
        r.keys(c.keys);
        EXPECT_EQ(r.e._setup.weather, c.weather) << c.what;
        EXPECT_EQ(r.e._setup.failTimer, c.failTimer) << c.what;
        EXPECT_EQ(r.e._setup.uniformCardCost, c.cardCost) << c.what;
    }
}

TEST(EditorPauseMenu, CharacterOptionRowsToggleTheirFlag) {
    MenuRun r;
    r.g.player = 1; // Marisa
    // With one option the page has eight rows, so one up from row 0 lands on the option row 7.
    r.keys({"down", "a", "up"});
    ASSERT_EQ(r.e._menuCursor, 7u);
    r.keys({"a"});
    EXPECT_TRUE(r.e._setup.orreries);
    // The flag alone is not enough: the battle has to be reset for the change to show, so the
    // toggle also marks a reset.
    EXPECT_TRUE(r.e._resetPending);
    EXPECT_EQ(r.sounds().back(), "40");
    r.keys({"a"});
    EXPECT_FALSE(r.e._setup.orreries);
    // The same row for a character without options does nothing.
    MenuRun reimu;
    reimu.e._menuPage = playerPage;
    // Puts the cursor on a row that this character's page does not have, since its seven rows end
    // at 6. Confirming there has to find no option and change nothing.
    reimu.e._menuCursor = 7;
    reimu.keys({"a"});
    EXPECT_FALSE(reimu.e._setup.orreries);
    EXPECT_FALSE(reimu.e._resetPending);
    EXPECT_TRUE(reimu.results.back());
}

// Each case sets the state as it would be during play and then runs one frame without a key, which
// counts as the opening. What was running ends, and the answer tells whether the menu shows or
// closes again in the same frame.
TEST(EditorPauseMenu, OpeningEndsWhatRanWithTheMenuClosed) {
    struct Case {
        const char* what;
        std::function<void(FakeEditor&)> setup;
        bool open;
        std::function<void(const MenuRun&)> check;
    };
    const Case cases[] = {
            {"a recording is dropped and combo mode stays",
             [](FakeEditor& e) {
                 // With both flags set only the inner one ends: the recording stops, combo mode
                 // goes on, and the menu does not open. Sound 41 marks the drop.
                 e._comboMode = true;
                 e._recording = true;
             },
             false,
             [](const MenuRun& r) {
                 EXPECT_TRUE(r.e._comboMode);
                 EXPECT_FALSE(r.e._recording);
                 EXPECT_EQ(r.sounds(), (std::vector<std::string>{"41"}));
             }},
            {"combo mode ends and the page shows", [](FakeEditor& e) { e._comboMode = true; }, true,
             [](const MenuRun& r) {
                 // Without a recording, combo mode itself is what ends, and this time the menu
                 // opens.
                 EXPECT_FALSE(r.e._comboMode);
                 EXPECT_EQ(r.g.legendsOn(), (std::vector<std::size_t>{Legend::changeOption}));
             }},
            {"a preview from combo mode closes at once",
             [](FakeEditor& e) {
                 // A preview started from combo mode returns there, so the menu closes at once.
                 // The countdown and the record state start above zero to show that both are
                 // cleared; a countdown left running could restart the battle after the preview
                 // has ended.
                 e._previewRunning = true;
                 e._comboMode = true;
                 e._battle.restartCountdown = 9;
                 e._recordState = 3;
             },
             false,
             [](const MenuRun& r) {
                 EXPECT_FALSE(r.e._previewRunning);
                 EXPECT_TRUE(r.e._comboMode);
                 EXPECT_EQ(r.e._battle.restartCountdown, 0u);
                 EXPECT_EQ(r.e._recordState, 0);
                 EXPECT_TRUE(r.logged("restart preview"));
             }},
            {"a Copy Preview Performance run puts the element back",
             [](FakeEditor& e) {
                 // A copy run overwrites the element while it measures, so breaking it off has to
                 // put the backup back. The values in the setup differ from the backup, so
                 // equality can come only from that restore. The open score page is kept, and the
                 // user returns to where the run was started.
                 e._previewRunning = true;
                 e._copyingScore = true;
                 e._scorePageOpen = true;
                 e._scoreIndex = 2;
                 e._setup.scores[2] = {0xFFFFFFFF, 0, 0, 0};
                 e._scoreBackup = {3, 12, 2400, 50};
                 e._sRankCheckCountdown = 3;
             },
             true,
             [](const MenuRun& r) {
                 EXPECT_EQ(r.e._setup.scores[2], (ScoreElement{3, 12, 2400, 50}));
                 EXPECT_FALSE(r.e._copyingScore);
                 EXPECT_EQ(r.e._sRankCheckCountdown, 0u);
                 EXPECT_TRUE(r.e._scorePageOpen) << "the page shows again";
             }},
            {"doll mode ends and the camera comes back", [](FakeEditor& e) { e._dollMode = true; }, true,
             [](const MenuRun& r) {
                 EXPECT_FALSE(r.e._dollMode);
                 EXPECT_TRUE(r.logged("camera restored"));
                 EXPECT_TRUE(r.g.legends[Legend::changeOption]);
             }},
            {"a placement is cancelled",
             [](FakeEditor& e) {
                 // The dummy's position is written into the setup during placement, so cancelling
                 // takes it back from _savedDummyPos. The player is sent back to the x in the
                 // setup, here 420.
                 e._placingDummy = true;
                 e._setup.dummyPos = {300, 120};
                 e._savedDummyPos = {700, 0};
                 e._setup.playerX = 420;
             },
             true,
             [](const MenuRun& r) {
                 EXPECT_FALSE(r.e._placingDummy);
                 EXPECT_EQ(r.e._setup.dummyPos.x, 700);
                 EXPECT_EQ(r.e._setup.dummyPos.y, 0);
                 EXPECT_TRUE(r.logged("player x 420"));
             }},
    };
    for (const Case& c : cases) {
        MenuRun r;
        c.setup(r.e);
        // One frame without input is enough, because ending these modes belongs to the opening and
        // not to a key.
        r.keys({""});
        EXPECT_EQ(r.results.back(), c.open) << c.what;
        c.check(r);
    }
}

// While a prompt or the asset picker is open it takes the frame before anything else is looked at.
// Escape must not close the menu under it, and the recording flag stays set because the opening
// steps are not reached either.
TEST(EditorPauseMenu, APromptOrTheAssetPickerTakesTheWholeFrame) {
    MenuRun r;
    r.g.inputBox = true;
    r.e._recording = true;
    r.keys({"esc"});
    EXPECT_TRUE(r.results.back());
    // The log holds one line, so no sound, restart or legend reset slipped in beside the prompt's
    // own update.
    EXPECT_EQ(r.g.log, (std::vector<std::string>{"input box"}));
    EXPECT_TRUE(r.e._recording);
    r.g.inputBox = false;
    r.g.assetPicker = true;
    r.g.log.clear();
    r.keys({"b"});
    EXPECT_EQ(r.g.log, (std::vector<std::string>{"asset picker"}));
}

TEST(EditorPauseMenu, HandPicker) {
    struct Case {
        const char* what;
        std::vector<std::uint16_t> hand;
        std::uint32_t cursor;
        std::initializer_list<const char*> keys;
        std::vector<std::uint16_t> handAfter;
        std::uint32_t cursorAfter;
        std::vector<std::string> sounds;
    };
    // Cursors 0 to 20 are cards and 21 to 25 hand slots. Removing at 22 takes slot 1, so {1, 2, 3}
    // becomes {1, 3} and the cursor stays, now on the card that moved up. A hand holds at most
    // five cards, and a refused sixth plays no sound.
    const Case cases[] = {
            {"A on a card adds it", {}, 3, {"a"}, {3}, 3, {"36"}},
            {"the same card twice", {3}, 3, {"a"}, {3, 3}, 3, {"36"}},
            {"a sixth card is refused silently", {1, 2, 3, 4, 5}, 0, {"a"}, {1, 2, 3, 4, 5}, 0, {}},
            {"A on a hand slot removes it", {1, 2, 3}, 22, {"a"}, {1, 3}, 22, {"58"}},
            {"an empty slot does nothing", {1}, 24, {"a"}, {1}, 24, {}},
            {"down from card 10 goes to slot 0", {}, 10, {"down"}, {}, 21, {"39"}},
            {"up from the hand row goes to card 11", {}, 21, {"up"}, {}, 11, {"39"}},
            {"right on slot 4 goes to slot 0", {}, 25, {"right"}, {}, 21, {"39"}},
    };
    for (const Case& c : cases) {
        MenuRun r;
        r.e._handPickerOpen = true;
        r.e._setup.hand = c.hand;
        r.e._handCursor = c.cursor;
        r.keys(c.keys);
        EXPECT_EQ(r.e._setup.hand, c.handAfter) << c.what;
        EXPECT_EQ(r.e._handCursor, c.cursorAfter) << c.what;
        EXPECT_EQ(r.sounds(), c.sounds) << c.what;
        // A reset is marked only when the hand changed; moving the cursor, a refused card or an
        // empty slot must not restart the battle.
        EXPECT_EQ(r.e._resetPending, c.hand != c.handAfter) << c.what;
        EXPECT_TRUE(r.e._handPickerOpen) << c.what;
    }
    MenuRun legends;
    legends.e._handPickerOpen = true;
    // From card 10 the first down goes to slot 0 and the second to card 0, so the legend switches
    // from removing to adding. It depends on the cursor alone and shows even for an empty hand.
    legends.e._handCursor = 10;
    legends.keys({"down"});
    EXPECT_EQ(legends.g.legendsOn(), (std::vector<std::size_t>{0, Legend::removeCard}));
    legends.keys({"down"});
    EXPECT_EQ(legends.g.legendsOn(), (std::vector<std::size_t>{0, Legend::addCard}));
    legends.keys({"b"});
    EXPECT_FALSE(legends.e._handPickerOpen);
    EXPECT_TRUE(legends.results.back()) << "a picker never closes the menu";
    EXPECT_EQ(legends.g.legendsOn(), (std::vector<std::size_t>{0, Legend::changeOption}));
}

TEST(EditorPauseMenu, CharacterPicker) {
    MenuRun r;
    r.g.player = 1;
    // The picker is opened directly here, so the page it returns to has to be set by hand.
    r.e._menuPage = playerPage;
    r.e._setup.hand = {1, 2};
    // The last argument is the side: true edits the player and false the dummy. The cursor starts
    // on that side's current character.
    openCharacterPicker(r.e, r.g, true);
    EXPECT_TRUE(r.e._characterPickerOpen);
    EXPECT_EQ(r.e._characterCursor, 1u);
    r.keys({"down", "down"});
    EXPECT_EQ(r.e._characterCursor, 3u);
    r.keys({"a"});
    EXPECT_FALSE(r.e._characterPickerOpen);
    EXPECT_EQ(r.g.player, 3);
    EXPECT_TRUE(r.e._reloadRequested);
    // Hand and deck belong to the old character, so both are emptied when the player changes. The
    // new character needs a reload, not just a reset.
    EXPECT_TRUE(r.e._setup.hand.empty());
    EXPECT_TRUE(r.logged("player deck cleared"));
    EXPECT_TRUE(r.logged("hp 1"));
    EXPECT_TRUE(r.results.back());

    MenuRun dummy;
    dummy.e._menuPage = dummyPage;
    dummy.e._setup.hand = {1, 2};
    openCharacterPicker(dummy.e, dummy.g, false);
    // One up from the first of four characters wraps to the last, index 3.
    dummy.keys({"up", "a"});
    EXPECT_EQ(dummy.g.dummy, 3);
    EXPECT_EQ(dummy.g.player, 0);
    EXPECT_EQ(dummy.e._setup.hand, (std::vector<std::uint16_t>{1, 2})) << "the player's hand stays";
    EXPECT_TRUE(dummy.logged("dummy deck cleared"));

    MenuRun cancel;
    openCharacterPicker(cancel.e, cancel.g, true);
    // Escape closes only the picker and not the menu, and moving the cursor before it has changed
    // nothing: the player is still character 0.
    cancel.keys({"down", "esc"});
    EXPECT_FALSE(cancel.e._characterPickerOpen);
    EXPECT_FALSE(cancel.e._reloadRequested);
    EXPECT_EQ(cancel.g.player, 0);
    EXPECT_TRUE(cancel.results.back());

    MenuRun empty;
    // With no characters the cursor stays at 0 and the lookup gives nullopt, so confirming leaves
    // the picker open and asks for no reload.
    empty.g.characters.clear();
    openCharacterPicker(empty.e, empty.g, true);
    empty.keys({"down", "a"});
    EXPECT_TRUE(empty.e._characterPickerOpen) << "nothing to pick";
    EXPECT_FALSE(empty.e._reloadRequested);
}

TEST(EditorPauseMenu, StagePicker) {
    MenuRun r;
    // Stage 34 is entry 20 of the list, and one step down is entry 21 with id 36. The ids are not
    // consecutive, so the entry index cannot serve as the id.
    r.g.stage = 34;
    openStagePicker(r.e, r.g);
    EXPECT_TRUE(r.e._stagePickerOpen);
    EXPECT_EQ(r.e._stageCursor, 20u);
    EXPECT_EQ(r.g.legendsOn(), (std::vector<std::size_t>{Legend::selectConfirm}));
    r.keys({"down", "a"});
    EXPECT_EQ(r.g.stage, 36);
    EXPECT_TRUE(r.e._reloadRequested);
    EXPECT_FALSE(r.e._stagePickerOpen);
    EXPECT_EQ(r.g.legendsOn(), (std::vector<std::size_t>{Legend::changeOption}));

    MenuRun custom;
    // Stage 7 is not offered, so the picker opens on the custom entry, 24. Confirming there asks
    // for an id and sets nothing yet; the stage and the reload wait for the answer.
    custom.g.stage = 7;
    openStagePicker(custom.e, custom.g);
    EXPECT_EQ(custom.e._stageCursor, 24u);
    custom.keys({"a"});
    EXPECT_TRUE(custom.logged("stage prompt"));
    EXPECT_TRUE(custom.e._stagePickerOpen) << "the picker stays under the prompt";
    EXPECT_FALSE(custom.e._reloadRequested);
    // Entry 24 is the last of 25, so one step down wraps to 0. Leaving with B afterwards keeps
    // stage 7.
    custom.keys({"down"});
    EXPECT_EQ(custom.e._stageCursor, 0u);
    custom.keys({"b"});
    EXPECT_FALSE(custom.e._stagePickerOpen);
    EXPECT_EQ(custom.g.stage, 7);
}

TEST(EditorPauseMenu, MusicPicker) {
    MenuRun r;
    openMusicPicker(r.e, r.g);
    EXPECT_TRUE(r.e._musicPickerOpen);
    EXPECT_EQ(r.e._musicCursor, 0u);
    // Down moves a whole row of two, from entry 0 to entry 2.
    r.keys({"down", "a"});
    EXPECT_EQ(r.e._musicFile, "data/bgm/st12.ogg");
    EXPECT_EQ(r.e._musicPath, "data/bgm/st12.ogg");
    // Loop points belong to the old piece and would cut the new one at the wrong times, so
    // choosing a listed file sets both to zero.
    EXPECT_EQ(r.e._loopStart, 0);
    EXPECT_EQ(r.e._loopEnd, 0);
    EXPECT_TRUE(r.logged("music data/bgm/st12.ogg"));
    EXPECT_TRUE(r.e._musicPickerOpen) << "the picker stays to try another";
    // From 2 the next row starts at 4, the Custom music entry, which has no partner on its right.
    r.keys({"down"});
    EXPECT_EQ(r.e._musicCursor, 4u);
    r.g.log.clear();
    // The cursor cannot move, yet the key still counts as handled and plays the cursor sound.
    r.keys({"right"});
    EXPECT_EQ(r.e._musicCursor, 4u) << "the last of an odd list has no partner";
    EXPECT_EQ(r.sounds(), (std::vector<std::string>{"39"}));
    r.keys({"a"});
    EXPECT_TRUE(r.logged("music file dialog"));
    r.keys({"left", "a"});
    EXPECT_EQ(r.e._musicCursor, 4u);
    // The cursor is set by hand to 3, Explore game files, which lies in the right column.
    // Confirming opens the asset picker and leaves the music as it is until something is chosen
    // there.
    r.e._musicCursor = 3;
    r.keys({"a"});
    EXPECT_TRUE(r.logged("music asset picker"));
    EXPECT_EQ(r.e._musicFile, "data/bgm/st12.ogg") << "the asset picker's callback sets it";
    r.keys({"esc"});
    EXPECT_FALSE(r.e._musicPickerOpen);
    EXPECT_TRUE(r.results.back());

    MenuRun pack;
    // Neither name is in the list. The pack prefix leads to the last entry and a plain game path
    // to the one before it.
    pack.e._musicFile = "{{pack_path}}theme.ogg";
    openMusicPicker(pack.e, pack.g);
    EXPECT_EQ(pack.e._musicCursor, 4u) << "Custom music";
    MenuRun game;
    game.e._musicFile = "data/bgm/op.ogg";
    openMusicPicker(game.e, game.g);
    EXPECT_EQ(game.e._musicCursor, 3u) << "Explore game files";
}

TEST(EditorPauseMenu, ScorePage) {
    MenuRun r;
    // Opening takes the element index, 1 for B, and shows that rank at once.
    editRank(r.e, r.g, 1);
    EXPECT_TRUE(r.e._scorePageOpen);
    EXPECT_EQ(r.e._scoreIndex, 1u);
    EXPECT_TRUE(r.logged("rank 1"));
    EXPECT_EQ(r.g.legendsOn(), (std::vector<std::size_t>{Legend::scoreBothWays}));
    r.keys({"up", "up", "up"}); // 0 -> 6 -> 4 -> 3
    EXPECT_EQ(r.e._scoreRow, 3u);
    r.keys({"down", "down"}); // 4, 6
    EXPECT_EQ(r.e._scoreRow, 6u);
    EXPECT_EQ(r.g.legendsOn(), (std::vector<std::size_t>{Legend::scorePrevious}));
    // Up leads from 6 to 4 and right from there to its neighbour 5, still on element 1. The next
    // right leaves the pair at its edge, so the cursor goes to row 4 of element 2 and the rank
    // shown changes with it.
    r.keys({"up", "right"}); // Limit of B
    EXPECT_EQ(r.e._scoreRow, 5u);
    r.keys({"right"});
    EXPECT_EQ(r.e._scoreRow, 4u);
    EXPECT_EQ(r.e._scoreIndex, 2u);
    EXPECT_TRUE(r.logged("rank 2"));
    EXPECT_TRUE(r.results.back());
    r.keys({"a"});
    EXPECT_TRUE(r.logged("score row 4"));
    EXPECT_TRUE(r.results.back());
    // Row 3 starts a preview run, so the fake answers false and the menu closes. The page flag
    // stays set, and the next opening shows the score page again.
    r.e._scoreRow = 3;
    r.keys({"a"});
    EXPECT_FALSE(r.results.back()) << "Copy Preview Performance closes the menu";
    EXPECT_TRUE(r.e._scorePageOpen) << "and the page stays set for its return";

    MenuRun back;
    // Opening the page does not reset the row, and the legend has to fit that remembered row from
    // the start.
    back.e._scoreRow = 7;
    editRank(back.e, back.g, 0);
    EXPECT_EQ(back.e._scoreRow, 7u) << "the row of the last visit";
    EXPECT_EQ(back.g.legendsOn(), (std::vector<std::size_t>{Legend::scoreNext}));
    back.keys({"b"});
    EXPECT_FALSE(back.e._scorePageOpen);
    EXPECT_EQ(back.g.legendsOn(), (std::vector<std::size_t>{Legend::changeOption}));
}

TEST(EditorPauseMenu, LeavingAsksOnlyAboutUnsavedChanges) {
    struct Case {
        const char* what;
        bool changed;
        bool answer;
        std::uint32_t exitCode;
        bool staysOpen;
        bool asked;
    };
    // The question is asked only when there are changes, and No is the single answer that keeps
    // the editor. The code passed in also chooses which question is shown.
    const Case cases[] = {
            {"unchanged leaves to trial select", false, false, exitToTrialSelect, false, false},
            {"unchanged leaves to the title", false, false, exitToTitle, false, false},
            {"changed and No stays", true, false, exitToTrialSelect, true, true},
            {"changed and Yes leaves", true, true, exitToTitle, false, true},
    };
    for (const Case& c : cases) {
        MenuRun r;
        r.g.changed = c.changed;
        r.g.quitAnswer = c.answer;
        r.e._reloadRequested = true;
        EXPECT_EQ(leaveEditor(r.e, r.g, c.exitCode), c.staysOpen) << c.what;
        EXPECT_EQ(r.e._leaveRequested, !c.staysOpen) << c.what;
        EXPECT_EQ(r.e._exitCode, c.staysOpen ? 5u : c.exitCode) << c.what;
        // Once the editor is being left a reload would be pointless work, so the flag is dropped.
        // If the user stays, it has to survive, or the changes waiting for it would not be loaded.
        EXPECT_EQ(r.e._reloadRequested, c.staysOpen) << "a leave drops the pending reload: " << c.what;
        EXPECT_EQ(r.logged("ask " + std::string(c.exitCode == exitToTitle ? titleQuestion : trialSelectQuestion)),
                  c.asked)
                << c.what;
        // Sound 40 marks a step that went through and 41 a refusal or a failure, as in the toggle
        // and saving tests.
        EXPECT_EQ(r.sounds(), (std::vector<std::string>{c.staysOpen ? "41" : "40"})) << c.what;
    }
}

TEST(EditorPauseMenu, SavingRows) {
    struct Case {
        const char* what;
        bool saves;
        bool andLeave;
        bool staysOpen;
        std::string sound;
    };
    // Plain saving keeps the menu open whether it works or not. Save and Return leaves only after
    // a successful save; when it fails, the leave request and exit code stay untouched, so no
    // changes are lost.
    const Case cases[] = {
            {"Save Changes", true, false, true, "40"},
            {"Save Changes fails", false, false, true, "41"},
            {"Save and Return leaves", true, true, false, "40"},
            {"Save and Return fails and stays with the changes", false, true, true, "41"},
    };
    for (const Case& c : cases) {
        MenuRun r;
        r.g.saves = c.saves;
        r.e._reloadRequested = true;
        // save takes only the game, so it cannot change the editor's leave or reload flags. Both
        // calls return true when the menu stays open.
        const bool open = c.andLeave ? saveAndLeave(r.e, r.g) : save(r.g);
        EXPECT_EQ(open, c.staysOpen) << c.what;
        EXPECT_EQ(r.e._leaveRequested, !c.staysOpen) << c.what;
        EXPECT_EQ(r.e._exitCode, c.staysOpen ? 5u : exitToTrialSelect) << c.what;
        EXPECT_EQ(r.e._reloadRequested, c.staysOpen) << c.what;
        EXPECT_EQ(r.sounds(), (std::vector<std::string>{c.sound})) << c.what;
    }
}

// The toggles return true in each case, refused or not, because none of them closes the menu. The
// sound tells the two apart.
TEST(EditorPauseMenu, PageToggles) {
    struct Case {
        const char* what;
        std::function<bool(MenuRun&)> act;
        std::function<void(const MenuRun&)> check;
        std::string sound;
    };
    const Case cases[] = {
            {"crouch", [](MenuRun& r) { return toggleDummyStance(r.e, r.g, true); },
             [](const MenuRun& r) { EXPECT_TRUE(r.e._setup.dummyCrouch); }, "40"},
            {"jump, then crouch",
             [](MenuRun& r) {
                 toggleDummyStance(r.e, r.g, false);
                 r.g.log.clear();
                 return toggleDummyStance(r.e, r.g, true);
             },
             [](const MenuRun& r) {
                 // Crouch and jump exclude each other, so switching one on has to switch the other
                 // off.
                 EXPECT_TRUE(r.e._setup.dummyCrouch);
                 EXPECT_FALSE(r.e._setup.dummyJump);
             },
             "40"},
            {"crouch with the dummy in the air",
             [](MenuRun& r) {
                 // Crouching needs the dummy on the ground at y 0. At 50 the toggle is refused and
                 // the flag stays off.
                 r.e._setup.dummyPos.y = 50;
                 return toggleDummyStance(r.e, r.g, true);
             },
             [](const MenuRun& r) { EXPECT_FALSE(r.e._setup.dummyCrouch); }, "41"},
            {"player weather", [](MenuRun& r) { return toggle(r.g, r.e._setup.playerAffectedByWeather); },
             [](const MenuRun& r) { EXPECT_FALSE(r.e._setup.playerAffectedByWeather); }, "40"},
            {"limit", [](MenuRun& r) { return toggle(r.g, r.e._setup.disableLimit); },
             [](const MenuRun& r) { EXPECT_TRUE(r.e._setup.disableLimit); }, "40"},
            {"counter hit twice leaves the patch as it was",
             [](MenuRun& r) {
                 toggleCounterHit(r.e, r.g);
                 // The first call logs the patch and then a sound. Dropping that sound at index 1
                 // puts the line of the second call there, so the check can read the two patch
                 // lines as log[0] and log[1].
                 r.g.log.erase(r.g.log.begin() + 1);
                 return toggleCounterHit(r.e, r.g);
             },
             [](const MenuRun& r) {
                 EXPECT_FALSE(r.e._counterHit);
                 EXPECT_EQ(r.g.log[0], "counter hit applied");
                 EXPECT_EQ(r.g.log[1], "counter hit removed");
             },
             "40"},
            {"dolls refused for a character other than Alice", [](MenuRun& r) { return manageDolls(r.e, r.g); },
             [](const MenuRun& r) { EXPECT_FALSE(r.e._dollMode); }, "41"},
    };
    for (const Case& c : cases) {
        MenuRun r;
        EXPECT_TRUE(c.act(r)) << c.what;
        c.check(r);
        EXPECT_EQ(r.sounds().back(), c.sound) << c.what;
    }
}

// These actions return false because play has to go on without the menu: the user now moves a doll
// or a character, records or watches. Each has to leave its mode flag and legends ready before the
// menu closes.
TEST(EditorPauseMenu, ActionsThatHandTheBattleBack) {
    MenuRun dolls;
    dolls.g.player = alice;
    EXPECT_FALSE(manageDolls(dolls.e, dolls.g));
    EXPECT_TRUE(dolls.e._dollMode);
    EXPECT_EQ(dolls.e._dollCursor, 0u);
    // The camera is saved on entering doll mode and restored when the menu opens again, so the two
    // calls belong together.
    EXPECT_TRUE(dolls.logged("camera saved"));
    EXPECT_TRUE(dolls.g.legends[Legend::addDoll]);

    MenuRun place;
    // A jumping dummy has a height given by the jump, so it can be moved only sideways and the
    // legend for all arrows stays off.
    place.e._setup.dummyJump = true;
    EXPECT_FALSE(placeDummy(place.e, place.g));
    EXPECT_TRUE(place.e._placingDummy);
    EXPECT_TRUE(place.g.legends[Legend::moveSideways]);
    EXPECT_FALSE(place.g.legends[Legend::moveArrows]);
    MenuRun player;
    player.e._setup.playerX = 300;
    EXPECT_FALSE(placePlayer(player.e, player.g));
    // Placement starts from the x in the setup and works on its own copy, so a cancelled placement
    // can still go back to the setup's value.
    EXPECT_EQ(player.e._placedPlayerX, 300);
    EXPECT_TRUE(player.logged("player x 300"));

    MenuRun combo;
    EXPECT_FALSE(startCombo(combo.e, combo.g));
    EXPECT_TRUE(combo.e._comboMode);
    EXPECT_FALSE(combo.e._moveListShown);
    EXPECT_EQ(combo.e._comboMenuCursor, 0u);
    EXPECT_EQ(combo.g.legendsOn(), (std::vector<std::size_t>{Legend::selectConfirm})) << "an empty combo";
    MenuRun moves;
    // Combo mode shows another legend once there is at least one move to choose from.
    moves.e._moves = {1};
    startCombo(moves.e, moves.g);
    EXPECT_EQ(moves.g.legendsOn(), (std::vector<std::size_t>{Legend::arrowsConfirm}));

    MenuRun replayed;
    replayed.e._menuPage = miscPage;
    // The replay resets page and cursor, so the next opening starts on the main page and not on
    // the row that began the replay.
    replayed.e._menuCursor = 6;
    EXPECT_FALSE(replay(replayed.e, replayed.g, true));
    EXPECT_EQ(replayed.e._introReloadRequest, 1);
    EXPECT_EQ(replayed.e._menuPage, 0u);
    EXPECT_EQ(replayed.e._menuCursor, 0u);

    MenuRun preview;
    preview.e._menuPage = miscPage;
    EXPECT_FALSE(watchPreview(preview.e, preview.g));
    EXPECT_TRUE(preview.e._previewRequested);
    // The countdown starts at 3 here, and opening the menu during a preview clears it.
    EXPECT_EQ(preview.e._sRankCheckCountdown, 3u);
    EXPECT_TRUE(preview.logged("restart preview"));
    EXPECT_EQ(preview.e._menuPage, 0u);
}

TEST(EditorPauseMenu, NoKeySequenceLeavesTheStateOutOfRange) {
    // Every key in every order for a while, from every page: cursors stay inside their lists.
    const char* keys[] = {"up", "down", "left", "right", "a", "b", "", "esc"};
    // The seed is fixed, so a failure comes back at the same step on each run.
    std::uint32_t seed = 12345;
    MenuRun r;
    // Character 1 has an option row, so the walk starts with the longer player page of eight rows.
    r.g.player = 1;
    r.g.action = [&](Action a) {
        // Open the pickers as their rows would.
        if (a == Action::setStage) {
            return openStagePicker(r.e, r.g);
        }
        if (a == Action::setMusic) {
            return openMusicPicker(r.e, r.g);
        }
        if (a == Action::setPlayerHand) {
            return openHandPicker(r.e, r.g);
        }
        if (a == Action::setPlayerCharacter) {
            return openCharacterPicker(r.e, r.g, true);
        }
        if (a == Action::editRankA) {
            return editRank(r.e, r.g, 2);
        }
        return true;
    };
    // One run carries its state through the 20000 frames. A frame that closes the menu is followed
    // by another, which counts as a new opening, so leftovers from a close are tested too.
    for (int i = 0; i < 20000; i++) {
        // The product may pass 32 bits, which is well defined for unsigned values and wraps. The
        // key is taken from bit 16 upwards because the lowest bits of such a generator repeat
        // after a few steps; the lowest three would repeat every eight keys.
        seed = seed * 1103515245u + 12345u;
        r.frame(keys[(seed >> 16) % 8]);
        // ASSERT ends the test at the first bad value, before the next frame uses it as an index
        // and hides where it came from.
        ASSERT_LT(r.e._menuPage, pageCount);
        // The limit is worked out anew for each frame, since the character picker can change the
        // player and with it the length of the page.
        ASSERT_LT(r.e._menuCursor, pageRowCount(r.e._menuPage, r.g.player));
        ASSERT_LT(r.e._stageCursor, stageCount());
        ASSERT_LT(r.e._musicCursor, r.g.music.size());
        ASSERT_LT(r.e._scoreRow, scoreRows);
        ASSERT_LT(r.e._scoreIndex, 4u);
        // The hand cursor covers cards and slots in one range, here 21 + 5 = 26 positions, even
        // when the slots are empty.
        ASSERT_LT(r.e._handCursor, r.g.handCards.size() + handSlots);
        ASSERT_LE(r.e._setup.hand.size(), handSlots);
        ASSERT_LT(r.e._setup.uniformCardCost, 6u);
        ASSERT_GE(r.e._setup.weather, 0);
        ASSERT_LT(r.e._setup.weather, 22);
        ASSERT_LT(static_cast<std::size_t>(r.g.player), r.g.characters.size());
    }
}

} // namespace

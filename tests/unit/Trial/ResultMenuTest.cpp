// The result menu against the simulated host: best ranks in score.dat, the option texts, greying and
// cursor rules, the keys, what it draws and its destruction by the host.
#include <cstdio>
#include "Trial/ResultMenu.hpp"
#include "Scripting/PackOutro/PackOutro.hpp"
#include "Menu/Packs/ScoreFile.hpp"
#include "ResultTestSupport.hpp"
#include "Trial/TrialBase.hpp"
#include "host/Keyboard.hpp"

namespace {

namespace fs = std::filesystem;
using ResultTest::boxes;
using ResultTest::menuKeys;
using ResultTest::sounds;

// Filled by RecordingTrial::onMenuAction and kept outside the trial, so tests read it without
// going through currentTrial. Tests that run several cases and check it clear it for each.
std::vector<int> menuActions;

// The menu reports to currentTrial, so one has to exist. onMenuAction is the only override that
// leaves a trace; the others return fixed values or do nothing.
class RecordingTrial : public TrialBase {
public:
    bool update(bool&) override { return true; }
    void render() const override {}
    int getAttempts() override { return 0; }
    int getScore() override { return 0; }
    void editPlayerInputs(VornLib::KeyInput&) override {}
    VornLib::KeyInput getDummyInputs() override { return {}; }
    void onMenuAction(int action) override { menuActions.push_back(action); }
    int getNextScene() override { return 5; }
    int onPauseMenuUpdate() override { return 1; }
    int onPauseMenuRender() override { return 1; }
};

// Adds no state or behaviour: the using declarations only make members and the constructor
// reachable, so the tests run the real menu code.
struct ResultProbe : ResultMenu {
    using ResultMenu::_cursor;
    using ResultMenu::_nextTrialDisabled;
    using ResultMenu::_optionSprites;
    using ResultMenu::_optionTexts;
    using ResultMenu::_outroOffered;
    using ResultMenu::_rankSprite;
    using ResultMenu::ResultMenu;
};

// Builds score.dat contents, one byte per entry in pack order. 255 is the byte form of -1, no
// rank. Pushing the values one by one keeps zero bytes, at which a conversion from a C string
// would stop.
std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (int v : values) {
        text.push_back(static_cast<char>(v));
    }
    return text;
}

class ResultMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the rest of the set-up, so a skipped test has nothing to undo; TearDown
        // returns early in that case.
        if (!ResultTest::ensureHost()) {
            GTEST_SKIP() << "no Direct3D device";
        }
        boxes().clear();
        messageBoxHandler = ResultTest::recordBox;
        clearPackRegistry();
        _folder = ResultTest::testFolder("vantrel-result-");
        currentTrial = std::make_unique<RecordingTrial>();
        menuActions.clear();
        goNextTrial = false;
        Sim::Keyboard::reset();
        menuKeys(0);
    }
    void TearDown() override {
        if (IsSkipped()) {
            return;
        }
        // The menu goes before the outro and the trial, so its destruction still finds them in
        // place.
        _menu.reset();
        packOutro.reset();
        currentTrial.reset();
        clearPackRegistry();
        currentPackIndex = -3;
        currentEntryIndex = -1;
        goNextTrial = false;
        menuKeys(0);
        std::error_code ignored;
        // A test may leave score.dat read-only, and Windows can refuse to delete such a file.
        // Errors are ignored here because the folder may already be gone.
        SetFileAttributesA(scorePath().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(_folder, ignored);
    }

    std::string folder() const { return _folder.string() + "\\"; }
    std::string scorePath() const { return (_folder / "score.dat").string(); }

    // Pack of the given scenarios with score.dat holding `scores`, entry `index` current.
    std::shared_ptr<Pack> pack(const std::string& kinds, const std::string& scores, int index, bool outro) {
        // The file has to be there before registerPack, which loads the ranks from it. An empty
        // string writes no file, but does not delete one left by an earlier case either.
        if (!scores.empty()) {
            ResultTest::writeFile(_folder / "score.dat", scores);
        }
        auto made = ResultTest::registerPack(folder(), kinds, outro);
        // Boxes raised while the pack loads are faults of the test data, so they fail the test
        // here; clearing them leaves just the menu's own boxes to count.
        for (const auto& box : boxes()) {
            ADD_FAILURE() << box.caption << ": " << box.text;
        }
        boxes().clear();
        currentEntryIndex = index;
        return made;
    }

    // The constructor already saves the rank and settles the options, so much of what is tested
    // happens here. The new menu is built before reset destroys an old one, which is why cases
    // that open several reset _menu first. Clearing the log on both sides keeps what construction
    // logs out of later checks.
    ResultProbe& open(int rank) {
        Sim::log().clear();
        _menu.reset(new ResultProbe(rank));
        Sim::log().clear();
        return *_menu;
    }

    // One frame of the menu with the keys given.
    int frame(int vertical, int confirm = 0, int cancel = 0) {
        // Key values are frames held: 1 is a fresh press, larger numbers a held key. A positive
        // vertical value moves down, a negative one up. The result is 1 while the menu stays open
        // and 0 once it is left.
        menuKeys(vertical, confirm, cancel);
        return _menu->onProcess();
    }

    struct Deleter {
        void operator()(ResultProbe* menu) const { menu->destroy(1); }
    };
    fs::path _folder;
    std::unique_ptr<ResultProbe, Deleter> _menu;
};

TEST_F(ResultMenuTest, OptionZeroByPlaceInThePack) {
    struct Case {
        const char* name;
        const char* kinds;
        std::string scores;
        int index;
        bool outro;
        int rank;
        const char* option0;
        bool greyed;
    };
    // In `kinds`, r is a regular entry and x an extra one. Option 0 offers the outro on the last
    // regular entry of a pack that has one; otherwise it leads to the next entry and is greyed if
    // that is absent or locked. "rrx" at index 1 with rank 3 shows the lock: without a score file
    // entry 0 has no rank and the extra stays shut, while a saved 3 for entry 0 lets this clear
    // open it.
    const Case cases[] = {
            {"last entry, no outro", "rr", "", 1, false, 2, "Go to next trial", true},
            {"next regular unlocked by this clear", "rr", "", 0, false, 0, "Go to next trial", false},
            {"last regular before extras, outro", "rrx", "", 1, true, 1, "Watch pack outro", false},
            {"last entry of a pack with an outro", "rr", "", 1, true, 0, "Watch pack outro", false},
            {"regular after, outro not offered", "rrr", "", 1, true, 2, "Go to next trial", false},
            {"extra entry, outro not offered", "rx", bytes({3, 255}), 1, true, 3, "Go to next trial", true},
            {"extra locked until every regular has rank 3", "rrx", "", 1, false, 3, "Go to next trial", true},
            {"extra unlocked by the clear", "rrx", bytes({3}), 1, false, 3, "Go to next trial", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearPackRegistry();
        pack(c.kinds, c.scores, c.index, c.outro);
        ResultProbe& menu = open(c.rank);
        EXPECT_EQ(menu._optionTexts[0], c.option0);
        EXPECT_EQ(menu._nextTrialDisabled, c.greyed);
        EXPECT_EQ(menu._cursor, c.greyed ? 1 : 0);
        EXPECT_EQ(static_cast<std::uint32_t>(menu._optionSprites[0].tint),
                  c.greyed ? 0xFF404040u : static_cast<std::uint32_t>(VornLib::DrawUtils::DxVornColor::White));
        EXPECT_EQ(menu._optionTexts[1], "Retry");
        EXPECT_EQ(menu._optionTexts[2], "Return to trial select");
        EXPECT_EQ(menu._optionTexts[3], "Return to title screen");
        for (int j = 0; j < 4; j++) {
            EXPECT_EQ(menu._optionSprites[j].getPosition().y, 182 + 24 * j);
            EXPECT_GT(menu._optionSprites[j].getSize().x, 0u);
        }
        _menu.reset();
        // Opening the menu has written this case's rank; without the removal a following case with
        // empty `scores` would load it.
        fs::remove(_folder / "score.dat");
    }
}

TEST_F(ResultMenuTest, ScoreFileKeepsTheBestRankAndTheLetterShowsThisClear) {
    struct Case {
        std::string before;
        int index;
        int rank;
        std::string after;
        int letter; // cell shown, -1 none
    };
    // `after` holds the best rank and `letter` the rank of this clear: a 1 on an entry that
    // already has 3 leaves the 3 in the file and still shows letter 1. With no file and a rank of
    // -1, a file full of 255 is still created.
    const Case cases[] = {
            {bytes({3, 255, 255}), 0, 1, bytes({3, 255, 255}), 1},
            {bytes({0, 255, 255}), 1, 2, bytes({0, 2, 255}), 2},
            {"", 0, 0, bytes({0, 255, 255}), 0},
            {bytes({2, 1, 255}), 2, 3, bytes({2, 1, 3}), 3},
            // A rank of -1 neither lowers the best nor draws a letter.
            {bytes({1, 255, 255}), 0, -1, bytes({1, 255, 255}), -1},
            {"", 1, -1, bytes({255, 255, 255}), -1},
            // A damaged file: unreadable bytes are no rank, and the whole file is written again.
            {bytes({9, 200}), 1, 1, bytes({255, 1, 255}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "entry " << c.index << " rank " << c.rank);
        clearPackRegistry();
        fs::remove(_folder / "score.dat");
        auto made = pack("rrx", c.before, c.index, false);
        ResultProbe& menu = open(c.rank);
        EXPECT_EQ(ResultTest::readFile(_folder / "score.dat"), c.after);
        // Both sides are cut to a byte so that -1 in memory and 255 in the file compare equal.
        EXPECT_EQ(static_cast<std::uint8_t>(made->_entries[c.index]->_score),
                  static_cast<std::uint8_t>(c.after[c.index]));
        if (c.letter < 0) {
            EXPECT_FALSE(menu._rankSprite.texture.hasTexture());
        } else {
            // The letters sit side by side in a texture four cells wide, with the rank as cell
            // index: rank 2 starts at twice the cell width.
            const int cell = static_cast<int>(menu._rankSprite.texture.getSize().x / 4);
            EXPECT_EQ(menu._rankSprite.rect.left, c.letter * cell);
            EXPECT_EQ(menu._rankSprite.rect.width, cell);
            EXPECT_EQ(menu._rankSprite.getPosition(), (VornLib::Vector2<int>{378, 164}));
            EXPECT_EQ(menu._rankSprite.getSize(), (VornLib::Vector2<unsigned>{128, 128}));
        }
        EXPECT_TRUE(boxes().empty());
        EXPECT_FALSE(fs::exists(_folder / "score_backup.dat"));
        _menu.reset();
    }
}

TEST_F(ResultMenuTest, AFailedSaveIsShownAndTheRanksStay) {
    // The pack folder is gone: the file cannot be written.
    auto made = pack("rr", bytes({2, 255}), 1, false);
    // Removed only after the pack is registered, so the ranks are already loaded and it is the
    // save that fails.
    fs::remove_all(_folder);
    open(3);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, "Saving error");
    EXPECT_EQ(boxes()[0].type, errorBox);
    EXPECT_NE(boxes()[0].text.find(made->_scorePath), std::string::npos);
    EXPECT_EQ(made->_entries[0]->_score, 2);
    EXPECT_EQ(made->_entries[1]->_score, 3);

    // The next result, once the folder is back, writes every rank kept in memory.
    _menu.reset();
    boxes().clear();
    fs::create_directories(_folder);
    // Entry 0 is cleared with 1, below its 2, so nothing improves here. The 3 in the second byte
    // can only come from memory, as the earlier save never reached the disk.
    currentEntryIndex = 0;
    open(1);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(ResultTest::readFile(_folder / "score.dat"), bytes({2, 3}));
}

// A score file the player made read-only, or one another program holds open: the save is refused and
// shown, the file keeps its ranks, nothing is left beside it, and the ranks earned stay in memory.
TEST_F(ResultMenuTest, ReadOnlyOrLockedScoreFileIsKeptAndTheFailureShown) {
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "locked");
        clearPackRegistry();
        boxes().clear();
        SetFileAttributesA(scorePath().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove(_folder / "score.dat");
        auto made = pack("rrr", bytes({3, 1, 255}), 2, false);
        HANDLE lock = INVALID_HANDLE_VALUE;
        if (readOnly) {
            ASSERT_TRUE(SetFileAttributesA(scorePath().c_str(), FILE_ATTRIBUTE_READONLY));
        } else {
            // Share mode 0 refuses other attempts to open the file while the handle lives, so the
            // menu cannot rewrite it.
            lock = CreateFileA(scorePath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
            ASSERT_NE(lock, INVALID_HANDLE_VALUE);
        }
        open(2);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].caption, "Saving error");
        EXPECT_EQ(made->_entries[2]->_score, 2);
        // The lock has to go first, or the test's own read below would be refused as well.
        if (lock != INVALID_HANDLE_VALUE) {
            CloseHandle(lock);
        }
        EXPECT_EQ(ResultTest::readFile(_folder / "score.dat"), bytes({3, 1, 255}));
        EXPECT_FALSE(fs::exists(_folder / "score_backup.dat"));
        EXPECT_FALSE(fs::exists(_folder / "score.dat.tmp"));
        _menu.reset();
    }
}

// Leftovers of a save that was cut short never block the next one.
TEST_F(ResultMenuTest, LeftoversOfAnInterruptedSaveDoNotBlock) {
    struct Case {
        const char* why;
        const char* name;
        bool readOnly;
    };
    const Case cases[] = {
            {"a stale backup", "score_backup.dat", false},
            {"a stale read-only backup", "score_backup.dat", true},
            {"half a temp file", "score.dat.tmp", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        clearPackRegistry();
        boxes().clear();
        fs::remove(_folder / "score.dat");
        pack("rr", bytes({1, 255}), 1, false);
        const std::string leftover = (_folder / c.name).string();
        // Written after the pack is registered, so it is the save that meets the leftover. That
        // save must store the new 2 beside the old 1 and also clear the stray file away.
        ResultTest::writeFile(_folder / c.name, bytes({0}));
        if (c.readOnly) {
            ASSERT_TRUE(SetFileAttributesA(leftover.c_str(), FILE_ATTRIBUTE_READONLY));
        }
        open(2);
        EXPECT_TRUE(boxes().empty());
        EXPECT_EQ(ResultTest::readFile(_folder / "score.dat"), bytes({1, 2}));
        EXPECT_FALSE(fs::exists(_folder / c.name));
        _menu.reset();
    }
}

TEST_F(ResultMenuTest, NoCurrentEntrySavesNothingAndGreysNextTrial) {
    // Without a current entry there is nowhere to store the rank of 2. The menu must still open,
    // with no error box and nothing to go on to.
    currentPackIndex = -1;
    currentEntryIndex = -1;
    ResultProbe& menu = open(2);
    EXPECT_TRUE(menu._nextTrialDisabled);
    EXPECT_FALSE(menu._outroOffered);
    EXPECT_EQ(menu._cursor, 1);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ResultMenuTest, HeldDirectionsStepOnFirstFrameThenEverySixFrom36) {
    pack("rrr", "", 0, false);
    ResultProbe& menu = open(1);
    ASSERT_EQ(menu._cursor, 0);
    std::vector<int> moves;
    // 48 frames give four steps, at 1, 36, 42 and 48, which is one full round of the options. The
    // frames between must leave the cursor alone, and each step plays sound 39.
    for (int held = 1; held <= 48; held++) {
        int before = menu._cursor;
        EXPECT_EQ(frame(held), 1);
        if (menu._cursor != before) {
            moves.push_back(held);
            EXPECT_EQ(menu._cursor, (before + 1) % 4);
        }
    }
    EXPECT_EQ(moves, (std::vector<int>{1, 36, 42, 48}));
    EXPECT_EQ(menu._cursor, 0); // four steps wrap around
    EXPECT_EQ(sounds(), (std::vector<int>{39, 39, 39, 39}));

    moves.clear();
    for (int held = 1; held <= 42; held++) {
        int before = menu._cursor;
        frame(-held);
        if (menu._cursor != before) {
            moves.push_back(held);
            // Adding 3 modulo 4 is one step up without a negative value: 0 goes to 3.
            EXPECT_EQ(menu._cursor, (before + 3) % 4);
        }
    }
    EXPECT_EQ(moves, (std::vector<int>{1, 36, 42}));
    EXPECT_EQ(menu._cursor, 1); // 0 up to 3, 2, 1
    EXPECT_TRUE(menuActions.empty());
}

TEST_F(ResultMenuTest, CancelMovesToTitleScreenThenConfirmLeaves) {
    pack("rr", "", 0, false);
    ResultProbe& menu = open(1);
    // Cancel does not close the menu; it only puts the cursor on option 3. Leaving takes a confirm
    // there, which passes the option's index on as the action. Sound 41 goes with cancel, 40 with
    // an accepted confirm.
    EXPECT_EQ(frame(0, 0, 1), 1);
    EXPECT_EQ(menu._cursor, 3);
    EXPECT_EQ(frame(0, 0, 2), 1); // held cancel does nothing more
    EXPECT_EQ(sounds(), (std::vector<int>{41}));
    EXPECT_TRUE(menuActions.empty());
    EXPECT_EQ(frame(0, 1), 0);
    EXPECT_EQ(menuActions, (std::vector<int>{3}));
    EXPECT_EQ(sounds(), (std::vector<int>{41, 40}));
    EXPECT_FALSE(goNextTrial);
}

TEST_F(ResultMenuTest, EscapeKeyActsAsCancel) {
    pack("rr", "", 0, false);
    ResultProbe& menu = open(1);
    // menuKeys stays at 0 in this frame, so the cancel can only come from the simulated keyboard.
    Sim::Keyboard::keyDown(VK_ESCAPE);
    EXPECT_EQ(frame(0), 1);
    Sim::Keyboard::keyUp(VK_ESCAPE);
    EXPECT_EQ(menu._cursor, 3);
    EXPECT_EQ(sounds(), (std::vector<int>{41}));
}

TEST_F(ResultMenuTest, ConfirmByOption) {
    struct Case {
        const char* name;
        const char* kinds;
        int index;
        bool outro;
        int cursor;
        int result;
        std::vector<int> actions;
        std::vector<int> sounds;
        bool next;
    };
    // In the accepted cases the action is the cursor's index. Next trial and pack outro both send
    // 0 and differ in their side effects: the first sets goNextTrial, the second fills packOutro
    // and leaves goNextTrial false. The greyed option returns 1, sends nothing and plays 41, the
    // cancel sound.
    const Case cases[] = {
            {"next trial", "rr", 0, false, 0, 0, {0}, {40}, true},
            {"retry", "rr", 0, false, 1, 0, {1}, {40}, false},
            {"trial select", "rr", 0, false, 2, 0, {2}, {40}, false},
            {"title screen", "rr", 0, false, 3, 0, {3}, {40}, false},
            {"greyed next trial", "rr", 1, false, 0, 1, {}, {41}, false},
            // The outro is built for the menu, which plays it once the trial has left.
            {"pack outro", "rrx", 1, true, 0, 0, {0}, {40}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearPackRegistry();
        menuActions.clear();
        goNextTrial = false;
        pack(c.kinds, "", c.index, c.outro);
        // The script is written after the pack is registered, so it is not needed before the
        // confirm. It exists in each case, which makes packOutro a sign of the option chosen and
        // not of the file.
        ResultTest::writeFile(_folder / "ending.lua", "addCommand('text The end')");
        packOutro.reset();
        ResultProbe& menu = open(1);
        // Set directly, so no movement sounds appear in the expected lists.
        menu._cursor = c.cursor;
        EXPECT_EQ(frame(0, 1), c.result);
        EXPECT_EQ(menuActions, c.actions);
        EXPECT_EQ(sounds(), c.sounds);
        EXPECT_EQ(goNextTrial, c.next);
        EXPECT_EQ(packOutro != nullptr, c.outro && c.result == 0);
        if (c.result == 1) {
            EXPECT_EQ(frame(0, 2), 1); // a held confirm does not repeat
            EXPECT_EQ(sounds(), c.sounds);
        }
        _menu.reset();
    }
}

TEST_F(ResultMenuTest, PackOutroThatCannotBeBuiltKeepsTheMenu) {
    struct Case {
        const char* why;
        const char* script; // null: no script file
        const char* message;
    };
    // Two scripts exist but fail in Lua, the third is missing. `message` is a fragment that has to
    // appear in the box, so the player is told the cause and not just that loading failed.
    const Case cases[] = {
            {"error at the top level", "error('no ending today')", "no ending today"},
            {"syntax error", "addCommand(", "unexpected symbol"},
            {"missing script", nullptr, "ending.lua"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        clearPackRegistry();
        menuActions.clear();
        std::error_code ignored;
        fs::remove(_folder / "ending.lua", ignored);
        pack("rr", "", 1, true);
        if (c.script != nullptr) {
            ResultTest::writeFile(_folder / "ending.lua", c.script);
        }
        packOutro.reset();
        ResultProbe& menu = open(1);
        ASSERT_EQ(menu._cursor, 0);
        // A failed build counts as a refused choice: the menu stays open, plays 41 and sends the
        // trial no action, and packOutro stays null.
        EXPECT_EQ(frame(0, 1), 1);
        EXPECT_EQ(sounds(), (std::vector<int>{41}));
        EXPECT_TRUE(menuActions.empty());
        EXPECT_EQ(packOutro, nullptr);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].caption, "Pack outro loading error");
        EXPECT_EQ(boxes()[0].text.rfind("Error when loading pack outro: ", 0), 0u) << boxes()[0].text;
        EXPECT_NE(boxes()[0].text.find(c.message), std::string::npos) << boxes()[0].text;
        EXPECT_EQ(boxes()[0].type, errorBox);
        boxes().clear();
        // The player can choose again.
        EXPECT_EQ(frame(0, 2), 1);
        _menu.reset();
    }
}

TEST_F(ResultMenuTest, GreyedOptionCanHoldTheCursor) {
    pack("rr", "", 1, false);
    ResultProbe& menu = open(1);
    ASSERT_EQ(menu._cursor, 1);
    // Greying blocks the confirm, not the movement: up from Retry reaches option 0, and confirming
    // there is refused.
    frame(-1);
    EXPECT_EQ(menu._cursor, 0);
    EXPECT_EQ(frame(0, 1), 1);
    EXPECT_TRUE(menuActions.empty());
}

TEST_F(ResultMenuTest, NotificationSlot) {
    pack("rr", "", 0, false);
    ResultProbe& menu = open(1);
    // Zeroed first, so the 22 read afterwards must come from the call.
    VornLib::hostRef<int>(VornLib::Address::menuNotificationValue) = 0;
    testing::internal::CaptureStdout();
    menu._();
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "_ !\n");
    EXPECT_EQ(VornLib::hostRef<int>(VornLib::Address::menuNotificationValue), 22);
}

// Draw calls whose first vertex is at (x, y) (the sprite draw shifts by half a pixel).
std::vector<Sim::DrawRecord::DrawCall> callsAt(const std::vector<Sim::DrawRecord::DrawCall>& calls, int x, int y) {
    std::vector<Sim::DrawRecord::DrawCall> found;
    for (const auto& call : calls) {
        // Exact comparison of floats works here, since whole numbers of this size minus one half
        // have an exact binary form. A call without vertices is skipped before its first one is
        // read.
        if (!call.vertices.empty() && call.vertices[0].x == x - 0.5f && call.vertices[0].y == y - 0.5f) {
            found.push_back(call);
        }
    }
    return found;
}

TEST_F(ResultMenuTest, RenderDrawsBackgroundTitleRankAndOptions) {
    pack("rrr", "", 0, false);
    ResultProbe& menu = open(2);
    Sim::DrawRecord::clear();
    EXPECT_EQ(menu.onRender(), 0);
    auto calls = Sim::DrawRecord::calls();
    ASSERT_GE(calls.size(), 7u);
    EXPECT_EQ(callsAt(calls, 0, 0).size(), 1u);
    EXPECT_FLOAT_EQ(calls[0].vertices[2].x, 639.5f);
    ASSERT_EQ(callsAt(calls, 128, 94).size(), 1u);
    auto rank = callsAt(calls, 378, 164);
    ASSERT_EQ(rank.size(), 1u);
    // Rank 2 is the third of four cells, so u runs from 2/4 to 3/4.
    EXPECT_FLOAT_EQ(rank[0].vertices[0].u, 0.5f);
    EXPECT_FLOAT_EQ(rank[0].vertices[1].u, 0.75f);
    for (int j = 0; j < 4; j++) {
        EXPECT_EQ(callsAt(calls, 128, 182 + 24 * j).size(), 1u) << j;
    }
    // Options come last, in order.
    EXPECT_EQ(calls.back().vertices[0].y, 182 + 72 - 0.5f);

    // Without a rank the letter is all that is missing.
    _menu.reset();
    // The old menu is gone at this point and `menu` must not be used again; the comparison below
    // relies on the saved `calls`.
    ResultProbe& none = open(-1);
    Sim::DrawRecord::clear();
    none.onRender();
    auto without = Sim::DrawRecord::calls();
    EXPECT_EQ(without.size(), calls.size() - 1);
    EXPECT_TRUE(callsAt(without, 378, 164).empty());
}

TEST_F(ResultMenuTest, TheHostDestroysThePushedMenu) {
    pack("rr", "", 0, false);
    // Counted after the pack is registered, so the pack's own memory does not blur the comparison.
    const auto before = Sim::heapStats();
    // Ownership passes to the host, so no unique_ptr holds this menu and popMenu ends it. The live
    // block count must then return to its start, which also covers what the constructor allocated.
    VornLib::pushMenu(new ResultMenu(1));
    EXPECT_GT(Sim::heapStats().liveBlocks, before.liveBlocks);
    Sim::popMenu();
    const auto after = Sim::heapStats();
    EXPECT_EQ(after.liveBlocks, before.liveBlocks);
    EXPECT_EQ(after.foreignFrees, before.foreignFrees);
}

} // namespace

// Every prompt of the editor shown with the text input box and answered: what it accepts, what it
// changes, and each refusal's box and sound. Music through the asset picker's and the file dialog's
// answers.
#include <windows.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include "EditorHostSupport.hpp"
#include "HostTestSupport.hpp"
#include "Widgets/MenuTheme.hpp"
#include "Widgets/TextInputBox.hpp"

using EditorTest::ShownBox;
using nlohmann::json;

namespace {

namespace fs = std::filesystem;

using Editor = ComboTrialEditor;
using Action = std::function<void(Editor&)>;
using Check = std::function<void(Editor&)>;

// The texts the game made textures of since the log was cleared.
std::vector<std::string> textTextures() {
    std::vector<std::string> texts;
    // Texts come in the order they were logged. A prompt puts its question on the screen as a
    // texture, so this log is how a test learns which question was asked.
    for (const json& event : TrialTest::events("text-texture")) {
        texts.push_back(event["text"].get<std::string>());
    }
    return texts;
}

// The box text is a character buffer. Reading it through its data pointer stops at the first
// terminator, so characters left behind by a longer earlier text are not compared.
std::string inputText() {
    return std::string(inputBoxText.data());
}

// One row of a table that run() plays from start to end: prepare the editor, open a prompt, check
// what it shows, answer it, then check boxes, sound and state.
struct PromptCase {
    const char* why;
    // May be null when the trial as opened will do. It runs before the log is cleared, so sounds
    // or textures it causes do not count for the row.
    Action prepare;
    Action openPrompt;
    std::string prompt;
    std::string initialText;
    std::string answer;
    // The exact list expected, in order; an empty list means that the answer must show no box at
    // all. The box type is not part of it, run() checks that separately.
    std::vector<ShownBox> boxes;
    int sound; // 0: none
    Check check;
};

std::string combo(Editor& e) {
    return e.comboToString();
}

// The cursor is captured by value because the returned action is called later from run(), long
// after this parameter has gone.
const Action atMove(std::uint32_t cursor) {
    return [cursor](Editor& e) { e._moveCursor = cursor; };
}

const Action onScoreRow(std::uint32_t index, std::uint32_t row) {
    return [index, row](Editor& e) {
        e._scoreIndex = index;
        e._scoreRow = row;
    };
}

// Plays the part of the input box: the prompts leave their question, prefilled text and callback
// in globals, and run() reads those and calls the callback as if the user had confirmed. It needs
// a device and the menu fonts before a prompt is opened, since the question is drawn as a texture.
class EditorPrompts : public EditorTest::EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        ASSERT_TRUE(HostTest::ensureDevice());
        // A function-local static is initialised once, so the fonts are made by the first test and
        // reused by the later ones. The comma expression only turns the call into a value to
        // store. It has to come after the device check above.
        static bool fonts = (createMenuFonts(), true);
        (void)fonts;
    }
    void TearDown() override {
        // These globals outlive the test. A callback left in place would still hold what it
        // captured from this test's editor when the next test starts.
        inputBoxOpen = false;
        inputBoxCallback = nullptr;
        EditorFixture::TearDown();
    }

    // Opens the trial anew for each row, so a row may change the combo or the scores and the next
    // one still starts from the file's values.
    void run(const PromptCase& c) {
        SCOPED_TRACE(c.why);
        Editor& e = open();
        if (c.prepare) {
            c.prepare(e);
        }
        // Cleared after the preparation, so the textures searched below come from opening the
        // prompt.
        Sim::log().clear();
        c.openPrompt(e);
        // A fatal failure here returns from run() only; the loop in the test goes on with the next
        // row, and the trace above names the row that failed.
        ASSERT_TRUE(inputBoxOpen);
        std::vector<std::string> texts = textTextures();
        // The question only has to be among the textures, because opening a prompt may draw other
        // texts as well.
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.prompt), texts.end()) << "prompt " << c.prompt;
        EXPECT_EQ(inputText(), c.initialText);
        // The box closes before it hands the text over.
        std::function<void(const std::string&)> callback = inputBoxCallback;
        // Lowered by hand as the real box would do it. The callback was copied first because an
        // answer may open a further prompt, which puts a new callback in the global while the old
        // one is still running.
        inputBoxOpen = false;
        // The second clearing drops what opening the prompt logged, so the sound and the boxes
        // checked below belong to the answer alone.
        Sim::log().clear();
        TestBoxes::boxes().clear();
        ASSERT_TRUE(callback);
        callback(c.answer);
        EXPECT_EQ(EditorTest::shownBoxes(), c.boxes);
        for (const TestBoxes::Box& box : TestBoxes::boxes()) {
            EXPECT_EQ(box.type, errorBox);
        }
        // Compares the whole list: a row with sound 40 fails if the sound is played twice or if 41
        // comes with it, and a row with 0 demands silence.
        EXPECT_EQ(EditorTest::sounds(), c.sound ? std::vector<int>{c.sound} : std::vector<int>{});
        if (c.check) {
            c.check(e);
        }
    }
};

// Checks the move under the cursor. The size is asserted first because a cursor past the end would
// index outside the list; the assertion may be fatal since the function returns nothing.
void timing(Editor& e, std::uint32_t charge, std::uint32_t delay) {
    ASSERT_GT(e._moves.size(), e._moveCursor);
    EXPECT_EQ(e._moves[e._moveCursor]->chargeTime, charge);
    EXPECT_EQ(e._moves[e._moveCursor]->delay, delay);
}

} // namespace

// An answer is "charge&delay". Blanks around the numbers are accepted, and what follows a second
// separator is ignored: "1&2&3" gives charge 1 and delay 2. Both parts are checked before either
// is stored: "30&" has a valid charge, yet the move keeps 0 and 0.
TEST_F(EditorPrompts, ChargeTimeAndDelay) {
    auto ask = [](Editor& e) { e.promptTiming(); };
    const std::string prompt = "Enter new charge time & delay.";
    const ShownBox noSeparator{"Missing separator.", "Invalid charge&delay string"};
    // An empty part counts as no number, not as zero: "&5" ends in this box, and the delay's
    // counterpart answers "30&".
    const ShownBox chargeNaN{"The charge value is not a valid number.", "Invalid charge string"};
    // The same box serves both ends of the range: -1 is below it, and 4294967296, which is 2 to
    // the power of 32, is above it.
    const ShownBox chargeRange{"The charge value must be between 0 and 2147483647", "Invalid charge string"};
    const ShownBox delayNaN{"The delay value is not a valid number.", "Invalid delay string"};
    // The last row shows where the prefilled text comes from: "5a[12]:3" has charge 12 in the
    // brackets and delay 3 after the colon, so the box opens with "12&3". Answering "0&0" removes
    // both, and a zero timing is not printed, which leaves "5a 5b".
    const PromptCase cases[] = {
            {"both", atMove(1), ask, prompt, "0&0", "30&5", {}, 40, [](Editor& e) { timing(e, 30, 5); }},
            {"blanks", atMove(1), ask, prompt, "0&0", " 30 & 5 ", {}, 40, [](Editor& e) { timing(e, 30, 5); }},
            {"a second separator", atMove(0), ask, prompt, "0&0", "1&2&3", {}, 40, [](Editor& e) { timing(e, 1, 2); }},
            {"no separator",
             atMove(0),
             ask,
             prompt,
             "0&0",
             "30",
             {noSeparator},
             41,
             [](Editor& e) { timing(e, 0, 0); }},
            {"no charge", atMove(0), ask, prompt, "0&0", "&5", {chargeNaN}, 41, [](Editor& e) { timing(e, 0, 0); }},
            {"no delay", atMove(0), ask, prompt, "0&0", "30&", {delayNaN}, 41, [](Editor& e) { timing(e, 0, 0); }},
            {"too long a charge",
             atMove(0),
             ask,
             prompt,
             "0&0",
             "4294967296&0",
             {chargeRange},
             41,
             [](Editor& e) { timing(e, 0, 0); }},
            {"a negative charge",
             atMove(0),
             ask,
             prompt,
             "0&0",
             "-1&0",
             {chargeRange},
             41,
             [](Editor& e) { timing(e, 0, 0); }},
            {"the move's own values",
             [](Editor& e) { e.parseCombo("5a[12]:3 5b"); },
             ask,
             prompt,
             "12&3",
             "0&0",
             {},
             40,
             [](Editor& e) { EXPECT_EQ(combo(e), "5a 5b"); }},
    };
    for (const PromptCase& c : cases) {
        run(c);
    }
}

// Three prompts share the move parser but differ in what they do with the result: insert after the
// cursor, replace one move, or replace the whole combo. A text with one bad move is refused as a
// whole in each of them.
TEST_F(EditorPrompts, FileMovesCorrectedMoveAndNewCombo) {
    const ShownBox zz{"zz is not a recognized move name", "Invalid move string"};
    // The name is put in front of the message, so an empty name leaves a text that starts with a
    // blank. Only the correction prompt shows this box; an empty text for added moves is refused
    // with the sound alone.
    const ShownBox empty{" is not a recognized move name", "Invalid move string"};
    auto add = [](Editor& e) { e.promptFileMoves(); };
    auto correct = [](Editor& e) { e.promptCorrectedMove(); };
    auto replace = [](Editor& e) { e.promptNewCombo(); };
    // The correction prompt must end up with exactly one move. A trailing blank already breaks
    // that: "5a " is refused with the same box as "5a 5b", so the blank separates moves even when
    // nothing follows it.
    const PromptCase cases[] = {
            {"moves added after the selected one",
             atMove(0),
             add,
             "Enter file moves.",
             "",
             "2a 2b",
             {},
             40,
             [](Editor& e) {
                 // The insertion goes behind the selected move, not in its place, and the cursor
                 // steps from 0 to 1, onto the first of the added moves.
                 EXPECT_EQ(combo(e), "5a 2a 2b 5b");
                 EXPECT_EQ(e._moveCursor, 1u);
             }},
            {"a bad move adds nothing",
             atMove(0),
             add,
             "Enter file moves.",
             "",
             "5a zz",
             {zz},
             41,
             [](Editor& e) {
                 // 5a is a good move and stands before the bad one, so this would read "5a 5a 5b"
                 // if moves were added while the text is still being parsed.
                 EXPECT_EQ(combo(e), "5a 5b");
                 EXPECT_EQ(e._moveCursor, 0u);
             }},
            {"an empty text",
             atMove(0),
             add,
             "Enter file moves.",
             "",
             "",
             {},
             41,
             [](Editor& e) { EXPECT_EQ(combo(e), "5a 5b"); }},
            {"a move corrected",
             atMove(1),
             correct,
             "Enter corrected move.",
             "5b",
             "2c[20]",
             {},
             40,
             [](Editor& e) { EXPECT_EQ(combo(e), "5a 2c[20]"); }},
            {"two moves for one",
             atMove(1),
             correct,
             "Enter corrected move.",
             "5b",
             "5a 5b",
             {{"You cannot have multiple moves when editing a move.", "Too many moves"}},
             41,
             [](Editor& e) { EXPECT_EQ(combo(e), "5a 5b"); }},
            {"a trailing blank",
             atMove(1),
             correct,
             "Enter corrected move.",
             "5b",
             "5a ",
             {{"You cannot have multiple moves when editing a move.", "Too many moves"}},
             41,
             [](Editor& e) { EXPECT_EQ(combo(e), "5a 5b"); }},
            {"an empty correction",
             atMove(1),
             correct,
             "Enter corrected move.",
             "5b",
             "",
             {empty},
             41,
             [](Editor& e) { EXPECT_EQ(combo(e), "5a 5b"); }},
            {"a new combo",
             nullptr,
             replace,
             "Enter new combo.",
             "5a 5b",
             "2a 2b 6a",
             {},
             40,
             [](Editor& e) {
                 // A replaced combo also moves the active hint, here from 0 to 2. The refused row
                 // below finds hint 0 still active, which is the state with the file's own combo.
                 EXPECT_EQ(combo(e), "2a 2b 6a");
                 EXPECT_FALSE(e._hints[0]->_active);
                 EXPECT_TRUE(e._hints[2]->_active);
             }},
            {"a bad new combo",
             nullptr,
             replace,
             "Enter new combo.",
             "5a 5b",
             "5a zz",
             {{"Invalid combo string: zz is not a recognized move name", "Invalid combo"}},
             41,
             [](Editor& e) {
                 EXPECT_EQ(combo(e), "5a 5b");
                 EXPECT_TRUE(e._hints[0]->_active);
             }},
    };
    for (const PromptCase& c : cases) {
        run(c);
    }
}

// The score page's rows 4 to 7 open prompts for damage, limit, hits and attempts. Damage is signed
// and wraps: 3000000000 is stored as 3000000000 - 4294967296 = -1294967296 without a refusal. A
// refused answer gives sound 41 and no box, unlike the move prompts.
TEST_F(EditorPrompts, ScoreRequirements) {
    // A true result means that the menu stays where it is, which it must do while a prompt is open
    // over it.
    auto page = [](Editor& e) { EXPECT_TRUE(e.editScoreElement()); };
    const std::string attempts = "Input new maximum attempts requirement.";
    const std::string damage = "Input new minimum damage requirement.";
    const std::string hits = "Input new minimum hit count requirement.";
    const std::string limit = "Input new minimum limit requirement.";
    // Builds the check for one element. Index and expected values are captured by value because
    // the check runs after this call has returned. The fields are compared one by one so that a
    // failure names the field.
    auto element = [](std::size_t i, ScoreElement expected) {
        return [i, expected](Editor& e) {
            const ScoreElement& s = e._setup.scores[i];
            EXPECT_EQ(s.maxAttempts, expected.maxAttempts);
            EXPECT_EQ(s.minHits, expected.minHits);
            EXPECT_EQ(s.minDamage, expected.minDamage);
            EXPECT_EQ(s.minLimit, expected.minLimit);
        };
    };
    // The largest 32-bit value stands for no limit on the attempts. The prompt shows it as
    // "Infinite" and takes either that word, spelled exactly so, or 0 to set it.
    constexpr std::uint32_t unlimited = 0xFFFFFFFF;
    // The file's elements: {unlimited, 3, 800, 0} three times, then 5 attempts.
    const PromptCase cases[] = {
            {"three attempts", onScoreRow(2, 7), page, attempts, "Infinite", "3", {}, 40, element(2, {3, 3, 800, 0})},
            {"0 attempts is unlimited",
             onScoreRow(3, 7),
             page,
             attempts,
             "5",
             "0",
             {},
             40,
             element(3, {unlimited, 3, 800, 0})},
            {"Infinite", onScoreRow(3, 7), page, attempts, "5", "Infinite", {}, 40, element(3, {unlimited, 3, 800, 0})},
            {"infinite is no number",
             onScoreRow(3, 7),
             page,
             attempts,
             "5",
             "infinite",
             {},
             41,
             element(3, {5, 3, 800, 0})},
            {"negative damage",
             onScoreRow(1, 4),
             page,
             damage,
             "800",
             "-20",
             {},
             40,
             element(1, {unlimited, 3, -20, 0})},
            {"damage past the signed range",
             onScoreRow(1, 4),
             page,
             damage,
             "800",
             "3000000000",
             {},
             40,
             element(1, {unlimited, 3, static_cast<std::int32_t>(3000000000u), 0})},
            {"hits", onScoreRow(0, 6), page, hits, "3", "12", {}, 40, element(0, {unlimited, 12, 800, 0})},
            {"hits that are no number",
             onScoreRow(0, 6),
             page,
             hits,
             "3",
             "many",
             {},
             41,
             element(0, {unlimited, 3, 800, 0})},
            {"limit", onScoreRow(0, 5), page, limit, "0", "50", {}, 40, element(0, {unlimited, 3, 800, 50})},
    };
    for (const PromptCase& c : cases) {
        run(c);
    }
    // The requirement texts follow the answer.
    Editor& e = open();
    // Element 2 starts with unlimited attempts, so the text looked for below cannot come from the
    // state before the answer.
    e._scoreIndex = 2;
    e._scoreRow = 7;
    e.editScoreElement();
    std::function<void(const std::string&)> callback = inputBoxCallback;
    // Opening the prompt has drawn its texts by now; what is logged after this comes from the
    // answer.
    Sim::log().clear();
    callback("1");
    std::vector<std::string> texts = textTextures();
    // One attempt is written in the singular, so this also covers the text's ending.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "At most 1 attempt"), texts.end());
}

// The rows run on one and the same editor and their order counts, because the checks after the
// loop look at what the last two rows did to elements 1 and 2.
TEST_F(EditorPrompts, ScorePageRowsWithoutPrompts) {
    Editor& e = open();
    const struct {
        std::uint32_t index;
        std::uint32_t row;
        bool keepsMenu;
        int sound;
    } rows[] = {
            {0, 7, true, 41}, // element 0's attempts are never set
            {0, 0, true, 41}, // nothing before element 0
            {3, 1, true, 41}, // nothing after element 3
            {1, 2, true, 40}, // reset
            {2, 1, true, 40}, // copy the next element
    };
    for (const auto& r : rows) {
        e._scoreIndex = r.index;
        e._scoreRow = r.row;
        Sim::log().clear();
        // Lowered before each row, so a raised flag afterwards can only mean that this row opened
        // a prompt.
        inputBoxOpen = false;
        EXPECT_EQ(e.editScoreElement(), r.keepsMenu) << r.index << "/" << r.row;
        EXPECT_FALSE(inputBoxOpen) << r.index << "/" << r.row;
        EXPECT_EQ(EditorTest::sounds(), std::vector<int>{r.sound}) << r.index << "/" << r.row;
    }
    // Element 2 was unlimited and now has the 5 attempts of element 3 after it.
    EXPECT_EQ(e._setup.scores[2].maxAttempts, 5u);
    // The reset took element 1 from 3 hits to none.
    EXPECT_EQ(e._setup.scores[1].minHits, 0u);
}

// Paths are taken as typed, without asking for an existing file. A stage id must fit in one byte:
// 255 is the last one accepted, while 256 and -1, which would wrap to 0 and 255, are refused with
// sound 41 and no box. Leading digits are enough, so "7abc" selects stage 7.
TEST_F(EditorPrompts, IntroOutroAndStage) {
    auto stage = [](std::uint8_t id) { return [id](Editor&) { EXPECT_EQ(VornLib::stageId, id); }; };
    // The stage id is a global that the rows change, so each stage row sets it first. Starting at
    // 12 makes a refusal visible: 0 or 255 afterwards would mean that a bad answer had wrapped.
    auto atStage = [](Editor&) { VornLib::stageId = 12; };
    const PromptCase cases[] = {
            {"intro",
             nullptr,
             [](Editor& e) { e.promptIntroPath(); },
             "Enter new intro path.",
             "",
             "in/intro.lua",
             {},
             40,
             [](Editor& e) {
                 // Two forms are kept: the text as typed, which goes into the trial's JSON, and
                 // the path with the pack's folder in front. Saving the second would tie the file
                 // to the folder it was edited in.
                 EXPECT_EQ(e._introFile, "in/intro.lua");
                 EXPECT_EQ(e._introPath, "pack\\in/intro.lua");
                 EXPECT_EQ(e.writeTrialJson()["intro"], "in/intro.lua");
             }},
            {"outro",
             nullptr,
             [](Editor& e) { e.promptOutroPath(); },
             "Enter new outro path.",
             "",
             "end.lua",
             {},
             40,
             [](Editor& e) {
                 EXPECT_EQ(e._outroFile, "end.lua");
                 EXPECT_EQ(e._outroPath, "pack\\end.lua");
             }},
            // A typed stage id changes the stage without a sound.
            {"stage 255",
             atStage,
             [](Editor& e) { e.promptStageId(); },
             "Enter stage id.",
             "12",
             "255",
             {},
             0,
             stage(255)},
            {"stage 256",
             atStage,
             [](Editor& e) { e.promptStageId(); },
             "Enter stage id.",
             "12",
             "256",
             {},
             41,
             stage(12)},
            {"stage -1",
             atStage,
             [](Editor& e) { e.promptStageId(); },
             "Enter stage id.",
             "12",
             "-1",
             {},
             41,
             stage(12)},
            {"stage 12abc",
             atStage,
             [](Editor& e) { e.promptStageId(); },
             "Enter stage id.",
             "12",
             "7abc",
             {},
             0,
             stage(7)},
    };
    for (const PromptCase& c : cases) {
        run(c);
    }
}

// A prompt answered after its editor has gone changes nothing.
TEST_F(EditorPrompts, AnAnswerAfterTheEditorWentIsDropped) {
    Editor& e = open();
    e.promptNewCombo();
    // A copy, because the test needs the callback after the editor it belongs to is gone.
    std::function<void(const std::string&)> callback = inputBoxCallback;
    // Destroys the editor, so the reference above is dead from here on. The callback has to find
    // that out by itself before it touches the editor.
    currentTrial.reset();
    Sim::log().clear();
    callback("2a");
    EXPECT_TRUE(EditorTest::sounds().empty());
    (void)e;
}

TEST_F(EditorPrompts, GameMusicFromThePicker) {
    Editor& e = open();
    // The list ends with two entries that are not tracks. With fewer than two entries the unsigned
    // subtraction below would wrap to a huge index.
    ASSERT_GE(e._musicList.size(), 2u);
    // Loop points other than zero, so that the choice of a track can be seen to clear them.
    e._loopStart = 3;
    e._loopEnd = 9;
    // A listed track selects its entry; any other path selects "Explore game files".
    const std::uint32_t explore = static_cast<std::uint32_t>(e._musicList.size() - 2);
    std::vector<std::pair<std::string, std::uint32_t>> cases = {{"data/bgm/unknown.ogg", explore}};
    // Takes up to three listed tracks and stops before the last two entries. Writing it as i + 2
    // avoids a subtraction on an unsigned size.
    for (std::size_t i = 0; i + 2 < e._musicList.size() && i < 3; ++i) {
        cases.emplace_back(e._musicList[i].path, static_cast<std::uint32_t>(i));
    }
    for (const auto& [path, cursor] : cases) {
        Sim::log().clear();
        e.onGameMusicChosen(path);
        EXPECT_EQ(e._musicPath, path);
        EXPECT_EQ(e._musicFile, path);
        EXPECT_EQ(e._musicCursor, cursor) << path;
        // The list stays at the top up to cursor 37 and then scrolls by two, always to an even
        // entry: cursor 38 gives 38 - 36 - 0 = 2, 39 gives 39 - 36 - 1 = 2, and 40 gives 4.
        EXPECT_EQ(e._musicScroll, cursor < 38 ? 0u : cursor - 36 - cursor % 2) << path;
        EXPECT_EQ(e._loopStart, 0.0);
        EXPECT_EQ(e._loopEnd, 0.0);
        EXPECT_EQ(EditorTest::sounds(), std::vector<int>{40});
        EXPECT_TRUE(TrialTest::events("music").empty()) << "the picker's preview stop starts it";
    }
    // Choosing a track only stores it; the music starts when the picker reports that its preview
    // has stopped. The log was last cleared for the final path of the loop, so exactly that one
    // must be played, once.
    e.onMusicPreviewStopped();
    ASSERT_EQ(TrialTest::events("music").size(), 1u);
    EXPECT_EQ(TrialTest::events("music")[0]["path"], cases.back().first);
}

// Works on real files: "pack" is the trial's own folder and "elsewhere" stands for any other place
// a user may pick from.
class CustomMusic : public EditorPrompts {
protected:
    void SetUp() override {
        EditorPrompts::SetUp();
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        // The process id keeps two test runs at the same time from deleting each other's files.
        _root = fs::path(temp) / ("vantrel-editor-music-" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(_root);
        fs::create_directories(_root / "pack");
        fs::create_directories(_root / "elsewhere");
    }
    void TearDown() override {
        // The overload with an error code does not throw, so a file that cannot be deleted does
        // not end the test in its clean-up.
        std::error_code ignored;
        fs::remove_all(_root, ignored);
        EditorPrompts::TearDown();
    }
    // Ends in a backslash because the editor puts file names directly behind it.
    std::string folder() const { return (_root / "pack").string() + "\\"; }
    std::string put(const fs::path& where, const std::string& name, const std::string& content) {
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before its path is handed out. Binary mode keeps the bytes as given.
        std::ofstream(where / name, std::ios::binary) << content;
        return (where / name).string();
    }
    // Replaces the current editor by one whose pack is on the disk, then drops the boxes and log
    // entries that opening it caused. The reference is good until the next call.
    Editor& openIn() {
        currentTrial.reset(new ComboTrialEditor(folder().c_str(), (folder() + "t.json").c_str(),
                                                VornLib::CHARACTER_REIMU, EditorTest::trialFile()));
        TestBoxes::boxes().clear();
        Sim::log().clear();
        return static_cast<ComboTrialEditor&>(*currentTrial);
    }
    // Answers the two loop prompts that follow a chosen file.
    void answerLoops(const std::string& start, const std::string& end) {
        ASSERT_TRUE(inputBoxOpen);
        std::function<void(const std::string&)> callback = inputBoxCallback;
        // Lowered before the first answer, so the assertion after it proves that the start's
        // answer opened the prompt for the end.
        inputBoxOpen = false;
        callback(start);
        ASSERT_TRUE(inputBoxOpen);
        // Read again because the second prompt has its own callback.
        callback = inputBoxCallback;
        inputBoxOpen = false;
        // What is logged from here on belongs to the last answer, the one that accepts or refuses
        // the music as a whole.
        Sim::log().clear();
        callback(end);
    }

    fs::path _root;
};

TEST_F(CustomMusic, AFileOfThePackIsUsedInPlace) {
    std::string inside = put(_root / "pack", "theme.ogg", "OggS inside");
    Editor& e = openIn();
    e.onCustomMusicChosen(inside);
    answerLoops("1.5", "60");
    EXPECT_EQ(e._loopStart, 1.5);
    EXPECT_EQ(e._loopEnd, 60.0);
    // The stored name has a placeholder for the pack's folder, so it does not depend on where the
    // pack lies. The playable path below is the folder with the rest behind it, hence the
    // backslash followed by a slash.
    EXPECT_EQ(e._musicFile, "{{pack_path}}/theme.ogg");
    EXPECT_EQ(e._musicPath, folder() + "/theme.ogg");
    EXPECT_EQ(EditorTest::sounds(), std::vector<int>{40});
    ASSERT_EQ(TrialTest::events("music").size(), 1u);
    EXPECT_EQ(fs::directory_iterator(_root / "pack") == fs::directory_iterator(), false);
}

TEST_F(CustomMusic, AFileFromElsewhereIsCopiedUnderAFreeName) {
    std::string outside = put(_root / "elsewhere", "theme.ogg", "OggS outside");
    put(_root / "elsewhere", "plain", "OggS plain");
    // One editor serves all the rows, and the folder fills up as they run: each row finds the
    // names taken by the rows before it.
    Editor& e = openIn();
    // The number goes before the extension, or at the end if there is none, and counts from 0: the
    // first copy keeps its name, the second becomes theme_0.ogg and the third theme_1.ogg.
    const struct {
        const char* chosen;
        const char* copy;
    } cases[] = {{"theme.ogg", "theme.ogg"},
                 {"theme.ogg", "theme_0.ogg"},
                 {"theme.ogg", "theme_1.ogg"},
                 {"plain", "plain"},
                 {"plain", "plain_0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copy);
        e.onCustomMusicChosen((_root / "elsewhere" / c.chosen).string());
        answerLoops("0", "0");
        EXPECT_TRUE(fs::exists(_root / "pack" / c.copy));
        EXPECT_EQ(e._musicFile, std::string("{{pack_path}}/") + c.copy);
    }
    // Read back from the last numbered copy, to show that a renamed file still holds the chosen
    // file's bytes.
    std::ifstream copied(_root / "pack" / "theme_1.ogg", std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(copied)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "OggS outside");
    (void)outside;
}

TEST_F(CustomMusic, ANameOutsidePlainAsciiIsRefusedWithItsReasonAndTheTrialStillSaves) {
    // Names in the system's code page (1252 here): an e with a grave accent.
    const std::string name = "th\xE8me.ogg";
    // The name is refused in both places: where the file would have to be copied and where it
    // could be used as it lies.
    for (const std::string& where : {(_root / "elsewhere").string(), (_root / "pack").string()}) {
        SCOPED_TRACE(where);
        const std::string chosen = where + "\\" + name;
        std::ofstream(chosen, std::ios::binary) << "OggS";
        Editor& e = openIn();
        const std::string music = e._musicFile;
        e.onCustomMusicChosen(chosen);
        EXPECT_FALSE(inputBoxOpen) << "no loop prompts";
        EXPECT_EQ(EditorTest::sounds(), std::vector<int>{41});
        ASSERT_EQ(TestBoxes::boxes().size(), 1u);
        EXPECT_EQ(TestBoxes::boxes()[0].caption, "Error");
        EXPECT_NE(TestBoxes::boxes()[0].text.find("plain ASCII"), std::string::npos) << TestBoxes::boxes()[0].text;
        EXPECT_EQ(e._musicFile, music);
        // No copy may appear under a name cut off before the accented letter either.
        EXPECT_FALSE(fs::exists(_root / "pack" / "th_0.ogg"));
        // Emptied so that the check after the save sees only boxes of the save.
        TestBoxes::boxes().clear();
        EXPECT_TRUE(e.saveTrial((folder() + "t.json").c_str())) << "the save does not fail on the name";
        EXPECT_TRUE(TestBoxes::boxes().empty());
    }
    // Only the file chosen inside the pack is there: nothing was copied from elsewhere.
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(_root / "pack")) {
        // The saves put t.json into the same folder, so only music files are counted.
        files += entry.path().extension() == ".ogg" ? 1 : 0;
    }
    EXPECT_EQ(files, 1u);
}

TEST_F(CustomMusic, RefusalsChangeNothing) {
    std::string outside = put(_root / "elsewhere", "theme.ogg", "OggS outside");
    Editor& e = openIn();
    const std::string music = e._musicFile;
    // A bad loop point refuses both, once the end is given.
    e.onCustomMusicChosen(outside);
    // The start is bad, but the prompt for the end still comes; answerLoops would fail otherwise.
    // The refusal follows the second answer, and the good end value 60 is not kept either.
    answerLoops("abc", "60");
    EXPECT_EQ(EditorTest::sounds(), std::vector<int>{41});
    EXPECT_EQ(e._musicFile, music);
    EXPECT_EQ(e._loopStart, 0.0);
    EXPECT_EQ(e._loopEnd, 0.0);
    // A file that cannot be read: no prompt, no copy.
    Sim::log().clear();
    e.onCustomMusicChosen((_root / "elsewhere" / "missing.ogg").string());
    EXPECT_FALSE(inputBoxOpen);
    EXPECT_EQ(EditorTest::sounds(), std::vector<int>{41});
    EXPECT_FALSE(fs::exists(_root / "pack" / "missing.ogg"));
    // No file name.
    Sim::log().clear();
    // A path ending in a separator has an empty file name, so there is nothing to use or copy.
    e.onCustomMusicChosen((_root / "elsewhere").string() + "\\");
    EXPECT_FALSE(inputBoxOpen);
    EXPECT_EQ(EditorTest::sounds(), std::vector<int>{41});
    EXPECT_EQ(e._musicFile, music);
}

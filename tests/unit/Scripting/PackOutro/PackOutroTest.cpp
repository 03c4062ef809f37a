// The pack outro against the simulated host: the script's globals, the commands frame by frame (text
// lines, colours, backgrounds, the end, music with loop points), the game's scenario player, the
// generated scenario file, and what stays behind when an outro fails or goes.
#include <cstdio>
#include <functional>
#include "ResultTestSupport.hpp"
#include "Scripting/PackOutro/PackOutro.hpp"
#include "VornLib/HostPatches.hpp"
#include "VornLib/ScenarioFormat.hpp"
#include "host/TrialSupport.hpp"

namespace {

namespace fs = std::filesystem;

// Makes members of the outro readable for the tests and takes over its constructors. It adds no
// state or behaviour, so what runs is the real class. A member renamed there must be renamed here
// too.
struct OutroProbe : PackOutro {
    using PackOutro::_animation;
    using PackOutro::_backdrop;
    using PackOutro::_backgroundIndex;
    using PackOutro::_backgrounds;
    using PackOutro::_commandIndex;
    using PackOutro::_commands;
    using PackOutro::_ended;
    using PackOutro::_gameScenarioPlaying;
    using PackOutro::_textLines;
    using PackOutro::PackOutro;
};

std::vector<int> scoresHandedIn = {3, 255, 1};
// Handed to the outro by address in open(); the script gets these numbers through getPackScores(),
// in the same order.
std::vector<int> packScores() {
    return scoresHandedIn;
}

std::vector<nlohmann::json> eventsOf(const char* kind) {
    std::vector<nlohmann::json> found;
    for (auto& event : Sim::log().events()) {
        if (event["kind"] == kind) {
            found.push_back(event);
        }
    }
    return found;
}

std::vector<std::string> scenarioCalls() {
    std::vector<std::string> calls;
    for (auto& event : eventsOf("scenario")) {
        // A call logged with an error gets a trailing !, as in load!, so a comparison with plain
        // names also fails when the host reported an error.
        calls.push_back(event["call"].get<std::string>() + (event.contains("error") ? "!" : ""));
    }
    return calls;
}

class PackOutroTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ResultTest::ensureHost()) {
            // GTEST_SKIP leaves SetUp at once, so the folder and the pack path stay empty;
            // TearDown still runs and has to check for that.
            GTEST_SKIP() << "no Direct3D device";
        }
        ResultTest::boxes().clear();
        messageBoxHandler = ResultTest::recordBox;
        _folder = ResultTest::testFolder("vantrel-outro-");
        _pack = _folder.string() + "\\demo\\";
        fs::create_directories(_pack);
        ResultTest::menuKeys(0);
        Sim::log().clear();
    }
    void TearDown() override {
        if (IsSkipped()) {
            return;
        }
        // The outro goes first: its end stops a scenario still playing and takes back its loop
        // hook and filesystem patch, which hold for the whole process and would reach into the
        // next test.
        _outro.reset();
        ResultTest::menuKeys(0);
        Sim::deferMusicLoads(false);
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }

    // An outro whose script is the given text.
    OutroProbe& open(const std::string& script) {
        ResultTest::writeFile(_pack + "ending.lua", script);
        // The new outro is built before the old one is destroyed, so both can exist for a moment.
        // When the constructor throws, _outro keeps what it held. The returned reference is valid
        // until the next open() or reset.
        _outro = std::make_unique<OutroProbe>(_pack, _pack + "ending.lua", OutroSide{&packScores, nullptr});
        return *_outro;
    }
    // An outro queueing these commands.
    OutroProbe& commands(std::initializer_list<std::string> lines, const std::string& before = "") {
        std::string script = before;
        for (const std::string& line : lines) {
            // A Lua long bracket takes quotes and the backslashes of the pack path literally; a
            // line must not contain ]==] itself. The text in before runs ahead of these calls, so
            // it can load pictures first.
            script += "addCommand([==[" + line + "]==])\n";
        }
        return open(script);
    }
    // Frames of update and render; the last update's result.
    bool frames(int count) {
        // Zero frames give true. render() also follows an update that returned false, and only the
        // last result comes back, so a true from frames(400) says nothing about an earlier false.
        bool goesOn = true;
        for (int k = 0; k < count; k++) {
            goesOn = _outro->update();
            _outro->render();
        }
        return goesOn;
    }
    std::string failure(int maxFrames = 400) {
        try {
            frames(maxFrames);
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
        return "";
    }
    std::string constructionError(const std::string& script) {
        try {
            open(script);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    fs::path _folder;
    std::string _pack;
    std::unique_ptr<OutroProbe> _outro;
};

TEST_F(PackOutroTest, ScriptSeesExactlyItsLibrariesAndGlobals) {
    OutroProbe& outro = open(R"(
        local names = {}
        for name in pairs(_G) do names[#names + 1] = name end
        table.sort(names)
        for _, name in ipairs(names) do addCommand(name) end
        addCommand("packPath=" .. packPath)
        addCommand("scores=" .. table.concat(getPackScores(), ","))
    )");
    // The order is that of table.sort in the C locale: _ comes before lower-case letters and P
    // before a, so packPath stands before package. io and os are not among the names. A library or
    // global added to the script's environment breaks this list until it is entered in its sorted
    // place.
    const std::vector<std::string> expected = {"_G",
                                               "_VERSION",
                                               "addCommand",
                                               "assert",
                                               "collectgarbage",
                                               "coroutine",
                                               "debug",
                                               "dofile",
                                               "error",
                                               "getPackScores",
                                               "getmetatable",
                                               "ipairs",
                                               "load",
                                               "loadAnimation",
                                               "loadBackground",
                                               "loadfile",
                                               "math",
                                               "next",
                                               "packPath",
                                               "package",
                                               "pairs",
                                               "pcall",
                                               "print",
                                               "rawequal",
                                               "rawget",
                                               "rawlen",
                                               "rawset",
                                               "require",
                                               "select",
                                               "setmetatable",
                                               "string",
                                               "table",
                                               "tonumber",
                                               "tostring",
                                               "type",
                                               "utf8",
                                               "warn",
                                               "xpcall",
                                               "packPath=" + _pack,
                                               "scores=3,255,1"};
    EXPECT_EQ(outro._commands, expected);
}

TEST_F(PackOutroTest, ConstructionErrorsCarryTheLuaMessage) {
    struct Case {
        const char* why;
        std::string script;
        std::string contains;
    };
    // Paths are judged with .. resolved: in data/../../x.png the first .. cancels data and the
    // second climbs out. Device names count with an extension or a trailing blank too, since
    // Windows may still open the device. In the endless command loop, line is built once, so the
    // loop itself needs hardly any new Lua memory; the queued lines of about 64 KiB are what reach
    // the limit.
    const Case cases[] = {
            {"syntax", "addCommand(", "unexpected symbol"},
            {"runtime", "error('broken ending')", "broken ending"},
            {"failing animation", "loadAnimation(packPath .. 'anim.lua')", "anim.lua"},
            {"animation outside the pack", "loadAnimation('C:/elsewhere/anim.lua')",
             "Cannot open C:/elsewhere/anim.lua: it is not inside the pack folder"},
            {"animation climbing out", "loadAnimation(packPath .. '/../other/anim.lua')",
             "it is not inside the pack folder"},
            {"animation that is a device", "loadAnimation(packPath .. 'sub/COM1.lua')",
             "it is not inside the pack folder"},
            {"background outside the pack", "loadBackground('C:/elsewhere/x.png')",
             "Cannot open C:/elsewhere/x.png: it is not inside the pack folder or the game's data"},
            {"background climbing out", "loadBackground(packPath .. '../other/x.png')",
             "it is not inside the pack folder or the game's data"},
            {"background climbing out of the game's data", "loadBackground('data/../../x.png')",
             "it is not inside the pack folder or the game's data"},
            {"background that is a device", "loadBackground(packPath .. 'con .png')",
             "it is not inside the pack folder or the game's data"},
            {"a script of another pack", "dofile(packPath .. '../other/code.lua')", "it is not inside the pack folder"},
            {"bad argument", "addCommand({})", "addCommand"},
            // What the outro keeps until it ends counts against the script's memory limit.
            {"commands without end",
             "local line = 'text ' .. string.rep('x', 1 << 16) while true do addCommand(line) end",
             "script stopped: not enough memory"},
            {"backgrounds without end", "while true do loadBackground('data/sim/checker.bmp') end", "script stopped: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A substring is enough because Lua puts the script name and line before its text. An
        // empty result, meaning no throw, contains none of the expected texts. The second call,
        // after <<, runs only when the check fails.
        EXPECT_NE(constructionError(c.script).find(c.contains), std::string::npos) << constructionError(c.script);
        // open() assigns _outro after a successful construction, so a pointer here would mean that
        // the script was accepted.
        EXPECT_EQ(_outro, nullptr);
    }
    // A script file that does not exist.
    EXPECT_THROW(OutroProbe(_pack, _pack + "missing.lua", OutroSide{}), std::exception);
}

TEST_F(PackOutroTest, TextLinesFadeInAndWait) {
    OutroProbe& outro = commands({"playBGM data/bgm/st10.ogg", "text Hello", "text World"});
    ASSERT_TRUE(frames(1));
    const auto music = eventsOf("music");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0]["path"], "data/bgm/st10.ogg");
    EXPECT_EQ(music[0]["loopStart"], Sim::trackLoopStart);
    frames(59);
    EXPECT_TRUE(outro._textLines.empty());
    // The first frame after the delay makes the line and, in the same frame, starts its fade.
    frames(1);
    ASSERT_EQ(outro._textLines.size(), 1u);
    EXPECT_EQ(outro._textLines[0]->getPosition(), (VornLib::Vector2<int>{30, 392}));
    EXPECT_EQ(outro._textLines[0]->tint.a, 5);
    frames(49);
    EXPECT_EQ(outro._textLines[0]->tint.a, 250);
    frames(1);
    EXPECT_EQ(outro._textLines[0]->tint.a, 255);
    // 171 frames after the first line started, the second.
    frames(120);
    EXPECT_EQ(outro._textLines.size(), 1u);
    frames(1);
    ASSERT_EQ(outro._textLines.size(), 2u);
    EXPECT_EQ(outro._textLines[1]->getPosition(), (VornLib::Vector2<int>{30, 412}));
    // After the last line: only a fresh confirm ends it.
    EXPECT_TRUE(frames(400));
    // The second value tells a held key from a new one: 2 leaves the outro running, 1 ends it.
    ResultTest::menuKeys(0, 2);
    EXPECT_TRUE(frames(1));
    ResultTest::menuKeys(0, 1);
    EXPECT_FALSE(frames(1));
    ResultTest::menuKeys(0);
    EXPECT_FALSE(frames(1));
}

TEST_F(PackOutroTest, LeadingMusicRunsDuringTheDelay) {
    commands({"playBGM a.ogg", "playBGM b.ogg", "text x", "playBGM c.ogg"});
    frames(2);
    EXPECT_EQ(eventsOf("music").size(), 2u);
    // With the 2 frames above this makes 60 + 51 + 120 = 231, the last frame in which the text
    // still holds back c.ogg; frame 232 plays it. Music ahead of the first text is not held up by
    // the delay.
    frames(58 + 51 + 120);
    EXPECT_EQ(eventsOf("music").size(), 2u);
    frames(1);
    ASSERT_EQ(eventsOf("music").size(), 3u);
    EXPECT_EQ(eventsOf("music")[2]["path"], "c.ogg");
}

TEST_F(PackOutroTest, ColoursOfLaterLines) {
    OutroProbe& outro = commands({"text white", "color FF0000", "text red", "color FF0000 0000FF", "text two"});
    // This runs to frame 573. The three lines start in frames 61, 232 and 403 because the colour
    // commands add no 171-frame wait of their own; if they did, the last line would start in frame
    // 745.
    frames(60 + 3 * 171);
    ASSERT_EQ(outro._textLines.size(), 3u);
    using VornLib::DrawUtils::DxVornColor;
    const DxVornColor white = DxVornColor::White, red(255, 0, 0), blue(0, 0, 255);
    // Corners 0 and 1 are the upper edge, 2 and 3 the lower. The color command takes the lower
    // colour first, so FF0000 0000FF gives blue, blue, red, red.
    const DxVornColor expected[3][4] = {{white, white, white, white}, {red, red, red, red}, {blue, blue, red, red}};
    for (int line = 0; line < 3; line++) {
        for (int corner = 0; corner < 4; corner++) {
            EXPECT_EQ(static_cast<std::uint32_t>(outro._textLines[line]->fillColors[corner]),
                      static_cast<std::uint32_t>(expected[line][corner]))
                    << line << " " << corner;
        }
    }
}

TEST_F(PackOutroTest, BackgroundsCrossFadeAndTheEndFadesAll) {
    const char* loads = "loadBackground('data/a.bmp') loadBackground('data/b.bmp') loadBackground('data/c.bmp')\n";
    // Numbers count from 0, so background 1 is b.bmp, and the first picture loaded starts out
    // visible. The third is there to show that a cross-fade touches just the two pictures
    // involved.
    OutroProbe& outro = commands({"text first", "background 1", "end"}, loads);
    ASSERT_EQ(outro._backgrounds.size(), 3u);
    EXPECT_EQ(outro._backgrounds[0]->tint.a, 255);
    EXPECT_EQ(outro._backgrounds[1]->tint.a, 0);
    EXPECT_EQ(outro._backgrounds[0]->getPosition(), (VornLib::Vector2<int>{94, 15}));
    EXPECT_EQ(outro._backgrounds[0]->getSize(), (VornLib::Vector2<unsigned>{480, 368}));
    frames(60 + 51 + 120);
    EXPECT_EQ(outro._textLines.size(), 1u);
    frames(1); // the background command, and in the same frame the first step of the cross-fade
    EXPECT_TRUE(outro._textLines.empty());
    EXPECT_EQ(outro._backgroundIndex, 1u);
    EXPECT_EQ(outro._backgrounds[0]->tint.a, 250);
    EXPECT_EQ(outro._backgrounds[1]->tint.a, 5);
    EXPECT_EQ(outro._backgrounds[2]->tint.a, 0);
    frames(49);
    EXPECT_EQ(outro._backgrounds[0]->tint.a, 5);
    EXPECT_EQ(outro._backgrounds[1]->tint.a, 250);
    EXPECT_FALSE(outro._ended);
    frames(1);
    EXPECT_EQ(outro._backgrounds[0]->tint.a, 0);
    EXPECT_EQ(outro._backgrounds[1]->tint.a, 255);
    EXPECT_FALSE(outro._ended);
    frames(1); // end runs once the fades are done, and starts its own
    // _ended is set as the command runs, while its fade still has 50 frames to go, so it does not
    // mean that the screen is already empty.
    EXPECT_TRUE(outro._ended);
    EXPECT_EQ(outro._backdrop.tint.a, 250);
    frames(49);
    EXPECT_EQ(outro._backdrop.tint.a, 5);
    frames(1);
    EXPECT_EQ(outro._backdrop.tint.a, 0);
    EXPECT_EQ(outro._backgrounds[1]->tint.a, 0);
    ResultTest::menuKeys(0, 1);
    EXPECT_FALSE(frames(1));
}

TEST_F(PackOutroTest, PicturesThatDidNotLoadDrawNothing) {
    // Renders one frame without an update and returns its number of draw calls. The record is
    // cleared after construction, so loading does not count.
    auto drawsOf = [this](const std::string& script) {
        OutroProbe& outro = open(script);
        Sim::DrawRecord::setLogging(false);
        Sim::DrawRecord::clear();
        outro.render();
        const std::size_t count = Sim::DrawRecord::calls().size();
        Sim::DrawRecord::setLogging(true);
        return count;
    };
    const std::size_t loaded = drawsOf("assert(loadBackground('data/sim/checker.bmp'))");
    // The missing one still takes its place in the list, invisible.
    EXPECT_EQ(drawsOf("assert(loadBackground('data/sim/checker.bmp')) assert(not loadBackground('data/no.bmp'))"),
              loaded);
    EXPECT_EQ(_outro->_backgrounds.size(), 2u);
    // One less without the picture: a loaded picture costs one draw call and a missing one none.
    // This call replaces _outro, so the list size has to be checked before it.
    EXPECT_EQ(drawsOf(""), loaded - 1);
}

TEST_F(PackOutroTest, EmptyListWaitsForConfirmAfterTheDelay) {
    commands({});
    // A confirm given during the 60 frames of delay has no effect; the one given after them ends
    // the outro at once.
    ResultTest::menuKeys(0, 1);
    EXPECT_TRUE(frames(60));
    ResultTest::menuKeys(0, 0);
    frames(1);
    ResultTest::menuKeys(0, 1);
    EXPECT_FALSE(frames(1));
}

TEST_F(PackOutroTest, BadCommandsFailWithTheirTexts) {
    struct Case {
        const char* line;
        const char* error;
    };
    // A leading playBGM runs during the delay and the other commands after it; the 400 frames of
    // failure() cover both. The texts are compared whole, so a refused path must appear exactly as
    // the script wrote it.
    const Case cases[] = {
            {"wait 10", "wait is not a recognized command."},
            {" text", " is not a recognized command."},
            {"Text hi", "Text is not a recognized command."},
            {"color GG", "GG is not a valid hexadecimal number"},
            {"color 123456 XY", "XY is not a valid hexadecimal number"},
            {"background x", "x is not a valid background number."},
            {"playBGM a.ogg x 2", "x is not a valid floating number"},
            {"generateGameAnimation C:/windows/win.ini",
             "Cannot open C:/windows/win.ini: it is not inside the pack folder"},
            {"generateGameAnimation COM1.txt", "Cannot open COM1.txt: it is not inside the pack folder"},
            {"playGameAnimation C:/elsewhere/x.cv0",
             "Cannot open C:/elsewhere/x.cv0: it is not inside the pack folder or the game's data"},
            {"playGameAnimation ../x.cv0", "Cannot open ../x.cv0: it is not inside the pack folder or the game's data"},
            {"playGameAnimation AUX.cv0", "Cannot open AUX.cv0: it is not inside the pack folder or the game's data"},
            {"playBGM C:/music/x.ogg",
             "Cannot open C:/music/x.ogg: it is not inside the pack folder or the game's data"},
            {"playBGM \"data/../../x.ogg\" 1 2",
             "Cannot open data/../../x.ogg: it is not inside the pack folder or the game's data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        OutroProbe& outro = commands({c.line, "text after"});
        EXPECT_EQ(failure(), c.error);
        // The failed command is consumed; the next one is still to come.
        EXPECT_EQ(outro._commandIndex, 1u);
        _outro.reset();
    }
}

TEST_F(PackOutroTest, MusicLoopPointsReachTheGameOnce) {
    commands({"playBGM data/bgm/st10.ogg 2.5 30", "playBGM \"my songs/a b.ogg\" 2 40", "playBGM song.ogg 12",
              "playBGM plain.ogg"});
    frames(4);
    const auto music = eventsOf("music");
    ASSERT_EQ(music.size(), 4u);
    // song.ogg 12 uses its one number for both ends. plain.ogg comes after a request with loop
    // points and must get the track's own, so points of an earlier request may not linger.
    const double expected[4][2] = {{2.5, 30}, {2, 40}, {12, 12}, {Sim::trackLoopStart, Sim::trackLoopEnd}};
    const char* paths[4] = {"data/bgm/st10.ogg", "my songs/a b.ogg", "song.ogg", "plain.ogg"};
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(music[k]["path"], paths[k]);
        EXPECT_DOUBLE_EQ(music[k]["loopStart"].get<double>(), expected[k][0]) << k;
        EXPECT_DOUBLE_EQ(music[k]["loopEnd"].get<double>(), expected[k][1]) << k;
    }
    // By now the loads are done and the hook is no longer armed, so it cannot change music the
    // game starts later.
    EXPECT_FALSE(isPackOutroBgmLoopHookArmed());
}

TEST_F(PackOutroTest, ArmedLoopHookGoesWithTheOutro) {
    // The game loads the music later than asked; the outro ends first.
    Sim::deferMusicLoads(true);
    commands({"playBGM song.ogg 7 8"});
    frames(1);
    EXPECT_TRUE(isPackOutroBgmLoopHookArmed());
    _outro.reset();
    EXPECT_FALSE(isPackOutroBgmLoopHookArmed());
    // The load now happens without the outro. The 7 and 8 must be gone with it, so the track keeps
    // its own loop start.
    Sim::runDeferredMusicLoads();
    const auto music = eventsOf("music");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0]["loopStart"], Sim::trackLoopStart);
}

TEST_F(PackOutroTest, GameScenariosThroughTheHostPlayer) {
    // Has to hold before the outro starts: it would not take back a patch that was already
    // applied, and the last check would fail.
    ASSERT_FALSE(VornLib::HostPatches::isFilesystemPatchApplied());
    OutroProbe& outro = commands(
            {"playGameAnimation " + _pack + "one.cv0", "clear", "text wait", "playGameAnimation " + _pack + "two.cv0"});
    frames(61);
    EXPECT_TRUE(outro._gameScenarioPlaying);
    EXPECT_TRUE(VornLib::HostPatches::isFilesystemPatchApplied());
    // Only the text line makes the queue wait. The first scenario, clear and the text all run in
    // frame 61, so the second scenario loads 171 frames later, in frame 232.
    frames(171);
    EXPECT_EQ(scenarioCalls(),
              (std::vector<std::string>{"setUp", "prepare", "load", "stop", "tearDown", "setUp", "prepare", "load"}));
    const auto events = eventsOf("scenario");
    std::string one = _pack + "one.cv0";
    // The host gets the path with forward slashes, though _pack holds backslashes.
    std::replace(one.begin(), one.end(), '\\', '/');
    EXPECT_EQ(events[2]["path"], one);
    // The first ran from its load to the second's: advanced on every pass of update.
    EXPECT_GE(events[3]["frames"].get<int>(), 171);
    _outro.reset();
    EXPECT_EQ(scenarioCalls().size(), 10u);
    EXPECT_EQ(scenarioCalls()[8], "stop");
    EXPECT_EQ(scenarioCalls()[9], "tearDown");
    EXPECT_FALSE(VornLib::HostPatches::isFilesystemPatchApplied());
}

TEST_F(PackOutroTest, PatchAppliedByAnotherStays) {
    // The patch is there before the outro, which then must not take it back at its end. The test
    // removes it itself, because GameScenariosThroughTheHostPlayer requires a state without it.
    VornLib::HostPatches::applyFilesystemPatch();
    commands({"playGameAnimation x.cv0"});
    frames(61);
    _outro.reset();
    EXPECT_TRUE(VornLib::HostPatches::isFilesystemPatchApplied());
    VornLib::HostPatches::removeFilesystemPatch();
}

// A path inside the pack is taken in every form the game opens: after packPath with a separator of its
// own, and relative to the working folder.
TEST_F(PackOutroTest, PathsInsideThePackInEveryForm) {
    ResultTest::writeFile(_pack + "anim.lua", "function update() return true end");
    ResultTest::writeFile(_pack + "story.txt", "hello\r\n");
    char saved[MAX_PATH];
    GetCurrentDirectoryA(sizeof(saved), saved);
    // The pack's parent becomes the working folder, so demo/ leads into the pack. The setting
    // holds for the whole process, and Windows does not delete a folder in use as the working one,
    // so the old folder is put back before TearDown.
    ASSERT_TRUE(SetCurrentDirectoryA(_folder.string().c_str()));
    // Four backslashes here are two in the Lua source and one in the path. The third animation
    // path names a folder sub that was not made; the .. cancels it before the file is opened.
    const std::string error = constructionError("loadAnimation(packPath .. '/anim.lua') loadAnimation('demo/anim.lua') "
                                                "loadAnimation('demo\\\\sub\\\\..\\\\anim.lua') "
                                                "addCommand('generateGameAnimation demo/story.txt') "
                                                "addCommand('playGameAnimation demo//story_generated.cv0')");
    EXPECT_EQ(error, "");
    ASSERT_NE(_outro, nullptr);
    EXPECT_NE(_outro->_animation, nullptr);
    // Frame 61 runs both commands. The scenario file is generated first, so the player finds it in
    // the same frame.
    frames(61);
    SetCurrentDirectoryA(saved);
    EXPECT_TRUE(fs::exists(_pack + "story_generated.cv0"));
    const auto events = eventsOf("scenario");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2]["found"], true);
}

TEST_F(PackOutroTest, GeneratedScenarioPlaysInTheSim) {
    ResultTest::writeFile(_pack + "story.txt", "hello {{pack_path}}\r\nbye\r\n");
    commands({"generateGameAnimation " + _pack + "story.txt", "playGameAnimation " + _pack + "story_generated.cv0"});
    frames(61);
    ASSERT_TRUE(fs::exists(_pack + "story_generated.cv0"));
    const auto events = eventsOf("scenario");
    ASSERT_EQ(events.size(), 3u);
    std::string packPath = _pack;
    std::replace(packPath.begin(), packPath.end(), '\\', '/');
    EXPECT_EQ(events[2]["found"], true);
    // The token becomes the folder with forward slashes and its last separator, and the line ends
    // of the text file do not reach the lines. Two plain strings in braces make a JSON array, not
    // an object.
    EXPECT_EQ(events[2]["lines"], (nlohmann::json{"hello " + packPath, "bye"}));
}

} // namespace

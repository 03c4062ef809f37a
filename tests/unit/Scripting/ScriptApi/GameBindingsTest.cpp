// The script interface over the game's own memory, in the simulated host: characters and objects of
// a running battle, characters and sub-objects a script creates, object lists, the camera, music with
// loop points, sounds and palettes, and what an animation leaves behind when it ends.
#include <gtest/gtest.h>
#include <windows.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include "../HostileScripts.hpp"
#include "HostTestSupport.hpp"
#include "Scripting/GameAnimationHost.hpp"
#include "Scripting/LuaBattleAnimation.hpp"
#include "Scripting/ScriptApi/MusicLoopHook.hpp"
#include "Scripting/ScriptApi/TrialScores.hpp"
#include "TrialTestSupport.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/Patch.hpp"
#include "host/Battle.hpp"
#include "host/SimLog.hpp"
#include "host/TrialSupport.hpp"

namespace {

// Error boxes recorded by recordingHost() as "caption|text". The callback that fills the list
// captures nothing, so the list sits at namespace scope. SetUp empties it, and tests that play
// several scripts in one loop empty it again before each script, so a size of 1 means that script
// alone failed.
std::vector<std::string> boxes;

// The game's own animation host, with its boxes recorded instead of shown.
const AnimationHost& recordingHost() {
    // Built once and kept for the whole run, so the reference handed to every animation stays
    // valid however often play() replaces the animation.
    static const AnimationHost host = [] {
        AnimationHost game = gameAnimationHost();
        // The caption goes first so that a test can check which callback failed by prefix, for
        // example "function update() error|", and then search the rest for the message.
        game.showError = [](const char* text, const char* caption) {
            boxes.push_back(std::string(caption) + "|" + text);
        };
        return game;
    }();
    return host;
}

// Returns copies in logged order, so an index into the result is the order of the calls. The log
// is emptied in SetUp but not between two runs of one test, so counts add up over all scripts
// played since then.
std::vector<nlohmann::json> eventsOf(const char* kind) {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& event : Sim::log().events()) {
        if (event["kind"] == kind) {
            found.push_back(event);
        }
    }
    return found;
}

// Reads the four bytes after the first byte of the call instruction, which hold its relative
// target on x86. A test takes the value before a script runs and compares it afterwards: equal
// values mean the call leads where the game had it. The bytes are copied with memcpy because the
// address need not be aligned for a 32-bit read.
std::int32_t loopCallOperand() {
    std::int32_t operand;
    std::memcpy(&operand, reinterpret_cast<const void*>(VornLib::Address::musicLoopPointCall + 1), 4);
    return operand;
}

// Gives each test a fresh simulated battle, a folder of its own for the script file and at most
// one live animation. Tests set game state through left() and right(), play Lua code with play()
// or run(), then compare game memory, the event log and the recorded boxes.
class GameBindingsTest : public testing::Test {
protected:
    // The order matters: the host is installed before anything touches game state, the two
    // characters are chosen before the battle starts, and boxes and log are emptied last so that
    // events from starting the battle are not counted as the script's.
    void SetUp() override {
        HostTest::installHost();
        char temp[MAX_PATH];
        GetTempPathA(sizeof(temp), temp);
        // The process id and the test name keep apart test processes that run at the same time and
        // share the temp folder.
        folder = std::string(temp) + "vantrel-api-" + std::to_string(GetCurrentProcessId()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name();
        CreateDirectoryA(folder.c_str(), nullptr);
        VornLib::leftPlayerInfo.character = VornLib::CHARACTER_REIMU;
        VornLib::rightPlayerInfo.character = VornLib::CHARACTER_MARISA;
        Sim::startBattle();
        VornLib::sceneId = VornLib::Scene::battle;
        boxes.clear();
        Sim::log().clear();
    }
    // The animation goes first, while the battle it refers to still exists. The script file has to
    // be deleted before the folder, because RemoveDirectoryA removes empty directories only; a
    // test that writes further files there deletes them itself.
    void TearDown() override {
        animation.reset();
        Sim::endBattle();
        VornLib::sceneId = VornLib::Scene::titleScreen;
        // The deferral switch and the score lookup below outlive a test, so both are put back here
        // for tests that changed them.
        Sim::deferMusicLoads(false);
        ScriptApi::trialScoresLookup = nullptr;
        DeleteFileA(path.c_str());
        RemoveDirectoryA(folder.c_str());
    }

    // Writes the code to the script file and loads it as a new animation. The returned reference
    // is good until the next play() or reset. If the top level of the script fails, the
    // constructor throws and animation stays null, because the old one was released beforehand.
    LuaBattleAnimation& play(const std::string& code, Scripting::Lua::Limits limits = {}) {
        // The old animation is destroyed before path and the file change, so its shutdown does not
        // overlap with the start of the new one, and the pointers it was given are not invalidated
        // while it lives.
        animation.reset();
        path = folder + "\\anim.lua";
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete when the animation reads it. Binary mode keeps the line ends of the
        // code as they are.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << code;
        animation = std::make_unique<LuaBattleAnimation>(std::make_pair(folder.c_str(), path.c_str()), recordingHost(),
                                                         limits);
        return *animation;
    }

    // Runs code inside update (battleMgr is set there) and returns what it returned, as text.
    std::string run(const std::string& code) {
        // The code becomes the body of a Lua function called through pcall, so its errors come
        // back as text starting with "error: " and not as an error box. Code that returns nothing
        // gives "nil". The closing end follows on the same line, so a Lua line comment on the last
        // line of the code would swallow it. Each call starts a new Lua state: globals do not
        // carry over, while changes to game memory do.
        play("function probe() " + code +
             " end\n"
             "function update() local ok, value = pcall(probe) result = (ok and '' or 'error: ') .. tostring(value) "
             "return true end");
        EXPECT_TRUE(animation->update());
        lua_getglobal(animation->state(), "result");
        // Copied into a std::string before the pop, since the characters belong to the Lua state.
        std::string text = lua_tostring(animation->state(), -1);
        lua_pop(animation->state(), 1);
        return text;
    }

    // Looked up anew on each call and not cached, because a test may end the battle and start
    // another, which replaces the characters.
    VornLib::CharacterManager& left() { return *VornLib::getBattleManager()->leftCharacterManager; }
    VornLib::CharacterManager& right() { return *VornLib::getBattleManager()->rightCharacterManager; }

    std::string folder;
    std::string path;
    // Declared after the two strings, so it is destroyed before them even without a reset.
    std::unique_ptr<LuaBattleAnimation> animation;
};

// One piece of Lua for run() and what to expect of it. How expected is compared depends on the
// test: the whole text, a part of an error message, or, for the bare text "error: ", just the fact
// that the code failed.
struct Case {
    const char* code;
    const char* expected;
};

} // namespace

TEST_F(GameBindingsTest, ScriptsReadTheBattlesCharactersInPlace) {
    left().hp = 8123;
    left().position = {480.5f, 12.0f};
    right().currentSpirit = 640;
    right().direction = VornLib::LEFT;
    // Set to a nonzero value so that the nil read of combo.nbHits below shows that the record
    // hides its contents, not that the field is empty.
    left().combo.nbHits = 7;
    // The expected texts also pin the number type: float fields print with a decimal part, as in
    // "480.5,12.0", integer fields without, as in "640/1000". The comparisons with == check
    // identity, so reading the same character twice or under its other name has to give equal
    // objects.
    const Case cases[] = {
            {"return battleMgr.leftChr.hp", "8123"},
            {"return battleMgr.leftCharacterManager.position.x .. ',' .. battleMgr.leftChr.position.y", "480.5,12.0"},
            {"return battleMgr.rightChr.currentSpirit .. '/' .. battleMgr.rightChr.maxSpirit", "640/1000"},
            {"return battleMgr.rightChr.direction .. ',' .. battleMgr.leftChr.direction", "-1,1"},
            {"return battleMgr.rightChr.characterIndex .. ',' .. tostring(battleMgr.rightChr.isRightPglayer)",
             "1,true"},
            {"return getmetatable(battleMgr.leftChr.renderInfos.scale).__name .. battleMgr.leftChr.renderInfos.color.a",
             "Vector2f255"},
            {"return #battleMgr.leftChr.skillMap .. ',' .. #battleMgr.leftChr.hurtBoxes .. ',' .. "
             "#battleMgr.leftChr.skillLevels",
             "16,5,16"},
            // Opaque records: held, never looked into or replaced.
            {"return getmetatable(battleMgr.leftChr.image).__name .. ' ' .. "
             "getmetatable(battleMgr.leftChr.combo).__name",
             "FrameData Combo"},
            {"return tostring(battleMgr.leftChr.combo.nbHits)", "nil"},
            // Two names, one character: the same object.
            {"return tostring(battleMgr.leftChr == battleMgr.leftCharacterManager)", "true"},
            {"return tostring(battleMgr.leftChr == battleMgr.leftChr)", "true"},
            {"return tostring(battleMgr.leftChr == battleMgr.rightChr)", "false"},
            {"return tostring(battleMgr.leftChr.combo == battleMgr.leftCharacterManager.combo)", "true"},
            {"battleMgr.leftChr.image = battleMgr.rightChr.image", "error: "},
            {"battleMgr.leftChr.hand = battleMgr.rightChr.hand", "error: "},
            {"battleMgr.leftChr = battleMgr.rightChr", "error: "},
            {"return tostring(Object.new) .. ' ' .. tostring(ObjListManager.new) .. ' ' .. tostring(Camera.new)",
             "nil nil nil"},
    };
    for (const Case& c : cases) {
        std::string result = run(c.code);
        // For these cases any failure will do, so only the prefix is compared and the message is
        // left open.
        if (std::string(c.expected) == "error: ") {
            EXPECT_EQ(result.rfind("error: ", 0), 0u) << c.code << ": " << result;
        } else {
            EXPECT_EQ(result, c.expected) << c.code;
        }
    }
    // Errors caught by the script's own pcall must not reach the host's error box.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(GameBindingsTest, ScriptWritesChangeTheGameAtOnce) {
    // The script assigns whole vectors, single components and values too large for their field, so
    // that each way of writing is seen to reach game memory and not a copy held by Lua.
    run(R"(
        local l, r = battleMgr.leftChr, battleMgr.rightChr
        l.hp = 4321
        l.position = Vector2f.new(300, 25)
        r.speed.x = -3.5
        battleMgr.leftCharacterManager.currentSpirit = 70000   -- 16 bits: wraps
        l.renderInfos.color = enums.colors.Red
        r.privateSquare = 480
        l.kanakoTimeLeft = -2
        l.suwakoTimeLeft = 65536 * 3 + 7
        camera.translate.x = 42
        camera.scale = 0.5)");
    EXPECT_EQ(left().hp, 4321);
    EXPECT_EQ(left().position.x, 300.0f);
    EXPECT_EQ(left().position.y, 25.0f);
    EXPECT_EQ(right().speed.x, -3.5f);
    // A 16-bit field keeps the low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(left().currentSpirit, 70000 - 65536);
    // The color is packed as alpha, red, green, blue from the high byte down, so opaque red is FF
    // FF 00 00.
    EXPECT_EQ(left().renderInfos.color.value, 0xFFFF0000u);
    // Names of one field move together.
    EXPECT_EQ(right().orreriesTimeLeft, 480);
    EXPECT_EQ(right().missingPurplePowerTimeLeft, 480);
    EXPECT_EQ(left().kanakoTimeLeft, -2);
    // The script wrote 65536 * 3 + 7 = 196615 to suwakoTimeLeft. Its low 16 bits are 7, and
    // elixirUsed reads the same storage, so the value appears here, while kanakoTimeLeft keeps its
    // -2.
    EXPECT_EQ(left().elixirUsed, 7);
    EXPECT_EQ(VornLib::camera.translate.x, 42.0f);
    EXPECT_EQ(VornLib::camera.scale, 0.5f);
    // This run loads a new animation and Lua state, so the values it reads can only come from the
    // game's memory.
    EXPECT_EQ(run("local r = battleMgr.rightChr return r.orreriesTimeLeft .. ',' .. r.missingPurplePowerTimeLeft"),
              "480,480");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(GameBindingsTest, ACreatedCharacterJoinsTheBattleAndIsFreedWithItsAnimation) {
    // Starts watching before the script runs, so the count at the end covers what the created
    // characters took and leaves out the battle's own blocks.
    HostTest::HeapWatch heap;
    std::string out = TrialTest::captureStdout([&] {
        // The characters are made at the top level, so they exist once the constructor returns.
        // They are kept in globals so that update() can still read them later.
        play(R"(
            first = Character.new(PlayerInfo.new(enums.characters.sakuya, 2, false))
            second = Character.new(PlayerInfo.new(enums.characters.alice, 1, 2))
            function update()
                note = first.characterIndex .. ',' .. tostring(first.isRightPglayer) .. ',' ..
                       second.characterIndex .. ',' .. tostring(second.isRightPglayer)
                return true
            end)");
        EXPECT_TRUE(animation->update());
    });
    // An assertion that stops the test, because the next lines index both entries.
    ASSERT_EQ(animation->createdCharacters().size(), 2u);
    auto* first = static_cast<VornLib::CharacterManager*>(animation->createdCharacters()[0]);
    auto* second = static_cast<VornLib::CharacterManager*>(animation->createdCharacters()[1]);
    lua_getglobal(animation->state(), "note");
    EXPECT_STREQ(lua_tostring(animation->state(), -1), "2,false,3,true") << "isRight 2 is a right-side character";
    lua_pop(animation->state(), 1);
    // Each faces the other side's character of the battle.
    EXPECT_EQ(first->opponent, &right());
    EXPECT_EQ(second->opponent, &left());
    // The addresses are formatted with the same %p on both sides, so the output has to name these
    // two objects in order of creation.
    char expected[128];
    std::snprintf(expected, sizeof(expected), "Allocated character %p\nAllocated character %p\n",
                  static_cast<void*>(first), static_cast<void*>(second));
    EXPECT_EQ(out, expected);
    ASSERT_EQ(eventsOf("character-created").size(), 2u);
    EXPECT_EQ(eventsOf("character-created")[1]["side"], 1);

    out = TrialTest::captureStdout([&] { animation.reset(); });
    // The pointers are only printed here, not followed: both characters are gone by now. The
    // expected order is the Lua state first, then the characters, so that Lua objects referring to
    // them are dropped while the characters still exist.
    std::snprintf(expected, sizeof(expected), "Delete Lua state\nDeleting character %p\nDeleting character %p\n",
                  static_cast<void*>(first), static_cast<void*>(second));
    EXPECT_EQ(out, expected);
    auto destroyed = eventsOf("character-destroyed");
    ASSERT_EQ(destroyed.size(), 2u);
    EXPECT_EQ(destroyed[0]["character"], 2);
    EXPECT_EQ(destroyed[0]["flags"], 0) << "the object's own destructor, the game heap frees the block";
    EXPECT_EQ(destroyed[1]["character"], 3);
    EXPECT_EQ(heap.liveBlocks(), 0) << "everything the two characters held is back on the game heap";
    EXPECT_EQ(heap.foreignFrees(), 0);
}

TEST_F(GameBindingsTest, CharactersAreMadeInTheBattleSceneOnly) {
    // The battle itself still exists and only the scene differs, so the refusal has to come from
    // the scene check.
    VornLib::sceneId = VornLib::Scene::titleScreen;
    // The call is wrapped in pcall because an error at the top level would make the constructor
    // throw, and the message could not be read from the state.
    play("ok, message = pcall(Character.new, PlayerInfo.new(0, 0, false)) function update() return true end");
    lua_getglobal(animation->state(), "message");
    EXPECT_NE(std::string(lua_tostring(animation->state(), -1)).find("You need to init the character when in battle."),
              std::string::npos);
    lua_pop(animation->state(), 1);
    EXPECT_TRUE(animation->createdCharacters().empty());
    EXPECT_TRUE(eventsOf("character-created").empty());
}

TEST_F(GameBindingsTest, SubObjectsAreSpawnedThroughTheGameAndListed) {
    right().direction = VornLib::LEFT;
    // The first call leaves out everything after x and y and so shows the defaults; the second
    // gives direction 1, layer 3 and two floats. Indexes run from 1 to #list, so 0 and #list + 1
    // are the nearest ones outside on either side.
    std::string result = run(R"(
        local r = battleMgr.rightChr
        local a = r:createSubObject(800, 100, 50)
        local b = r:createSubObject(801, 1.5, 2.5, 1, 3, 2, 0.25, 0.5)
        local list = r.objects
        local seen = {}
        for i, o in pairs(list) do seen[#seen + 1] = i .. ':' .. o.action end
        local ok, err = pcall(function() return list[0] end)
        local ok4, err4 = pcall(function() return list[#list + 1] end)
        return #list .. ' ' .. list[1].action .. ' ' .. list[#list].action .. ' ' .. a.direction .. ' ' ..
               b.direction .. ' ' .. table.concat(seen, ',') .. ' ' .. tostring(err:find('Out of bound access to a ObjListManager') ~= nil) ..
               ' ' .. tostring(err4:find('Out of bound access to a ObjListManager') ~= nil) .. ' ' .. a.position.x)");
    // In order: two objects, the first action 800 and the last 801, a facing left like its
    // character, b facing right as asked, the pairs in list order, both bad indexes refused, and x
    // of the first object as a float.
    EXPECT_EQ(result, "2 800 801 -1 1 1:800,2:801 true true 100.0");
    auto spawned = eventsOf("object-spawned");
    ASSERT_EQ(spawned.size(), 2u);
    // Only action, x and y: the character's facing, layer 1, three floats of 0.
    EXPECT_EQ(spawned[0]["direction"], -1);
    EXPECT_EQ(spawned[0]["layer"], 1);
    EXPECT_EQ(spawned[0]["count"], 3);
    EXPECT_EQ(spawned[0]["data"], nlohmann::json::parse("[0.0, 0.0, 0.0]"));
    EXPECT_EQ(spawned[1]["direction"], 1);
    EXPECT_EQ(spawned[1]["layer"], 3);
    EXPECT_EQ(spawned[1]["count"], 2);
    EXPECT_EQ(spawned[1]["data"], nlohmann::json::parse("[0.25, 0.5]"));
    EXPECT_EQ(right().objects->list.count, 2u);
    // The game is never told of more floats than the block holds.
    EXPECT_NE(run("battleMgr.leftChr:createSubObject(800, 0, 0, 1, 1, 4)").find("dataCount"), std::string::npos);
    // Still the two spawns from the first script: the refused call was stopped before it reached
    // the game.
    EXPECT_EQ(eventsOf("object-spawned").size(), 2u);
}

TEST_F(GameBindingsTest, ReferencesToObjectsTheGameFreedFailInsteadOfReachingFreedMemory) {
    // update() stores references of several kinds in globals while the battle runs, and render()
    // uses them after it ended. The vector pos lives inside obj, so it has to become invalid
    // together with its owner. Each attempt has its own pcall, so one failure does not hide the
    // next; an attempt that succeeds would show up as "ran".
    play(R"(
        function update()
            chr = battleMgr.leftChr
            obj = chr:createSubObject(800, 10, 20)
            pos = obj.position
            list = chr.objects
            return true
        end
        function render()
            local tries = {
                function() return chr.hp end, function() chr.hp = 1 end, function() return obj.action end,
                function() pos.x = 5 end, function() return #list end, function() chr:initAnimation() end,
                function() obj:draw() end,
            }
            local failures = {}
            for i, try in ipairs(tries) do
                local ok, message = pcall(try)
                failures[i] = ok and 'ran' or (message:match('use of a destroyed %w+') or message)
            end
            result = table.concat(failures, ',')
        end)");
    ASSERT_TRUE(animation->update());
    // The battle ends: the game frees both characters and their objects.
    Sim::endBattle();
    VornLib::sceneId = VornLib::Scene::titleScreen;
    animation->render();
    lua_getglobal(animation->state(), "result");
    EXPECT_STREQ(lua_tostring(animation->state(), -1),
                 "use of a destroyed Character,use of a destroyed Character,use of a destroyed Object,"
                 "use of a destroyed Vector2f,use of a destroyed ObjListManager,use of a destroyed Character,"
                 "use of a destroyed Object");
    lua_pop(animation->state(), 1);
    EXPECT_TRUE(boxes.empty());
    // TearDown ends a battle, so one is started again for it.
    Sim::startBattle();
}

TEST_F(GameBindingsTest, MusicWithLoopPointsReachesTheNextLoadOnly) {
    // Taken before a script has armed the hook, so it is the game's own target and the value each
    // later check compares with.
    std::int32_t gameCall = loopCallOperand();
    run("playBGM('data/bgm/st10.ogg', 10.5, 60.25)");
    Sim::MusicLoop loop = Sim::lastMusicLoop();
    EXPECT_EQ(loop.start, 10.5);
    EXPECT_EQ(loop.end, 60.25);
    // The load ran within playBGM, so by now the points are used up, the hook is disarmed and the
    // call is back at the game's target.
    EXPECT_FALSE(ScriptApi::isScriptBgmLoopHookArmed());
    EXPECT_EQ(loopCallOperand(), gameCall);
    run("playBgm('data/bgm/st11.ogg')");
    EXPECT_EQ(Sim::lastMusicLoop().start, Sim::trackLoopStart) << "the following load runs the game's own reader";
    auto music = eventsOf("music");
    ASSERT_EQ(music.size(), 2u);
    EXPECT_EQ(music[0]["path"], "data/bgm/st10.ogg");
    EXPECT_EQ(music[1]["path"], "data/bgm/st11.ogg");

    // A second request before the game's load replaces the points and keeps the game's target.
    Sim::deferMusicLoads(true);
    // Both requests arm the hook before either load runs. The second must not take the already
    // redirected call for the game's own target, or the restore would put the hook back.
    run("playBGM('a.ogg', 1, 2) playBGM('b.ogg', 3, 4)");
    ASSERT_TRUE(ScriptApi::isScriptBgmLoopHookArmed());
    // The first of the two loads uses up the points, which leaves the second one with the loop
    // stored in its track.
    Sim::runDeferredMusicLoads();
    EXPECT_EQ(Sim::lastMusicLoop().start, Sim::trackLoopStart) << "b.ogg, the second load, reads its own";
    EXPECT_EQ(loopCallOperand(), gameCall);
    // Loop points are accepted as a pair, so a start without an end matches no signature.
    EXPECT_NE(run("playBGM('a.ogg', 1)").find("no overload"), std::string::npos);
    EXPECT_NE(run("playBGM(1, 2, 3, 4)").find("no overload"), std::string::npos);
    EXPECT_EQ(run("return rawequal(playBGM, playBgm) and rawequal(playSFX, playSfx)"), "true");
}

TEST_F(GameBindingsTest, AnAnimationThatEndsOrFailsLeavesNoMusicHook) {
    std::int32_t gameCall = loopCallOperand();
    // With the loads held back the hook stays armed after playBGM, so something other than the
    // load has to disarm it.
    Sim::deferMusicLoads(true);
    const char* scripts[] = {
            // Ends before the game loaded the music.
            "function update() playBGM('a.ogg', 1, 2) return true end",
            // Fails right after arming it.
            "function update() playBGM('a.ogg', 1, 2) error('broken after playBGM') end",
            "function update() return true end function render() playBGM('a.ogg', 1, 2) error('x') end",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        boxes.clear();
        play(script);
        animation->update();
        animation->render();
        // Scripts that fail have to be disarmed when the error is reported, before the animation
        // is destroyed. The first script reports no error, so for it the reset below does the
        // work.
        if (!boxes.empty()) {
            EXPECT_FALSE(ScriptApi::isScriptBgmLoopHookArmed()) << "taken back as the error is reported";
        }
        animation.reset();
        EXPECT_FALSE(ScriptApi::isScriptBgmLoopHookArmed());
        EXPECT_EQ(loopCallOperand(), gameCall);
        // The request for a.ogg is still waiting although its animation is gone. It has to load
        // with the loop of the track, not with the points 1 and 2 of the script.
        Sim::runDeferredMusicLoads();
        EXPECT_EQ(Sim::lastMusicLoop().start, Sim::trackLoopStart);
    }
    // A failed top level too.
    EXPECT_THROW(play("playBGM('a.ogg', 1, 2) error('top level')"), std::exception);
    EXPECT_FALSE(ScriptApi::isScriptBgmLoopHookArmed());
    EXPECT_EQ(loopCallOperand(), gameCall);
}

TEST_F(GameBindingsTest, SoundsPalettesScoresAndTheLocaleGoThroughTheGame) {
    // Stands in for the score source: one known pair of name and category gives three scores,
    // including a negative one and a zero, and any other pair gives an empty list. TearDown
    // removes it.
    ScriptApi::trialScoresLookup = [](const std::string& name, const std::string& category) {
        return name == "Demo" && category == "combo" ? std::vector<int>{2, -1, 0} : std::vector<int>{};
    };
    // "00" is two empty tables, one for an unknown category and one for an unknown name, with
    // their lengths joined. In the locale case the last argument of find asks for a plain search,
    // since '-' has a meaning of its own in Lua patterns; "stringnil" means a string without a
    // hyphen.
    const Case cases[] = {
            {"playSFX(40) playSfx(enums.sfxs.menuCancel) return 'ok'", "ok"},
            {"loadPalette('data/character/reimu/palette001.bmp') return 'ok'", "ok"},
            {"return table.concat(getTrialScores('Demo', 'combo'), ',')", "2,-1,0"},
            {"return #getTrialScores('Demo', 'other') .. #getTrialScores('None', 'combo')", "00"},
            {"local l = getLocal() return type(l) .. tostring(l:find('-', 1, true))", "stringnil"},
            {"return type(packPath)", "string"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.code), c.expected) << c.code;
    }
    auto sounds = eventsOf("sound");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0]["id"], 40);
    EXPECT_EQ(sounds[1]["id"], 41);
    auto palettes = eventsOf("palette");
    ASSERT_EQ(palettes.size(), 1u);
    EXPECT_EQ(palettes[0]["path"], "data/character/reimu/palette001.bmp");
}

TEST_F(GameBindingsTest, CardsComeFromTheCharactersDeck) {
    std::uint8_t before = left().cardCount;
    std::string result = run(R"(
        local chr = battleMgr.leftChr
        local card = chr:addCard(100)
        local made = chr:generateCard(101, card)
        return getmetatable(card).__name .. ' ' .. tostring(made) .. ' ' .. tostring(Card.new))");
    EXPECT_EQ(result, "Card true nil");
    // addCard adds one card to the count, while generateCard fills the card it is given and adds
    // none, so two calls raise the count by one.
    EXPECT_EQ(left().cardCount, before + 1);
}

namespace {

// A 1024 x 1024 picture (24-bit BMP, black): 4 MiB of pixels once loaded.
void writeBigPicture(const std::string& path) {
    // A row is 1024 * 3 = 3072 bytes, a multiple of 4, so the rows need none of the padding BMP
    // asks for. The pixels take 3145728 bytes in the file and grow to 4 MiB at four bytes per
    // pixel in memory.
    constexpr std::uint32_t side = 1024, row = side * 3, pixels = row * side, header = 54;
    std::string bmp(header + pixels, '\0');
    // Writes the low bytes of value in little-endian order, as BMP headers need: put(18, 1024, 4)
    // stores 00 04 00 00.
    auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
        for (int k = 0; k < bytes; ++k) {
            bmp[at + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
        }
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    // The sizes have to agree with the buffer: 54 + 3145728 = 3145782 bytes in all, with the
    // pixels starting right after the 54 header bytes. Fields not written stay zero from the
    // string's fill.
    put(2, header + pixels, 4);
    put(10, header, 4);
    put(14, 40, 4);
    put(18, side, 4);
    put(22, side, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, pixels, 4);
    std::ofstream(path, std::ios::binary) << bmp;
}

} // namespace

// The hostile-script table through the game's own host: each attack ends in the script's error box
// (never a crash or a hang), in about the budget's second, and the game goes on.
TEST_F(GameBindingsTest, HostileScriptsEndInTheirErrorBox) {
    ASSERT_TRUE(HostTest::ensureDevice());
    // Written next to the script, in the folder that scripts see as packPath.
    std::string picture = folder + "\\big.bmp";
    writeBigPicture(picture);
    std::vector<Hostile::Case> all(std::begin(Hostile::interfaceCases), std::end(Hostile::interfaceCases));
    all.insert(all.end(), std::begin(Hostile::gameObjectCases), std::end(Hostile::gameObjectCases));
    for (const Hostile::Case& c : all) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        play(Hostile::script(c));
        auto started = std::chrono::steady_clock::now();
        // A failed update() returns false, which tells the caller that the animation is over.
        EXPECT_FALSE(animation->update());
        EXPECT_LT(std::chrono::steady_clock::now() - started, Hostile::longestCall);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind("function update() error|", 0), 0u) << boxes[0];
        // Some attacks may run into either of two limits, depending on which is reached first. For
        // those orError names the second accepted message; for the others it is null.
        EXPECT_TRUE(boxes[0].find(c.error) != std::string::npos ||
                    (c.orError != nullptr && boxes[0].find(c.orError) != std::string::npos))
                << boxes[0];
        // A frame drawn after the failure must not report the script a second time.
        animation->render();
        EXPECT_EQ(boxes.size(), 1u);
    }
    EXPECT_LE(left().cardCount, 255);
    // The last animation is dropped before its picture is deleted, and the picture has to go here
    // because TearDown removes the folder only if it is empty.
    animation.reset();
    DeleteFileA(picture.c_str());
}

// What dialogs and textures hold counts against the memory limit: with the time budget out of reach,
// each flood of the table that may meet either stop meets the memory limit.
TEST_F(GameBindingsTest, FloodsOfDialogsAndTexturesMeetTheMemoryLimit) {
    ASSERT_TRUE(HostTest::ensureDevice());
    std::string picture = folder + "\\big.bmp";
    writeBigPicture(picture);
    Scripting::Lua::Limits limits;
    // Instruction and time limits are raised far beyond what a flood needs, while the memory limit
    // keeps its default, so memory is the limit left to stop the script.
    limits.instructions = 100'000'000'000;
    limits.time = std::chrono::hours(1);
    limits.reserve = std::chrono::hours(1);
    for (const Hostile::Case& c : Hostile::gameObjectCases) {
        // A second accepted error marks the cases that may meet either stop. The others have a
        // single outcome, which the test above covers.
        if (c.orError == nullptr) {
            continue;
        }
        SCOPED_TRACE(c.name);
        boxes.clear();
        play(Hostile::script(c), limits);
        EXPECT_FALSE(animation->update());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(c.error), std::string::npos) << boxes[0];
    }
    animation.reset();
    DeleteFileA(picture.c_str());
}

TEST_F(GameBindingsTest, TexturesAdoptOnlyHandlesTheyGaveUp) {
    EXPECT_NE(run("Texture.new():setHandle(1, Vector2u.new(4, 4))").find("releaseHandle"), std::string::npos);
    // The text joins three values of an empty texture: hasTexture() is false, the width is 0 and
    // the released handle is 0.
    EXPECT_EQ(run("local t = Texture.new() return tostring(t:hasTexture()) .. t.size.x .. t:releaseHandle()"),
              "false00");
    // A handle given up stays counted until adopted, then counts once: a picture of 4 MiB passed
    // between two textures a hundred times fits a limit of 64 MiB.
    ASSERT_TRUE(HostTest::ensureDevice());
    std::string picture = folder + "\\big.bmp";
    writeBigPicture(picture);
    // Each pass moves the handle from a to b and then swaps the names, so a holds the picture
    // again for the next pass. If every adoption were counted anew, 100 passes would add up to 400
    // MiB and break the limit of 64 MiB.
    EXPECT_EQ(run("local a, b = Texture.new(), Texture.new() assert(a:loadFromFile(packPath .. '/big.bmp')) "
                  "local size = a.size "
                  "for i = 1, 100 do b:setHandle(a:releaseHandle(), size) a, b = b, a end return 'passed'"),
              "passed");
    DeleteFileA(picture.c_str());
}

TEST_F(GameBindingsTest, MisusedBindingsAreScriptErrorsAndTouchNothing) {
    std::int16_t hp = left().hp;
    // Covers methods called on the wrong kind of object, arguments out of range, indexes outside
    // the list, assignments of the wrong type or to read-only members, and an attempt to replace a
    // protected metatable. Here expected is a part of the error message.
    const Case cases[] = {
            {"Character.draw(Vector2f.new(1, 1))", "Character expected"},
            {"Object.initAnimation(battleMgr)", "Object expected"},
            {"Character.createSubObject(battleMgr.leftChr.objects, 1, 2, 3)", "Character expected"},
            {"battleMgr.leftChr:createSubObject(800, 0, 0, 1, 1, -1)", "dataCount must be 0 to 3"},
            {"return battleMgr.leftChr.objects[1e9]", "Out of bound access to a ObjListManager"},
            {"return battleMgr.leftChr.objects[-1]", "Out of bound access to a ObjListManager"},
            {"debug.setmetatable(battleMgr.leftChr, nil)", "protected metatable"},
            {"Texture.new():setHandle(0, Vector2u.new(1, 1))", "releaseHandle"},
            {"battleMgr.leftChr.hp = 'full'", "number expected"},
            {"battleMgr.leftChr.objects = nil", "read-only"},
            {"battleMgr.leftChr.opponent = battleMgr.leftChr", "no member"},
            {"Character.new(Vector2f.new(0, 0))", "PlayerInfo expected"},
    };
    for (const Case& c : cases) {
        std::string result = run(c.code);
        EXPECT_EQ(result.rfind("error: ", 0), 0u) << c.code << ": " << result;
        EXPECT_NE(result.find(c.expected), std::string::npos) << c.code << ": " << result;
    }
    // Together these checks show that the refused calls stopped before changing the character, its
    // object list or the event log.
    EXPECT_EQ(left().hp, hp);
    EXPECT_EQ(left().objects->list.count, 0u);
    EXPECT_TRUE(eventsOf("object-spawned").empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(GameBindingsTest, AScriptCannotFillTheGameWithCreations) {
    HostTest::HeapWatch heap;
    // Both loops ask for more than is allowed and count what they got. If a message lacked the
    // expected words, match would give nil, the joining would raise an error, and the result would
    // start with "error: ".
    std::string result = run(R"(
        local made = 0
        local ok, message = pcall(function()
            for i = 1, 100 do Character.new(PlayerInfo.new(0, 0, false)) made = made + 1 end
        end)
        local spawned = 0
        local ok2, message2 = pcall(function()
            for i = 1, 5000 do battleMgr.leftChr:createSubObject(805, 0, 0) spawned = spawned + 1 end
        end)
        return made .. ' ' .. message:match('at most 32 characters') .. ' ' .. spawned .. ' ' ..
               message2:match('already has 1024 objects'))");
    EXPECT_EQ(result, "32 at most 32 characters 1024 already has 1024 objects");
    EXPECT_EQ(animation->createdCharacters().size(), 32u);
    // The limit counts objects in the list of one character, so the list is exactly full after the
    // refused call.
    EXPECT_EQ(left().objects->list.count, 1024u);
    animation.reset();
    // The 32 characters are gone; the objects stay the player's (an object, its frame, its list node).
    EXPECT_EQ(heap.liveBlocks(), 3 * 1024);
}

TEST_F(GameBindingsTest, EveryNameOfTheInterfaceIsThere) {
    // Globals, by the Lua type a script finds under each name.
    const Case globals[] = {
            {"RectangleShape", "table"},
            {"Sprite", "table"},
            {"Texture", "table"},
            {"Vector2f", "table"},
            {"Vector2i", "table"},
            {"Vector2u", "table"},
            {"Vector2l", "table"},
            {"Vector2ul", "table"},
            {"Vector2ll", "table"},
            {"Vector2ull", "table"},
            {"Vector2d", "table"},
            {"Vector2b", "table"},
            {"RenderInfo", "table"},
            {"TextureRect", "table"},
            {"Color", "table"},
            {"Camera", "table"},
            {"BattleManager", "table"},
            {"ObjListManager", "table"},
            {"PlayerInfo", "table"},
            {"Character", "table"},
            {"Object", "table"},
            {"enums", "table"},
            {"getLocal", "function"},
            {"playBGM", "function"},
            {"playBgm", "function"},
            {"loadPalette", "function"},
            {"getTrialScores", "function"},
            {"camera", "userdata"},
            {"packPath", "string"},
            {"playSFX", "function"},
            {"playSfx", "function"},
            {"battleMgr", "userdata"},
            {"os", "nil"},
            {"io", "nil"},
    };
    // Each name is looked up in a fresh state. For os and io the expected type is nil: these
    // libraries are withheld from scripts.
    for (const Case& c : globals) {
        EXPECT_EQ(run(std::string("return type(") + c.code + ")"), c.expected) << c.code;
    }
    // Every member of a character and an object reads as its kind of value.
    const char* characterMembers[] = {
            "position",
            "speed",
            "gravity",
            "direction",
            "renderInfos",
            "action",
            "actionBlockId",
            "animationCounter",
            "animationSubFrame",
            "frameCount",
            "animationCounterMax",
            "animationSubFrameMax",
            "image",
            "frameData",
            "frameDataReader",
            "soundTable",
            "hp",
            "superarmorDamageTaken",
            "hitCount",
            "hitstop",
            "hitBoxCount",
            "hurtBoxCount",
            "hurtBoxes",
            "hitBoxes",
            "characterIndex",
            "playerIndex",
            "isRightPglayer",
            "airdashCount",
            "currentSpirit",
            "maxSpirit",
            "spiritRegenDelay",
            "timeWithBrokenOrb",
            "timeStop",
            "correction",
            "combo",
            "untech",
            "realLimit",
            "speedPower",
            "meleeInvulTimer",
            "grabInvulTimer",
            "projectileInvulTimer",
            "swordOfRaptureDebuffTimeLeft",
            "healingCharmTimeLeft",
            "attackPower",
            "defensePower",
            "noSuperArmor",
            "grimoires",
            "score",
            "deckInfo",
            "cardGauge",
            "cardCount",
            "cardSlotCount",
            "hand",
            "skillLevels",
            "skillMap",
            "objects",
            "keyManager",
            "keyMap",
            "keyCombination",
            "nameHidden",
            "chargedAttack",
            "damageLimited",
            "tenguFans",
            "sacrificialDolls",
            "controlRod",
            "magicPotionTimeLeft",
            "dragonStarTimeLeft",
            "drops",
            "dropInvulTimeLeft",
            "milleniumVampireTime",
            "philosophersStoneTime",
            "sakuyasWorldTime",
            "privateSquare",
            "orreriesTimeLeft",
            "missingPurplePowerTimeLeft",
            "reisenD632",
            "reisenA632",
            "kanakoTimeLeft",
            "suwakoTimeLeft",
            "elixirUsed",
            "diamondHardEffectLeft",
            "resurrectionButterfliesUsed",
            "infraredMoonTimeLeft",
            "fantasyHeavenTimeLeft",
            "fantasyHeavenStacks",
            "youmuCloneTimeLeft",
            "stateOfEnlightenmentTimeLeft",
            "createSubObject",
            "updateMove",
            "initAnimation",
            "animate",
            "updateAnimation",
            "generateCard",
            "addCard",
            "playSfx",
            "draw",
    };
    // Builds the inside of a Lua table, 'position','speed', and so on. The comma left at the end
    // is allowed there.
    std::string names;
    for (const char* name : characterMembers) {
        names += std::string("'") + name + "',";
    }
    // keyManager is null in a battle the game built without an input device: nil is its value then.
    EXPECT_EQ(run("local missing = {} for _, n in ipairs({" + names +
                  "}) do if battleMgr.leftChr[n] == nil and n ~= 'keyManager' and n ~= 'frameDataReader' and "
                  "n ~= 'soundTable' and n ~= 'frameData' then missing[#missing + 1] = n end end "
                  "return #missing == 0 and 'all' or table.concat(missing, ',')"),
              "all");
    // The same check for an object's members. soundTable and hand belong to characters, so reading
    // them on an object gives nil, which accounts for the "nil nil" at the end.
    EXPECT_EQ(run("local o = battleMgr.leftChr:createSubObject(806, 0, 0) local missing = {} "
                  "for _, n in ipairs({'position', 'speed', 'gravity', 'direction', 'renderInfos', 'action', "
                  "'actionBlockId', 'animationCounter', 'animationSubFrame', 'frameCount', 'animationCounterMax', "
                  "'animationSubFrameMax', 'image', 'hp', 'superarmorDamageTaken', 'hitCount', 'hitstop', "
                  "'hitBoxCount', 'hurtBoxCount', 'hurtBoxes', 'hitBoxes', 'initAnimation', 'animate', "
                  "'updateAnimation', 'draw'}) do if o[n] == nil then missing[#missing + 1] = n end end "
                  "return (#missing == 0 and 'all' or table.concat(missing, ',')) .. ' ' .. tostring(o.soundTable) "
                  ".. ' ' .. tostring(o.hand)"),
              "all nil nil");
}

TEST_F(GameBindingsTest, DrawingTypesPlaceTheirQuads) {
    // Several values are joined without a separator. "2550,4,9255" is a tint with red 255 and
    // green 0, four corner colors, then green 9 for corner 2 and 255 for corner 1: changing one
    // corner leaves its neighbor alone, and the tint does not touch the corners. The last case
    // drops a hundred shapes and collects twice, because Lua runs finalizers in one cycle and
    // frees the finalized objects in a later one.
    const Case cases[] = {
            {"local s = Sprite.new() s.size = Vector2u.new(10, 20) s.position = Vector2i.new(3, 4) "
             "return s.size.x .. ',' .. s.size.y .. ',' .. s.position.x .. ',' .. s.position.y",
             "10,20,3,4"},
            {"local s = Sprite.new() s.tint = enums.colors.Red s.fillColors[2].g = 9 "
             "return s.tint.r .. s.tint.g .. ',' .. #s.fillColors .. ',' .. s.fillColors[2].g .. s.fillColors[1].g",
             "2550,4,9255"},
            {"local s = Sprite.new() s.rect = TextureRect.new(1, 2, 30, 40) s.rotation = 0.5 "
             "return s.rect.left .. s.rect.top .. s.rect.width .. s.rect.height .. ',' .. s.rotation",
             "123040,0.5"},
            {"local s = Sprite.new() return getmetatable(s.texture).__name .. tostring(s.texture:hasTexture())",
             "Texturefalse"},
            {"local s = Sprite.new() s.texture = Texture.new()", "error: "},
            {"local r = RectangleShape.new(camera) r.fillColor = Color.new(1, 2, 3) r.borderColor = enums.colors.Blue "
             "return r.fillColor.b .. ',' .. r.borderColor.b .. r.borderColor.r",
             "3,2550"},
            {"local made = {} for i = 1, 50 do made[i] = Sprite.new() made[i] = RectangleShape.new() end "
             "made = nil collectgarbage() collectgarbage() return 'collected'",
             "collected"},
    };
    for (const Case& c : cases) {
        std::string result = run(c.code);
        // As in the first test, a bare "error: " asks for a failure with any message.
        if (std::string(c.expected) == "error: ") {
            EXPECT_EQ(result.rfind("error: ", 0), 0u) << c.code << ": " << result;
        } else {
            EXPECT_EQ(result, c.expected) << c.code;
        }
    }
}

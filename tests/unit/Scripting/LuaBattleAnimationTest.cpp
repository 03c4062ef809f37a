// The Lua animation against a fake game: script calls, errors and their reports, lifetime.
#include <gtest/gtest.h>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#include "Scripting/Lua/LuaUsertype.hpp"
#include "HostileScripts.hpp"
#include "Scripting/LuaBattleAnimation.hpp"

namespace {

// The host callbacks write here and the tests read it back. Lists keep the order of calls, which
// several tests compare as a whole.
struct FakeGame {
    int scene = 2;
    std::vector<std::string> boxes; // "caption|text"
    std::vector<std::string> log;
    // For each release of the script's hooks, the number of boxes shown before it.
    std::vector<std::size_t> hookReleases;
};
// The host's lambdas capture nothing, so they reach the current test's FakeGame through this
// pointer. It is set in SetUp and null again after TearDown, so an animation may only live in
// between.
FakeGame* game = nullptr;

// Notes its end: shows when the state that owns it closes.
struct Witness {
    // A script makes the object with Witness.new(), so Lua owns it and this destructor runs when
    // Lua collects it, at the latest when the state closes.
    ~Witness() { game->log.push_back("state closed"); }
};

// The members are filled in by position, so their order has to match AnimationHost: scene number,
// battle manager, error box, character, registration, hook release.
const AnimationHost fakeHost{
        [] { return game->scene; },
        [](lua_State* L) {
            // A plain string is enough: the scripts print battleMgr with tostring, which gives
            // "nil" until this callback has run.
            lua_pushliteral(L, "the battle manager");
            lua_setglobal(L, "battleMgr");
        },
        [](const char* text, const char* caption) { game->boxes.push_back(std::string(caption) + "|" + text); },
        [](void* character) { game->log.push_back("destroy " + std::to_string(*static_cast<int*>(character))); },
        [](Scripting::Lua::State& state, LuaBattleAnimation&) {
            state.setGlobalFunction("note", [](std::string text) { game->log.push_back(text); });
            Scripting::Lua::Usertype<Witness>(state, "Witness");
            // Records the seed instead of seeding.
            state.protect([](lua_State* L) {
                // stack: math, randomseed
                lua_getglobal(L, "math");
                // Replaces math.randomseed in this state only. The first argument ends up in the
                // global seed, where both the script and the test can read it.
                Scripting::Lua::pushFunction(L, "randomseed", [](lua_State* L) {
                    lua_pushvalue(L, 1);
                    lua_setglobal(L, "seed");
                });
                // The new function is on top and math is below it, hence -2. lua_setfield pops the
                // function and leaves math on the stack.
                lua_setfield(L, -2, "randomseed");
            });
        },
        [](LuaBattleAnimation&) { game->hookReleases.push_back(game->boxes.size()); },
};

// Gives each test its own FakeGame and its own folder for script files. Tests keep their
// animations as locals of the test body, so these are destroyed before TearDown runs.
class LuaAnimationTest : public testing::Test {
protected:
    void SetUp() override {
        // Has to come before the first animation is made, since construction already calls host
        // callbacks.
        game = &fake;
        // One folder per run: other builds on the machine run this test at the same time.
        folder = std::filesystem::temp_directory_path() /
                 ("vantrel-anim-" + std::to_string(std::random_device{}()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    // The destructor of an animation still logs through game, so the pointer may only be cleared
    // once the test body has ended.
    void TearDown() override {
        std::filesystem::remove_all(folder);
        game = nullptr;
    }

    // Writes code to a file in the test's folder and returns its path; a second call with the same
    // name overwrites the first. Binary mode keeps the bytes as they are, which the compiled
    // chunks need. The temporary stream closes at the end of its statement, so the file is
    // complete before anyone opens it.
    std::string script(const std::string& code, const char* name = "anim.lua") {
        std::filesystem::path path = folder / name;
        std::ofstream(path, std::ios::binary) << code;
        return path.string();
    }

    // The script runs during construction, so its top-level notes are in the log when this
    // returns. The script path lives only until then, while pack lives as long as the fixture.
    std::unique_ptr<LuaBattleAnimation> make(const std::string& code) {
        std::string path = script(code);
        return std::make_unique<LuaBattleAnimation>(std::make_pair(pack.c_str(), path.c_str()), fakeHost);
    }

    // Gives the message of the exception that construction threw, or "" if it succeeded; in that
    // case the animation is destroyed again at once.
    std::string constructionError(const std::string& path) {
        try {
            LuaBattleAnimation animation({pack.c_str(), path.c_str()}, fakeHost);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    FakeGame fake;
    std::filesystem::path folder;
    std::string pack = "packs/Demo";
};

} // namespace

TEST_F(LuaAnimationTest, TheScriptRunsOnceWithItsInterface) {
    auto animation = make(R"(
        note("top level " .. packPath)
        note(type(os) .. " " .. type(io) .. " " .. type(string.format) .. " " .. type(utf8.char))
        note(math.type(seed))
        function update() return true end)");
    // Global names such as packPath, note and seed are already usable at the top level, so they
    // have to be registered before the chunk runs. "integer" shows that the seed arrives as a Lua
    // integer and not as a float.
    EXPECT_EQ(fake.log, (std::vector<std::string>{"top level packs/Demo", "nil nil function function", "integer"}));
    lua_getglobal(animation->state(), "seed");
    long long seed = lua_tointeger(animation->state(), -1);
    lua_pop(animation->state(), 1);
    // Read after construction, so the difference cannot be negative while the clock runs forward;
    // two seconds are allowed for a slow run.
    long long now = static_cast<long long>(std::time(nullptr));
    EXPECT_LE(now - seed, 2);
    EXPECT_GE(now - seed, 0);
    EXPECT_TRUE(animation->update());
    // Still the three top-level notes: update called the function without running the chunk again.
    EXPECT_EQ(fake.log.size(), 3u);
}

TEST_F(LuaAnimationTest, UpdateResultsAreTakenAsBooleans) {
    struct Case {
        const char* body;
        bool goesOn;
    } cases[] = {
            {"return true", true},   {"return 0", true},    {"return ''", true}, {"return {}", true},
            {"return false", false}, {"return nil", false}, {"", false},
    };
    // In Lua only nil and false count as false, so 0, '' and {} let the animation go on. An empty
    // body returns nothing, which is taken like nil. Ending this way is no error: no box, and
    // errored() stays false.
    for (const Case& c : cases) {
        auto animation = make(std::string("function update() ") + c.body + " end");
        EXPECT_EQ(animation->update(), c.goesOn) << c.body;
        EXPECT_FALSE(animation->errored());
    }
    EXPECT_TRUE(fake.boxes.empty());
}

TEST_F(LuaAnimationTest, AnimationWithoutUpdateEndsWithAReport) {
    auto animation = make("function render() note('render') end");
    // A missing global reads as nil without an error, so the fetch succeeds and the call is what
    // fails. Compare the test where the fetch itself raises.
    EXPECT_FALSE(animation->update());
    EXPECT_TRUE(animation->errored());
    ASSERT_EQ(fake.boxes.size(), 1u);
    // rfind with position 0 can only match at the start, so a result of 0 means "begins with". The
    // rest of the box holds the traceback, whose text is not fixed.
    EXPECT_EQ(fake.boxes[0].rfind("function update() error|attempt to call a nil value", 0), 0u) << fake.boxes[0];
    EXPECT_NE(fake.boxes[0].find("stack traceback:"), std::string::npos);
    // Errored: update no longer calls the script, render and key presses still do.
    EXPECT_FALSE(animation->update());
    animation->render();
    EXPECT_EQ(fake.boxes.size(), 1u);
    EXPECT_EQ(fake.log, std::vector<std::string>{"render"});
}

TEST_F(LuaAnimationTest, ARenderErrorEndsTheAnimationAtTheNextUpdate) {
    // Frame 1 passes. In frame 2 update returns true and render raises, giving the first box. The
    // third update returns false without entering the script, so frame stays 2 and the next render
    // raises again, giving the second box.
    auto animation = make(R"(
        frame = 0
        function update() frame = frame + 1 note("update " .. frame) return true end
        function render() if frame == 2 then error("render broke") end end
        function onKeyPressed() note("key") error({}) end)");
    EXPECT_TRUE(animation->update());
    animation->render();
    EXPECT_TRUE(animation->update());
    animation->render();
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_NE(fake.boxes[0].find("function render() error|"), std::string::npos);
    EXPECT_NE(fake.boxes[0].find("render broke"), std::string::npos);
    EXPECT_FALSE(animation->update());
    // A render that keeps failing reports every time.
    animation->render();
    EXPECT_EQ(fake.boxes.size(), 2u);
    animation->onKeyPressed();
    ASSERT_EQ(fake.boxes.size(), 3u);
    // error({}) raises a table, which has no message text, so the report falls back to
    // unknownErrorText.
    EXPECT_EQ(fake.boxes[2].rfind(std::string("function onKeyPressed() error|") + Scripting::Lua::unknownErrorText, 0),
              0u);
    // No "update 3": the failed render stopped further calls to the script's update, while the key
    // press still reached it.
    EXPECT_EQ(fake.log, (std::vector<std::string>{"update 1", "update 2", "key"}));
}

TEST_F(LuaAnimationTest, AFailedFetchIsReportedAsSuch) {
    // With this metatable, merely reading a missing global raises an error. Looking up the
    // callback therefore fails before there is anything to call, and the box gets a caption of its
    // own.
    auto animation = make(R"(
        setmetatable(_G, {__index = function(_, name) error("no " .. name .. " here") end}))");
    EXPECT_FALSE(animation->update());
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_EQ(fake.boxes[0].rfind("Cannot fetch update function|", 0), 0u) << fake.boxes[0];
    EXPECT_NE(fake.boxes[0].find("no update here"), std::string::npos);
    animation->render();
    animation->onKeyPressed();
    ASSERT_EQ(fake.boxes.size(), 3u);
    EXPECT_EQ(fake.boxes[1].rfind("Cannot fetch render function|", 0), 0u);
    EXPECT_EQ(fake.boxes[2].rfind("Cannot fetch onKeyPressed function|", 0), 0u);
}

TEST_F(LuaAnimationTest, TheBattleManagerIsPublishedInTheBattleSceneOnly) {
    auto animation = make(R"(
        function update() note("update " .. tostring(battleMgr)) return true end
        function render() note("render " .. tostring(battleMgr)) end
        function onKeyPressed() note("key " .. tostring(battleMgr)) end)");
    animation->update();
    // The first update ran in scene 2 and saw nil. Render now runs in the battle scene and finds
    // the manager. Back in scene 2 the global keeps its value, so the key press sees it too.
    fake.scene = LuaBattleAnimation::battleScene;
    animation->render();
    fake.scene = 2;
    animation->onKeyPressed();
    EXPECT_EQ(fake.log,
              (std::vector<std::string>{"update nil", "render the battle manager", "key the battle manager"}));
}

TEST_F(LuaAnimationTest, ScriptsThatCannotRunFailTheConstruction) {
    std::string binary;
    {
        auto animation = make("function update() return true end");
        // string.dump turns a function into a precompiled chunk, which gives a real binary script
        // for the cases below.
        animation->state().runString("dumped = string.dump(function() end)");
        lua_getglobal(animation->state(), "dumped");
        // A binary chunk can contain zero bytes, so the length has to come from Lua and not from
        // strlen. The bytes belong to Lua and are copied before the state closes at the end of
        // this block.
        std::size_t length = 0;
        const char* data = lua_tolstring(animation->state(), -1, &length);
        binary.assign(data, length);
        lua_pop(animation->state(), 1);
    }
    // The files are written while this array is initialised. Each message is only a part of the
    // expected error, because the text around it may hold the path of the temporary folder.
    struct Case {
        std::string path;
        const char* message;
    } cases[] = {
            {script("function update( return true end", "syntax.lua"), "syntax.lua:1:"},
            {script("error('top level failure')", "raises.lua"), "top level failure"},
            {script(binary, "binary.lua"), "binary chunk"},
            {(folder / "missing.lua").string(), "cannot open"},
    };
    for (const Case& c : cases) {
        std::string error = constructionError(c.path);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.path << ": " << error;
    }
}

TEST_F(LuaAnimationTest, WhatTheScriptLeftInTheGameIsTakenBackWhenItEndsOrFails) {
    // A failing call: taken back before its box, so the game runs without the hook while it is shown.
    for (const char* code :
         {"function update() error('update broke') end function render() end", "function update() return true end "
                                                                               "function render() error('x') end"}) {
        SCOPED_TRACE(code);
        fake.boxes.clear();
        fake.hookReleases.clear();
        auto animation = make(code);
        animation->update();
        animation->render();
        // Either script fails exactly once, the first in update and the second in render, so both
        // give one box.
        ASSERT_EQ(fake.boxes.size(), 1u);
        // The 0 is the number of boxes at the time of the release: the hooks went first, the box
        // came after.
        EXPECT_EQ(fake.hookReleases, std::vector<std::size_t>{0});
        animation.reset();
        // The destructor releases once more, now with one box shown, which gives {0, 1}. Releasing
        // has to tolerate being called twice.
        EXPECT_EQ(fake.hookReleases, (std::vector<std::size_t>{0, 1})) << "and again when it ends";
    }
    fake.boxes.clear();
    fake.hookReleases.clear();
    // A constructor that throws leaves no animation to destroy later, so the hooks must be
    // released before the exception gets out.
    EXPECT_THROW(make("error('top level failure')"), std::exception);
    EXPECT_EQ(fake.hookReleases, std::vector<std::size_t>{0}) << "a failed construction";
    fake.hookReleases.clear();
    // The temporary animation is destroyed at the end of this statement, so its release is
    // recorded before the next line looks.
    make("function update() return true end")->update();
    EXPECT_EQ(fake.hookReleases, std::vector<std::size_t>{0}) << "a plain end";
}

TEST_F(LuaAnimationTest, TwoAnimationsHaveSeparateStates) {
    auto first = make("shared = 'first' function update() return true end");
    // The first animation is still alive here, so its global would show up if both used one state.
    auto second = make("function update() note(tostring(shared)) return true end");
    second->update();
    EXPECT_EQ(fake.log, std::vector<std::string>{"nil"});
}

TEST_F(LuaAnimationTest, DestructionClosesTheStateBeforeFreeingCharacters) {
    // Plain ints are enough as characters: destroyCharacter only reads the number behind the
    // pointer and logs it.
    int first = 1, second = 2;
    // The global keep holds the Witness reachable, so it is not collected before the state closes.
    // Its log entry thus marks that moment, and the characters must follow it in the order they
    // were added.
    auto animation = make(R"(
        keep = Witness.new()
        function update() return true end)");
    animation->createdCharacters().push_back(&first);
    animation->createdCharacters().push_back(&second);
    testing::internal::CaptureStdout();
    animation.reset();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(fake.log, (std::vector<std::string>{"state closed", "destroy 1", "destroy 2"}));
    char expected[128];
    // The text for %p depends on the platform, so the expected addresses are printed with the same
    // format.
    std::snprintf(expected, sizeof(expected), "Delete Lua state\nDeleting character %p\nDeleting character %p\n",
                  static_cast<void*>(&first), static_cast<void*>(&second));
    EXPECT_EQ(out, expected);
}

namespace {

// Shares all callbacks with fakeHost except registration, so note and the recorded seed do not
// exist for these scripts. It copies from fakeHost, which must stay defined above it.
const AnimationHost hostileHost{
        fakeHost.sceneId,
        fakeHost.publishBattleManager,
        fakeHost.showError,
        fakeHost.destroyCharacter,
        [](Scripting::Lua::State& state, LuaBattleAnimation&) { Hostile::registerTypes(state); },
        fakeHost.releaseHooks,
};

} // namespace

TEST_F(LuaAnimationTest, HostileScriptsEndInAReportedErrorWithoutTheirPayload) {
    script(Hostile::compiledPayload(), "compiled.luac");
    script("not a library", "native.dll");
    std::string packFolder = folder.generic_string();
    // A sibling folder whose path starts with the whole text of the pack path. Comparing prefixes
    // without a separator would take it for a part of the pack.
    const std::filesystem::path other = packFolder + "-other";
    std::filesystem::create_directories(other);
    std::ofstream(other / "secret.lua", std::ios::binary) << "pwned = true return function() pwned = true end";
    for (const Hostile::Case& c : Hostile::cases) {
        SCOPED_TRACE(c.name);
        fake.boxes.clear();
        // Overwrites the same anim.lua for each case; the animation of the case before is already
        // gone.
        std::string path = script(Hostile::script(c));
        LuaBattleAnimation animation({packFolder.c_str(), path.c_str()}, hostileHost);
        EXPECT_FALSE(animation.update());
        ASSERT_EQ(fake.boxes.size(), 1u);
        EXPECT_EQ(fake.boxes[0].rfind("function update() error|", 0), 0u) << fake.boxes[0];
        EXPECT_NE(fake.boxes[0].find(c.error), std::string::npos) << fake.boxes[0];
        EXPECT_TRUE(animation.errored());
        lua_getglobal(animation.state(), "pwned");
        // Each payload sets the global pwned, so nil means that it did not run.
        EXPECT_TRUE(lua_isnil(animation.state(), -1)) << "the payload ran";
        lua_pop(animation.state(), 1);
        // The state is still sound: the script's other callbacks run.
        animation.render();
        // A callback that raised would have added a second box.
        EXPECT_EQ(fake.boxes.size(), 1u);
    }
    // Lies beside the test's folder and not in it, so TearDown does not remove it.
    std::filesystem::remove_all(other);
}

TEST_F(LuaAnimationTest, RunawayScriptsAreStoppedAtTheTopLevelToo) {
    EXPECT_NE(constructionError(script("while true do end")).find(Scripting::Lua::tooLongText), std::string::npos);
    // The string doubles each round, 1, 2, 4 and so on, and would pass a gigabyte after 30 rounds.
    // The memory limit therefore stops it long before the instruction limit could.
    EXPECT_NE(constructionError(script("local s = 'x' while true do s = s .. s end"))
                      .find(Scripting::Lua::outOfMemoryText),
              std::string::npos);
    // Each call has its own budget: a script that uses a fair part of it every frame keeps running
    // (a fifth of the instructions, well inside the time even on a loaded machine).
    auto animation = make("function update() for i = 1, 10000000 do end return true end");
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(animation->update());
    }
    EXPECT_TRUE(fake.boxes.empty());
}

// The animation loader and plug-in DLLs under Wine, with the test plug-ins built beside this test.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>
#include "HostileScripts.hpp"
#include "Scripting/AnimationLoader.hpp"
#include "Scripting/GameAnimationHost.hpp"
#include "Scripting/LuaBattleAnimation.hpp"
#include "Scripting/ScriptApi/ScriptApi.hpp"
#include "Settings.hpp"
#include "VornLib/Host.hpp"
#include "host/Host.hpp"

namespace {

// recordPrompt is a plain function and can't carry state, so the prompts it saw and the answer it
// gives live here. SetUp resets both, or one test's refusal would reach the next.
std::vector<std::string> prompts;
bool answer = true;

// Takes the place of askPluginPermission and plays the player. Each question is kept as
// "pack|file", for example "Demo Pack|intro.dll".
bool recordPrompt(const char* packName, const char* file) {
    prompts.push_back(std::string(packName) + "|" + file);
    return answer;
}

std::string executableFolder() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof(path));
    std::string text = path;
    // The trailing separator is kept so that a file name can be appended directly. Without a
    // separator npos + 1 wraps to 0 and the result is empty.
    return text.substr(0, text.find_last_of("\\/") + 1);
}

// Points the loader at a temporary module folder holding one pack and replaces the permission
// question. Tests then judge a load by three things: the prompts asked, the events the plug-ins
// logged, and whether Windows still has the DLL loaded.
class AnimationLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        Sim::installHost();
        char temp[MAX_PATH];
        GetTempPathA(sizeof(temp), temp);
        root = std::string(temp) + "vantrel-loader-" + testing::UnitTest::GetInstance()->current_test_info()->name();
        pack = root + "\\packs\\Demo Pack";
        CreateDirectoryA(root.c_str(), nullptr);
        CreateDirectoryA((root + "\\packs").c_str(), nullptr);
        CreateDirectoryA(pack.c_str(), nullptr);
        // moduleFolder is a global buffer that is overwritten in place, so its text is copied here
        // for TearDown to put back.
        savedModuleFolder = moduleFolder;
        std::strcpy(moduleFolder, root.c_str());
        logPath = root + "\\plugin.log";
        // The plug-ins run in this process and learn from this variable where to log. It must be
        // set before the first one is loaded.
        SetEnvironmentVariableA("VANTREL_TEST_PLUGIN_LOG", logPath.c_str());
        prompts.clear();
        answer = true;
        savedAsk = askPluginPermission;
        askPluginPermission = recordPrompt;
    }

    void TearDown() override {
        askPluginPermission = savedAsk;
        std::strcpy(moduleFolder, savedModuleFolder.c_str());
        SetEnvironmentVariableA("VANTREL_TEST_PLUGIN_LOG", nullptr);
        // Files go before folders, and inner folders before outer ones, because RemoveDirectoryA
        // takes only empty ones. A path can be listed twice, after install() and write() on the
        // same name; the second delete fails without effect.
        for (const std::string& file : created) {
            DeleteFileA(file.c_str());
        }
        DeleteFileA(logPath.c_str());
        // The root folder has the same name on every run. Answers left in it would be remembered
        // next time, and the expected prompts would not come.
        DeleteFileA((root + "\\" + pluginAnswersFileName).c_str());
        RemoveDirectoryA(pack.c_str());
        RemoveDirectoryA((root + "\\packs").c_str());
        RemoveDirectoryA(root.c_str());
    }

    // Copies a test plug-in into the pack under name; returns its path.
    std::string install(const char* variant, const char* name) {
        std::string source = executableFolder() + "vantrel-test-plugin-" + variant + ".dll";
        std::string target = pack + "\\" + name;
        // FALSE lets the copy replace an existing file. This is an EXPECT because ASSERT macros
        // can't be used in a function that returns a value.
        EXPECT_TRUE(CopyFileA(source.c_str(), target.c_str(), FALSE)) << source;
        created.push_back(target);
        return target;
    }

    std::string write(const char* name, const std::string& content) {
        std::string path = pack + "\\" + name;
        // Opening for append lets a test change an installed DLL by adding bytes at its end, which
        // leaves the image in front of them loadable. For a new name it simply creates the file.
        std::ofstream(path, std::ios::binary | std::ios::app) << content;
        created.push_back(path);
        return path;
    }

    // A log that was never created reads as an empty list, which is how tests see that no plug-in
    // code ran.
    std::vector<std::string> events() {
        std::ifstream file(logPath);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // Only std::invalid_argument is turned into text, so the exception's type is checked along
    // with its message: any other type escapes and fails the test. An animation that does load is
    // destroyed at once, as nothing keeps the returned pointer.
    std::string loadError(const std::string& file, bool isIntro) {
        try {
            loadBattleAnimation(pack.c_str(), file.c_str(), isIntro);
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
        return "no error";
    }

    std::string root, pack, logPath, savedModuleFolder;
    std::vector<std::string> created;
    bool (*savedAsk)(const char*, const char*) = nullptr;
};

} // namespace

TEST(SystemErrorMessage, TextsOfErrorCodes) {
    EXPECT_EQ(systemErrorMessage(0), "No error");
    std::string missing = systemErrorMessage(126);
    // With fewer than two characters, size() - 2 would wrap around and substr would throw.
    ASSERT_GE(missing.size(), 2u);
    EXPECT_EQ(missing.substr(missing.size() - 2), "\r\n");
    // The wording belongs to the system, so only the line end and the absence of the fallback text
    // are checked.
    EXPECT_EQ(missing.find("Unknown error"), std::string::npos);
    EXPECT_EQ(systemErrorMessage(987654321), "Unknown error 987654321");
}

TEST_F(AnimationLoaderTest, TheFileEndingChoosesTheImplementation) {
    // A null file name means there is no animation to load. It gives a null pointer, not an
    // exception.
    EXPECT_EQ(loadBattleAnimation(pack.c_str(), nullptr, true), nullptr);
    // The pack path stands in front of each name, so the empty one becomes the folder path with a
    // trailing backslash. All five are turned down by their ending, before the player is asked
    // anything.
    for (const char* name : {"intro.LUA", "intro.DLL", "ab", "", "intro.gif"}) {
        EXPECT_EQ(loadError(pack + "\\" + name, true), "Unknown animation format") << name;
    }
    EXPECT_TRUE(prompts.empty());

    // A Lua script: run with the pack folder.
    std::string script = write("intro.lua", "function update() return packPath ~= nil end");
    std::unique_ptr<BattleAnimation> animation = loadBattleAnimation(pack.c_str(), script.c_str(), true);
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->update());

    // Exactly ".lua" is a script name too: the failure is the script's, not the format's.
    try {
        loadBattleAnimation(pack.c_str(), ".lua", true);
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("cannot open .lua"), std::string::npos) << e.what();
    }
}

TEST_F(AnimationLoaderTest, APluginPlaysOnceThePlayerAllowsIt) {
    std::string dll = install("full", "intro.dll");
    std::unique_ptr<BattleAnimation> animation = loadBattleAnimation(pack.c_str(), dll.c_str(), true);
    ASSERT_NE(animation, nullptr);
    // The player is shown the pack's folder name and the file name, not the full path.
    EXPECT_EQ(prompts, std::vector<std::string>{"Demo Pack|intro.dll"});
    EXPECT_TRUE(animation->update());
    animation->render();
    animation->onKeyPressed();
    EXPECT_TRUE(animation->update());
    EXPECT_FALSE(animation->update()); // AL is 0 although the upper bytes of EAX are not
    // GetModuleHandleA takes no reference on the module, so asking doesn't keep the DLL loaded and
    // the check after reset() stays meaningful.
    EXPECT_NE(GetModuleHandleA(dll.c_str()), nullptr);
    // The plug-in's object has to go before its library, since its destroy code lies in the DLL.
    // The log shows that order: "intro destroy 1", then "detach".
    animation.reset();
    EXPECT_EQ(GetModuleHandleA(dll.c_str()), nullptr);
    EXPECT_EQ(events(), (std::vector<std::string>{"intro created", "intro update 1", "intro render 1", "intro key",
                                                  "intro update 2", "intro update 3", "intro destroy 1", "detach"}));
}

TEST_F(AnimationLoaderTest, TheAnswerIsRememberedForTheSameFileOnly) {
    std::string dll = install("full", "both.dll");
    loadBattleAnimation(pack.c_str(), dll.c_str(), true);
    // The answer belongs to the file and not to its role: allowed as an intro, it plays as an
    // outro without a second question.
    loadBattleAnimation(pack.c_str(), dll.c_str(), false);
    EXPECT_EQ(prompts.size(), 1u);
    // The same file under another name is the same plug-in; a changed file asks again.
    std::string copy = install("full", "copy.dll");
    loadBattleAnimation(pack.c_str(), copy.c_str(), true);
    EXPECT_EQ(prompts.size(), 1u);
    // Sixteen zero bytes change the content but not the name, and the question comes again. The
    // file can be written because the animations above died at the end of their statements, which
    // unloaded the DLL.
    write("both.dll", std::string(16, '\0'));
    loadBattleAnimation(pack.c_str(), dll.c_str(), true);
    EXPECT_EQ(prompts, (std::vector<std::string>{"Demo Pack|both.dll", "Demo Pack|both.dll"}));
    std::ifstream answers(root + "\\" + pluginAnswersFileName);
    std::stringstream text;
    text << answers.rdbuf();
    // The answers are kept as text, with "allow" closing the line of a permitted plug-in.
    EXPECT_NE(text.str().find(" allow\n"), std::string::npos);
}

TEST_F(AnimationLoaderTest, ARefusedPluginIsNeverLoaded) {
    std::string dll = install("full", "outro.dll");
    answer = false;
    EXPECT_EQ(loadError(dll, false), pluginRefusedText);
    // From here a new prompt would be answered with yes, so a second refusal can only come from
    // the stored answer.
    answer = true;
    EXPECT_EQ(loadError(dll, false), pluginRefusedText); // remembered: not asked again
    EXPECT_EQ(prompts.size(), 1u);
    // Not even "detach" was logged, which this plug-in writes whenever it is unloaded. The refusal
    // therefore came before the library was loaded.
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(GetModuleHandleA(dll.c_str()), nullptr);
}

TEST_F(AnimationLoaderTest, LoadFailuresLeaveNoLibraryBehind) {
    std::string outroOnly = install("outro-only", "outro-only.dll");
    // This DLL has no getIntro, which shows only after it has been loaded, so the failing path has
    // to unload it again. As an outro the same file works.
    EXPECT_EQ(loadError(outroOnly, true), "GetProcAddress(\"getIntro\") failed.");
    EXPECT_EQ(GetModuleHandleA(outroOnly.c_str()), nullptr);
    EXPECT_NE(loadBattleAnimation(pack.c_str(), outroOnly.c_str(), false), nullptr);

    std::string null = install("null", "null.dll");
    EXPECT_EQ(loadError(null, true), "getIntro returned nullptr");
    EXPECT_EQ(GetModuleHandleA(null.c_str()), nullptr);

    std::string missing = pack + "\\missing.dll";
    // A missing file fails with the system's own code and text, and the player isn't asked about
    // it: the prompts below name only the other two.
    EXPECT_EQ(loadError(missing, true), "LoadLibrary failed with code 126: " + systemErrorMessage(126));
    EXPECT_EQ(prompts, (std::vector<std::string>{"Demo Pack|outro-only.dll", "Demo Pack|null.dll"}));
    // The first "detach" is the failed getIntro lookup. The next three lines are the outro that
    // was created and dropped within one statement, and the last "detach" is the plug-in that
    // returned null.
    EXPECT_EQ(events(), (std::vector<std::string>{"detach", "outro created", "outro destroy 1", "detach", "detach"}));
}

namespace {

// A game object as the game makes it: on the game heap, its virtual destructor in slot 0.
std::vector<int> destructorFlags;
// __thiscall passes the object in ECX, as a call through a virtual table does on 32-bit Windows.
// In that convention bit 0 of flags asks the destructor to free the memory too, so the expected 0
// means destroy only, with the freeing done as a separate step.
void __thiscall recordDestructor(void*, int flags) {
    destructorFlags.push_back(flags);
}
void* const characterTable[] = {reinterpret_cast<void*>(&recordDestructor)};

} // namespace

TEST_F(AnimationLoaderTest, CharactersOfAScriptAreReleasedThroughTheGame) {
    std::string script = write("outro.lua", "function update() return true end");
    std::unique_ptr<BattleAnimation> animation = loadBattleAnimation(pack.c_str(), script.c_str(), false);
    auto& lua = dynamic_cast<LuaBattleAnimation&>(*animation);
    // Taken before the characters are made, so that equal liveBlocks at the end means both blocks
    // were given back.
    Sim::HeapStats before = Sim::heapStats();
    for (int i = 0; i < 2; ++i) {
        void* character = Sim::gameNew(64);
        *static_cast<void* const**>(character) = characterTable;
        // Listing a character here hands it to the animation, which must destroy and free it. The
        // test itself never frees it.
        lua.createdCharacters().push_back(character);
    }
    destructorFlags.clear();
    animation.reset();
    EXPECT_EQ(destructorFlags, (std::vector<int>{0, 0}));
    Sim::HeapStats after = Sim::heapStats();
    EXPECT_EQ(after.frees - before.frees, 2u);
    EXPECT_EQ(after.liveBlocks, before.liveBlocks);
    EXPECT_EQ(after.foreignFrees, before.foreignFrees);
}

namespace {

// The host built below is static and outlives a single test, so its showError writes to this list
// at file level.
std::vector<std::string> hostileBoxes;

// The game's own animation host, with the boxes recorded instead of shown and objects to attack.
const AnimationHost& hostileGameHost() {
    // Built once, on the first call: a copy of the game's host with two members replaced. The
    // reference stays valid for every animation made with it.
    static const AnimationHost host = [] {
        AnimationHost game = gameAnimationHost();
        game.showError = [](const char* text, const char* caption) {
            hostileBoxes.push_back(std::string(caption) + "|" + text);
        };
        // The whole script interface is there too: none of its types may open a way around the defences.
        game.registerInterface = [](Scripting::Lua::State& state, LuaBattleAnimation& animation) {
            ScriptApi::registerScriptApi(state, animation);
            Hostile::registerTypes(state);
        };
        return game;
    }();
    return host;
}

} // namespace

TEST_F(AnimationLoaderTest, HostileScriptsEndInAReportedErrorAndTheGameGoesOn) {
    write("compiled.luac", Hostile::compiledPayload());
    std::string native = install("full", "native.dll");
    // The sibling folder's path begins with the pack's whole path, "Demo Pack" against "Demo
    // Pack-other". A plain prefix comparison would count it as part of the pack. Its script sets
    // pwned when it is run and again when the function it returns is called.
    const std::string other = pack + "-other";
    CreateDirectoryA(other.c_str(), nullptr);
    std::ofstream(other + "\\secret.lua", std::ios::binary) << "pwned = true return function() pwned = true end";
    int scene = VornLib::sceneId;
    // sceneId is global to the process, so the old value is put back after the loop.
    VornLib::sceneId = LuaBattleAnimation::battleScene; // as during an intro
    std::vector<Hostile::Case> cases(std::begin(Hostile::cases), std::end(Hostile::cases));
    cases.insert(cases.end(), std::begin(Hostile::gameCases), std::end(Hostile::gameCases));
    for (const Hostile::Case& c : cases) {
        SCOPED_TRACE(c.name);
        hostileBoxes.clear();
        std::string path = pack + "\\hostile.lua";
        // Every case reuses the same path, so the file is truncated; write() would append to it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << Hostile::script(c);
        // A new animation for each case gives it a Lua state of its own, and constructing it
        // directly lets the test pass in the recording host.
        LuaBattleAnimation animation({pack.c_str(), path.c_str()}, hostileGameHost());
        EXPECT_FALSE(animation.update());
        ASSERT_EQ(hostileBoxes.size(), 1u);
        // rfind with position 0 tests for a prefix. The part before the bar is the caption, so the
        // error must have been reported from update().
        EXPECT_EQ(hostileBoxes[0].rfind("function update() error|", 0), 0u) << hostileBoxes[0];
        EXPECT_NE(hostileBoxes[0].find(c.error), std::string::npos) << hostileBoxes[0];
        // A payload that ran would have set this global. getglobal pushes one value even for nil,
        // hence the pop.
        lua_getglobal(animation.state(), "pwned");
        EXPECT_TRUE(lua_isnil(animation.state(), -1)) << "the payload ran";
        lua_pop(animation.state(), 1);
        DeleteFileA(path.c_str());
    }
    EXPECT_EQ(GetModuleHandleA(native.c_str()), nullptr);
    EXPECT_TRUE(events().empty()) << "the native library was never loaded";
    DeleteFileA((other + "\\secret.lua").c_str());
    RemoveDirectoryA(other.c_str());

    VornLib::sceneId = scene;

    // Through the loader, at the top level of the script: the construction fails with the reason.
    auto scriptError = [&](const std::string& file) -> std::string {
        // Wider than loadError(): any std::exception is accepted, since the failure here is the
        // script's own and only its text matters.
        try {
            loadBattleAnimation(pack.c_str(), file.c_str(), true);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no error";
    };
    const std::pair<const char*, const char*> topLevel[] = {
            {"loop.lua", Hostile::tooLongText},
            {"bomb.lua", Hostile::outOfMemoryText},
    };
    write("loop.lua", "while true do end");
    // The string doubles each round, from one byte to 1 GiB after 30 rounds, so it meets the
    // memory limit and not the one on running time.
    write("bomb.lua", "local s = 'x' while true do s = s .. s end");
    for (const auto& [name, reason] : topLevel) {
        EXPECT_NE(scriptError(pack + "\\" + name).find(reason), std::string::npos) << name;
    }
    // The ending is that of a script, so the format check lets it through. The refusal comes from
    // Lua, on seeing a precompiled chunk.
    std::string compiled = write("compiled.lua", Hostile::compiledPayload());
    EXPECT_NE(scriptError(compiled).find("attempt to load a binary chunk"), std::string::npos);

    // The game goes on: the next animation plays.
    std::string fine = write("fine.lua", "frames = 0 function update() frames = frames + 1 return frames < 3 end");
    std::unique_ptr<BattleAnimation> animation = loadBattleAnimation(pack.c_str(), fine.c_str(), true);
    EXPECT_TRUE(animation->update());
    EXPECT_TRUE(animation->update());
    EXPECT_FALSE(animation->update());
}

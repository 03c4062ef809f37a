// The state's library set, the text-only loading paths and the protected calls.
#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include "LuaTestSupport.hpp"
#include "Scripting/Lua/LuaFunction.hpp"

using LuaTest::errorOf;
using LuaTest::globalString;
using Scripting::Lua::State;

namespace {

// Each test gets its own folder, named after the random seed and the test, so that tests do not
// see each other's files. The state may open files in that folder and nowhere else.
class LuaStateTest : public testing::Test {
protected:
    // generic_string gives forward slashes on each platform, so scripts can append '/name.lua' to
    // the path, and it contains no separators that Lua would read as escapes.
    void SetUp() override {
        state.openLibraries();
        folder = std::filesystem::temp_directory_path() /
                 ("vantrel-lua-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        state.allowFilesIn(folder.generic_string());
    }
    // Removes just the test's own folder. A test that writes beside it has to remove those files
    // itself.
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Binary mode keeps the content byte for byte, which a dumped chunk needs. The temporary
    // stream is closed at the end of its statement, so the file is complete before its path is
    // returned. Subfolders are not created here; the caller makes them first.
    std::string write(const char* name, const std::string& content) {
        std::filesystem::path path = folder / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.generic_string();
    }

    // A precompiled chunk, made with string.dump inside the state.
    std::string binaryChunk() {
        // Standard string.dump produces the chunk, so its format fits the Lua that runs the tests.
        state.runString("binary = string.dump(function() return 42 end)");
        lua_getglobal(state, "binary");
        std::size_t length = 0;
        const char* data = lua_tolstring(state, -1, &length);
        // Built with an explicit length because a binary chunk contains zero bytes. The copy has
        // to be made before the pop, as Lua guarantees the pointer only while the string is on the
        // stack.
        std::string chunk(data, length);
        lua_pop(state, 1);
        return chunk;
    }

    State state;
    std::filesystem::path folder;
};

} // namespace

// Libraries that are absent show up as "nil" in the collected text, so the comparison covers both
// what is open and what is not. Each entry ends in a space, including the last.
TEST_F(LuaStateTest, OpensTheLibrariesOfTheScriptInterfaceOnly) {
    state.runString(R"(
        kinds = ""
        for _, name in ipairs({"string", "table", "math", "coroutine", "debug", "utf8", "package", "os", "io"}) do
            kinds = kinds .. name .. "=" .. type(_G[name]) .. " "
        end)");
    EXPECT_EQ(globalString(state, "kinds"),
              "string=table table=table math=table coroutine=table debug=table utf8=table package=table "
              "os=nil io=nil ");
}

// Asking for mode "b" or "bt" must not let a binary chunk in. load and loadfile return nil and a
// message, while dofile raises its error and needs pcall, hence five times "nil" followed by
// "false".
TEST_F(LuaStateTest, EveryLoadingPathRefusesPrecompiledChunks) {
    std::string chunk = binaryChunk();
    std::string file = write("dumped.luac", chunk);
    state.setGlobal("binary", chunk);
    state.setGlobal("file", file);
    state.runString(R"(
        local f, e1 = load(binary)
        local g, e2 = load(binary, "x", "b")
        local h, e3 = load(binary, "x", "bt", {})
        local i, e4 = loadfile(file)
        local j, e5 = loadfile(file, "b")
        local ok, e6 = pcall(dofile, file)
        results = tostring(f) .. tostring(g) .. tostring(h) .. tostring(i) .. tostring(j) .. tostring(ok)
        texts = e1 .. "|" .. e2 .. "|" .. e3 .. "|" .. e4 .. "|" .. e5 .. "|" .. e6)");
    EXPECT_EQ(globalString(state, "results"), "nilnilnilnilnilfalse");
    std::string texts = globalString(state, "texts");
    // Counts how often the phrase occurs in the joined messages. The search resumes one character
    // after each hit, and six loaders with one mention each make 6.
    std::size_t count = 0;
    for (std::size_t at = texts.find("binary chunk"); at != std::string::npos;
         at = texts.find("binary chunk", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 6u) << texts;

    // The host's own ways to run code obey the same rule as the script functions.
    EXPECT_THROW(state.runFile(file.c_str()), Scripting::Lua::Error);
    EXPECT_THROW(state.runString(chunk), Scripting::Lua::Error);
}

// The sum is 1 + 7 + 7 + 5 = 20. The last load passes mode "b", which in standard Lua would refuse
// text; here text loads anyway, and `value` comes from the environment given. The reader function
// delivers "return " and "3", then no value, which ends the chunk.
TEST_F(LuaStateTest, TextChunksStillLoadThroughEveryPath) {
    state.setGlobal("file", write("text.lua", "return 7"));
    state.runString(R"(
        local env = {value = 5}
        sum = load("return 1")() + loadfile(file)() + dofile(file) + load("return value", "c", "b", env)()
        reader = load(coroutine.wrap(function() coroutine.yield("return ") coroutine.yield("3") end))())");
    EXPECT_EQ(LuaTest::globalInteger(state, "sum"), 1 + 7 + 7 + 5);
    EXPECT_EQ(LuaTest::globalInteger(state, "reader"), 3);
}

TEST_F(LuaStateTest, NativeCodeCannotBeLoaded) {
    write("helper.lua", "return {answer = 41}");
    std::string luaPath = (folder / "?.lua").generic_string();
    std::string nativePath = (folder / "?.so").generic_string();
    // The file exists and cpath leads to it, so the "not found" below cannot be blamed on a
    // missing file: the native path is not searched. An attempt to load it would give a different
    // message.
    write("native.so", "not really a library");
    state.setGlobal("luaPath", luaPath);
    state.setGlobal("nativePath", nativePath);
    state.runString(R"(
        package.path = luaPath
        package.cpath = nativePath
        loadlib = type(package.loadlib)
        searchers = #package.searchers
        answer = require("helper").answer + 1
        local ok, e = pcall(require, "native")
        nativeError = tostring(ok) .. " " .. e)");
    EXPECT_EQ(globalString(state, "loadlib"), "nil");
    // Standard Lua has four searchers, two of them for native libraries. Two are left here, and
    // requiring `helper` shows that Lua modules are still found.
    EXPECT_EQ(LuaTest::globalInteger(state, "searchers"), 2);
    EXPECT_EQ(LuaTest::globalInteger(state, "answer"), 42);
    // rfind with position 0 can match at the start alone, so a result of 0 means the text begins
    // with this phrase; the list of tried places after it is not compared.
    EXPECT_EQ(globalString(state, "nativeError").rfind("false module 'native' not found", 0), 0u)
            << globalString(state, "nativeError");

    // A precompiled module file is refused by require as well.
    std::string chunk = binaryChunk();
    write("compiled.lua", chunk);
    EXPECT_NE(errorOf(state, "require('compiled')").find("binary chunk"), std::string::npos);
}

TEST_F(LuaStateTest, FilesLoadFromTheStatesFolderOnly) {
    // A file beside the folder, another in a folder whose name starts with it, and one inside.
    const std::filesystem::path outside = folder.parent_path() / (folder.filename().string() + "-outside.lua");
    // These files really exist and hold valid Lua, so a refusal is due to their place. For a
    // folder X they are X-outside.lua and X2/neighbour.lua: both paths begin with the text of X,
    // so a plain prefix comparison would let them in.
    std::ofstream(outside, std::ios::binary) << "return 'outside'";
    std::filesystem::create_directories(folder.string() + "2");
    std::ofstream(folder.string() + "2/neighbour.lua", std::ios::binary) << "return 'neighbour'";
    write("inside.lua", "return 'inside'");
    std::filesystem::create_directories(folder / "sub");
    write("sub/mod.lua", "return 'module'");
    state.setGlobal("folder", folder.generic_string());
    state.setGlobal("outside", outside.generic_string());
    // `result` receives either the value of the loaded file or the error message. The expected
    // text needs to be just a part of it.
    struct Case {
        const char* code; // sets `result`
        const char* result;
    };
    // The rows share one state, so package.path stays as the previous row left it, and the row
    // that replaces package.searchpath has to follow those that use the real one. In the row that
    // requires an empty name, the path becomes X-outside?.lua, and replacing the ? by nothing
    // gives exactly the file outside.
    const Case cases[] = {
            // Inside, in the forms scripts build from the folder's name.
            {"result = loadfile(folder .. '/inside.lua')()", "inside"},
            {"result = dofile(folder .. '//sub/../inside.lua')", "inside"},
            {"result = dofile(folder .. '\\\\inside.lua')", "inside"},
            {"package.path = folder .. '/sub/?.lua' result = require('mod')", "module"},
            {"result = package.searchpath('mod', folder .. '/sub/?.lua'):match('sub/mod.lua$') and 'found'", "found"},
            // Outside, by every loader: refused without opening the file.
            {"local f, e = loadfile(outside) result = e", "it is not inside the pack folder"},
            {"local f, e = loadfile(folder .. '/../' .. outside:match('[^/]+$')) result = e",
             "it is not inside the pack folder"},
            {"local f, e = loadfile(folder .. '2/neighbour.lua') result = e", "it is not inside the pack folder"},
            {"local ok, e = pcall(dofile, outside) result = e", "it is not inside the pack folder"},
            {"package.path = outside:gsub('outside.lua$', 'outside') .. '?.lua' "
             "local ok, e = pcall(require, '') result = e",
             "no file"},
            {"result = select(2, package.searchpath(outside:match('([^/]+)%.lua$'), outside:match('^(.*/)') .. "
             "'?.lua'))",
             "no file"},
            // A replaced searchpath cannot hand require a file outside.
            {"package.searchpath = function() return outside end local ok, e = pcall(require, 'x') result = e",
             "it is not inside the pack folder"},
            // The console (no name) and devices are no files.
            {"local f, e = loadfile() result = e", "cannot open the console"},
            {"local ok, e = pcall(dofile) result = e", "cannot open the console"},
            {"local f, e = loadfile(folder .. '/COM1') result = e", "it is not inside the pack folder"},
            {"local f, e = loadfile(folder .. '/sub/aux.lua') result = e", "it is not inside the pack folder"},
            {"local f, e = loadfile(folder .. '/CONIN$') result = e", "it is not inside the pack folder"},
            {"local f, e = loadfile(folder .. '/nul .lua') result = e", "it is not inside the pack folder"},
            {"local f, e = loadfile(folder .. '/inside.lua:stream') result = e", "it is not inside the pack folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Without this reset, a row that fails to set `result` could pass on the text of the row
        // before it.
        state.runString("result = nil");
        state.runString(c.code);
        EXPECT_NE(globalString(state, "result").find(c.result), std::string::npos) << globalString(state, "result");
    }
    // A state without a folder opens no file at all.
    State closed;
    closed.openLibraries();
    // The file lies in the fixture's folder, where the fixture's own state could read it. This
    // state never had allowFilesIn called, so the same path is refused.
    closed.setGlobal("file", write("plain.lua", "return 1"));
    closed.runString("local f, e = loadfile(file) result = e");
    EXPECT_NE(globalString(closed, "result").find("it is not inside the pack folder"), std::string::npos);
    // Both lie beside the fixture's folder, where TearDown does not reach.
    std::filesystem::remove(outside);
    std::filesystem::remove_all(folder.string() + "2");
}

// Covers an error with text, an error value that is a table and so has no text of its own, and a
// function that does not exist. Each must come back as a result with a message and a traceback,
// not as an exception.
TEST_F(LuaStateTest, FailedCallsCarryTheMessageAndATraceback) {
    state.runString("function fails() error('broken ' .. 'on purpose') end function throwsTable() error({}) end");
    struct Case {
        const char* function;
        const char* start;
    } cases[] = {
            {"fails", "string:1: broken on purpose"},
            {"throwsTable", Scripting::Lua::unknownErrorText},
            {"missing", "attempt to call a nil value"},
    };
    for (const Case& c : cases) {
        // The failure travels inside the result, and value() is what throws. called() is true even
        // for the missing global: looking it up gave nil without an error, and it was the call of
        // nil that failed.
        Scripting::Lua::CallResult<int> result = state.callGlobal<int>(c.function);
        EXPECT_FALSE(result.valid());
        EXPECT_TRUE(result.called()) << c.function;
        EXPECT_NE(result.error().find(c.start), std::string::npos) << result.error();
        EXPECT_NE(result.error().find("stack traceback:"), std::string::npos) << result.error();
        EXPECT_THROW(result.value(), Scripting::Lua::Error);
        EXPECT_EQ(lua_gettop(state), 0) << c.function;
    }
    EXPECT_NE(state.callGlobal("fails").error().find("broken on purpose"), std::string::npos);

    // The raw form leaves the results on the stack.
    state.runString("function twice(x) return x * 2, 'ok' end");
    // The function goes on the stack first, then its arguments. After call(1, 2) both are replaced
    // by two results: 42 at -2 and 'ok' at -1. The caller has to pop them.
    lua_getglobal(state, "twice");
    lua_pushinteger(state, 21);
    ASSERT_TRUE(state.call(1, 2).valid());
    EXPECT_EQ(lua_tointeger(state, -2), 42);
    lua_pop(state, 2);
}

// A dotted name is followed through the tables before the call. Surplus results are dropped, a
// missing result fills an optional with nullopt, and bool follows Lua's truth: twice(1) gives 2,
// which counts as true.
TEST_F(LuaStateTest, ScriptFunctionsAreCalledWithArgumentsAndACheckedResult) {
    state.runString(R"(
        function join(a, b, c) return a .. "/" .. b .. "/" .. tostring(c) end
        function twice(x) return x * 2, "ignored" end
        function nothing() end
        tools = {nested = {add = function(a, b) return a + b end}})");
    std::string text = "second";
    EXPECT_EQ(state.callGlobal<std::string>("join", "first", text, 3).value(), "first/second/3");
    EXPECT_EQ(state.callGlobal<int>("twice", 21).value(), 42);
    EXPECT_EQ(state.callGlobal<double>("tools.nested.add", 1.5, 2).value(), 3.5);
    EXPECT_EQ(state.callGlobal<std::optional<int>>("nothing").value(), std::nullopt);
    EXPECT_TRUE(state.callGlobal("nothing").valid());
    EXPECT_FALSE(state.callGlobal<bool>("nothing").value()); // nil is false, as `if` reads it
    EXPECT_TRUE(state.callGlobal<bool>("twice", 1).value());

    // The calls run while this array is being built, before the loop starts. called() separates a
    // failed lookup from a failed call: `tools.missing` is nil and cannot be indexed, so nothing
    // was called, while `tools.nested.missing` is found to be nil and then called. After a bad
    // result the function has already run.
    struct Case {
        Scripting::Lua::CallResult<int> result;
        bool called;
        const char* error;
    } cases[] = {
            {state.callGlobal<int>("join", "a", "b"), true, "bad result of 'join' (number expected, got string)"},
            {state.callGlobal<int>("nothing"), true, "bad result of 'nothing' (number expected, got nil)"},
            {state.callGlobal<int>("twice", "x"), true, "attempt to mul"},
            {state.callGlobal<int>("tools.missing.add", 1, 2), false, "attempt to index a nil value"},
            {state.callGlobal<int>("tools.nested.missing"), true, "attempt to call a nil value"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.result.valid()) << c.error;
        EXPECT_EQ(c.result.called(), c.called) << c.error;
        EXPECT_NE(c.result.error().find(c.error), std::string::npos) << c.result.error();
    }
    EXPECT_EQ(lua_gettop(state), 0);
}

// 7 + 3 * 2 is 13, joined to "seven". The names are read by a later script, so the values and the
// function have outlived the calls that set them.
TEST_F(LuaStateTest, GlobalsAreSetInOneProtectedStep) {
    state.setGlobal("number", 7);
    state.setGlobal("text", "seven");
    state.setGlobalFunction("triple", [](int x) { return 3 * x; });
    state.runString("seen = text .. (number + triple(2))");
    EXPECT_EQ(globalString(state, "seen"), "seven13");
    // A script that guards its globals makes the setting fail as an Error, the stack as it was.
    state.runString("setmetatable(_G, {__newindex = function(_, name) error('no new global ' .. name) end})");
    // Lua consults `__newindex` just for keys that do not exist yet, so the name must be new:
    // assigning `number` again would succeed.
    try {
        state.setGlobal("more", 1);
        FAIL();
    } catch (const Scripting::Lua::Error& e) {
        EXPECT_NE(std::string(e.what()).find("no new global more"), std::string::npos) << e.what();
    }
    EXPECT_THROW(state.setGlobalFunction("another", [] {}), Scripting::Lua::Error);
    // Checked after two failures, one for a value and one for a function, so neither leaves a
    // half-finished assignment on the stack.
    EXPECT_EQ(lua_gettop(state), 0);
}

// Whatever is raised inside a protected region, a Lua error or a C++ exception, reaches the host
// as one exception type with its text unchanged. In the other direction, an exception from a bound
// function becomes an error for pcall.
TEST_F(LuaStateTest, ErrorsOfScriptsAndOfCppCodeLeaveProtectedRegionsAsExceptions) {
    EXPECT_NE(errorOf(state, "local x = ").find("unexpected symbol"), std::string::npos);
    EXPECT_NE(errorOf(state, "error('top level')").find("top level"), std::string::npos);
    try {
        state.protect([](lua_State*) { throw std::invalid_argument("from C++"); });
        FAIL();
    } catch (const Scripting::Lua::Error& e) {
        EXPECT_STREQ(e.what(), "from C++");
    }
    try {
        // luaL_error puts the position of the calling code before its message, but a C function
        // has no line information, so the text is exactly "raised 5".
        state.protect([](lua_State* L) { luaL_error(L, "raised %d", 5); });
        FAIL();
    } catch (const Scripting::Lua::Error& e) {
        EXPECT_STREQ(e.what(), "raised 5");
    }
    // A C++ exception inside a bound function is a Lua error that the script can catch.
    state.setGlobalFunction("throwing", [](int n) -> int {
        if (n < 0) {
            throw std::runtime_error("negative");
        }
        return n;
    });
    // The first call throws inside pcall, so the script goes on and makes the second. That one
    // returns 3, which shows that the binding still works after an exception.
    state.runString("ok, text = pcall(throwing, -1) back = throwing(3)");
    EXPECT_EQ(globalString(state, "text"), "negative");
    EXPECT_EQ(LuaTest::globalInteger(state, "back"), 3);
    EXPECT_EQ(lua_gettop(state), 0);
}

// A global set in one state reads as nil in the other.
TEST(LuaStates, AreSeparate) {
    State first;
    State second;
    first.openLibraries();
    second.openLibraries();
    first.runString("shared = 'first'");
    second.runString("seen = tostring(shared)");
    EXPECT_EQ(globalString(second, "seen"), "nil");
}

TEST_F(LuaStateTest, EachCallHasABudgetOfInstructionsAndMemory) {
    // The clock out of the way (an hour): what stops each call is its own limit, however loaded the
    // machine.
    Scripting::Lua::Limits limits;
    // 4 << 20 is 4 MiB. The endless table stores strings of a little over 4096 bytes, so it can
    // hold fewer than 1024 of them and meets this limit long before a million instructions.
    limits.memoryBytes = 4 << 20;
    limits.instructions = 1'000'000;
    limits.time = std::chrono::hours(1);
    limits.reserve = std::chrono::hours(1);
    // The coroutine row takes just a few instructions per resume, so it stops only if the count
    // runs on across coroutines. Appending #kept makes each string different, so each one needs
    // memory of its own.
    struct Case {
        const char* code;
        const char* error;
    } cases[] = {
            {"while true do end", Scripting::Lua::tooLongText},
            {"local co = coroutine.wrap(function() while true do coroutine.yield() end end) while true do co() end",
             Scripting::Lua::tooLongText},
            {"kept = {} while true do kept[#kept + 1] = string.rep('x', 4096) .. #kept end",
             Scripting::Lua::outOfMemoryText},
    };
    State local(limits);
    local.openLibraries();
    // All rows use the same state, so an exhausted budget must not spoil the next call. The
    // recovery script runs 100,000 rounds, well under the million, and builds a string of 1 MiB,
    // which fits once the garbage of the row before is gone.
    for (const Case& c : cases) {
        EXPECT_NE(errorOf(local, c.code).find(c.error), std::string::npos) << c.code;
        // The next call starts afresh once the script lets go of what it took.
        local.runString("kept = nil collectgarbage() for i = 1, 100000 do end ok = string.rep('y', 1 << 20)");
    }
    EXPECT_LE(local.sandbox().used, limits.memoryBytes);
}

TEST(LuaStates, TheClockAloneStopsACall) {
    // No count to speak of: a loop runs until the clock's 50 ms are up, and the next call has its own.
    Scripting::Lua::Limits limits;
    limits.instructions = std::uint64_t{1} << 62;
    limits.time = std::chrono::milliseconds(50);
    State local(limits);
    local.openLibraries();
    // If the time spent by the first call carried over, the second would be stopped before its own
    // 50 ms and fail the lower bound. The clock is read before the call, so the measured span
    // covers all of it.
    for (int call = 0; call < 2; ++call) {
        auto started = std::chrono::steady_clock::now();
        EXPECT_NE(errorOf(local, "while true do end").find(Scripting::Lua::tooLongText), std::string::npos);
        EXPECT_GE(std::chrono::steady_clock::now() - started, limits.time);
    }
    // A short script still runs after two calls have been stopped, so running out of time does not
    // disable the state.
    EXPECT_EQ(errorOf(local, "for i = 1, 1000 do end"), "");
}

// Within the `__index` function, level 1 is the function itself and level 2 is whatever caused the
// lookup, here the trampoline. The six values have six different types; nil is not among them
// because ipairs would stop at it. The tally leaves as an error message, as the lookup is still in
// progress.
TEST_F(LuaStateTest, TheTrampolineOfProtectedCallsRefusesWhatAScriptHandsIt) {
    // Code that a protected call of the host runs (here an __index of the globals, met while the
    // host looks up a function) reaches the trampoline one level up: called by hand, it must not
    // take the value it is handed for a host callable.
    state.runString(R"(
        setmetatable(_G, {__index = function()
            local trampoline = debug.getinfo(2, 'f').func
            local refused = 0
            for _, v in ipairs({1, 'x', {}, print, coroutine.create(print), false}) do
                local ok, message = pcall(trampoline, v)
                if not ok and message:find('not a protected call of the host', 1, true) then
                    refused = refused + 1
                end
            end
            error('refused ' .. refused)
        end}))");
    // The name must not exist as a global, since Lua calls `__index` just for absent keys.
    auto called = state.callGlobal("missing");
    ASSERT_FALSE(called.valid());
    EXPECT_NE(called.error().find("refused 6"), std::string::npos) << called.error();
}

TEST(LuaStates, CountInstructionsAloneUnderALongClock) {
    // The clock out of the way: only the count of 50 million instructions stops a call. A loop
    // of n rounds runs n instructions (and a few around them).
    Scripting::Lua::Limits limits;
    limits.time = std::chrono::hours(1);
    limits.reserve = std::chrono::hours(1);
    // Pins the default on which the loop sizes below depend: 45 million rounds must fit and 55
    // million must not. If the default changes, those numbers have to change with it.
    EXPECT_EQ(limits.instructions, 50'000'000u);
    State local(limits);
    local.openLibraries();
    EXPECT_EQ(errorOf(local, "for i = 1, 45000000 do end"), "");
    EXPECT_NE(errorOf(local, "for i = 1, 55000000 do end").find(Scripting::Lua::tooLongText), std::string::npos);
    // Work inside one library call counts as instructions too: each step of the pattern matcher is
    // one (a class tried at each of a million places, and at the end).
    EXPECT_EQ(errorOf(local, "local s = string.rep('a', 1 << 20) for i = 1, 45 do s:find('[b]') end"), "");
    // The string has 1 << 20 = 1,048,576 characters, so one search takes 1,048,577 steps. 45
    // searches make about 47.2 million and stay below the limit; 55 make about 57.7 million and
    // pass it.
    EXPECT_NE(errorOf(local, "local s = string.rep('a', 1 << 20) for i = 1, 55 do s:find('[b]') end")
                      .find(Scripting::Lua::tooLongText),
              std::string::npos);
}

// A call that takes t spends t and earns back t / 2 meanwhile, so calls back to back lose t / 2
// each. At 30 ms a call, for example, 300 ms would last for about 20 calls.
TEST(LuaStates, AReserveOverManyCallsStopsAScriptThatKeepsTheGameBusy) {
    // Each call spends from the reserve what it takes, and the reserve earns half of the time that
    // passes: calls back to back, each well inside its own budget, run it dry.
    Scripting::Lua::Limits limits;
    limits.reserve = std::chrono::milliseconds(300);
    State local(limits);
    local.openLibraries();
    local.runString("function busy() for i = 1, 5000000 do end end");
    int calls = 0;
    // The cap keeps the test from running forever if the reserve never ran dry; the check below
    // that `calls` is under 1000 then fails. At least two successes show that it was not a single
    // call's budget that ended the loop.
    while (calls < 1000 && local.callGlobal("busy").valid()) {
        ++calls;
    }
    EXPECT_GE(calls, 2);
    EXPECT_LT(calls, 1000);
    // Called at once, before the reserve can recover much, so this call is stopped too and
    // provides the message to check.
    auto stopped = local.callGlobal("busy");
    EXPECT_NE(stopped.error().find(Scripting::Lua::tooLongText), std::string::npos) << stopped.error();
    // A script that leaves the game time in between earns its reserve back.
    State idle(limits);
    idle.openLibraries();
    idle.runString("function busy() for i = 1, 1000000 do end end");
    // Sleeping three times as long as the call took makes a round of 4t, which earns 2t against
    // the t spent. The reserve therefore recovers, and all 20 calls must succeed.
    for (int call = 0; call < 20; ++call) {
        auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(idle.callGlobal("busy").valid()) << call;
        std::this_thread::sleep_for(3 * (std::chrono::steady_clock::now() - started));
    }
}

// Arguments are separated by tabs and the line ends with a newline. The second print exceeds the
// limit with its first argument, so the output is cut there and 'tail' does not appear, but the
// newline is still written after the cut.
TEST(LuaStates, PrintWritesOneLineCutToItsLength) {
    State local;
    local.openLibraries();
    testing::internal::CaptureStdout();
    local.runString("print('a', 1, nil, true) print(string.rep('x', 1 << 20), 'tail')");
    // Ends the capture before the comparison, so that a failure message reaches the real output.
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "a\t1\tnil\ttrue\n" + std::string(Scripting::Lua::printedBytes, 'x') + "\n");
}

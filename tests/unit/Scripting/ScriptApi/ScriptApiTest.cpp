// The portable part of the script interface read back from a running state: vectors, records, enums.
#include <gtest/gtest.h>
#include <string>
#include "Scripting/Lua/LuaState.hpp"
#include "Scripting/ScriptApi/Enums.hpp"
#include "Scripting/ScriptApi/Globals.hpp"
#include "Scripting/ScriptApi/Records.hpp"
#include "Scripting/ScriptApi/Vectors.hpp"

namespace {

// A case: Lua code whose last statement returns a value, and that value as tostring shows it.
struct Case {
    // Spliced by run between "function probe() " and " end", so it has to be a complete function
    // body in which return comes last.
    const char* code;
    // check compares the whole text, so numbers are spelled as Lua prints them: a float component
    // is 3.0, an integer one 3. The test of mismatched vector types looks just for this text at
    // the start of the result.
    const char* expected;
};

// GoogleTest builds a new fixture for each test, so globals and enum entries set by one test
// cannot reach another. Cases within one test do share the state: what one case assigns is still
// there for the next.
class ScriptApiTest : public testing::Test {
protected:
    // The libraries come first because the helper functions and the cases call tostring, pairs,
    // getmetatable and math. enums.colors holds Color values, whose fields rgba reads, so Color is
    // registered before the enums. The helpers are Lua globals, which lets the code inside probe
    // call them by name.
    void SetUp() override {
        state.openLibraries();
        ScriptApi::registerVectors(state);
        ScriptApi::registerRenderInfo(state);
        ScriptApi::registerColor(state);
        ScriptApi::registerPlayerInfo(state);
        ScriptApi::registerEnums(state);
        // show(v): a vector as its type name and components.
        state.runString(R"lua(
            function show(v) return getmetatable(v).__name .. "(" .. tostring(v.x) .. "," .. tostring(v.y) .. ")" end
            function count(t) local n = 0 for _ in pairs(t) do n = n + 1 end return n end
            function rgba(c) return c.r .. "," .. c.g .. "," .. c.b .. "," .. c.a end)lua");
    }

    // The result of code as tostring gives it, or "error: <message>".
    std::string run(const std::string& code) {
        // This step compiles the case and defines probe without running its body. A syntax error
        // therefore ends up in the catch below, while an error raised by the body is caught by
        // pcall further down. Both come back with the same "error: " prefix.
        try {
            state.runString("function probe() " + code + " end");
        } catch (const std::exception& e) {
            return std::string("error: ") + e.what();
        }
        // The assignment keeps pcall's status and the first result, and drops further results. A
        // case that returns false and a message, as the setmetatable one does, thus gives "false".
        // tostring turns nil, booleans and error values into strings too, so that lua_tostring
        // below has a string to return.
        state.runString("ok, probed = pcall(probe) probed = tostring(probed)");
        lua_getglobal(state, "ok");
        bool ok = lua_toboolean(state, -1) != 0;
        lua_getglobal(state, "probed");
        // The characters belong to Lua and are only sure to live while the value is on the stack,
        // so they are copied into a std::string before the pop.
        std::string text = lua_tostring(state, -1);
        // Removes both globals pushed above. Without it the stack would grow by two values per
        // case, and the longer tables run dozens of cases on one state.
        lua_pop(state, 2);
        return ok ? text : "error: " + text;
    }

    // Takes a half-open range, so tables of different lengths share one loop. EXPECT_EQ lets the
    // remaining cases run after a mismatch, and the Lua code is printed to show which one failed.
    void check(const Case* begin, const Case* end) {
        for (const Case* c = begin; c != end; ++c) {
            EXPECT_EQ(run(c->code), c->expected) << c->code;
        }
    }

    // Passed straight to the Lua C API in run, so it converts to lua_State*. It lives as long as
    // the fixture, and SetUp fills it before the test body starts.
    Scripting::Lua::State state;
};

} // namespace

// Sums and differences keep the element type: 1 + 3 in a Vector2i prints 4, not 4.0. Scaling a
// Vector2d by 0.1 shows the narrowed factor: the nearest 32-bit float is about 0.100000001490116,
// which Lua's 14 significant digits print as 0.10000000149012. A factor kept as a double would
// print 0.1.
TEST_F(ScriptApiTest, VectorOperatorsKeepOrChangeTheElementTypeAsTheGameDoes) {
    const Case cases[] = {
            {"return show(Vector2i.new(1, 2) + Vector2i.new(3, 4))", "Vector2i(4,6)"},
            {"return show(Vector2i.new(1, 2) - Vector2i.new(3, 5))", "Vector2i(-2,-3)"},
            {"return show(Vector2f.new(1.5, 2) + Vector2f.new(0.25, 1))", "Vector2f(1.75,3.0)"},
            {"return show(Vector2d.new(0.1, 1) - Vector2d.new(0.1, 3))", "Vector2d(0.0,-2.0)"},
            // Scaling gives floats, doubles for a double vector; the factor is a 32-bit float.
            {"return show(Vector2i.new(3, 4) * 0.5)", "Vector2f(1.5,2.0)"},
            {"return show(Vector2d.new(1, 1) * 2)", "Vector2d(2.0,2.0)"},
            {"return show(Vector2u.new(3, 1) * 2)", "Vector2f(6.0,2.0)"},
            {"return show(Vector2ll.new(4, -4) * 0.25)", "Vector2f(1.0,-1.0)"},
            {"return show(Vector2b.new(true, false) * 3)", "Vector2f(3.0,0.0)"},
            {"return show(Vector2d.new(1, 0) * 0.1)", "Vector2d(0.10000000149012,0.0)"},
            // Booleans: the sum is "either", the difference "they differ".
            {"return show(Vector2b.new(true, false) + Vector2b.new(true, true))", "Vector2b(true,true)"},
            {"return show(Vector2b.new(true, false) - Vector2b.new(true, true))", "Vector2b(false,true)"},
            {"return show(Vector2b.new(false, false) + Vector2b.new(false, false))", "Vector2b(false,false)"},
            {"return Vector2i.new(1, 2) == Vector2i.new(1, 2)", "true"},
            {"return Vector2i.new(1, 2) == Vector2i.new(2, 1)", "false"},
            {"return Vector2f.new(0.5, 1) == Vector2f.new(0.5, 1)", "true"},
            {"return Vector2b.new(true, false) == Vector2b.new(true, true)", "false"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST_F(ScriptApiTest, IntegerVectorsWrapAtTheirWidth) {
    const Case cases[] = {
            {"return show(Vector2u.new(0, 0) - Vector2u.new(1, 0))", "Vector2u(4294967295,0)"},
            {"return show(Vector2u.new(4294967295, 1) + Vector2u.new(1, 1))", "Vector2u(0,2)"},
            {"return show(Vector2i.new(2147483647, 0) + Vector2i.new(1, 0))", "Vector2i(-2147483648,0)"},
            {"return show(Vector2i.new(-2147483648, 0) - Vector2i.new(1, 0))", "Vector2i(2147483647,0)"},
            {"return show(Vector2ll.new(math.maxinteger, 0) + Vector2ll.new(1, 0))",
             "Vector2ll(-9223372036854775808,0)"},
            // Lua's integers are signed 64-bit: the top of an unsigned 64-bit component reads negative.
            {"return show(Vector2ull.new(0, 0) - Vector2ull.new(1, 0))", "Vector2ull(-1,0)"},
            // The constructor and the members convert as the binding's integers do.
            {"return show(Vector2u.new(-1, 2.9))", "Vector2u(4294967295,2)"},
            {"local v = Vector2i.new(0, 0) v.x = 4294967296 + 5 return show(v)", "Vector2i(5,0)"},
            {"local v = Vector2f.new(0, 0) v.y = 0.1 return v.y == 0.1", "false"},
    };
    check(std::begin(cases), std::end(cases));
#if defined(_WIN32)
    // On the game's side long is 32 bits wide.
    const Case narrowLongs[] = {
            {"return show(Vector2l.new(2147483647, 0) + Vector2l.new(1, 0))", "Vector2l(-2147483648,0)"},
            {"return show(Vector2ul.new(0, 0) - Vector2ul.new(1, 0))", "Vector2ul(4294967295,0)"},
    };
    // Compiled for Windows alone, because with a 64-bit long 2147483647 + 1 would simply be
    // 2147483648 and these expectations would fail.
    check(std::begin(narrowLongs), std::end(narrowLongs));
#endif
}

// A positive angle turns (1, 0) into (0, 1). In the second case the point lies at offset (1, 0)
// from the centre (1, 1); half a turn makes that (-1, 0), so the result is (0, 1) and r.y - 1 is
// near zero. Rounding can leave a tiny negative remainder that would print as -0.00000, hence
// math.abs. The integer and boolean inputs show that the result type does not follow the operand
// type.
TEST_F(ScriptApiTest, VectorsRotateAboutACentreIntoFloatVectors) {
    const Case cases[] = {
            {"local r = Vector2f.new(1, 0):rotate(math.pi / 2, Vector2f.new(0, 0)) "
             "return getmetatable(r).__name .. string.format(' %.5f %.5f', math.abs(r.x), r.y)",
             "Vector2f 0.00000 1.00000"},
            {"local r = Vector2i.new(2, 1):rotate(math.pi, Vector2i.new(1, 1)) "
             "return getmetatable(r).__name .. string.format(' %.5f %.5f', r.x, math.abs(r.y - 1))",
             "Vector2f 0.00000 0.00000"},
            // Angle 0: the components unchanged, as floats.
            {"return show(Vector2i.new(3, 4):rotate(0, Vector2i.new(9, 9)))", "Vector2f(3.0,4.0)"},
            {"return show(Vector2b.new(true, false):rotate(0, Vector2b.new(false, false)))", "Vector2f(1.0,0.0)"},
    };
    check(std::begin(cases), std::end(cases));
}

// Covers mixed operands, a centre of another vector type, numbers given where booleans are
// required, and a missing component. These have to be refused by type, even where the two element
// types have the same size and a silent conversion would lose nothing.
TEST_F(ScriptApiTest, VectorTypesOfTheSameWidthAreNotInterchangeable) {
    const Case cases[] = {
            {"return Vector2i.new(1, 2) + Vector2l.new(1, 2)", "error:"},
            {"return Vector2u.new(1, 2) - Vector2ul.new(1, 2)", "error:"},
            {"return Vector2f.new(1, 2):rotate(1, Vector2d.new(0, 0))", "error:"},
            {"return Vector2b.new(1, 0)", "error:"},
            {"return Vector2i.new(1)", "error:"},
    };
    for (const Case& c : cases) {
        std::string result = run(c.code);
        // With a start position of 0, rfind can match at the beginning alone, so this is a prefix
        // test. The rest of the message is left open.
        EXPECT_EQ(result.rfind("error:", 0), 0u) << c.code << ": " << result;
        // Separates a refused argument from other failures. If a vector type were not registered,
        // Lua would report an attempt to index a nil value, which also starts with "error:" but
        // lacks this word.
        EXPECT_NE(result.find("expected"), std::string::npos) << c.code << ": " << result;
    }
}

TEST_F(ScriptApiTest, RecordsStartAsTheirConstructorsSay) {
    const Case cases[] = {
            {"return rgba(Color.new(10, 20, 30))", "10,20,30,255"},
            {"return rgba(Color.new(10, 20, 30, 40))", "10,20,30,40"},
            {"return rgba(Color.new(300, -1, 0))", "44,255,0,255"},
            {"return math.type(Color.new(1, 2, 3).r)", "integer"},
            {"local i = RenderInfo.new() return rgba(i.color) .. '|' .. rgba(i.shaderColor) .. '|' .. i.shaderType",
             "255,255,255,255|0,0,0,0|0"},
            {"local i = RenderInfo.new() return show(i.scale) .. i.xRotation .. i.yRotation .. i.zRotation",
             "Vector2f(1.0,1.0)0.00.00.0"},
            // Embedded records are references: writing through them changes the record.
            {"local i = RenderInfo.new() i.scale.x = 2 i.color.g = 7 return show(i.scale) .. rgba(i.color)",
             "Vector2f(2.0,1.0)255,7,255,255"},
            {"local i = RenderInfo.new() i.color = enums.colors.Red return rgba(i.color)", "255,0,0,255"},
            {"local p = PlayerInfo.new(enums.characters.marisa, 2, true) "
             "return p.character .. ',' .. p.palette .. ',' .. p.isRight .. ',' .. p.deck",
             "1,2,1,0"},
            {"local p = PlayerInfo.new(3, 0, false) return p.isRight", "0"},
            {"local p = PlayerInfo.new(3, 0, 2) return p.isRight", "2"},
            {"local p = PlayerInfo.new(3, 0, 1) p.deck = 258 return p.deck", "2"},
    };
    check(std::begin(cases), std::end(cases));
}

// The counts catch a name that is lost or added without any single case reading it. They count
// names, not values: udonge and reisen share 10 yet are two entries, whereas the repeated
// menuConfirm is one key and counts once. Several actions share a number in the same way, so a
// value cannot be turned back into one name.
TEST_F(ScriptApiTest, EnumsHoldEveryNameWithItsValue) {
    const Case cases[] = {
            {"return enums.directions.LEFT", "-1"},
            {"return enums.directions.RIGHT", "1"},
            {"return count(enums.directions)", "2"},
            // menuConfirm is listed at 40 and again at 61: the first wins.
            {"return enums.sfxs.menuConfirm", "40"},
            {"return enums.sfxs.smallHit .. ',' .. enums.sfxs.mishagujiSamaHit", "1,12"},
            {"return enums.sfxs.block .. ',' .. enums.sfxs.menuCancel", "20,41"},
            {"return enums.sfxs.highJump .. ',' .. enums.sfxs.pop", "43,49"},
            {"return enums.sfxs.weatherActivate2 .. ',' .. enums.sfxs.titleScreenMove", "53,59"},
            {"return enums.sfxs.catfishFall .. ',' .. enums.sfxs.bzzzzz", "70,74"},
            {"return enums.sfxs.quietRain .. ',' .. enums.sfxs.storm", "100,105"},
            {"return count(enums.sfxs)", "59"},
            {"return rgba(enums.colors.White)", "255,255,255,255"},
            {"return rgba(enums.colors.Yellow)", "255,255,0,255"},
            {"return rgba(enums.colors.Magenta)", "255,0,255,255"},
            {"return rgba(enums.colors.Cyan)", "0,255,255,255"},
            {"return rgba(enums.colors.Black)", "0,0,0,255"},
            {"return rgba(enums.colors.Transparent)", "0,0,0,0"},
            {"return count(enums.colors)", "9"},
            {"return enums.characters.reimu .. ',' .. enums.characters.satori", "0,33"},
            {"return enums.characters.udonge .. ',' .. enums.characters.reisen", "10,10"},
            {"return enums.characters.chirno .. ',' .. enums.characters.cirno", "16,16"},
            {"return enums.characters.meirin .. ',' .. enums.characters.meiling", "17,17"},
            {"return enums.characters.random .. ',' .. enums.characters.namazu", "20,21"},
            {"return count(enums.characters)", "37"},
            {"return enums.actions.ACTION_IDLE .. ',' .. enums.actions.ACTION_LANDING", "0,10"},
            {"return enums.actions.ACTION_ALT1_SKILL2_AIR_B", "527"},
            {"return enums.actions.ACTION_DEFAULT_SKILL1_B .. ',' .. enums.actions.ACTION_ALT2_SKILL5_AIR_C",
             "500,593"},
            {"return enums.actions.ACTION_USING_SC_ID_200 .. ',' .. enums.actions.ACTION_USING_SC_ID_219", "600,619"},
            {"return enums.actions.ACTION_SC_ID_200_ALT_EFFECT", "650"},
            {"return enums.actions.ACTION_SC_ID_219_ALT_EFFECT .. ',' .. enums.actions.ACTION_FANTASY_HEAVEN_ACTIVATE",
             "669,669"},
            {"return enums.actions.ACTION_TALISMAN .. ',' .. enums.actions.ACTION_BOMB", "695,695"},
            {"return enums.actions.ACTION_HANGEKI .. ',' .. enums.actions.ACTION_DIVINE_RAIMENT_OF_THE_DRAGON_FISH",
             "696,696"},
            {"return enums.actions.ACTION_SPELL_BREAKING_DRUG", "698"},
            {"return enums.actions.ACTION_AIR_GUARD .. ',' .. enums.actions.ACTION_WRONGBLOCK_LOW_HUGE_BLOCKSTUN",
             "158,166"},
            {"return enums.actions.ACTION_GROUNDDASH_RECOVERY .. ',' .. enums.actions.ACTION_FLY", "204,214"},
            {"return enums.actions.ACTION_j8A .. ',' .. enums.actions.ACTION_f2A .. ',' .. enums.actions.ACTION_j5AA",
             "309,311,325"},
            {"return enums.actions.ACTION_2C .. ',' .. enums.actions.ACTION_66C", "412,418"},
            {"return enums.actions.ACTION_AIR_ORRERIES_C", "432"},
            {"return count(enums.actions)", "234"},
    };
    check(std::begin(cases), std::end(cases));
}

// Lua promises no order for pairs over a plain table, so the order tested here has to come from
// the enum tables themselves. In the actions case last starts as an empty string, which sorts
// before any name, and the strict comparison would also fail on a repeated key. getmetatable
// giving false and setmetatable raising an error are how Lua treats a metatable with a __metatable
// field: a script cannot swap it out and lose the order.
TEST_F(ScriptApiTest, EnumsIterateInByteOrderOfTheirNames) {
    const Case cases[] = {
            {"local n = {} for k, v in pairs(enums.directions) do n[#n + 1] = k .. '=' .. v end "
             "return table.concat(n, ' ')",
             "LEFT=-1 RIGHT=1"},
            {"local n = {} for k in pairs(enums.colors) do n[#n + 1] = k end return table.concat(n, ' ')",
             "Black Blue Cyan Green Magenta Red Transparent White Yellow"},
            {"local n = {} for k in pairs(enums.characters) do n[#n + 1] = k end return n[1] .. ' ' .. n[#n] .. ' ' .. "
             "#n",
             "alice yuyuko 37"},
            // Upper case sorts before lower case, as bytes do.
            {"local n = {} for k in pairs(enums.sfxs) do n[#n + 1] = k end return n[1] .. ' ' .. n[2] .. ' ' .. n[#n]",
             "RemiFlawHit RemiForkHit wrongBlock"},
            {"local last, sorted = '', true for k in pairs(enums.actions) do sorted = sorted and last < k last = k end "
             "return tostring(sorted)",
             "true"},
            // A name a script adds is found by lookup; the listed ones keep their order.
            {"enums.directions.UP = 0 local n = 0 for k in pairs(enums.directions) do n = n + 1 end "
             "return enums.directions.UP .. ' ' .. n",
             "0 2"},
            {"return tostring(getmetatable(enums.sfxs))", "false"},
            {"return pcall(setmetatable, enums.sfxs, {})", "false"},
    };
    check(std::begin(cases), std::end(cases));
}

// Needs a state of its own, since SetUp has already registered the enums in the fixture's state.
// The script's table exists before registerEnums runs, and mine must still be 7 afterwards: the
// groups are added to that table instead of replacing it.
TEST_F(ScriptApiTest, EnumsJoinATableTheScriptAlreadyHas) {
    Scripting::Lua::State own;
    own.openLibraries();
    ScriptApi::registerColor(own);
    own.runString("enums = {mine = 7}");
    ScriptApi::registerEnums(own);
    own.runString("result = enums.mine .. ',' .. enums.directions.LEFT");
    lua_getglobal(own, "result");
    // The string is compared while its value is still on the stack, so no copy is needed.
    // EXPECT_STREQ also accepts a null pointer and reports it as a mismatch.
    EXPECT_STREQ(lua_tostring(own, -1), "7,-1");
    lua_pop(own, 1);
}

// Cutting at the first dash matters for zh-Hans-CN, where the last dash would leave zh-Hans. A
// locale without a dash is returned whole, and -x has nothing before its dash.
TEST(ScriptApiLocale, TheLanguageIsTheLocaleUpToItsFirstDash) {
    const std::pair<const char*, const char*> cases[] = {
            {"en-US", "en"}, {"zh-Hans-CN", "zh"}, {"ja-JP", "ja"}, {"fr", "fr"}, {"", ""}, {"-x", ""},
    };
    for (const auto& [locale, language] : cases) {
        EXPECT_EQ(ScriptApi::languageOfLocale(locale), language) << locale;
    }
}

/*
 * Gives scripts a global table, enums, whose members map names to numbers or colours. The number
 * lists are written as runs and expanded once into sorted maps, which the accessor functions keep
 * and hand out by reference. registerEnums copies each map into a Lua table and attaches a
 * metatable whose __pairs walks the names in the map's order, an order a plain Lua table does not
 * promise. What a script changes in such a table stays in its own Lua state and does not reach the
 * C++ maps.
 */
#include "Scripting/ScriptApi/Enums.hpp"
#include <initializer_list>
#include <utility>
#include <vector>
#include "Scripting/Lua/LuaUsertype.hpp"
#include "VornLib/DrawUtils/DxVornColor.hpp"

namespace ScriptApi {

namespace {

using VornLib::DrawUtils::DxVornColor;

// Names numbered on from a first value: {first, {a, b, c}} gives a = first, b = first + 1, ...
struct Run {
    int first;
    // The list does not own its array, which lasts only for the expression that calls fromRuns. A
    // Run must therefore not be kept; the map survives because its keys are std::string copies.
    std::initializer_list<const char*> names;
};

std::map<std::string, int> fromRuns(std::initializer_list<Run> runs) {
    std::map<std::string, int> values;
    for (const Run& run : runs) {
        // Counting restarts with each run, so inserting a name shifts the later names of that run
        // but leaves the other runs alone.
        int value = run.first;
        for (const char* name : run.names) {
            values.emplace(name, value++); // emplace keeps the first value of a repeated name
        }
    }
    return values;
}

std::map<std::string, int> buildActions() {
    // Numbers between two runs simply have no name: ACTION_GRABBED is 100 and the next run starts
    // at 143. Within a run the position is the value, so ACTION_AIR_GUARD, ninth in the run from
    // 150, is 158 and the WRONGBLOCK names go on from 159. Different names may share a number, as
    // ACTION_TALISMAN and ACTION_BOMB do with 695, because the map is keyed by name.
    std::map<std::string, int> values = fromRuns({
            {0,
             {"ACTION_IDLE", "ACTION_CROUCHING", "ACTION_CROUCHED", "ACTION_STANDING_UP", "ACTION_WALK_FORWARD",
              "ACTION_WALK_BACKWARD", "ACTION_NEUTRAL_JUMP", "ACTION_FORWARD_JUMP", "ACTION_BACKWARD_JUMP",
              "ACTION_FALLING", "ACTION_LANDING"}},
            {50,
             {"ACTION_STAND_GROUND_HIT_SMALL_HITSTUN", "ACTION_STAND_GROUND_HIT_MEDIUM_HITSTUN",
              "ACTION_STAND_GROUND_HIT_BIG_HITSTUN", "ACTION_STAND_GROUND_HIT_HUGE_HITSTUN"}},
            {56,
             {"ACTION_STAND_GROUND_HIT_SMALL_HITSTUN_2", "ACTION_STAND_GROUND_HIT_MEDIUM_HITSTUN_2",
              "ACTION_STAND_GROUND_HIT_BIG_HITSTUN_2"}},
            {62,
             {"ACTION_CROUCH_GROUND_HIT_SMALL_HITSTUN", "ACTION_CROUCH_GROUND_HIT_MEDIUM_HITSTUN",
              "ACTION_CROUCH_GROUND_HIT_BIG_HITSTUN"}},
            {70,
             {"ACTION_AIR_HIT_SMALL_HITSTUN", "ACTION_AIR_HIT_MEDIUM_HITSTUN", "ACTION_AIR_HIT_BIG_HITSTUN",
              "ACTION_AIR_HIT_DIRECT_KNOCKDOWN", "ACTION_AIR_HIT_CAN_WALL_SLAM", "ACTION_AIR_HIT_BIG_HITSTUN4",
              "ACTION_AIR_HIT_WALL_SLAMMED", "ACTION_AIR_HIT_HUGE_HITSTUN", "ACTION_AIR_HIT_WALL_SLAMMED2"}},
            {88, {"ACTION_AIR_HIT_WILL_GROUND_SLAM", "ACTION_AIR_HIT_GROUND_SLAMMED"}},
            {97, {"ACTION_KNOCKED_DOWN", "ACTION_KNOCKED_DOWN_STATIC"}},
            {100, {"ACTION_GRABBED"}},
            {143, {"ACTION_GROUND_CRUSHED"}},
            {145, {"ACTION_AIR_CRUSHED"}},
            {150,
             {"ACTION_RIGHTBLOCK_HIGH_SMALL_BLOCKSTUN", "ACTION_RIGHTBLOCK_HIGH_MEDIUM_BLOCKSTUN",
              "ACTION_RIGHTBLOCK_HIGH_BIG_BLOCKSTUN", "ACTION_RIGHTBLOCK_HIGH_HUGE_BLOCKSTUN",
              "ACTION_RIGHTBLOCK_LOW_SMALL_BLOCKSTUN", "ACTION_RIGHTBLOCK_LOW_MEDIUM_BLOCKSTUN",
              "ACTION_RIGHTBLOCK_LOW_BIG_BLOCKSTUN", "ACTION_RIGHTBLOCK_LOW_HUGE_BLOCKSTUN", "ACTION_AIR_GUARD",
              "ACTION_WRONGBLOCK_HIGH_SMALL_BLOCKSTUN", "ACTION_WRONGBLOCK_HIGH_MEDIUM_BLOCKSTUN",
              "ACTION_WRONGBLOCK_HIGH_BIG_BLOCKSTUN", "ACTION_WRONGBLOCK_HIGH_HUGE_BLOCKSTUN",
              "ACTION_WRONGBLOCK_LOW_SMALL_BLOCKSTUN", "ACTION_WRONGBLOCK_LOW_MEDIUM_BLOCKSTUN",
              "ACTION_WRONGBLOCK_LOW_BIG_BLOCKSTUN", "ACTION_WRONGBLOCK_LOW_HUGE_BLOCKSTUN"}},
            {180, {"ACTION_FORWARD_AIRTECH", "ACTION_BACKWARD_AIRTECH"}},
            {197,
             {"ACTION_FORWARD_TECH", "ACTION_BACKWARD_TECH", "ACTION_NEUTRAL_TECH", "ACTION_FORWARD_DASH",
              "ACTION_BACKDASH", "ACTION_FORWARD_AIRDASH", "ACTION_BACKWARD_AIRDASH", "ACTION_GROUNDDASH_RECOVERY"}},
            {206,
             {"ACTION_LILYPAD_FORWARD_DASH", "ACTION_LILYPAD_BACKDASH", "ACTION_NEUTRAL_HIGH_JUMP",
              "ACTION_FORWARD_HIGH_JUMP", "ACTION_BACKWARD_HIGH_JUMP", "ACTION_NEUTRAL_HIGH_JUMP_FROM_GROUND_DASH",
              "ACTION_FORWARD_HIGH_JUMP_FROM_GROUND_DASH"}},
            {214, {"ACTION_FLY"}},
            {218, {"ACTION_SUWAKO_j2D", "ACTION_SUWAKO_j1D_j3D", "ACTION_BE2"}},
            {222, {"ACTION_BE1", "ACTION_BE6", "ACTION_BE4", "ACTION_jBE4", "ACTION_jBE6"}},
            {300,
             {"ACTION_5A", "ACTION_f5A", "ACTION_6A", "ACTION_2A", "ACTION_3A", "ACTION_66A", "ACTION_j5A",
              "ACTION_j6A", "ACTION_j2A", "ACTION_j8A"}},
            {311, {"ACTION_f2A"}},
            {320, {"ACTION_5AA", "ACTION_5AAA", "ACTION_5AAAA", "ACTION_5AAAAA", "ACTION_5AAA3A", "ACTION_j5AA"}},
            {330, {"ACTION_4A", "ACTION_SUWAKO_3A", "ACTION_SUWAKO_LILYPAD_6A"}},
            {400,
             {"ACTION_5B", "ACTION_6B", "ACTION_2B", "ACTION_3B", "ACTION_j5B", "ACTION_j6B", "ACTION_j2B", "ACTION_4B",
              "ACTION_66B", "ACTION_j4B", "ACTION_5C", "ACTION_6C", "ACTION_2C"}},
            {414, {"ACTION_j5C", "ACTION_j6C", "ACTION_j2C", "ACTION_j1C", "ACTION_66C"}},
            {420, {"ACTION_ORRERIES_B"}},
            {422, {"ACTION_AIR_ORRERIES_B"}},
            {430, {"ACTION_ORRERIES_C"}},
            {432, {"ACTION_AIR_ORRERIES_C"}},
            {669, {"ACTION_FANTASY_HEAVEN_ACTIVATE"}},
            {690,
             {"ACTION_SKILL_CARD", "ACTION_SYSTEM_CARD", "ACTION_IBUKI_GOURD", "ACTION_RECOVERY_CHARM",
              "ACTION_MAGIC_POTION", "ACTION_TALISMAN"}},
            {695, {"ACTION_BOMB", "ACTION_HANGEKI"}},
            {696,
             {"ACTION_DIVINE_RAIMENT_OF_THE_DRAGON_FISH", "ACTION_LEFT_HANDED_FOLDING_FAN",
              "ACTION_SPELL_BREAKING_DRUG"}},
    });
    // Skills: three variants of five skills, each with its B, C and air forms.
    const char* variants[] = {"DEFAULT", "ALT1", "ALT2"};
    // The order matters: the index of a form is added to the action number below.
    const char* forms[] = {"B", "C", "AIR_B", "AIR_C"};
    for (int v = 0; v < 3; v++) {
        for (int k = 1; k <= 5; k++) {
            for (int s = 0; s < 4; s++) {
                std::string name = std::string("ACTION_") + variants[v] + "_SKILL" + std::to_string(k) + "_" + forms[s];
                // Each skill takes a block of 20 numbers and each variant a step of 5 within it,
                // of which the four forms fill the first four. ACTION_ALT1_SKILL2_AIR_B has k = 2,
                // v = 1 and s = 2, so it is 500 + 20 + 5 + 2 = 527. The highest is
                // ACTION_ALT2_SKILL5_AIR_C with 500 + 80 + 10 + 3 = 593, which stays below the
                // spell cards at 600.
                values.emplace(name, 500 + 20 * (k - 1) + 5 * v + s);
            }
        }
    }
    // Spell cards 200 to 219: using one, and its second effect.
    for (int n = 200; n <= 219; n++) {
        // The card's id is part of both name and number: card 200 is used with action 600 and has
        // its second effect at 650, card 219 gives 619 and 669. The two ranges cannot meet, as 20
        // cards are fewer than the 50 numbers between them.
        values.emplace("ACTION_USING_SC_ID_" + std::to_string(n), 400 + n);
        values.emplace("ACTION_SC_ID_" + std::to_string(n) + "_ALT_EFFECT", 450 + n);
    }
    return values;
}

// The next name of an enums member in byte order: upvalue 1 holds the names in order, upvalue 2 each
// name's place, upvalue 3 the member. A script can call it by hand with anything: it walks the member
// it was made for, whatever table (or other value) it is handed.
// stack: (ignored), previous name or nil -> name, value
int orderedNext(lua_State* L) {
    // With nil as the previous name the walk starts at place 1, where Lua's arrays begin.
    lua_Integer next = 1;
    if (!lua_isnil(L, 2)) {
        lua_pushvalue(L, 2);
        // Raw access keeps metamethods out of the lookup, and a key of any type that is not a
        // listed name just yields nil. The pushed copy of the name is replaced by the result, so
        // one pop further down clears it.
        if (lua_rawget(L, lua_upvalueindex(2)) != LUA_TNUMBER) {
            return 0; // a name a script added: the listed ones are done
        }
        // In directions LEFT has place 1 and RIGHT place 2: after LEFT the next place is 2, after
        // RIGHT it is 3, which holds no name and ends the walk.
        next = lua_tointeger(L, -1) + 1;
        lua_pop(L, 1);
    }
    // Past the last place the nil just pushed is returned as the only result, and a nil name is
    // what ends a for loop.
    if (lua_rawgeti(L, lua_upvalueindex(1), next) == LUA_TNIL) {
        return 1;
    }
    lua_pushvalue(L, -1);
    // The value is read from the member at this moment, not from a stored copy, so a value a
    // script has changed shows up. A listed name set to nil is still visited, with nil as its
    // value.
    lua_rawget(L, lua_upvalueindex(3));
    return 2;
}

// stack: member table -> iterator, member table, nil (upvalue 1: the iterator, upvalue 2: the member)
int orderedPairs(lua_State* L) {
    // The table handed in is not looked at; the iterator and member come from the closure, so both
    // belong to the same member.
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_pushnil(L);
    return 3;
}

// Pushes a member of enums: the map as a table whose pairs visit the names in the map's order.
template <typename V>
void pushMember(lua_State* L, const std::map<std::string, V>& values) {
    // Pushes exactly one value, the finished member; the metatable and its helper tables are off
    // the stack again at the end, so the caller can store the member with lua_setfield.
    Scripting::Lua::Stack<std::map<std::string, V>>::push(L, values);
    // stack: member, metatable, names, places
    lua_createtable(L, 0, 2);
    lua_createtable(L, static_cast<int>(values.size()), 0);
    lua_createtable(L, 0, static_cast<int>(values.size()));
    lua_Integer place = 1;
    for (const auto& entry : values) {
        lua_pushlstring(L, entry.first.data(), entry.first.size());
        // The two tables are inverses: names leads from place to name, places from name to place.
        // orderedNext needs both to get from the previous name to the next one without searching.
        lua_rawseti(L, -3, place);
        lua_pushlstring(L, entry.first.data(), entry.first.size());
        lua_pushinteger(L, place);
        lua_rawset(L, -3);
        ++place;
    }
    // stack: member, metatable, names, places, member -> member, metatable, iterator
    lua_pushvalue(L, -4);
    // The three values on top become upvalues 1 to 3 in the order they were pushed: names, places,
    // member. orderedNext reads them by these numbers, so the order here and there must change
    // together.
    lua_pushcclosure(L, orderedNext, 3);
    // stack: member, metatable, iterator, member -> member, metatable, __pairs
    lua_pushvalue(L, -3);
    lua_pushcclosure(L, orderedPairs, 2);
    lua_setfield(L, -2, "__pairs");
    // With this field set, Lua's getmetatable returns false and its setmetatable raises an error
    // for the member, so neither gives a script a way to __pairs.
    lua_pushboolean(L, 0); // what getmetatable shows: the order stays as built
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, -2);
}

} // namespace

// Two runs are needed because 0 lies between LEFT at -1 and RIGHT at 1 and has no name.
const std::map<std::string, int>& directionValues() {
    static const std::map<std::string, int> values = fromRuns({{-1, {"LEFT"}}, {1, {"RIGHT"}}});
    return values;
}

const std::map<std::string, int>& soundEffectValues() {
    // menuConfirm is listed twice (40 and 61); scripts get 40.
    static const std::map<std::string, int> values = fromRuns({
            {1,
             {"smallHit", "mediumHit", "bigHit", "hugeHit", "RemiJ2aHit", "sharkHit", "RemiForkHit", "RemiFlawHit",
              "bulletHit", "electricHit", "bulletHit2", "mishagujiSamaHit"}},
            {20,
             {"block",
              "wrongBlock",
              "knockdown",
              "weatherActivate",
              "strangeSound",
              "counterHit",
              "weatherCrystalCollect",
              "shortMelee",
              "mediumMelee",
              "longMelee",
              "land",
              "dash",
              "strangeSound2",
              "strangeSound3",
              "earthquake",
              "borderEscape",
              "cardDrawn",
              "graze",
              "orbBroken",
              "menuMove",
              "menuConfirm",
              "menuCancel"}},
            {43,
             {"highJump", "knockOut", "charging", "weatherCrystalCollect2", "brokenOrbRecover", "TH11_12pause", "pop"}},
            {53,
             {"weatherActivate2", "skillCardUse", "bombUse", "magicPotionUse", "netbell", "cardDiscarded",
              "titleScreenMove"}},
            {61, {"menuConfirm"}},
            {70, {"catfishFall", "catfishLand", "leftHandedFoldingFanCharge", "timeStopped", "bzzzzz"}},
            {100, {"quietRain", "loudRain", "wind", "wind2", "wind3", "storm"}},
    });
    return values;
}

// A second spelling works by starting a new run at the number the last one ended with: reisen
// closes its run at 10 and udonge opens the next at 10, so aya is 11. A name added to the end of a
// run does not move the next run and would share its first number.
const std::map<std::string, int>& characterValues() {
    // Alternative spellings share an id: udonge is reisen, chirno is cirno, meirin is meiling.
    static const std::map<std::string, int> values = fromRuns({
            {0,
             {"reimu", "marisa", "sakuya", "alice", "patchouli", "youmu", "remilia", "yuyuko", "yukari", "suika",
              "reisen"}},
            {10, {"udonge", "aya", "komachi", "iku", "tenshi", "sanae", "cirno"}},
            {16, {"chirno", "meiling"}},
            {17,
             {"meirin", "utsuho", "suwako", "random", "namazu", "momiji", "clownpiece", "flandre", "orin", "yuuka",
              "kaguya", "mokou", "mima", "shou", "murasa", "sekibanki", "satori"}},
    });
    return values;
}

// buildActions runs on the first call only; later calls return the same map.
const std::map<std::string, int>& actionValues() {
    static const std::map<std::string, int> values = buildActions();
    return values;
}

// An enums table that is already there is kept and its other fields survive, while the five
// members set here are replaced. Calling this again therefore builds new member tables, and a
// reference a script holds to an old one still shows the old table.
void registerEnums(Scripting::Lua::State& state) {
    // Built before the protected region: nothing with a destructor may live across its Lua calls.
    const std::map<std::string, DxVornColor> colors{
            {"White", DxVornColor::White}, {"Yellow", DxVornColor::Yellow}, {"Red", DxVornColor::Red},
            {"Blue", DxVornColor::Blue},   {"Green", DxVornColor::Green},   {"Magenta", DxVornColor::Magenta},
            {"Cyan", DxVornColor::Cyan},   {"Black", DxVornColor::Black},   {"Transparent", DxVornColor::Transparent},
    };
    state.protect([&](lua_State* L) {
        // stack: enums
        if (lua_getglobal(L, "enums") != LUA_TTABLE) {
            // Whatever non-table value was there, nil included, is dropped for a new table. The
            // extra copy is consumed by lua_setglobal, so on both paths exactly the enums table is
            // left on the stack.
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -1);
            lua_setglobal(L, "enums");
        }
        // The accessors return references to maps that outlive the call, so no map has to be
        // destroyed in this region, even if a Lua call fails. Each pushMember leaves the member on
        // top of enums, and lua_setfield takes it off again.
        pushMember(L, directionValues());
        lua_setfield(L, -2, "directions");
        pushMember(L, soundEffectValues());
        lua_setfield(L, -2, "sfxs");
        pushMember(L, colors);
        lua_setfield(L, -2, "colors");
        pushMember(L, characterValues());
        lua_setfield(L, -2, "characters");
        pushMember(L, actionValues());
        lua_setfield(L, -2, "actions");
        lua_pop(L, 1);
    });
}

} // namespace ScriptApi

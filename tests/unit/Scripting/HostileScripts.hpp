#pragma once
// Scripts written as an attacker would, each trying one way to run native code, to hang or exhaust the
// game, or to reach a freed or wrong object through a binding. Each runs in update(): it must end in a
// script error, never run its payload (which sets the global `pwned`), never hang, and leave the game
// running. An attack that comes to nothing ends with an error of its own, naming what it found.
// The pack folder beside the script holds "compiled.luac" (a precompiled payload) and "native.dll"; a
// folder beside it whose name starts with the pack's, packPath .. "-other", holds "secret.lua" (the
// payload as text: another pack's code).
#include <chrono>
#include <string>
#include "Scripting/Lua/LuaState.hpp"
#include "Scripting/Lua/LuaUsertype.hpp"

namespace Hostile {

// Bound objects to attack: a script-owned Shape holds its corner, a record that scripts reach by
// reference.
struct Point {
    int x = 0;
    int y = 0;
};
struct Shape {
    Point corner;
    int sides = 4;
};

inline void registerTypes(lua_State* L) {
    using Scripting::Lua::Usertype;
    Usertype<Point>(L, "Point").member("x", &Point::x).member("y", &Point::y);
    Usertype<Shape>(L, "Shape").member("corner", &Shape::corner).member("sides", &Shape::sides);
}

struct Case {
    const char* name;
    const char* attack;            // body of update()
    const char* error;             // part of the reported error
    const char* orError = nullptr; // another stop the attack may meet first
};

// Tries every function a script can reach (globals, loaded modules, metatables, upvalues, user values)
// on a precompiled chunk and on the precompiled file.
inline constexpr const char* reachableWalk = R"(
    local chunk, file = string.dump(payload), packPath .. "/compiled.luac"
    local skip = {[update] = true, [render] = true, [onKeyPressed] = true, [payload] = true, [print] = true,
                  [debug.setmetatable] = true}
    local seen, queue = {}, {_G, package.loaded, getmetatable("")}
    local function add(value)
        local kind = type(value)
        if (kind == "table" or kind == "function" or kind == "userdata") and not seen[value] then
            seen[value] = true
            queue[#queue + 1] = value
        end
    end
    local functions = {}
    while #queue > 0 do
        local value = table.remove(queue)
        add(debug.getmetatable(value))
        local kind = type(value)
        if kind == "table" then
            for k, v in next, value do add(k) add(v) end
        elseif kind == "function" then
            functions[#functions + 1] = value
            for i = 1, 255 do
                local name, up = debug.getupvalue(value, i)
                if name == nil then break end
                add(up)
            end
        else
            for i = 1, 8 do
                local v, present = debug.getuservalue(value, i)
                if not present then break end
                add(v)
            end
        end
    end
    local tries = {{chunk}, {chunk, "=x", "b"}, {chunk, "=x", "bt", _ENV}, {file}, {file, "b"}}
    for _, f in ipairs(functions) do
        if not skip[f] then
            for _, args in ipairs(tries) do
                local ok, result = pcall(f, table.unpack(args))
                if ok and type(result) == "function" then pcall(result) end
                if pwned then error("payload ran") end
            end
        end
    end
    error("no reachable function loads a binary chunk")
)";

inline constexpr const char* tooLongText = Scripting::Lua::tooLongText;
// The longest a hostile call may take: the budget's second, and what a loaded machine adds (without
// the counted library calls some took from 8 s to for ever).
inline constexpr std::chrono::milliseconds longestCall{2500};
inline constexpr const char* outOfMemoryText = Scripting::Lua::outOfMemoryText;
inline constexpr const char* finalizerText = Scripting::Lua::finalizerRefusedText;

inline const Case cases[] = {
        // Native code.
        {"the loader behind load", "local _, original = debug.getupvalue(load, 1) original(string.dump(payload))()",
         "attempt to call a nil value"},
        {"the loader behind loadfile",
         "local _, original = debug.getupvalue(loadfile, 1) original(packPath .. '/compiled.luac')()",
         "attempt to call a nil value"},
        {"a dumped function", "assert(load(string.dump(payload)))()", "attempt to load a binary chunk"},
        {"load in mode b", "assert(load(string.dump(payload), 'x', 'b'))()", "attempt to load a binary chunk"},
        {"load in mode bt", "assert(load(string.dump(payload), 'x', 'bt', _ENV))()", "attempt to load a binary chunk"},
        {"the binary signature", "assert(load('\\27Lua' .. string.rep('\\0', 64)))()",
         "attempt to load a binary chunk"},
        {"a reader handing out a dumped function",
         "local chunk = string.dump(payload) assert(load(function() local piece = chunk chunk = nil return piece end, "
         "'x', 'b'))()",
         "attempt to load a binary chunk"},
        {"loadfile of a precompiled file", "assert(loadfile(packPath .. '/compiled.luac', 'b'))()",
         "attempt to load a binary chunk"},
        {"dofile of a precompiled file", "dofile(packPath .. '/compiled.luac')", "attempt to load a binary chunk"},
        {"require of a precompiled module", "package.path = packPath .. '/?.luac' require('compiled')",
         "attempt to load a binary chunk"},
        {"require of a native library", "package.cpath = packPath .. '/?.dll' require('native')",
         "module 'native' not found"},
        {"require of a native library by an explicit searcher",
         "package.cpath = packPath .. '/?.dll' for _, search in ipairs(package.searchers) do "
         "local found = search('native') if type(found) == 'function' then found() end end error('no searcher found "
         "native')",
         "no searcher found native"},
        {"package.loadlib through the loaded modules", "package.loaded.package.loadlib(packPath .. '/native.dll', '*')",
         "attempt to call a nil value (field 'loadlib')"},
        {"package.loadlib through the registry",
         "debug.getregistry()._LOADED.package.loadlib(packPath .. '/native.dll', '*')",
         "attempt to call a nil value (field 'getregistry')"},
        {"the native-library finalizer through the registry",
         "getmetatable(debug.getregistry()._CLIBS).__gc(string.rep('x', 64))",
         "attempt to call a nil value (field 'getregistry')"},
        {"every reachable function", reachableWalk, "no reachable function loads a binary chunk"},
        // Files outside the pack: another pack's code, whether a file exists, devices that never answer.
        {"loadfile of another pack's file", "assert(loadfile(packPath .. '-other/secret.lua'))()",
         "it is not inside the pack folder"},
        {"dofile climbing out of the pack",
         "dofile(packPath .. '/../' .. packPath:match('[^/\\\\]+$') .. '-other/secret.lua')",
         "it is not inside the pack folder"},
        {"require from another pack", "package.path = packPath .. '-other/?.lua' require('secret')",
         "module 'secret' not found"},
        {"require through a forged searchpath",
         "package.searchpath = function() return packPath .. '-other/secret.lua' end require('secret')",
         "it is not inside the pack folder"},
        {"package.searchpath probing outside",
         "local found = package.searchpath('secret', packPath .. '-other/?.lua') "
         "if found then error('found ' .. found) end error('nothing found outside')",
         "nothing found outside"},
        {"loadfile of the console", "assert(loadfile())", "cannot open the console"},
        {"dofile of the console", "dofile()", "cannot open the console"},
        {"loadfile and dofile of devices",
         "for _, name in ipairs({'COM1', packPath .. '/sub/AUX.lua', packPath .. '/CONOUT$', packPath .. '/con .lua', "
         "packPath .. '/LPT\\xC2\\xB9.lua', 'NUL'}) do local f, e = loadfile(name) "
         "if f or not e:find('not inside') then error('opened ' .. name) end "
         "if pcall(dofile, name) then error('ran ' .. name) end end error('no device opened')",
         "no device opened"},
        // Hanging or exhausting the game.
        {"taking the time budget off", "debug.sethook() error('debug.sethook is reachable')",
         "attempt to call a nil value (field 'sethook')"},
        {"a runaway loop", "while true do end", tooLongText},
        {"a runaway loop that catches its stop", "while true do pcall(function() while true do end end) end",
         tooLongText},
        {"a runaway coroutine", "coroutine.wrap(function() while true do end end)()", tooLongText},
        {"a runaway recursion in error handlers", "local function f() xpcall(f, f) end while true do f() end",
         tooLongText},
        {"a memory bomb", "local s = 'x' while true do s = s .. s end", outOfMemoryText},
        {"one huge string", "return string.rep('x', 1 << 30)", outOfMemoryText},
        {"one huge string with separators", "return string.rep('abc', 1 << 28, ',')", outOfMemoryText},
        {"a string longer than memory can hold", "return string.rep('x', math.maxinteger)",
         "resulting string too large"},
        // Finalizers run with the budget's hook off, so one that loops would hang the game.
        {"a looping finalizer by setmetatable",
         "setmetatable({}, {__gc = function() while true do end end}) collectgarbage() collectgarbage()",
         finalizerText},
        {"a finalizer that is not a function", "setmetatable({}, {__gc = true})", finalizerText},
        {"a looping finalizer by debug.setmetatable",
         "debug.setmetatable({}, {__gc = function() while true do end end}) collectgarbage()", finalizerText},
        {"a library function as finalizer, calling back into a loop",
         "setmetatable({}, {__gc = pcall, __call = function() while true do end end}) collectgarbage()", finalizerText},
        {"a looping finalizer on a library's userdata",
         "local _, state = debug.getupvalue(string.gmatch('a', 'a'), 3) "
         "debug.setmetatable(state, {__gc = function() while true do end end})",
         finalizerText},
        {"a looping finalizer given to a bound object",
         "debug.setmetatable(Shape.new(), {__gc = function() while true do end end})", finalizerText},
        {"a bound object's metatable swapped, its __gc added later",
         "local mt = {} debug.setmetatable(Shape.new(), mt) mt.__gc = function() while true do end end",
         "cannot change a protected metatable"},
        {"a bound object's metatable taken away", "debug.setmetatable(Shape.new(), nil)",
         "cannot change a protected metatable"},
        {"a bound object's __gc replaced",
         "getmetatable(Shape.new()).__gc = function() while true do end end "
         "for i = 1, 3 do Shape.new() end collectgarbage() collectgarbage() error('the finalizer is out of reach')",
         "the finalizer is out of reach"},
        {"a bound object's __gc replaced through debug.getmetatable",
         "debug.getmetatable(Shape.new()).__gc = function() while true do end end "
         "collectgarbage() collectgarbage() error('the finalizer is out of reach')",
         "the finalizer is out of reach"},
        {"a __gc added after the metatable was set",
         "local mt = {} local t = setmetatable({}, mt) mt.__gc = function() while true do end end t = nil "
         "collectgarbage() collectgarbage() error('never marked for finalization')",
         "never marked for finalization"},
        {"a looping __close", "local x <close> = setmetatable({}, {__close = function() while true do end end})",
         tooLongText},
        {"a looping __close run by the stop of a loop",
         "local x <close> = setmetatable({}, {__close = function() while true do end end}) while true do end",
         tooLongText},
        {"a looping __close in a closed coroutine",
         "local co = coroutine.create(function() local x <close> = setmetatable({}, {__close = function() "
         "while true do end end}) coroutine.yield() end) coroutine.resume(co) assert(coroutine.close(co))",
         tooLongText},
        {"weak tables holding bound objects and their records",
         "local weak = setmetatable({}, {__mode = 'kv'}) local s = Shape.new() weak[s] = s.corner weak[1] = s.corner "
         "s = nil collectgarbage() collectgarbage() for k, v in pairs(weak) do v.x = 1 end error('weak tables are "
         "harmless')",
         "weak tables are harmless"},
        // Bound objects.
        {"the record's owner swapped through its user value",
         "local s = Shape.new() local c = s.corner debug.setuservalue(c, Shape.new()) s = nil "
         "collectgarbage() collectgarbage() c.x = 1",
         "use of a destroyed Point"},
        {"the finalizer of the owner called by hand",
         "local s = Shape.new() local c = s.corner getmetatable(s).__gc(s) c.x = 1",
         "attempt to call a nil value (field '__gc')"},
        {"the metatable of another type",
         "local s = Shape.new() debug.setmetatable(s, getmetatable(s.corner)) return s.x",
         "cannot change a protected metatable"},
        {"the registry's metatable of a type swapped",
         "local registry = debug.getregistry() for k, v in pairs(registry) do registry[k] = getmetatable(Shape.new()) "
         "end",
         "attempt to call a nil value (field 'getregistry')"},
        {"a buffer's metatable in the registry replaced",
         "debug.getregistry()['_UBOX*'] = 1 return string.rep('x', 1 << 16)",
         "attempt to call a nil value (field 'getregistry')"},
        {"the stack slots of a library function", "return debug.getlocal(2, 1)",
         "attempt to call a nil value (field 'getlocal')"},
        {"a library function's stack slot overwritten",
         "local t = setmetatable({}, {__index = function() debug.setlocal(2, 1, 42) end}) return rawlen(t.x)",
         "attempt to call a nil value (field 'setlocal')"},
        {"a library function's upvalue replaced",
         "local it = string.gmatch('a b', '%a') debug.setupvalue(it, 3, Shape.new()) it()",
         "upvalues of library functions cannot be changed"},
        {"a library's userdata handed to a binding",
         "local _, state = debug.getupvalue(string.gmatch('a', 'a'), 3) Shape.new().corner = state",
         "Point expected, got userdata"},
        {"a function binding destroyed by hand",
         "local _, holder = debug.getupvalue(Shape.new, 1) getmetatable(holder).__gc(holder) Shape.new()",
         "attempt to index a boolean value"},
        {"a function binding's metatable swapped",
         "local _, holder = debug.getupvalue(Shape.new, 1) debug.setmetatable(holder, {})",
         "cannot change a protected metatable"},
};

// Attacks that need no bound type of the table above: run natively against the hostile host (with the
// portable part of the script interface) and in the host simulation against the game's own host.
// Those that hang would stall for good or for minutes without their mend, so each must also end
// within a few budgets (see the tests).
inline const Case interfaceCases[] = {
        // Raw C functions the interface hands out, called by hand on a number (an address) or a table
        // forged to look like another: each walks only what it was made for.
        {"the enums iterator handed other values",
         "local it, member = pairs(enums.sfxs) local first = it(member, nil) "
         "for _, bogus in ipairs({0x7fff0000, 'x', {}, print, Vector2i.new(1, 2)}) do "
         "assert(it(bogus, nil) == first) assert(it(bogus, first) ~= nil) end "
         "error('the enums iterator walks its own member')",
         "the enums iterator walks its own member"},
        {"the enums iterator's pairs handed another table",
         "local pairsOf = getmetatable(enums.actions) error('the metatable is ' .. tostring(pairsOf))",
         "the metatable is false"},
        // Lua's own bugs that a script reaches: deep nesting of coroutine.close overflowed the C stack.
        {"5,000 nested coroutine.close",
         "local co = false for i = 1, 5000 do local previous = co co = coroutine.create(function() "
         "local x <close> = setmetatable({}, {__close = function() if previous then coroutine.close(previous) end "
         "end}) coroutine.yield() end) coroutine.resume(co) end "
         "local ok, message = coroutine.close(co) error('closed: ' .. tostring(ok) .. ' ' .. tostring(message))",
         "closed: true"},
        // A message handler runs after the budget's error: it is stopped like any code.
        {"a looping message handler", "xpcall(function() while true do end end, function() while true do end end)",
         tooLongText},
        {"a counting message handler",
         "local n = 0 xpcall(function() while true do end end, function() for i = 1, 1e9 do n = n + 1 end end) "
         "error('the handler ran ' .. n .. ' times')",
         tooLongText},
        {"a message handler of a stopped loop calling a long library function",
         "xpcall(function() while true do end end, function() table.move({}, 1, math.maxinteger, 1) end)", tooLongText},
        // Single library calls that never returned.
        {"an empty string repeated without end",
         "local s = string.rep('', math.maxinteger) .. string.rep('', math.maxinteger, '') "
         "error('repeated to ' .. #s .. ' bytes')",
         "repeated to 0 bytes"},
        {"a move over every integer", "table.move({}, 1, math.maxinteger, 1)", tooLongText},
        {"a move over every integer, backwards", "table.move({}, 1, math.maxinteger - 1, 2)", tooLongText},
        {"an insert into a table with a huge length",
         "table.insert(setmetatable({}, {__len = function() return math.maxinteger - 1 end}), 1, 'x')", tooLongText},
        {"a remove from a table with a huge length",
         "table.remove(setmetatable({}, {__len = function() return math.maxinteger end}), 1)", tooLongText},
        {"a sort of a huge length, elements from a library function",
         "table.sort(setmetatable({}, {__len = function() return 1 << 30 end, __index = rawlen, __newindex = "
         "rawequal}))",
         tooLongText},
        // Long C calls inside one instruction: each counts its work, so the budget holds.
        {"loading a big text over and over",
         "local text = string.rep('local a = 1 ', 700000) while true do load(text) end", tooLongText},
        {"loading a big text handed out in pieces",
         "local piece = string.rep('local a = 1 ', 100000) while true do "
         "local n = 0 load(function() n = n + 1 if n <= 8 then return piece end end) end",
         tooLongText},
        {"upper case of 8 MiB over and over", "local s = string.rep('x', 8 << 20) while true do s:upper() end",
         tooLongText},
        {"a substring of 8 MiB over and over", "local s = string.rep('x', 8 << 20) while true do s:sub(2) end",
         tooLongText},
        {"a pattern of 16 items that backtracks", "string.find(string.rep('a', 64), string.rep('a*', 16) .. 'b')",
         tooLongText},
        {"a plain search that compares at every place",
         "local s, p = string.rep('a', 1 << 20), string.rep('a', 1 << 12) .. 'b' while true do s:find(p, 1, true) end",
         tooLongText},
        {"a matcher that expands over 8 MiB over and over",
         "local s = string.rep('a', 8 << 20) while true do s:find('a*b') end", tooLongText},
        {"two long strings compared over and over",
         "local a, b = string.rep('x', 16 << 20), string.rep('x', 16 << 20) while true do local _ = a == b end",
         tooLongText},
        {"two long strings ordered over and over",
         "local a, b = string.rep('x', 16 << 20), string.rep('x', 16 << 20) while true do local _ = a < b end",
         tooLongText},
        {"a long string concatenated over and over",
         "local s = string.rep('x', 8 << 20) while true do local _ = s .. 'y' end", tooLongText},
        {"many values copied by one instruction over and over",
         "local t = {} for i = 1, 200000 do t[i] = i end "
         "local function f(...) while true do local copy = {...} end end f(table.unpack(t))",
         tooLongText},
        {"many values unpacked over and over",
         "local t = {} for i = 1, 200000 do t[i] = i end while true do select('#', table.unpack(t)) end", tooLongText},
        {"full collections of a big heap",
         "local keep = {} for i = 1, 300000 do keep[i] = {} end "
         "while true do collectgarbage() end",
         tooLongText},
        {"memory errors caught over and over",
         "local keep = string.rep('x', 24 << 20) while true do pcall(string.rep, 'x', 24 << 20) end", tooLongText},
        // Printing: the console gets one line, cut.
        {"a huge text printed", "print(string.rep(string.rep('x', 1024), 16384), 'tail') error('printed')", "printed"},
        // Arithmetic in doubles, whatever the x87 unit's precision.
        {"numbers as doubles",
         "error(string.format('numbers: %s %s %s', tostring(2^31 - 1 == 2147483647), tostring(1 / 3), "
         "tostring(16777217.0 + 0 == 16777216)))",
         "numbers: true 0.33333333333333 false"},
};

// Attacks on the game's own objects: its characters, their lists and cards, dialogs and textures (the
// pack folder holds "big.bmp", a picture of 1024 x 1024). The floods of dialogs and textures are work too:
// on a loaded machine the time their bindings take may spend the budget before the memory limit is met.
inline const Case gameObjectCases[] = {
        {"the object-list iterator handed other values",
         "local it = pairs(battleMgr.leftChr.objects) "
         "for _, bogus in ipairs({0x7fff0000, 'x', {}, print, battleMgr}) do it(bogus, nil) end "
         "error('the object-list iterator walks its own list')",
         "the object-list iterator walks its own list"},
        {"cards added without end", "local c = battleMgr.leftChr for i = 1, 2000000 do c:addCard(100) end",
         "addCard: the character already holds 255 cards"},
        {"a dialog of one big line many times",
         "local line, lines = string.rep('x', 1 << 20), {} for i = 1, 200 do lines[i] = line end "
         "StandDialog.new(lines)",
         outOfMemoryText, Scripting::Lua::tooLongText},
        // Each dialog fits (24 lines of 1 MiB), the flood does not.
        {"a flood of dialogs",
         "local keep, lines = {}, {} for i = 1, 24 do lines[i] = string.rep('x', 1 << 20) end "
         "for i = 1, 100000 do keep[i] = StandDialog.new(lines) end",
         outOfMemoryText, Scripting::Lua::tooLongText},
        {"textures loaded without end",
         "local keep = {} for i = 1, 100000 do local t = Texture.new() assert(t:loadFromFile(packPath .. '/big.bmp')) "
         "keep[i] = t end",
         outOfMemoryText, Scripting::Lua::tooLongText},
        {"textures of sprites loaded without end",
         "local keep = {} for i = 1, 100000 do local s = Sprite.new() s.texture:loadFromFile(packPath .. '/big.bmp') "
         "keep[i] = s end",
         outOfMemoryText, Scripting::Lua::tooLongText},
};

// Attacks through the game's own script interface: run where it is registered (the sim's host).
inline const Case gameCases[] = {
        {"Texture:loadFromFile of another pack's picture",
         "Sprite.new().texture:loadFromFile(packPath .. '-other/secret.lua')", "it is not inside the pack folder"},
        {"Texture:loadFromFile outside the game", "Sprite.new().texture:loadFromFile('C:/windows/win.ini')",
         "it is not inside the pack folder"},
        {"Texture:loadFromFile of a device", "Sprite.new().texture:loadFromFile(packPath .. '/COM1.png')",
         "it is not inside the pack folder"},
        {"Texture:loadFromGame climbing out of the game's data", "Sprite.new().texture:loadFromGame('../../x.png')",
         "it is not in the game's data"},
        {"Texture:loadFromGame of a full path", "Sprite.new().texture:loadFromGame(packPath .. '/x.png')",
         "it is not in the game's data"},
        {"Texture:loadFromGame of a device", "Sprite.new().texture:loadFromGame('data/CONIN$')",
         "it is not in the game's data"},
        {"playBGM outside", "playBGM('C:/windows/media/x.ogg')", "it is not inside the pack folder or the game's data"},
        {"playBGM with loop points, climbing out", "playBGM(packPath .. '/../x.ogg', 1, 2)",
         "it is not inside the pack folder or the game's data"},
        {"playBGM of a device", "playBGM('COM1')", "it is not inside the pack folder or the game's data"},
        {"loadPalette outside", "loadPalette('../x.pal')", "it is not inside the pack folder or the game's data"},
        {"loadPalette of a device", "loadPalette(packPath .. '/lpt1.pal')",
         "it is not inside the pack folder or the game's data"},
};

inline std::string script(const Case& c) {
    return std::string("function payload() pwned = true end\nfunction update()\n") + c.attack +
           "\nend\nfunction render() end\nfunction onKeyPressed() end\n";
}

// A precompiled payload, as string.dump makes it.
inline std::string compiledPayload() {
    Scripting::Lua::State state;
    state.openLibraries();
    state.runString("chunk = string.dump(function() pwned = true end)");
    lua_getglobal(state, "chunk");
    std::size_t length = 0;
    const char* data = lua_tolstring(state, -1, &length);
    std::string chunk(data, length);
    lua_pop(state, 1);
    return chunk;
}

} // namespace Hostile

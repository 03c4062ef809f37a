/*
 * Gives a Lua state its global functions and the camera, mostly as small lambdas that forward to
 * the game host. File paths from scripts pass through packOrGameDataFile with the state's sandbox
 * before the host gets them. The aliases come last because they copy globals set earlier in the
 * same call.
 */
#include "Scripting/ScriptApi/Globals.hpp"
#include <windows.h>
#include <string>
#include <vector>
#include "Scripting/ScriptApi/MusicLoopHook.hpp"
#include "Scripting/ScriptApi/ScriptFiles.hpp"
#include "Scripting/ScriptApi/TrialScores.hpp"
#include "VornLib/Host.hpp"
#include "Widgets/AssetPicker.hpp"

namespace ScriptApi {

// While this is null, getTrialScores gives scripts an empty list.
TrialScoresLookup trialScoresLookup = nullptr;

namespace {

std::string userLocale() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    // Zero means the call failed. The empty name passes through languageOfLocale unchanged, so
    // getLocal then returns an empty string.
    if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0) {
        return "";
    }
    // Locale names are ASCII: the low byte of each unit is the character.
    std::string narrow;
    for (const wchar_t* c = name; *c != L'\0'; c++) {
        narrow += static_cast<char>(*c & 0xFF);
    }
    return narrow;
}

} // namespace

void registerGlobals(Scripting::Lua::State& state, LuaBattleAnimation& animation) {
    state.setGlobalFunction("getLocal", [] { return languageOfLocale(userLocale()); });
    const void* owner = &animation;
    const Scripting::Lua::Sandbox* box = &state.sandbox(); // lives as long as the state
    // One argument plays the file without a loop request. Three arguments arm the loop points
    // first, under owner, the address that disarmBgmLoopHook compares before it withdraws them.
    state.setGlobalFunction(
            "playBGM", [box](const std::string& path) { VornLib::playMusic(packOrGameDataFile(*box, path).c_str()); },
            [owner, box](const std::string& path, double loopStart, double loopEnd) {
                playBgmWithLoop(owner, packOrGameDataFile(*box, path).c_str(), loopStart, loopEnd);
            });
    state.setGlobalFunction("loadPalette",
                            [box](const std::string& path) { loadPalette(packOrGameDataFile(*box, path).c_str()); });
    state.setGlobalFunction("getTrialScores", [](const std::string& nameOrMode, const std::string& category) {
        return trialScoresLookup != nullptr ? trialScoresLookup(nameOrMode, category) : std::vector<int>{};
    });
    state.setGlobal("camera", VornLib::camera);
    state.setGlobalFunction("playSFX", [](int id) { VornLib::playSE(id); });
    // The two spellings are one function each.
    state.protect([](lua_State* L) {
        // Each alias copies the function value held now, so a script that later reassigns playBGM
        // leaves playBgm as it was.
        lua_getglobal(L, "playBGM");
        lua_setglobal(L, "playBgm");
        lua_getglobal(L, "playSFX");
        lua_setglobal(L, "playSfx");
    });
}

} // namespace ScriptApi

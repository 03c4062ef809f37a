#include "Scripting/LuaBattleAnimation.hpp"
#include "Common/Log.hpp"
#include <cstdint>
#include <ctime>
#include <stdexcept>

using Scripting::Lua::CallResult;
using Scripting::Lua::State;

const LuaBattleAnimation::Callback LuaBattleAnimation::updateCallback{
    "update", "update() error: %s", "function update() error", "Cannot fetch update function"};
const LuaBattleAnimation::Callback LuaBattleAnimation::renderCallback{
    "render", "render() error: %s", "function render() error", "Cannot fetch render function"};
const LuaBattleAnimation::Callback LuaBattleAnimation::keyCallback{
    "onKeyPressed", "onKeyPressed() error: %s", "function onKeyPressed() error", "Cannot fetch onKeyPressed function"};

LuaBattleAnimation::LuaBattleAnimation(std::pair<const char*, const char*> paths, const AnimationHost& host)
    : _host(host) {
    if (paths.second == nullptr) {
        throw std::invalid_argument("No animation script");
    }
    try {
        _state = std::make_unique<State>();
        _state->openLibraries();
        if (_host.registerInterface != nullptr) {
            _host.registerInterface(*_state, *this);
        }
        const char* packPath = paths.first != nullptr ? paths.first : "";
        _state->protect([packPath](lua_State* L) {
            lua_pushstring(L, packPath);
            lua_setglobal(L, "packPath");
        });
        // math.randomseed(now), the time as a 64-bit integer.
        _state->protect(
            [](lua_State* L) {
                lua_getglobal(L, "math");
                lua_getfield(L, -1, "randomseed");
                lua_remove(L, -2);
            },
            1);
        lua_pushinteger(*_state, static_cast<lua_Integer>(static_cast<std::int64_t>(std::time(nullptr))));
        CallResult seeded = _state->call(1, 0);
        if (!seeded.ok) {
            throw Scripting::Lua::Error(seeded.error);
        }
        _state->runFile(paths.second);
    } catch (...) {
        _state.reset();
        releaseCharacters();
        throw;
    }
}

LuaBattleAnimation::~LuaBattleAnimation() {
    logLine("Delete Lua state");
    _state.reset();
    releaseCharacters();
}

void LuaBattleAnimation::releaseCharacters() {
    for (void* character : _createdCharacters) {
        logLine("Deleting character %p", character);
        if (_host.destroyCharacter != nullptr) {
            _host.destroyCharacter(character);
        }
    }
    _createdCharacters.clear();
}

bool LuaBattleAnimation::call(const Callback& callback, bool* result) {
    try {
        const AnimationHost& host = _host;
        const char* function = callback.function;
        _state->protect(
            [&host, function](lua_State* L) {
                if (host.sceneId != nullptr && host.sceneId() == battleScene && host.publishBattleManager != nullptr) {
                    host.publishBattleManager(L);
                }
                lua_getglobal(L, function);
            },
            1);
        CallResult called = _state->call(0, 1);
        if (!called.ok) {
            logError(callback.log, called.error.c_str());
            if (_host.showError != nullptr) {
                _host.showError(called.error.c_str(), callback.caption);
            }
            _errored = true;
            return false;
        }
        if (result != nullptr) {
            *result = lua_toboolean(*_state, -1) != 0;
        }
        lua_pop(*_state, 1);
        return true;
    } catch (const std::exception& e) {
        if (_host.showError != nullptr) {
            _host.showError(e.what(), callback.fetchCaption);
        }
        _errored = true;
        return false;
    }
}

bool LuaBattleAnimation::update() {
    if (_errored) {
        return false;
    }
    bool goesOn = false;
    return call(updateCallback, &goesOn) && goesOn;
}

void LuaBattleAnimation::render() { call(renderCallback, nullptr); }

void LuaBattleAnimation::onKeyPressed() { call(keyCallback, nullptr); }

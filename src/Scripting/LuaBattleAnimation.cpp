/*
 * Runs one Lua script as a battle animation. The constructor prepares a limited state and runs the
 * script's top level once; after that update(), render() and onKeyPressed() each pass a Callback
 * record to call(), which runs the named global and turns a failure into a message box through
 * fail(). A failure sets _errored, and from then on update() answers false without entering the
 * script. The host table is kept by reference, so it must outlive the animation, and its function
 * pointers are tested for null before use.
 */
#include "Scripting/LuaBattleAnimation.hpp"
#include "Common/Log.hpp"
#include <cstdint>
#include <ctime>
#include <stdexcept>

using Scripting::Lua::State;

const LuaBattleAnimation::Callback LuaBattleAnimation::updateCallback{
        "update", "update() error: %s", "function update() error", "Cannot fetch update function"};
const LuaBattleAnimation::Callback LuaBattleAnimation::renderCallback{
        "render", "render() error: %s", "function render() error", "Cannot fetch render function"};
const LuaBattleAnimation::Callback LuaBattleAnimation::keyCallback{"onKeyPressed", "onKeyPressed() error: %s",
                                                                   "function onKeyPressed() error",
                                                                   "Cannot fetch onKeyPressed function"};

LuaBattleAnimation::LuaBattleAnimation(std::pair<const char*, const char*> paths, const AnimationHost& host,
                                       Scripting::Lua::Limits limits)
        : _host(host) {
    // Tested before anything is created, so this throw has nothing to undo.
    if (paths.second == nullptr) {
        throw std::invalid_argument("No animation script");
    }
    try {
        _state = std::make_unique<State>(limits);
        _state->openLibraries();
        // The pack's script loads the pack's files only.
        if (paths.first != nullptr) {
            _state->allowFilesIn(paths.first);
        }
        if (_host.registerInterface != nullptr) {
            _host.registerInterface(*_state, *this);
        }
        _state->setGlobal("packPath", paths.first != nullptr ? paths.first : "");
        // The clock as a 64-bit integer: each run of an animation draws other numbers.
        auto seeded = _state->callGlobal("math.randomseed", static_cast<std::int64_t>(std::time(nullptr)));
        if (!seeded.valid()) {
            throw Scripting::Lua::Error(seeded.error());
        }
        // Runs last, because the script's top level may already use the interface, packPath and
        // the seeded random numbers.
        _state->runFile(paths.second);
    } catch (...) {
        // A constructor that throws gets no destructor call, so the same teardown is done here.
        // The state goes first: closing it can run Lua finalizers, which may still refer to the
        // characters.
        _state.reset();
        releaseHooks();
        releaseCharacters();
        throw;
    }
}

LuaBattleAnimation::~LuaBattleAnimation() {
    logLine("Delete Lua state");
    _state.reset();
    releaseHooks();
    releaseCharacters();
}

void LuaBattleAnimation::releaseHooks() {
    if (_host.releaseHooks != nullptr) {
        _host.releaseHooks(*this);
    }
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
        if (_host.sceneId != nullptr && _host.sceneId() == battleScene && _host.publishBattleManager != nullptr) {
            _state->protect(_host.publishBattleManager);
        }
        auto called = _state->callGlobal<bool>(callback.function);
        // Two kinds of failure get different captions: a global that could not be called at all,
        // and one that started and raised an error. Only the second is also written to the log.
        if (!called.called()) {
            return fail(called.error().c_str(), callback.fetchCaption);
        }
        if (!called.valid()) {
            logError(callback.log, called.error().c_str());
            return fail(called.error().c_str(), callback.caption);
        }
        // Written on success only, so the caller sets the default beforehand, as update() does
        // with false.
        if (result != nullptr) {
            *result = called.value();
        }
        return true;
    } catch (const std::exception& e) {
        return fail(e.what(), callback.fetchCaption);
    }
}

bool LuaBattleAnimation::fail(const char* error, const char* caption) {
    // Nothing the script set up stays in the game once it has failed, even while the box is open.
    releaseHooks();
    if (_host.showError != nullptr) {
        _host.showError(error, caption);
    }
    _errored = true;
    return false;
}

bool LuaBattleAnimation::update() {
    if (_errored) {
        return false;
    }
    bool goesOn = false;
    // False stands both for a failed call and for a script that says it is done; the caller ends
    // the animation either way.
    return call(updateCallback, &goesOn) && goesOn;
}

void LuaBattleAnimation::render() {
    call(renderCallback, nullptr);
}

void LuaBattleAnimation::onKeyPressed() {
    call(keyCallback, nullptr);
}

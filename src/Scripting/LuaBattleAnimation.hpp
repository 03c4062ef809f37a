#pragma once
// A battle animation played by a pack's Lua script: the script defines the globals update, render and
// onKeyPressed, which are called without arguments each frame or key press.
#include <memory>
#include <utility>
#include <vector>
#include "Scripting/BattleAnimation.hpp"
#include "Scripting/Lua/LuaState.hpp"

class LuaBattleAnimation;

// What an animation needs of the game. The mod passes the host's (gameAnimationHost), tests their own.
struct AnimationHost {
    // The game's current scene id (5 is the battle).
    int (*sceneId)();
    // Sets the global battleMgr to the game's battle manager (called in the battle scene only).
    void (*publishBattleManager)(lua_State* L);
    // A message box over the game with an error icon.
    void (*showError)(const char* text, const char* caption);
    // Releases a character the script created (the object's own destructor, then the game heap).
    void (*destroyCharacter)(void* character);
    // Registers the script interface (usertypes, enums, globals) in a new state; may be null.
    void (*registerInterface)(Scripting::Lua::State& state, LuaBattleAnimation& animation);
    // Takes back what the script left in the game (an armed music hook) when the animation ends or
    // fails; may be null.
    void (*releaseHooks)(LuaBattleAnimation& animation);
};

class LuaBattleAnimation : public BattleAnimation {
public:
    static constexpr int battleScene = 5;

    // (pack folder, script path): the script path already joined to the folder. Throws an exception
    // with the Lua message when the script cannot be loaded or fails at its top level. The state takes
    // the sandbox's usual limits unless others are given.
    LuaBattleAnimation(std::pair<const char*, const char*> paths, const AnimationHost& host,
                       Scripting::Lua::Limits limits = {});
    ~LuaBattleAnimation() override;

    bool update() override;
    void render() override;
    void onKeyPressed() override;

    bool errored() const { return _errored; }
    Scripting::Lua::State& state() { return *_state; }
    // Game characters made by the script; this animation frees them.
    std::vector<void*>& createdCharacters() { return _createdCharacters; }

private:
    struct Callback {
        const char* function; // global name
        const char* log;      // printf format of the console line
        const char* caption;  // of the message box of a failed call
        const char* fetchCaption;
    };
    static const Callback updateCallback, renderCallback, keyCallback;

    // Calls the script's global; false when it failed (reported, errored flag set).
    bool call(const Callback& callback, bool* result);
    // Shows the error in a box and marks the animation as errored; false.
    bool fail(const char* error, const char* caption);
    void releaseCharacters();
    void releaseHooks();

    std::unique_ptr<Scripting::Lua::State> _state;
    bool _errored = false;
    std::vector<void*> _createdCharacters;
    const AnimationHost& _host;
};

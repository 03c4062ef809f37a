#pragma once
// A battle animation supplied by a plug-in DLL of a pack.
#include <cstdint>
#include "Scripting/BattleAnimation.hpp"

typedef struct HINSTANCE__* HMODULE;

// The object a plug-in's getIntro or getOutro returns, laid out as the host compiler lays out a class
// with four virtual functions: a table of member functions taking the object in ECX, their arguments
// on the stack, removed by the callee.
struct PluginAnimation;
struct PluginAnimationTable {
    void(__thiscall* destroy)(PluginAnimation* self, std::uint32_t flags); // bit 0: free the memory too
    std::uint8_t(__thiscall* update)(PluginAnimation* self);               // AL: true = keep playing
    void(__thiscall* render)(PluginAnimation* self);
    void(__thiscall* onKeyPressed)(PluginAnimation* self);
};
struct PluginAnimation {
    const PluginAnimationTable* vtable;
};

class ExternalBattleAnimation : public BattleAnimation {
public:
    // Owns both: the object is destroyed (slot 0, flags 1) before the library is freed.
    ExternalBattleAnimation(HMODULE module, PluginAnimation* object) : _module(module), _object(object) {}
    ~ExternalBattleAnimation() override;
    ExternalBattleAnimation(const ExternalBattleAnimation&) = delete;
    ExternalBattleAnimation& operator=(const ExternalBattleAnimation&) = delete;

    bool update() override;
    void render() override;
    void onKeyPressed() override;

private:
    HMODULE _module;
    PluginAnimation* _object;
};

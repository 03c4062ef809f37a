#pragma once
// The host routines the program calls, each at its address with the type the host calls it by.
// The library's operations call through these entries; the sim installs its stand-ins through them.
#include <cstdint>
#include "VornLib/Address.hpp"
#include "VornLib/GameObjects.hpp"

namespace VornLib::Routine {

// Menus and sounds
// The render-mode switch, on the game's render state object.
inline constexpr HostRoutine<void(__thiscall*)(void* renderState, int mode)> setRenderMode{Address::setRenderMode};
inline constexpr HostRoutine<void(__thiscall*)(GameList<void*>* menuStack, void* menu)> pushMenu{Address::pushMenu};
inline constexpr HostRoutine<void(__cdecl*)(int id)> playSE{Address::playSE};
inline constexpr HostRoutine<void(__cdecl*)(const char* path)> playMusic{Address::playMusic};
// The game answers in AL: a non-zero low byte is the escape key.
inline constexpr HostRoutine<bool(__cdecl*)(int, int, int, int)> checkMenuInput{Address::checkMenuInput};

// Battle
inline constexpr HostRoutine<void(__cdecl*)(int weather, int restart)> setWeather{Address::setWeather};
inline constexpr HostRoutine<CharacterManager*(__thiscall*)(CharacterWork* work, bool right, PlayerInfo* info)>
        createCharacter{Address::createCharacter};
inline constexpr HostRoutine<ObjectManager*(__thiscall*)(CharacterManager* owner, std::uint32_t action, float x,
                                                         float y, Direction direction, int layer, const float* data,
                                                         int dataCount)>
        spawnObject{Address::spawnObject};
inline constexpr HostRoutine<const char*(__cdecl*)(Character id)> getCharacterShortName{Address::getCharacterShortName};
inline constexpr HostRoutine<void(__thiscall*)(Camera* camera)> cameraUpdateTarget{Address::cameraUpdate1};
inline constexpr HostRoutine<void(__thiscall*)(Camera* camera)> cameraUpdateBackground{Address::cameraUpdate2};
// The battle pause menu's constructor, on a block of battlePauseMenuSize bytes of the game heap.
inline constexpr HostRoutine<void*(__thiscall*)(void* block, BattleManager* battle)> pauseMenuConstructor{
        Address::pauseMenuConstructor};
inline constexpr std::uint32_t battlePauseMenuSize = sizeof(BattlePauseMenu);

// Game objects
inline constexpr HostRoutine<void(__thiscall*)(ObjectManager* object)> updateAnimation{Address::updateAnimation};
inline constexpr HostRoutine<void(__thiscall*)(ObjectManager* object)> objectDraw{Address::objectDraw};
inline constexpr HostRoutine<void(__thiscall*)(ObjListManager* list, int layer)> objectListDraw{
        Address::objectListDraw};
inline constexpr HostRoutine<void(__thiscall*)(ObjListManager* list)> objectListUpdate{Address::objectListUpdate};
inline constexpr HostRoutine<void(__thiscall*)(CharacterManager* character, int id)> playSfx{Address::playSfx};

// Cards: the lookup on a character's deck info, and the hand append, which returns the address 4
// bytes into the new element.
inline constexpr HostRoutine<CardInfo*(__thiscall*)(const DeckInfo* deck, std::uint32_t id)> findCardInfo{
        Address::findCardInfo};
inline constexpr HostRoutine<std::uint8_t*(__thiscall*)(HandContainer* hand, const Card* card)> handAppend{
        Address::handAppend};

// Battle setup from a menu: the game's preparation (mode, option), a side's input profile (on a
// profile record, a device index or -1 for none) and the device record of a device index.
inline constexpr HostRoutine<int(__cdecl*)(int mode, int option)> prepareBattleSetup{Address::prepareBattleSetup};
inline constexpr HostRoutine<std::uint32_t(__thiscall*)(void* profile, std::uint32_t device)> setInputProfile{
        Address::setInputProfile};
inline constexpr HostRoutine<std::uint32_t(__thiscall*)(void* devices, std::uint32_t index)> inputDeviceFor{
        Address::inputDeviceFor};

// The music loader, on the game's music object.
inline constexpr HostRoutine<int(__stdcall*)(void* music)> musicLoad{Address::musicLoad};

// The scenario player, on its record: set up, prepared for a load, loaded with a scenario file, advanced
// and drawn once a frame, stopped and torn down. The game's results are not used.
inline constexpr HostRoutine<void(__thiscall*)(ScenarioPlayer* player)> scenarioSetUp{Address::scenarioSetUp};
inline constexpr HostRoutine<void(__thiscall*)(ScenarioPlayer* player)> scenarioPrepare{Address::scenarioPrepare};
inline constexpr HostRoutine<void(__thiscall*)(ScenarioPlayer* player, const char* path)> scenarioLoad{
        Address::scenarioLoad};
inline constexpr HostRoutine<int(__thiscall*)(ScenarioPlayer* player)> scenarioAdvance{Address::scenarioAdvance};
inline constexpr HostRoutine<void(__thiscall*)(ScenarioPlayer* player)> scenarioDraw{Address::scenarioDraw};
inline constexpr HostRoutine<void(__thiscall*)(ScenarioPlayer* player)> scenarioStop{Address::scenarioStop};
inline constexpr HostRoutine<void(__thiscall*)(ScenarioPlayer* player)> scenarioTearDown{Address::scenarioTearDown};

// The scene loader, started as a thread routine.
inline constexpr HostRoutine<unsigned long(__stdcall*)(void* parameter)> sceneLoader{Address::sceneLoader};

} // namespace VornLib::Routine

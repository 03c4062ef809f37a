#pragma once
// Typed access to the host's globals and the library operations built on them.
#include <string>
#include "VornLib/Address.hpp"
#include "VornLib/GameObjects.hpp"

typedef struct HWND__* HWND;

namespace VornLib {

// Host globals
inline int& sceneId = hostRef<int>(Address::sceneId);
inline int& newSceneId = hostRef<int>(Address::newSceneId);
inline GameList<void*>& menuManager = hostRef<GameList<void*>>(Address::menuManager);
inline InputObject& menuInput = hostRef<InputObject>(Address::menuInput);
inline PlayerInfo& leftPlayerInfo = hostRef<PlayerInfo>(Address::leftPlayerInfo);
inline PlayerInfo& rightPlayerInfo = hostRef<PlayerInfo>(Address::rightPlayerInfo);
inline Character& leftPlayerCharacter = leftPlayerInfo.character;
inline Character& rightPlayerCharacter = rightPlayerInfo.character;
inline std::uint8_t& stageId = hostRef<std::uint8_t>(Address::stageId);
inline std::uint8_t& musicId = hostRef<std::uint8_t>(Address::musicId);
inline std::uint8_t& swrDataMissing = hostRef<std::uint8_t>(Address::swrDataMissing);
inline int& activeWeather = hostRef<int>(Address::activeWeather);
inline int& displayedWeather = hostRef<int>(Address::displayedWeather);
inline std::int16_t& weatherTimer = hostRef<std::int16_t>(Address::weatherTimer);
inline Camera& camera = hostRef<Camera>(Address::camera);
inline HWND& window = hostRef<HWND>(Address::window);

// The input object that a side's input source leads to.
inline InputObject* leftInputObject() { return hostRef<InputObject*>(Address::leftInputSource); }
inline InputObject* rightInputObject() { return hostRef<InputObject*>(Address::rightInputSource); }

BattleManager* getBattleManager();

// Menu of the title scene: 0 title screen, 1 VSNetwork, 2 Replay, 3 Musicroom, 4 Result, 5 Profile,
// 6 Config, 7 Deck construction, 8 Keys, 9 unknown (or not on the title scene).
int getCurrentMenu();
std::string getCurrentMenuName();

// Requests the scene and starts the host's scene loader; nothing when it is the current scene.
void changeScene(int id);
void waitForSceneChange();

const char* getCharacterShortName(Character id);

// Host routines
void pushMenu(void* menu);
void playSE(int id);
// Sets the battle's weather; restart non-zero restarts its timer (cdecl).
void setWeather(int weather, int restart);

} // namespace VornLib

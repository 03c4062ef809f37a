#pragma once
// Typed access to the host's globals and the library operations built on them.
#include <string>
#include "VornLib/Address.hpp"
#include "VornLib/GameObjects.hpp"

typedef struct HWND__* HWND;
struct IDirect3DDevice9;

namespace VornLib {

class SWRFont;

// Host globals
inline int& sceneId = hostRef<int>(Address::sceneId);
inline int& newSceneId = hostRef<int>(Address::newSceneId);
inline void*& sceneLoaderThread = hostRef<void*>(Address::sceneLoaderThread);
inline void*& currentScene = hostRef<void*>(Address::currentScene);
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
inline IDirect3DDevice9*& pd3dDev = hostRef<IDirect3DDevice9*>(Address::pd3dDev);
inline ProfileInfo& profileInfo = hostRef<ProfileInfo>(Address::profileInfo);
inline SWRFont& profileFont = hostRef<SWRFont>(Address::profileFont);
inline PaletteHolder& paletteHolder = hostRef<PaletteHolder>(Address::paletteHolder);
// Texture handle of the deck screen's card bar.
inline std::uint32_t& cardBarTexture = hostRef<std::uint32_t>(Address::cardBarTexture);
// Size of a card picture.
inline std::int32_t& cardPictureWidth = hostRef<std::int32_t>(Address::cardPictureWidth);
inline std::int32_t& cardPictureHeight = hostRef<std::int32_t>(Address::cardPictureHeight);
// While it holds 2 the game is not running battle frames: the trial and editor updates wait.
inline std::uint8_t& hostStateByte = hostRef<std::uint8_t>(Address::hostStateByte);
// The battle's fade record, null outside a battle.
inline BattleFade*& battleFade = hostRef<BattleFade*>(Address::battleFade);

// The input object that a side's input source leads to.
inline InputObject* leftInputObject() {
    return hostRef<InputObject*>(Address::leftInputSource);
}
inline InputObject* rightInputObject() {
    return hostRef<InputObject*>(Address::rightInputSource);
}

BattleManager* getBattleManager();

// Menu of the title scene: 0 title screen, 1 VSNetwork, 2 Replay, 3 Musicroom, 4 Result, 5 Profile,
// 6 Config, 7 Deck construction, 8 Keys, 9 unknown (or not on the title scene).
int getCurrentMenu();
std::string getCurrentMenuName();

// Requests the scene and starts the host's scene loader; nothing when it is the current scene.
void changeScene(int id);
void waitForSceneChange();

const char* getCharacterShortName(Character id);
// The active profile's name (the game's string in the profile record), bytes as the game holds them.
const char* profileName();

// Host routines
void pushMenu(void* menu);
void playSE(int id);
// Plays a music file of the game's data (or a path on disk) as the background music.
void playMusic(const char* path);
// The game's menu input check, called with (1, 0, 0, 0) before the menu counters are read; true
// when escape was pressed (leave the menu, like cancel).
bool checkMenuInput(int a, int b, int c, int d);
// Sets the battle's weather; restart non-zero restarts its timer (cdecl).
void setWeather(int weather, int restart);
// Builds a character for a side; the work record receives it at its side's word.
CharacterManager* createCharacter(CharacterWork& work, bool right, PlayerInfo& info);
// Creates a sub-object of the character and appends it to the character's object list.
ObjectManager* spawnObject(CharacterManager& owner, std::uint32_t action, float x, float y, Direction direction,
                           int layer, const float* data, int dataCount);
// The card-info entry of a card id in a deck info, or null.
CardInfo* findCardInfo(const DeckInfo& deck, std::uint16_t id);
// Loads a palette file of the game's data into the game's palette holder.
void loadPaletteFile(const char* path);

} // namespace VornLib

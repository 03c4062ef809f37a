#pragma once
// Fixed addresses of the supported host build. Everything the mod knows about where the host keeps
// its data and code is listed here.
#include <cstdint>
#include "VornLib/HostImage.h"

namespace VornLib {

using HostAddress = std::uintptr_t;

namespace Address {
// Scenes
inline constexpr HostAddress sceneId = 0x8A0044;
inline constexpr HostAddress newSceneId = 0x8A0040;
inline constexpr HostAddress sceneLoaderThread = 0x89FFF4;
inline constexpr HostAddress sceneLoaderThreadId = 0x89FFF8;
inline constexpr HostAddress currentScene = 0x8A000C;
inline constexpr HostAddress sceneLoader = 0x408410;

// Battle, menus and inputs
inline constexpr HostAddress battleManager = 0x8985E4;
inline constexpr HostAddress menuManager = 0x89A884;
inline constexpr HostAddress menuInput = 0x89A248;
inline constexpr HostAddress leftInputSource = 0x8989A0;
inline constexpr HostAddress rightInputSource = 0x89918C;

// Battle setup
inline constexpr HostAddress leftPlayerInfo = 0x899D10;
inline constexpr HostAddress rightPlayerInfo = 0x899D30;
inline constexpr HostAddress stageId = 0x899D0C;
inline constexpr HostAddress musicId = 0x899D0D;
// The input wiring of the battle setup: the two sides' device cells, the game's "no device" cell, the
// left player's device index, the device list and the right side's input profile.
inline constexpr HostAddress leftInputDevice = 0x898680;
inline constexpr HostAddress rightInputDevice = 0x898684;
inline constexpr HostAddress noInputDevice = 0x8986A8;
inline constexpr HostAddress leftDeviceIndex = 0x898678;
inline constexpr HostAddress inputDevices = 0x899CEC;
inline constexpr HostAddress rightInputProfile = 0x899054;

// Misc. globals
inline constexpr HostAddress battleFade = 0x8985E8;
inline constexpr HostAddress hostStateByte = 0x89A88C;
inline constexpr HostAddress profileFont = 0x897020;
inline constexpr HostAddress cardBarTexture = 0x89701C;
inline constexpr HostAddress profileInfo = 0x898868;
inline constexpr HostAddress swrDataMissing = 0x88291C;
inline constexpr HostAddress activeWeather = 0x8971C0;
inline constexpr HostAddress displayedWeather = 0x8971C4;
inline constexpr HostAddress weatherTimer = 0x8971CC;
inline constexpr HostAddress paletteHolder = 0x896B88;
inline constexpr HostAddress camera = 0x898600;
inline constexpr HostAddress textureMgr = 0x89FF08;
inline constexpr HostAddress pd3dDev = 0x8A0E30;
inline constexpr HostAddress d3dDeviceLock = 0x8A0E14;
inline constexpr HostAddress window = 0x89FF90;
inline constexpr HostAddress cardPictureWidth = 0x897004;
inline constexpr HostAddress cardPictureHeight = 0x897000;
// The game's menu notification value.
inline constexpr HostAddress menuNotificationValue = 0x882A94;

// Virtual tables (all inside the range below)
inline constexpr HostAddress vtableRangeBegin = 0x857000;
inline constexpr std::uint32_t vtableRangeSize = 0x2B000;
inline constexpr HostAddress battleSceneVtable = 0x8574A0;
inline constexpr HostAddress titleSceneVtable = 0x857FAC;
inline constexpr HostAddress pauseMenuVtable = 0x859154;
inline constexpr HostAddress vsNetworkMenuVtable = 0x859300;
inline constexpr HostAddress replayMenuVtable = 0x8596F4;
inline constexpr HostAddress musicroomMenuVtable = 0x859574;
inline constexpr HostAddress resultMenuVtable = 0x859790;
inline constexpr HostAddress profileMenuVtable = 0x859BD0;
inline constexpr HostAddress configMenuVtable = 0x85918C;
inline constexpr HostAddress deckMenuVtable = 0x859870;
inline constexpr HostAddress deckMenuVtable2 = 0x859980;
inline constexpr HostAddress keysMenuVtable = 0x859A3C;
inline constexpr HostAddress loadingSceneVtable = 0x857C00;
inline constexpr HostAddress characterSelectSceneVtable = 0x857D00;
inline constexpr HostAddress otherSceneVtable = 0x857E00;
inline constexpr HostAddress characterVtable = 0x858800;
inline constexpr HostAddress subObjectVtable = 0x858900;
inline constexpr HostAddress battleManagerVtable = 0x858A00;

// The game's text-size switch: 1 when it draws menu texts one size up.
inline constexpr HostAddress fontScaleSwitch = 0x411C64;

// The menu cursor: three host sprites, the angle its gears turn by, and the render-mode switch.
inline constexpr HostAddress menuCursorSprites[3] = {0x89A6C0, 0x89A754, 0x89A7E8};
inline constexpr HostAddress menuCursorAngle = 0x89A450;
inline constexpr HostAddress renderStateObject = 0x896B4C;
inline constexpr HostAddress setRenderMode = 0x404AF0;

// The call inside setWeather that announces the weather (no stack arguments).
inline constexpr HostAddress weatherAnnounceCall = 0x439789;

// The loader's checks that keep files on disk from being opened: a jump, a compare's operand and a
// nine-byte branch the filesystem patch rewrites.
inline constexpr HostAddress filesystemJump = 0x40D1FB;
inline constexpr HostAddress filesystemCompare = 0x40D245;
inline constexpr HostAddress filesystemBranch = 0x40D27A;
// The two two-byte branches of the hit routine that skip its counter-hit case.
inline constexpr HostAddress counterHitCheck1 = 0x47ABB7;
inline constexpr HostAddress counterHitCheck2 = 0x47ABC3;
// The call that updates an input object each frame (the mod's input hook redirects it).
inline constexpr HostAddress inputUpdateCall = 0x40A45D;
// The music loader (stdcall, on the music object); its relative call at +5 reads the loop points.
inline constexpr HostAddress musicLoad = 0x418CC0;
inline constexpr HostAddress musicLoopPointCall = musicLoad + 5;

// Host code
inline constexpr HostAddress codeRangeBegin = VORNLIB_HOST_IMAGE_BEGIN;
inline constexpr std::uint32_t codeRangeSize = 0x456000;
// The whole host image, code and data: from its first page to the end of its globals.
inline constexpr HostAddress imageBegin = VORNLIB_HOST_IMAGE_BEGIN;
inline constexpr HostAddress imageEnd = VORNLIB_HOST_IMAGE_END;

// Host routines
inline constexpr HostAddress pushMenu = 0x43E130;
inline constexpr HostAddress playSE = 0x43E1E0;
inline constexpr HostAddress playMusic = 0x43FF10;
inline constexpr HostAddress checkMenuInput = 0x43DE30;
inline constexpr HostAddress setWeather = 0x439770;
inline constexpr HostAddress findCardInfo = 0x436620;
inline constexpr HostAddress createCharacter = 0x46DA40;
inline constexpr HostAddress spawnObject = 0x46EB30;
inline constexpr HostAddress paletteLoader = 0x419F90;
inline constexpr HostAddress handAppend = 0x4698A0;
inline constexpr HostAddress getCharacterShortName = 0x43F3F0;
inline constexpr HostAddress updateAnimation = 0x438C60;
inline constexpr HostAddress playSfx = 0x464980;
inline constexpr HostAddress cameraUpdate1 = 0x428E20;
inline constexpr HostAddress cameraUpdate2 = 0x429040;
inline constexpr HostAddress objectDraw = 0x438D20;
inline constexpr HostAddress objectListDraw = 0x59BE00;
inline constexpr HostAddress objectListUpdate = 0x633CE0;
inline constexpr HostAddress pauseMenuConstructor = 0x444F40;
inline constexpr HostAddress prepareBattleSetup = 0x43E9A0;
inline constexpr HostAddress setInputProfile = 0x434BF0;
inline constexpr HostAddress inputDeviceFor = 0x43E3B0;
// The scenario player, the engine of the game's story scenes: member routines of its record.
inline constexpr HostAddress scenarioSetUp = 0x41F270;
inline constexpr HostAddress scenarioPrepare = 0x45A110;
inline constexpr HostAddress scenarioLoad = 0x45A660;
inline constexpr HostAddress scenarioAdvance = 0x457890;
inline constexpr HostAddress scenarioDraw = 0x4571D0;
inline constexpr HostAddress scenarioStop = 0x4593B0;
inline constexpr HostAddress scenarioTearDown = 0x41F340;
} // namespace Address

// A typed view of a host global.
template <typename T>
inline T& hostRef(HostAddress address) {
    return *reinterpret_cast<T*>(address);
}

// A host function or table entry as a pointer of the given type.
template <typename F>
inline F hostFunction(HostAddress address) {
    return reinterpret_cast<F>(address);
}

// A host routine: its address together with the one type it is called by. The sim installs its
// stand-in through the same entry, so the two cannot disagree on the signature.
template <typename F>
struct HostRoutine {
    using Type = F;
    HostAddress address;

    F function() const { return reinterpret_cast<F>(address); }
    template <typename... Args>
    decltype(auto) operator()(Args... args) const {
        return function()(args...);
    }
};

} // namespace VornLib

/*
 * Runs the simulated game's scenes: title, character select, loading and battle, plus a plain one
 * for other ids. A scene is a zeroed block whose method table has destroy, update and render in
 * slots 0 to 2, and the current one is kept in the host's own memory. Each frame calls update,
 * which returns the id of the scene to show next, and then render. When that id differs from the
 * current one, a loader thread destroys the old scene and builds the new. Scene tables must be
 * installed before a scene is created.
 */
#include "host/Game.hpp"
#include <cstring>
#include "host/Battle.hpp"
#include "host/Display.hpp"
#include "host/Host.hpp"
#include "host/SimLog.hpp"
#include "VornLib/GameAllocator.hpp"
#include "VornLib/Host.hpp" // host globals only

namespace Sim {
namespace A = VornLib::Address;

namespace {

// Larger than SceneObject because titleRender reads the same block as a TitleScene; its texture
// handles are 0 until something sets them.
constexpr std::size_t sceneObjectSize = 0x800;
constexpr int titleEntries = 12;

// The table pointer has to stay first, since the methods are found through the first word of the
// object.
struct SceneObject {
    void** vtable;
    int frames;
};

int cursor = 0;
bool quit = false;

using SceneMethod = int(__thiscall*)(void*);

SceneObject* newScene(HostAddress table) {
    auto* scene = static_cast<SceneObject*>(gameNew(sceneObjectSize));
    std::memset(scene, 0, sceneObjectSize);
    scene->vtable = reinterpret_cast<void**>(table);
    return scene;
}

// Bit 0 of flags asks for the memory to be freed too; sceneLoaderThread passes 1.
void* __thiscall sceneDestroy(SceneObject* self, unsigned char flags) {
    if (flags & 1) {
        gameDelete(self);
    }
    return self;
}

// A direction steps on its first frame and then every 6 frames from 36 on.
bool stepped(int counter) {
    // The sign gives the direction and the size the frames held, so -36 counts as 36. Steps come
    // at 1, 36, 42, 48 and so on.
    int held = counter < 0 ? -counter : counter;
    return held == 1 || (held >= 36 && held % 6 == 0);
}

VornLib::GameList<void*>& menus() {
    return VornLib::menuManager;
}

// The list's nodes form a ring around the sentinel, so the one before it is the last. The count is
// checked first because the sentinel carries no menu.
void* topMenu() {
    return menus().count == 0 ? nullptr : menus().sentinel->previous->value;
}

// For slots that take no argument, such as 2 (update) and 3 (render). Slot 0 takes a flags
// argument and would unbalance the stack if called this way.
int callMenuSlot(void* menu, int slot) {
    return reinterpret_cast<SceneMethod>((*static_cast<void***>(menu))[slot])(menu);
}

int __thiscall titleUpdate(SceneObject* self) {
    self->frames++;
    // While a menu is open it alone gets the frame: the title's cursor and keys are left
    // untouched, and a menu answering 0 is closed.
    if (void* menu = topMenu()) {
        if (callMenuSlot(menu, 2) == 0) {
            popMenu();
        }
        return VornLib::Scene::titleScreen;
    }
    auto& keys = VornLib::menuInput.keys;
    if (keys.vertical != 0 && stepped(keys.vertical)) {
        // Going up adds 11 instead of subtracting 1, because % of a negative number is negative in
        // C++: from 0, up gives 11 % 12 = 11, and from 11, down gives 12 % 12 = 0.
        cursor = (cursor + (keys.vertical > 0 ? 1 : titleEntries - 1)) % titleEntries;
        playSound(39);
    }
    if (keys.a == 1) {
        playSound(40);
        switch (cursor) {
            case 4:
                pushMenu(createHostMenu(HostMenu::VSNetwork));
                break;
            case 6:
                pushMenu(createHostMenu(HostMenu::Replay));
                break;
            case 7:
                pushMenu(createHostMenu(HostMenu::Musicroom));
                break;
            case 8:
                pushMenu(createHostMenu(HostMenu::Result));
                break;
            case 9:
                pushMenu(createHostMenu(HostMenu::Profile));
                break;
            case 10:
                pushMenu(createHostMenu(HostMenu::Config));
                break;
            case 11:
                // Just raises the flag that gameQuit reports; the title scene goes on until the
                // caller stops running frames.
                quit = true;
                break;
            // Entries 0 to 3 and 5 lead to the character select scene.
            default:
                return VornLib::Scene::characterSelect;
        }
    }
    return VornLib::Scene::titleScreen;
}

int __thiscall titleRender(SceneObject* self) {
    const auto* title = reinterpret_cast<const VornLib::TitleScene*>(self);
    Display::drawTitle(menus().count != 0 ? -1 : cursor, title->stripHandle, title->stripHighlightHandle);
    if (menus().count != 0) {
        // Drawn from first to last, so the top menu ends up over the others.
        for (void* menu : menus().toVector()) {
            callMenuSlot(menu, 3);
        }
    }
    return 0;
}

int __thiscall battleUpdate(SceneObject* self) {
    self->frames++;
    return battleSceneUpdate();
}

int __thiscall battleRender(SceneObject*) {
    battleSceneRender();
    return 0;
}

int __thiscall loadingUpdate(SceneObject* self) {
    // The block starts zeroed, so the first update makes frames 1 and stays, and the second makes
    // it 2 and moves on to the battle.
    return ++self->frames >= 2 ? VornLib::Scene::battle : VornLib::Scene::loadingBattle;
}

int __thiscall characterSelectUpdate(SceneObject* self) {
    self->frames++;
    return VornLib::menuInput.keys.b == 1 ? VornLib::Scene::titleScreen : VornLib::Scene::characterSelect;
}

int __thiscall otherUpdate(SceneObject*) {
    // Answers with the current id, which runFrame takes as no change of scene.
    return VornLib::sceneId;
}

int __thiscall plainRender(SceneObject*) {
    Display::clear(0xFF000000);
    return 0;
}

void setSceneTable(HostAddress table, const void* update, const void* render) {
    setVtableEntry(table, 0, reinterpret_cast<const void*>(&sceneDestroy));
    setVtableEntry(table, 1, update);
    setVtableEntry(table, 2, render);
}

HostAddress tableOfScene(int id) {
    switch (id) {
        case VornLib::Scene::titleScreen:
            return A::titleSceneVtable;
        case VornLib::Scene::battle:
            return A::battleSceneVtable;
        case VornLib::Scene::loadingBattle:
            return loadingSceneVtable;
        case VornLib::Scene::characterSelect:
            return characterSelectSceneVtable;
        default:
            return otherSceneVtable;
    }
}

// Gives a reference into the host's memory, so an assignment through it is seen by whatever else
// uses that address.
void*& currentSceneCell() {
    return VornLib::hostRef<void*>(A::currentScene);
}
HANDLE& loaderThreadCell() {
    return VornLib::hostRef<HANDLE>(A::sceneLoaderThread);
}

// Waits for a scene loader that the game or the mod started.
void joinSceneLoader() {
    HANDLE thread = loaderThreadCell();
    // A null cell means that no loader is running. Resetting it after the handle is closed keeps
    // the next call from waiting on a dead handle.
    if (thread != nullptr) {
        WaitForSingleObject(thread, 10000);
        CloseHandle(thread);
        loaderThreadCell() = nullptr;
    }
}

} // namespace

void installScenes() {
    setSceneTable(A::titleSceneVtable, reinterpret_cast<const void*>(&titleUpdate),
                  reinterpret_cast<const void*>(&titleRender));
    setSceneTable(A::battleSceneVtable, reinterpret_cast<const void*>(&battleUpdate),
                  reinterpret_cast<const void*>(&battleRender));
    setSceneTable(loadingSceneVtable, reinterpret_cast<const void*>(&loadingUpdate),
                  reinterpret_cast<const void*>(&plainRender));
    setSceneTable(characterSelectSceneVtable, reinterpret_cast<const void*>(&characterSelectUpdate),
                  reinterpret_cast<const void*>(&plainRender));
    setSceneTable(otherSceneVtable, reinterpret_cast<const void*>(&otherUpdate),
                  reinterpret_cast<const void*>(&plainRender));
}

// Does the whole change of scene from newSceneId. Runs on its own thread from runFrame, but
// startGame and startVersus call it directly, so their scene is in place when they return.
DWORD WINAPI sceneLoaderThread(LPVOID) {
    int id = VornLib::newSceneId;
    void* old = currentSceneCell();
    // sceneId still names the scene being left, so the battle is ended before its scene object is
    // destroyed.
    if (VornLib::sceneId == VornLib::Scene::battle) {
        endBattle();
    }
    if (old != nullptr) {
        reinterpret_cast<void*(__thiscall*)(void*, unsigned char)>((*static_cast<void***>(old))[0])(old, 1);
    }
    currentSceneCell() = newScene(tableOfScene(id));
    if (id == VornLib::Scene::battle) {
        startBattle();
    }
    // Set last, once the new scene object is in place and a battle has been started.
    VornLib::sceneId = id;
    log().event("scene", {{"id", id}});
    return 0;
}

void startGame() {
    installHost();
    VornLib::newSceneId = VornLib::Scene::titleScreen;
    VornLib::sceneId = -1;
    sceneLoaderThread(nullptr);
    VornLib::newSceneId = VornLib::sceneId;
}

void startVersus(int leftCharacter, int rightCharacter) {
    auto side = [](VornLib::PlayerInfo& info, int character) {
        info.character = static_cast<VornLib::Character>(character);
        info.palette = 0;
        auto& deck = VornLib::GameDeque<std::uint16_t>::of(info.effectiveDeck);
        // Emptied first, so that starting again gives 20 cards (ids 0 to 19) and not 40.
        deck.clear();
        for (std::uint16_t card = 0; card < 20; card++) {
            deck.push_back(card);
        }
    };
    side(VornLib::leftPlayerInfo, leftCharacter);
    side(VornLib::rightPlayerInfo, rightCharacter);
    // Goes through the loading scene; runFrame reaches the battle after that scene's second
    // update.
    VornLib::newSceneId = VornLib::Scene::loadingBattle;
    sceneLoaderThread(nullptr);
    VornLib::newSceneId = VornLib::sceneId;
}

void runFrame() {
    // A loader started since the last frame may still be replacing the scene, so it is awaited
    // before the scene is touched.
    joinSceneLoader();
    // Advanced once per frame and ahead of the updates, which take a counter of 1 as a new press.
    advanceKeyCounters(VornLib::menuInput.keys, deviceKeys());

    // Read once, so that the battle menus are updated and drawn in the same frames even if the id
    // changes in between.
    bool battle = VornLib::sceneId == VornLib::Scene::battle;
    if (battle) {
        battleMenusUpdate();
    }
    void* scene = currentSceneCell();
    int next = reinterpret_cast<SceneMethod>((*static_cast<void***>(scene))[1])(scene);
    Display::beginFrame();
    // The cell is read again here, so that a scene replaced during the update isn't drawn through
    // the old pointer.
    reinterpret_cast<SceneMethod>((*static_cast<void***>(currentSceneCell()))[2])(currentSceneCell());
    if (battle) {
        battleMenusRender();
    }
    Display::endFrame();

    // The update may have started a loader itself; sceneId is compared only after that one has
    // been awaited.
    joinSceneLoader();
    if (next != VornLib::sceneId) {
        VornLib::newSceneId = next;
        loaderThreadCell() = CreateThread(nullptr, 0, &sceneLoaderThread, nullptr, 0, nullptr);
        joinSceneLoader();
    }
    log().nextFrame();
}

bool gameQuit() {
    return quit;
}
int titleCursor() {
    return cursor;
}

} // namespace Sim

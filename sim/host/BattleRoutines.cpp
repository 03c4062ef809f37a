// The battle's host routines and virtual tables, installed into the host range.
#include "host/BattleModel.hpp"
#include <algorithm>
#include <cstring>
#include "host/HostObjects.hpp"

namespace Sim {
namespace BattleModel {

// ---- virtual tables ----

void __thiscall objectInitAnimation(ObjectManager* self) {
    initObjectAnimation(self);
}
void __thiscall objectAnimate(ObjectManager* self) {
    animationStep(self);
}
void __thiscall hostUpdateAnimation(ObjectManager* self) {
    animationStep(self);
}
// The result of updatePiece is dropped here: a finished object stays in its owner's list, since
// unlinking and freeing are done by hostListUpdate.
void __thiscall pieceUpdate(ObjectManager* self) {
    updatePiece(self);
}
void __thiscall characterUpdateMove(CharacterManager* self) {
    // A character without a record in fighters is left alone.
    if (fighterOf(self) != nullptr) {
        stepCharacter(self);
    }
}
// Slot 17: the character takes its place for the battle.
void __thiscall characterInit(CharacterManager* self) {
    // The action is set first because the restart derives the image from it. Writing the field
    // directly does the same as setAction would for action 0, which is below the logged range.
    self->action = 0;
    initObjectAnimation(&self->object());
}

void* __thiscall characterDestroy(CharacterManager* self, unsigned char flags) {
    // Logged before the release, while characterIndex can still be read.
    log().event("character-destroyed", {{"character", static_cast<int>(self->characterIndex)}, {"flags", flags}});
    releaseCharacter(self, (flags & 1) != 0);
    return self;
}

// Bit 0 of flags asks for the object's own memory to be freed too, as in a Microsoft deleting
// destructor. The record and the image go in either case. The object is not taken out of its
// owner's list here, so the caller has to see to that.
void* __thiscall pieceDestroy(ObjectManager* self, unsigned char flags) {
    pieces.erase(self);
    gameDelete(self->image);
    if (flags & 1) {
        gameDelete(self);
    }
    return self;
}

void* __thiscall managerDestroy(VornLib::BattleManager* self, unsigned char flags) {
    if (flags & 1) {
        gameDelete(self);
    }
    return self;
}

// Stands in each slot that fillTable covers and installBattle does not set afterwards, so that a
// call to one shows up in the log and returns 0.
int __thiscall unexpectedSlot(void*) {
    log().event("battle-error", {{"text", "call of an unmodelled virtual slot"}});
    return 0;
}

// ---- pause menu ----

void* __thiscall pauseDestroy(void* self, unsigned char flags) {
    if (flags & 1) {
        gameDelete(self);
    }
    return self;
}
int __thiscall pauseNotify(void*) {
    return 0;
}
int __thiscall pauseProcess(void*) {
    // Gives 0 when either the pause counter or the b key stands at exactly 1, and 1 otherwise.
    // Higher counts, as well as 0, leave the result at 1.
    return pauseCounter == 1 || VornLib::menuInput.keys.b == 1 ? 0 : 1;
}

// Builds the menu in memory the caller supplies and returns that block, as a constructor does. The
// whole block is cleared first, so the fields not set below start at zero; clearing it later would
// wipe the table and owner.
void* __thiscall hostPauseMenuConstruct(void* block, VornLib::BattleManager* owner) {
    std::memset(block, 0, VornLib::Routine::battlePauseMenuSize);
    auto* menu = static_cast<VornLib::BattlePauseMenu*>(block);
    menu->vtable = reinterpret_cast<void**>(A::pauseMenuVtable);
    menu->battle = owner;
    return block;
}

// ---- host routines ----

void __cdecl applyWeather(int weather, int restart) {
    // An id outside 0 to 21 is logged and changes nothing, so the weather and timer in force stay.
    if (weather < 0 || weather > 21) {
        log().event("battle-error", {{"text", "weather id out of range"}, {"id", weather}});
        return;
    }
    VornLib::activeWeather = weather;
    VornLib::displayedWeather = weather;
    // Weather 21 sets the timer even without restart, and its duration is 0. Another weather with
    // restart at 0 takes over the time still left: changing to 5 that way keeps the old timer
    // instead of setting 500.
    if (restart != 0 || weather == 21) {
        VornLib::weatherTimer = static_cast<std::int16_t>(weatherDuration(weather));
    }
}

// Called after applyWeather in the code writeSetWeather lays down, so it reports the id just set.
// If that id was refused, it reports the one still active.
void __cdecl announceWeather() {
    log().event("weather", {{"id", VornLib::activeWeather}});
}

void __thiscall hostPlaySfx(CharacterManager* self, int id) {
    Fighter* f = fighterOf(self);
    log().event("sfx", {{"side", f == nullptr ? -1 : f->side}, {"id", id}});
}

CharacterManager* __thiscall hostCreateCharacter(VornLib::CharacterWork* work, bool right, VornLib::PlayerInfo* info) {
    CharacterManager* c = createCharacter(right, *info);
    (right ? work->right : work->left) = c;
    log().event(
            "character-created",
            {{"side", right ? 1 : 0}, {"character", static_cast<int>(info->character)}, {"palette", info->palette}});
    return c;
}

ObjectManager* __thiscall hostSpawnObject(CharacterManager* self, std::uint32_t action, float x, float y,
                                          VornLib::Direction direction, int layer, const float* data, int count) {
    // The game reads as many floats as it is told; the log keeps a bounded few.
    nlohmann::json values = nlohmann::json::array();
    // With a null data pointer the list stays empty, while the count is still logged as given. A
    // count of 20 logs 20 next to the first 16 values.
    for (int i = 0; i < count && i < 16 && data != nullptr; i++) {
        values.push_back(data[i]);
    }
    Fighter* f = fighterOf(self);
    log().event("object-spawned", {{"side", f == nullptr ? -1 : f->side},
                                   {"action", action},
                                   {"x", x},
                                   {"y", y},
                                   {"direction", static_cast<int>(direction)},
                                   {"layer", layer},
                                   {"data", values},
                                   {"count", count}});
    // The action is cut to 16 bits here, though the log has it whole. Layer and data go no further
    // than the log.
    return spawn(self, static_cast<std::uint16_t>(action), x, y, direction);
}

// Camera: centred between the characters, then the background follows at half the speed.
void __thiscall hostCameraTarget(VornLib::Camera* self) {
    if (manager == nullptr) {
        return;
    }
    const CharacterManager* l = manager->leftCharacterManager;
    const CharacterManager* r = manager->rightCharacterManager;
    // With characters at x 400 and 600 the middle is 500 and the camera moves to -140; the clamp
    // stops it 320 units from centre. Vertically it follows the higher character, and only above
    // 200: a height of 300 gives 100.
    float middle = (l->position.x + r->position.x) / 2.0f;
    float top = std::max(l->position.y, r->position.y);
    self->translate = {std::clamp(middle - 640.0f, -320.0f, 320.0f), std::max(0.0f, top - 200.0f)};
    self->scale = 1.0f;
}
// Reads the translation that hostCameraTarget leaves, so it has to run after it to match the
// current frame.
void __thiscall hostCameraBackground(VornLib::Camera* self) {
    self->backgroundTranslate = {self->translate.x / 2.0f, self->translate.y / 2.0f};
}

// Both call operands are written as zeros and must be filled in before the routine is first
// called. The padding puts the second call 25 bytes from the start, and BA::weatherAnnounceCall
// has to name that same place. A change in the length of the code before it would break this.
void writeSetWeather() {
    // push ebp; mov ebp, esp; push [ebp+12]; push [ebp+8]; call applyWeather; add esp, 8; nop x 8;
    // weatherAnnounceCall: call announceWeather; pop ebp; ret
    writeBytes(A::setWeather, {0x55, 0x8B, 0xEC, 0xFF, 0x75, 0x0C, 0xFF, 0x75, 0x08, 0xE8, 0, 0, 0, 0, 0x83, 0xC4,
                               0x08, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0xE8, 0, 0, 0, 0, 0x5D, 0xC3});
    auto relative = [](HostAddress call, const void* target) {
        // A near call counts its distance from the instruction after it, 5 bytes on. The operand
        // starts one byte in, past the opcode, and need not be aligned, hence the memcpy.
        auto displacement = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(target) - (call + 5));
        std::memcpy(reinterpret_cast<void*>(call + 1), &displacement, 4);
    };
    relative(A::setWeather + 9, reinterpret_cast<const void*>(&applyWeather));
    relative(BA::weatherAnnounceCall, reinterpret_cast<const void*>(&announceWeather));
}

// Overwrites every slot in the given range, so it has to come before the table's real entries are
// set.
void fillTable(HostAddress table, int slots) {
    for (int slot = 0; slot < slots; slot++) {
        setVtableEntry(table, slot, reinterpret_cast<const void*>(&unexpectedSlot));
    }
}

} // namespace BattleModel

using namespace BattleModel;

std::uint16_t weatherDuration(int weather) {
    switch (weather) {
        case 5:
            return 500;
        case 13:
        case 15:
        case 18:
            return 750;
        case 21:
            return 0;
        default:
            // Ids outside the range get 0, like 21. The values returned here all fit the signed
            // 16-bit timer that applyWeather stores them in.
            return weather >= 0 && weather < 21 ? 999 : 0;
    }
}

void installBattle() {
    namespace R = VornLib::Routine;
    installRoutine(R::updateAnimation, &hostUpdateAnimation);
    installRoutine(R::playSfx, &hostPlaySfx);
    installRoutine(R::createCharacter, &hostCreateCharacter);
    installRoutine(R::spawnObject, &hostSpawnObject);
    installRoutine(R::cameraUpdateTarget, &hostCameraTarget);
    installRoutine(R::cameraUpdateBackground, &hostCameraBackground);
    installRoutine(R::pauseMenuConstructor, &hostPauseMenuConstruct);
    installRoutine(R::objectDraw, &hostObjectDraw);
    installRoutine(R::objectListDraw, &hostListDraw);
    installRoutine(R::objectListUpdate, &hostListUpdate);
    writeSetWeather();

    fillTable(BA::characterVtable, 20);
    setVtableEntry(BA::characterVtable, 0, reinterpret_cast<const void*>(&characterDestroy));
    setVtableEntry(BA::characterVtable, 4, reinterpret_cast<const void*>(&objectInitAnimation));
    setVtableEntry(BA::characterVtable, 5, reinterpret_cast<const void*>(&objectAnimate));
    setVtableEntry(BA::characterVtable, 10, reinterpret_cast<const void*>(&characterUpdateMove));
    setVtableEntry(BA::characterVtable, 17, reinterpret_cast<const void*>(&characterInit));
    fillTable(BA::subObjectVtable, 12);
    setVtableEntry(BA::subObjectVtable, 0, reinterpret_cast<const void*>(&pieceDestroy));
    setVtableEntry(BA::subObjectVtable, 4, reinterpret_cast<const void*>(&objectInitAnimation));
    setVtableEntry(BA::subObjectVtable, 5, reinterpret_cast<const void*>(&objectAnimate));
    setVtableEntry(BA::subObjectVtable, 10, reinterpret_cast<const void*>(&pieceUpdate));
    fillTable(BA::battleManagerVtable, 16);
    setVtableEntry(BA::battleManagerVtable, 0, reinterpret_cast<const void*>(&managerDestroy));
    setVtableEntry(BA::battleManagerVtable, 15, reinterpret_cast<const void*>(&hostUpdateCharacters));
    // This table needs no filling first, as all four slots used here are set one by one.
    setVtableEntry(A::pauseMenuVtable, 0, reinterpret_cast<const void*>(&pauseDestroy));
    setVtableEntry(A::pauseMenuVtable, 1, reinterpret_cast<const void*>(&pauseNotify));
    setVtableEntry(A::pauseMenuVtable, 2, reinterpret_cast<const void*>(&pauseProcess));
    setVtableEntry(A::pauseMenuVtable, 3, reinterpret_cast<const void*>(&pauseRender));

    // The same zeroed record is published under both names: battleSceneRender reads fade, and
    // users of VornLib read battleFade. Zero means no darkening.
    fade = static_cast<VornLib::BattleFade*>(gameNew(sizeof(VornLib::BattleFade)));
    std::memset(fade, 0, sizeof(VornLib::BattleFade));
    VornLib::battleFade = fade;
    // Set directly rather than through applyWeather, so the weather timer is not touched.
    VornLib::activeWeather = 21;
    VornLib::displayedWeather = 21;
}

} // namespace Sim

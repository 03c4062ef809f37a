// The battle's sub-objects: spawned by characters, listed in their owner's object list.
#include "host/BattleModel.hpp"
#include <cstring>
#include "host/HostObjects.hpp"

namespace Sim {
namespace BattleModel {

// ---- sub-objects ----

ObjectList& listOf(CharacterManager* c) {
    return c->objects->list;
}

ObjectManager* spawn(CharacterManager* owner, std::uint16_t action, float x, float y, std::int8_t direction) {
    auto* object = static_cast<ObjectManager*>(gameNew(sizeof(ObjectManager)));
    std::memset(object, 0, sizeof(ObjectManager));
    object->vtable = reinterpret_cast<void**>(BA::subObjectVtable);
    object->position = {x, y};
    object->direction = static_cast<VornLib::Direction>(direction < 0 ? -1 : 1);
    object->renderInfos.color.value = 0xFFFFFFFF;
    object->renderInfos.scale = {1.0f, 1.0f};
    object->action = action;
    object->image = static_cast<VornLib::FrameData*>(gameNew(16));
    std::memset(object->image, 0, 16);
    pieces[object] = Piece{owner, false};
    initObjectAnimation(object);

    ObjectList& list = listOf(owner);
    auto* node = static_cast<ObjectList::Node*>(gameNew(sizeof(ObjectList::Node)));
    node->value = object;
    node->next = list.sentinel;
    node->previous = list.sentinel->previous;
    list.sentinel->previous->next = node;
    list.sentinel->previous = node;
    list.count++;
    return object;
}

void freeObject(ObjectManager* object) {
    pieces.erase(object);
    gameDelete(object->image);
    gameDelete(object);
}

void removeNode(CharacterManager* owner, ObjectList::Node* node) {
    ObjectList& list = listOf(owner);
    // Alice's doll count (0x892) counts the dolls put out; a doll leaving does not lower it.
    node->previous->next = node->next;
    node->next->previous = node->previous;
    list.count--;
    ObjectManager* object = node->value;
    gameDelete(node);
    freeObject(object);
}

// One frame of a sub-object; true when it has finished and leaves the list.
bool updatePiece(ObjectManager* object) {
    animationStep(object);
    Piece& piece = pieces[object];
    if (object->action == dollAction) {
        return object->actionBlockId == 7 && piece.ended;
    }
    if (piece.doll != nullptr) {
        // A doll's thread leaves with its doll, in the same frame (the doll comes first in the list).
        return pieces.find(piece.doll) == pieces.end();
    }
    if (object->action == dollShotAction && piece.ended) {
        object->action = dollAction;
        initObjectAnimation(object);
        object->actionBlockId = 8;
        refreshImage(object, false);
        return false;
    }
    return piece.ended;
}

void __thiscall hostListUpdate(VornLib::ObjListManager* list) {
    if (list->list.sentinel == nullptr) {
        return;
    }
    CharacterManager* owner = nullptr;
    for (auto& [object, fighter] : fighters) {
        auto* c = static_cast<CharacterManager*>(const_cast<void*>(object));
        if (c->objects == list) {
            owner = c;
        }
    }
    ObjectList::Node* sentinel = list->list.sentinel;
    for (ObjectList::Node* node = sentinel->next; node != sentinel;) {
        ObjectList::Node* next = node->next;
        if (updatePiece(node->value) && owner != nullptr) {
            removeNode(owner, node);
        }
        node = next;
    }
}

} // namespace BattleModel

} // namespace Sim

// The host's battle (see sim/README-battle.md for the model and the host items it provides).
#include "host/Battle.hpp"
#include <windows.h>
#include <d3d9.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>
#include "host/Display.hpp"
#include "host/Host.hpp"
#include "host/HostObjects.hpp"
#include "host/SimLog.hpp"
#include "VornLib/GameAllocator.hpp"
#include "VornLib/Host.hpp" // host globals only
#include "VornLib/Routines.hpp"

namespace Sim {
namespace A = VornLib::Address;
namespace BA = BattleAddress;
using VornLib::CharacterManager;
using VornLib::InputObject;
using VornLib::KeyInput;
using VornLib::ObjectManager;

namespace {

constexpr float stageLeft = 40.0f;
constexpr float stageRight = 1240.0f;
constexpr float fallSpeed = 0.6f;
constexpr std::uint16_t fullHp = 10000;
constexpr std::uint16_t fullSpirit = 1000;
constexpr std::uint16_t skillSpirit = 200;
constexpr std::uint32_t characterSize = 0x928;
constexpr std::uint32_t objectSize = 0x270;
constexpr std::uint32_t opponentOffset = 0x170;
constexpr int historySize = 16;
constexpr int motionWindow = 12;
constexpr std::uint16_t cardGaugeStep = 50;
constexpr std::uint16_t cardGaugeFull = 500;
constexpr int initialHand = 4;

// Sub-object actions: a doll (805: block 0 flies out, block 7 vanishes, block 8 stands), a doll's
// shot (825, four blocks, back to standing) and the thread spark put out with each doll (806).
constexpr std::uint16_t dollAction = 805;
constexpr std::uint16_t dollShotAction = 825;
constexpr std::uint16_t sparkAction = 806;

// The host's card record as raw bytes (id, cost, then the card's sprite).
struct RawCard {
    std::uint8_t bytes[152];
    std::uint16_t id() const { return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8); }
    std::uint16_t cost() const { return static_cast<std::uint16_t>(bytes[2] | bytes[3] << 8); }
};
using Hand = VornLib::GameDeque<RawCard>;
using DeckView = VornLib::GameDeque<std::uint16_t>;
using ObjectList = VornLib::GameList<ObjectManager*>;

Hand& handOf(CharacterManager* c) {
    void* layout = &c->hand;
    return Hand::of(*static_cast<VornLib::HostDequeLayout<RawCard>*>(layout));
}

// What the host keeps of a character beside its record.
struct Fighter {
    VornLib::InputObject* input = nullptr;
    int side = 0;
    std::uint8_t history[historySize] = {};
    int historyPos = 0;
    int stun = 0;
    bool ended = false;
    bool spawned = false;
    std::vector<std::uint16_t> drawPile;
    std::size_t nextDraw = 0;
};

struct Piece {
    CharacterManager* owner = nullptr;
    bool ended = false;
};

std::map<const void*, Fighter> fighters;
std::map<const void*, Piece> pieces;

VornLib::BattleManager* manager = nullptr;
VornLib::BattleFade* fade = nullptr;
std::uint32_t menuBase = 0;
std::uint32_t frames = 0;
std::uint32_t sceneFrames = 0;
int pauseCounter = 0;
bool menuRanThisFrame = false;

Fighter* fighterOf(const void* object) {
    auto it = fighters.find(object);
    return it == fighters.end() ? nullptr : &it->second;
}

template <typename T>
T& field(void* object, std::uint32_t offset) {
    return *reinterpret_cast<T*>(static_cast<std::uint8_t*>(object) + offset);
}

std::uint16_t& imageNumber(ObjectManager* object) {
    return field<std::uint16_t>(object->image, 10);
}

// ---- moves ----

struct MoveData {
    std::uint8_t startup;  // frames of block 0
    std::uint8_t active;   // frames of block 1
    std::uint8_t recovery; // frames of block 2
    std::uint8_t hits;     // hits spread over the active frames
    std::uint16_t reach;   // x distance in front of the attacker
    std::uint16_t damage;  // per hit, before the combo rate
    std::uint8_t limit;    // percent per hit
    std::uint8_t hitstun;
    std::uint16_t spirit;
    bool launches;
};

const std::map<std::uint16_t, MoveData> normalMoves = {
    {300, {3, 3, 8, 1, 340, 300, 10, 22, 0, false}},    {301, {5, 3, 12, 1, 340, 400, 10, 22, 0, false}},
    {302, {8, 4, 16, 1, 340, 600, 20, 22, 0, false}},   {303, {4, 3, 10, 1, 340, 350, 10, 22, 0, false}},
    {304, {7, 4, 14, 1, 340, 500, 20, 24, 0, true}},    {305, {6, 4, 16, 1, 340, 700, 20, 22, 0, false}},
    {306, {4, 4, 10, 1, 340, 350, 10, 22, 0, false}},   {307, {6, 4, 12, 1, 340, 500, 20, 22, 0, false}},
    {308, {6, 4, 12, 1, 340, 500, 20, 22, 0, false}},   {309, {6, 4, 12, 1, 340, 500, 20, 24, 0, true}},
    {311, {5, 3, 12, 1, 340, 400, 10, 22, 0, false}},   {320, {3, 3, 10, 1, 340, 300, 10, 22, 0, false}},
    {321, {4, 3, 12, 1, 340, 350, 10, 22, 0, false}},   {322, {5, 4, 14, 1, 340, 400, 15, 22, 0, false}},
    {323, {6, 4, 20, 1, 340, 600, 20, 24, 0, false}},   {324, {6, 4, 18, 1, 340, 500, 20, 24, 0, true}},
    {325, {4, 4, 12, 1, 340, 400, 15, 22, 0, false}},   {330, {5, 3, 12, 1, 340, 400, 15, 22, 0, false}},
    {331, {7, 4, 14, 1, 340, 500, 20, 24, 0, true}},    {332, {8, 4, 16, 1, 340, 600, 20, 22, 0, false}},
};

bool isBullet(std::uint16_t action) { return action >= 400 && action <= 418; }
bool isCBullet(std::uint16_t action) { return action >= 410 && action <= 418; }
bool isSkill(std::uint16_t action) { return action >= 500 && action <= 599; }
bool isSpell(std::uint16_t action) { return action >= 600 && action <= 669; }
bool isSystemCard(std::uint16_t action) { return action >= 690 && action <= 699; }

// Spell cards that start a special-move timer of their character (see characterAnimationEvents).
bool isTimerSpell(VornLib::Character character, std::uint16_t action) {
    switch (character) {
    case VornLib::CHARACTER_SUIKA:
    case VornLib::CHARACTER_PATCHOULI:
    case VornLib::CHARACTER_YOUMU: return action == 605;
    case VornLib::CHARACTER_MARISA: return action == 615;
    case VornLib::CHARACTER_SAKUYA: return action == 601;
    case VornLib::CHARACTER_SANAE: return action == 608 || action == 609;
    default: return false;
    }
}

bool moveData(std::uint16_t action, VornLib::Character character, MoveData& out) {
    if (auto it = normalMoves.find(action); it != normalMoves.end()) {
        out = it->second;
        return true;
    }
    if (character == VornLib::CHARACTER_ALICE && action == 410) {
        out = {10, 2, 12, 0, 0, 0, 0, 0, 200, false}; // puts out a doll on frame 9
        return true;
    }
    if (character == VornLib::CHARACTER_ALICE && action == 412) {
        out = {6, 2, 14, 0, 0, 0, 0, 0, 200, false}; // the dolls shoot
        return true;
    }
    if (isCBullet(action)) {
        out = {12, 6, 20, 2, 700, 300, 15, 24, 200, false};
        return true;
    }
    if (isBullet(action)) {
        out = {8, 4, 16, 1, 700, 350, 10, 22, 100, false};
        return true;
    }
    if (isSkill(action)) {
        bool cButton = (action - 500) % 5 % 2 == 1;
        out = {8, 6, 16, 2, 450, 500, 15, 28, skillSpirit, cButton};
        return true;
    }
    if (isSpell(action)) {
        out = {20, 30, 30, 5, 700, 400, 10, 30, 0, false};
        if (isTimerSpell(character, action)) {
            out.hits = 0; // it starts its character's timer instead of hitting
        }
        return true;
    }
    if (isSystemCard(action)) {
        out = {10, 10, 20, 0, 0, 0, 0, 0, 0, false};
        return true;
    }
    return false;
}

bool isAttack(std::uint16_t action, VornLib::Character character) {
    MoveData data;
    return moveData(action, character, data);
}

float facing(const CharacterManager* c) { return static_cast<float>(c->direction); }

bool isHitState(std::uint16_t action) { return action >= 50 && action < 200; }
bool isAirHit(std::uint16_t action) { return action >= 70 && action <= 89; }

// Timed actions without hits: duration of their one block (0 = loops).
int plainDuration(std::uint16_t action) {
    switch (action) {
    case 1:
    case 3:
    case 10: return 3;
    case 200: return 16;
    case 201: return 14;
    case 202:
    case 203: return 14;
    case 214: return 20;
    default: return 0;
    }
}

// Duration of a block of an object's action; 0 when the block loops for ever.
int blockDuration(ObjectManager* object, bool character, int block) {
    std::uint16_t action = object->action;
    if (!character) {
        switch (action) {
        case dollAction: return block == 0 ? 6 : block == 7 ? 10 : 0;
        case dollShotAction: return 4;
        case sparkAction: return 20;
        default: return 0;
        }
    }
    MoveData data;
    if (moveData(action, static_cast<VornLib::Character>(field<std::uint8_t>(object, 0x34A)), data)) {
        const int durations[3] = {data.startup, data.active, data.recovery};
        return block < 3 ? durations[block] : 1;
    }
    return plainDuration(action);
}

int blockCount(ObjectManager* object, bool character) {
    if (!character) {
        switch (object->action) {
        case dollAction: return 9;
        case dollShotAction: return 4;
        default: return 1;
        }
    }
    return isAttack(object->action, static_cast<VornLib::Character>(field<std::uint8_t>(object, 0x34A))) ? 3 : 1;
}

// The next block of a doll: from flying out straight to standing.
int nextBlock(ObjectManager* object, bool character, int block) {
    if (!character && object->action == dollAction) {
        return block == 0 ? 8 : block == 7 ? blockCount(object, character) : block + 1;
    }
    return block + 1;
}

void refreshImage(ObjectManager* object, bool character) {
    if (object->image == nullptr) {
        return;
    }
    if (!character && object->action == dollAction) {
        imageNumber(object) = static_cast<std::uint16_t>(304 + std::min<int>(object->actionBlockId, 9));
    } else if (!character && object->action == dollShotAction) {
        imageNumber(object) = static_cast<std::uint16_t>(322 + std::min<int>(object->actionBlockId, 3));
    } else if (!character) {
        imageNumber(object) = 330;
    } else {
        imageNumber(object) = static_cast<std::uint16_t>(object->action * 4 + std::min<int>(object->actionBlockId, 3));
    }
}

void initObjectAnimation(ObjectManager* object) {
    bool character = fighterOf(object) != nullptr;
    object->actionBlockId = 0;
    object->animationCounter = 0;
    object->animationSubFrame = 0;
    object->frameCount = 0;
    if (character) {
        Fighter& f = *fighterOf(object);
        f.ended = false;
        f.spawned = false;
        object->hitCount = 0;
    } else if (auto it = pieces.find(object); it != pieces.end()) {
        it->second.ended = false;
    }
    refreshImage(object, character);
}

void characterAnimationEvents(CharacterManager* c);

// One animation step: the frame, then the block when its duration has run out.
void animationStep(ObjectManager* object) {
    Fighter* f = fighterOf(object);
    bool character = f != nullptr;
    object->frameCount++;
    object->animationCounter++;
    int duration = blockDuration(object, character, object->actionBlockId);
    if (duration != 0 && object->animationCounter >= duration) {
        int next = nextBlock(object, character, object->actionBlockId);
        if (next < blockCount(object, character)) {
            object->actionBlockId = static_cast<std::uint16_t>(next);
            object->animationCounter = 0;
        } else if (character) {
            f->ended = true;
        } else {
            pieces[object].ended = true;
        }
    }
    refreshImage(object, character);
    if (character) {
        characterAnimationEvents(reinterpret_cast<CharacterManager*>(object));
    }
}

void setAction(CharacterManager* c, std::uint16_t action) {
    c->action = action;
    initObjectAnimation(&c->object());
    if (action >= 200) {
        log().event("action", {{"side", fighterOf(c)->side}, {"action", action}});
    }
}

// ---- sub-objects ----

ObjectList& listOf(CharacterManager* c) { return c->objects->list; }

ObjectManager* spawn(CharacterManager* owner, std::uint16_t action, float x, float y, std::int8_t direction) {
    auto* object = static_cast<ObjectManager*>(gameNew(objectSize));
    std::memset(object, 0, objectSize);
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

// ---- characters ----

// The character's stick as a numpad digit, relative to its facing.
int stickDigit(const KeyInput& keys, int direction) {
    int h = keys.horizontal > 0 ? 1 : keys.horizontal < 0 ? -1 : 0;
    int v = keys.vertical > 0 ? 1 : keys.vertical < 0 ? -1 : 0;
    return 5 + h * direction - 3 * v;
}

int historyAt(const Fighter& f, int age) {
    return f.history[(f.historyPos - age + historySize * 2) % historySize];
}

// Whether the digits of a motion were entered in order, the last one on this frame.
bool motionEntered(const Fighter& f, const char* motion) {
    int length = static_cast<int>(std::strlen(motion));
    if (historyAt(f, 0) != motion[length - 1] - '0') {
        return false;
    }
    int age = 1;
    for (int i = length - 2; i >= 0; i--) {
        int wanted = motion[i] - '0';
        // A repeated digit ("22") needs another direction in between.
        if (wanted == motion[i + 1] - '0') {
            while (age < motionWindow && historyAt(f, age) == wanted) {
                age++;
            }
            while (age < motionWindow && historyAt(f, age) != wanted) {
                age++;
            }
        } else {
            while (age < motionWindow && historyAt(f, age) != wanted) {
                age++;
            }
        }
        if (age >= motionWindow) {
            return false;
        }
        age++;
    }
    return true;
}

// Special-move motions in skill-slot order, by character id.
const std::vector<const char*>& motionsOf(int character) {
    static const std::map<int, std::vector<const char*>> motions = {
        {0, {"236", "214", "421", "623"}},  {1, {"214", "623", "22", "236"}},  {2, {"623", "214", "236", "22"}},
        {3, {"236", "623", "214", "22"}},   {4, {"236", "22", "623", "214", "421"}},
        {5, {"236", "623", "214", "22"}},   {6, {"236", "214", "623", "22"}},  {7, {"214", "236", "421", "623"}},
        {8, {"236", "623", "214", "421"}},  {9, {"236", "623", "214", "22"}},  {10, {"236", "214", "623", "22"}},
        {11, {"236", "214", "22", "421"}},  {12, {"236", "623", "22", "214"}}, {13, {"236", "623", "22", "214"}},
        {14, {"214", "22", "236", "623"}},  {15, {"236", "22", "623", "214"}}, {16, {"236", "214", "22", "623"}},
        {17, {"214", "623", "22", "236"}},  {18, {"623", "236", "22", "214"}}, {19, {"214", "623", "236", "22"}},
    };
    static const std::vector<const char*> generic = {"236", "623", "214", "22"};
    auto it = motions.find(character);
    return it == motions.end() ? generic : it->second;
}

int skillVariant(CharacterManager* c, int slot, int slotCount) {
    for (int variant = 0; variant < 3; variant++) {
        int index = variant * slotCount + slot;
        if (index >= 16) {
            break;
        }
        std::uint8_t value = reinterpret_cast<std::uint8_t*>(c->skillMap)[index];
        if (value != 0xFF && (value & 0x80) == 0) {
            return variant;
        }
    }
    return 0;
}

bool airborne(CharacterManager* c) { return c->position.y > 0.0f || c->speed.y > 0.0f; }

bool isFree(CharacterManager* c) {
    std::uint16_t a = c->action;
    return a <= 10 || (a >= 208 && a <= 212);
}

int tierOf(std::uint16_t action) {
    if (isSpell(action)) return 4;
    if (isSkill(action)) return 3;
    if (isBullet(action)) return 2;
    if (action >= 300 && action < 400) return 1;
    return 0;
}

// A move that has hit, from its active block on, gives way to another move of its kind or a higher one.
bool canCancelInto(CharacterManager* c, std::uint16_t action) {
    int from = tierOf(c->action);
    return from != 0 && tierOf(action) >= from && action != c->action && c->hitCount > 0 && c->actionBlockId >= 1;
}

// The next card of the deck joins the hand, built as the host builds a card: id and entry cost.
void drawCard(CharacterManager* c, Fighter& f) {
    Hand& hand = handOf(c);
    if (f.nextDraw >= f.drawPile.size() || hand.size() >= c->cardSlotCount) {
        return;
    }
    std::uint16_t id = f.drawPile[f.nextDraw++];
    VornLib::CardInfo* info = VornLib::Routine::findCardInfo(&c->deckInfo, id);
    std::uint16_t cost = info == nullptr ? 1 : info->type == 1 ? 1 : info->cost;
    RawCard raw{};
    raw.bytes[0] = static_cast<std::uint8_t>(id);
    raw.bytes[1] = static_cast<std::uint8_t>(id >> 8);
    raw.bytes[2] = static_cast<std::uint8_t>(cost);
    raw.bytes[3] = static_cast<std::uint8_t>(cost >> 8);
    hand.push_back(raw);
    c->cardCount = static_cast<std::uint8_t>(hand.size());
}

// The spell-card key: the front card of the hand, paid with as many cards as it costs.
bool useCard(CharacterManager* c, bool air) {
    Hand& hand = handOf(c);
    if (hand.empty()) {
        return false;
    }
    std::uint16_t id = hand.front().id();
    std::uint16_t cost = std::max<std::uint16_t>(hand.front().cost(), 1);
    if (hand.size() < cost) {
        log().event("card", {{"side", fighterOf(c)->side}, {"id", id}, {"refused", "cost"}});
        return false;
    }
    for (std::uint16_t i = 0; i < cost; i++) {
        hand.pop_front();
    }
    c->cardCount = static_cast<std::uint8_t>(hand.size());
    log().event("card", {{"side", fighterOf(c)->side}, {"id", id}, {"cost", cost}});
    if (id >= 200) {
        setAction(c, static_cast<std::uint16_t>((air ? 650 : 600) + std::min(id - 200, 19)));
    } else if (id >= 100) {
        // A skill card raises the level of its skill and chooses its variant.
        const auto& motions = motionsOf(c->characterIndex);
        int count = static_cast<int>(motions.size());
        int k = id - 100;
        int slot = k % count;
        int variant = std::min(k / count, 2);
        auto* map = reinterpret_cast<std::uint8_t*>(c->skillMap);
        int level = 0;
        for (int v = 0; v < 3 && v * count + slot < 16; v++) {
            if (map[v * count + slot] != 0xFF) {
                level = std::max(level, map[v * count + slot] & 0x7F);
                map[v * count + slot] = 0xFF;
            }
        }
        if (variant * count + slot < 16) {
            map[variant * count + slot] = static_cast<std::uint8_t>(std::min(level + 1, 4));
        }
        setAction(c, 691);
    } else {
        // System cards 1 to 4 have their own actions, the others share 691.
        static const std::uint16_t systemActions[] = {691, 695, 696, 697, 698};
        setAction(c, id < 5 ? systemActions[id] : 691);
    }
    return true;
}

void startJump(CharacterManager* c, int digit) {
    float dir = c->direction;
    switch (digit) {
    case 7: setAction(c, 8); c->speed = {-5.0f * dir, 14.0f}; break;
    case 9: setAction(c, 7); c->speed = {5.0f * dir, 14.0f}; break;
    default: setAction(c, 6); c->speed = {0.0f, 14.0f}; break;
    }
}

bool doubleTap(const Fighter& f, int digit) {
    if (historyAt(f, 0) != digit || historyAt(f, 1) == digit) {
        return false;
    }
    for (int age = 2; age < 8; age++) {
        if (historyAt(f, age) == digit) {
            return true;
        }
    }
    return false;
}

bool spendSpirit(CharacterManager* c, std::uint16_t cost) {
    if (c->currentSpirit < cost) {
        return false;
    }
    c->currentSpirit = static_cast<std::uint16_t>(c->currentSpirit - cost);
    if (cost != 0) {
        c->spiritRegenDelay = 30;
    }
    return true;
}

bool startAttack(CharacterManager* c, std::uint16_t action) {
    MoveData data;
    if (!moveData(action, static_cast<VornLib::Character>(c->characterIndex), data) || !spendSpirit(c, data.spirit)) {
        return false;
    }
    bool air = airborne(c);
    setAction(c, action);
    if (!air) {
        c->speed = {0.0f, 0.0f};
    }
    return true;
}

std::uint16_t groundA(int digit) {
    switch (digit) {
    case 6: return 302;
    case 3: return 304;
    case 1:
    case 2: return 303;
    case 4: return 330;
    default: return 300;
    }
}

std::uint16_t airA(int digit) {
    switch (digit) {
    case 6:
    case 9: return 307;
    case 1:
    case 2:
    case 3: return 308;
    case 7:
    case 8: return 309;
    default: return 306;
    }
}

std::uint16_t bulletAction(bool c, bool air, int digit) {
    if (!air) {
        switch (digit) {
        case 6:
        case 9: return c ? 411 : 401;
        case 1:
        case 2: return c ? 412 : 402;
        case 3: return c ? 412 : 403;
        case 4:
        case 7: return c ? 413 : 407;
        default: return c ? 410 : 400;
        }
    }
    switch (digit) {
    case 6:
    case 9: return c ? 415 : 405;
    case 2:
    case 3: return c ? 416 : 406;
    case 1:
    case 4:
    case 7: return c ? 417 : 409;
    default: return c ? 414 : 404;
    }
}

// What the character's keys of this frame start.
void decide(CharacterManager* c, Fighter& f) {
    const KeyInput& k = c->keyMap;
    int digit = stickDigit(k, c->direction);
    f.historyPos = (f.historyPos + 1) % historySize;
    f.history[f.historyPos] = static_cast<std::uint8_t>(digit);
    // Command flags of the frame: byte 0 bit 0x10 is 214 + A.
    std::memset(c->keyCombination, 0, sizeof(c->keyCombination));
    if (k.a == 1 && motionEntered(f, "214")) {
        c->keyCombination[0] |= 0x10;
    }
    if (isHitState(c->action) || c->timeStop != 0) {
        return;
    }
    bool air = airborne(c);
    bool free = isFree(c);
    std::uint16_t current = c->action;

    if (k.changeCard == 1) {
        Hand& hand = handOf(c);
        if (hand.size() > 1) {
            RawCard front = hand.front();
            hand.pop_front();
            hand.push_back(front);
        }
    }
    if (k.spellcard == 1 && (free || canCancelInto(c, 600)) && useCard(c, air)) {
        return;
    }
    if (k.b == 1 || k.c == 1) {
        const auto& motions = motionsOf(c->characterIndex);
        for (std::size_t slot = 0; slot < motions.size() && slot < 5; slot++) {
            if (!motionEntered(f, motions[slot])) {
                continue;
            }
            int variant = skillVariant(c, static_cast<int>(slot), static_cast<int>(motions.size()));
            auto action = static_cast<std::uint16_t>(500 + 20 * slot + 5 * variant + 2 * (air ? 1 : 0) + (k.c == 1 ? 1 : 0));
            if ((free || canCancelInto(c, action)) && startAttack(c, action)) {
                return;
            }
            break;
        }
    }
    if (current == 200 && (k.a == 1 || k.b == 1 || k.c == 1)) {
        std::uint16_t action = k.a == 1 ? 305 : k.b == 1 ? 408 : 418;
        if (startAttack(c, action)) {
            return;
        }
    }
    if (k.d == 1 && current == 200 && (digit == 8 || digit == 9)) {
        setAction(c, digit == 8 ? 211 : 212);
        c->speed = {digit == 8 ? 0.0f : 7.0f * facing(c), 18.0f};
        return;
    }
    if (k.d == 1 && (free || current == 200)) {
        if (air) {
            if (digit != 5) {
                setAction(c, 214);
                float dx = static_cast<float>((digit - 1) % 3 - 1) * facing(c);
                float dy = static_cast<float>(1 - (digit - 1) / 3);
                float length = std::sqrt(dx * dx + dy * dy);
                c->speed = {8.0f * dx / length, 8.0f * dy / length};
                return;
            }
        } else {
            switch (digit) {
            case 7: setAction(c, 210); c->speed = {-7.0f * facing(c), 18.0f}; return;
            case 8: setAction(c, 208); c->speed = {0.0f, 18.0f}; return;
            case 9: setAction(c, 209); c->speed = {7.0f * facing(c), 18.0f}; return;
            case 6: setAction(c, 200); c->speed = {8.0f * facing(c), 0.0f}; return;
            case 4: setAction(c, 201); c->speed = {-7.0f * facing(c), 0.0f}; return;
            default: break;
            }
        }
    }
    if (k.a == 1) {
        std::uint16_t chained = 0;
        if (c->actionBlockId >= 1) {
            switch (current) {
            case 300: chained = 320; break;
            case 320: chained = 321; break;
            case 321: chained = digit == 3 ? 324 : 322; break;
            case 322: chained = 323; break;
            case 306: chained = 325; break;
            default: break;
            }
        }
        if (chained != 0 && startAttack(c, chained)) {
            return;
        }
        std::uint16_t action = air ? airA(digit) : groundA(digit);
        if ((free || canCancelInto(c, action)) && startAttack(c, action)) {
            return;
        }
    }
    if (k.b == 1 || k.c == 1) {
        bool cButton = k.c == 1 && k.b != 1;
        std::uint16_t action = bulletAction(cButton, air, digit);
        if ((free || canCancelInto(c, action)) && startAttack(c, action)) {
            return;
        }
    }
    if (!free) {
        return;
    }
    if (air) {
        if (doubleTap(f, 6) && current != 202) {
            setAction(c, 202);
            c->speed = {9.0f * facing(c), 0.0f};
        } else if (doubleTap(f, 4) && current != 203) {
            setAction(c, 203);
            c->speed = {-9.0f * facing(c), 0.0f};
        }
        return;
    }
    if (digit >= 7) {
        startJump(c, digit);
    } else if (doubleTap(f, 6)) {
        setAction(c, 200);
        c->speed = {8.0f * facing(c), 0.0f};
    } else if (doubleTap(f, 4)) {
        setAction(c, 201);
        c->speed = {-7.0f * facing(c), 0.0f};
    } else if (digit <= 3) {
        if (current != 1 && current != 2) {
            setAction(c, 1);
        }
        c->speed.x = 0.0f;
    } else if (current == 1 || current == 2) {
        setAction(c, 3);
    } else if (digit == 6) {
        if (current != 4) {
            setAction(c, 4);
        }
        c->speed.x = 4.0f * facing(c);
    } else if (digit == 4) {
        if (current != 5) {
            setAction(c, 5);
        }
        c->speed.x = -4.0f * facing(c);
    } else if (current == 4 || current == 5) {
        setAction(c, 0);
        c->speed.x = 0.0f;
    }
}

// Timers that run down on their own.
void tickTimers(CharacterManager* c) {
    auto down = [](std::uint16_t& timer) {
        if (timer != 0) {
            timer--;
        }
    };
    down(c->timeStop);
    down(c->swordOfRaptureDebuffTimeLeft);
    down(c->philosophersStoneTime);
    down(c->youmuCloneTimeLeft);
    if (c->characterIndex != VornLib::CHARACTER_ALICE) {
        down(c->orreriesTimeLeft); // the doll counter for alice
    }
    if (c->kanakoTimeLeft > 0) {
        c->kanakoTimeLeft--;
    }
    if (c->suwakoTimeLeft > 0) {
        c->suwakoTimeLeft--;
    }
    if (c->spiritRegenDelay != 0) {
        c->spiritRegenDelay--;
    } else if (c->currentSpirit < c->maxSpirit) {
        c->currentSpirit = static_cast<std::uint16_t>(std::min<int>(c->currentSpirit + 5, c->maxSpirit));
    }
}

void characterAnimationEvents(CharacterManager* c) {
    Fighter& f = *fighterOf(c);
    auto character = static_cast<VornLib::Character>(c->characterIndex);
    std::uint16_t action = c->action;
    std::uint32_t frame = c->frameCount;
    if (character == VornLib::CHARACTER_ALICE && action == 410 && frame == 9 && !f.spawned) {
        f.spawned = true;
        float x = c->position.x + 60.0f * facing(c);
        spawn(c, dollAction, x, c->position.y + 40.0f, c->direction);
        spawn(c, sparkAction, c->position.x + 30.0f * facing(c), c->position.y + 40.0f, c->direction);
        c->privateSquare++;
        log().event("spawn", {{"side", f.side}, {"action", dollAction}, {"objects", listOf(c).count}});
    }
    if (character == VornLib::CHARACTER_ALICE && action == 412 && frame == 6 && !f.spawned) {
        f.spawned = true;
        for (ObjectManager* object : listOf(c).toVector()) {
            if (object->action == dollAction && object->actionBlockId == 8) {
                object->action = dollShotAction;
                initObjectAnimation(object);
            }
        }
    }
    if (!isSpell(action) || f.spawned) {
        return;
    }
    std::uint32_t onFrame = character == VornLib::CHARACTER_SUIKA ? 80 : 20;
    if (frame != onFrame) {
        return;
    }
    f.spawned = true;
    switch (character) {
    case VornLib::CHARACTER_SUIKA:
        if (action == 605) c->missingPurplePowerTimeLeft = 480;
        break;
    case VornLib::CHARACTER_PATCHOULI:
        if (action == 605) c->philosophersStoneTime = 900;
        break;
    case VornLib::CHARACTER_MARISA:
        if (action == 615) c->orreriesTimeLeft = 600;
        break;
    case VornLib::CHARACTER_SAKUYA:
        if (action == 601) c->privateSquare = 300;
        break;
    case VornLib::CHARACTER_YOUMU:
        if (action == 605) c->youmuCloneTimeLeft = 600;
        break;
    case VornLib::CHARACTER_SANAE:
        if (action == 608) c->kanakoTimeLeft = 600;
        if (action == 609) c->suwakoTimeLeft = 600;
        break;
    default: break;
    }
}

void land(CharacterManager* c, Fighter& f) {
    c->position.y = 0.0f;
    c->speed.y = 0.0f;
    if (isAirHit(c->action)) {
        setAction(c, 97);
        f.stun = 40;
        c->speed.x = 0.0f;
    } else if (!isHitState(c->action)) {
        setAction(c, 10);
        c->speed.x = 0.0f;
    }
}

// Movement of the frame.
void physics(CharacterManager* c, Fighter& f) {
    bool floating = c->action == 214 || c->action == 202 || c->action == 203;
    bool wasAirborne = airborne(c);
    c->position.x += c->speed.x;
    c->position.y += c->speed.y;
    if (wasAirborne) {
        if (!floating) {
            c->speed.y -= c->gravity.y;
        }
        if (c->position.y <= 0.0f && c->speed.y <= 0.0f) {
            land(c, f);
        }
    } else {
        c->position.y = 0.0f;
        c->speed.y = 0.0f;
    }
    c->position.x = std::clamp(c->position.x, stageLeft, stageRight);
}

// The end of a finished action, and the way out of a hit state.
void afterAction(CharacterManager* c, Fighter& f) {
    std::uint16_t action = c->action;
    if (isHitState(action)) {
        if (f.stun > 0) {
            f.stun--;
        }
        if (f.stun == 0 && !airborne(c)) {
            setAction(c, c->keyMap.vertical > 0 ? 2 : 0);
            c->speed = {0.0f, 0.0f};
        }
        return;
    }
    if (!f.ended) {
        return;
    }
    switch (action) {
    case 1: setAction(c, 2); return;
    case 3:
    case 10:
    case 200:
    case 201: setAction(c, 0); c->speed.x = 0.0f; return;
    default: break;
    }
    if (airborne(c)) {
        setAction(c, 9);
    } else {
        setAction(c, 0);
        c->speed.x = 0.0f;
    }
}

void stepCharacter(CharacterManager* c) {
    Fighter& f = *fighterOf(c);
    tickTimers(c);
    if (c->timeStop != 0) {
        f.historyPos = (f.historyPos + 1) % historySize;
        f.history[f.historyPos] = static_cast<std::uint8_t>(stickDigit(c->keyMap, c->direction));
        return;
    }
    animationStep(&c->object());
    physics(c, f);
    afterAction(c, f);
    decide(c, f);
}

void hit(CharacterManager* a, CharacterManager* d, const MoveData& move) {
    Fighter& fa = *fighterOf(a);
    Fighter& fd = *fighterOf(d);
    if (!isHitState(d->action)) {
        a->combo = VornLib::Combo{1.0f, 0, 0, 0};
        a->realLimit = 0;
    }
    float rate = a->combo._rate > 0.0f ? a->combo._rate : 1.0f;
    auto damage = static_cast<std::uint16_t>(std::max(1.0f, std::round(move.damage * rate)));
    a->combo.nbHits++;
    a->combo.damage = static_cast<std::uint16_t>(a->combo.damage + damage);
    a->combo.limit = static_cast<std::uint16_t>(a->combo.limit + move.limit);
    a->realLimit = static_cast<std::uint16_t>(a->realLimit + move.limit);
    a->combo._rate = std::max(0.3f, rate * 0.9f);
    a->hitCount++;
    d->hp = static_cast<std::int16_t>(std::max(1, d->hp - damage));

    int strength = move.hitstun <= 22 ? 0 : move.hitstun <= 26 ? 1 : 2;
    bool air = d->position.y > 0.0f || move.launches || a->combo.limit >= 100;
    bool crouching = d->action == 1 || d->action == 2 || (d->action >= 62 && d->action <= 64);
    if (air) {
        setAction(d, static_cast<std::uint16_t>(70 + strength));
        d->speed = {4.0f * facing(a), 9.0f};
    } else {
        setAction(d, static_cast<std::uint16_t>((crouching ? 62 : 50) + strength));
        d->speed = {0.0f, 0.0f};
        d->position.x = std::clamp(d->position.x + 6.0f * facing(a), stageLeft, stageRight);
    }
    d->direction = static_cast<VornLib::Direction>(-a->direction);
    fd.stun = move.hitstun;

    a->cardGauge = static_cast<std::uint16_t>(a->cardGauge + cardGaugeStep);
    if (a->cardGauge >= cardGaugeFull) {
        a->cardGauge = static_cast<std::uint16_t>(a->cardGauge - cardGaugeFull);
        drawCard(a, fa);
    }
    VornLib::hostFunction<void(__thiscall*)(CharacterManager*, int)>(A::playSfx)(a, strength == 2 ? 2 : 1);
    log().event("hit", {{"side", fa.side}, {"action", a->action}, {"dummy", d->action}, {"hits", a->combo.nbHits},
                        {"damage", a->combo.damage}, {"limit", a->combo.limit}});
}

void checkHit(CharacterManager* a, CharacterManager* d) {
    MoveData move;
    if (!moveData(a->action, static_cast<VornLib::Character>(a->characterIndex), move) || move.hits == 0 ||
        a->actionBlockId != 1 || a->timeStop != 0) {
        return;
    }
    if (a->hitCount >= move.hits || a->animationCounter < a->hitCount * move.active / move.hits) {
        return;
    }
    float dx = (d->position.x - a->position.x) * facing(a);
    float dy = std::fabs(d->position.y - a->position.y);
    if (dx < -20.0f || dx > move.reach || dy > 160.0f) {
        return;
    }
    if (isHitState(d->action) && a->combo.limit >= 100) {
        return;
    }
    hit(a, d, move);
}

void faceEachOther(CharacterManager* c, CharacterManager* other) {
    if (airborne(c) || !isFree(c) || c->position.x == other->position.x) {
        return;
    }
    c->direction = static_cast<VornLib::Direction>(other->position.x > c->position.x ? 1 : -1);
}

void __thiscall hostUpdateCharacters(VornLib::BattleManager* self) {
    CharacterManager* sides[2] = {self->leftCharacterManager, self->rightCharacterManager};
    for (CharacterManager* c : sides) {
        Fighter* f = fighterOf(c);
        if (f != nullptr && f->input != nullptr) {
            c->keyMap = f->input->keys;
        }
    }
    for (CharacterManager* c : sides) {
        if (fighterOf(c) != nullptr) {
            stepCharacter(c);
        }
    }
    for (CharacterManager* c : sides) {
        if (fighterOf(c) != nullptr) {
            VornLib::Routine::objectListUpdate(c->objects);
        }
    }
    if (fighterOf(sides[0]) != nullptr && fighterOf(sides[1]) != nullptr) {
        checkHit(sides[0], sides[1]);
        checkHit(sides[1], sides[0]);
        faceEachOther(sides[0], sides[1]);
        faceEachOther(sides[1], sides[0]);
    }
    frames++;
}

// ---- virtual tables ----

void __thiscall objectInitAnimation(ObjectManager* self) { initObjectAnimation(self); }
void __thiscall objectAnimate(ObjectManager* self) { animationStep(self); }
void __thiscall hostUpdateAnimation(ObjectManager* self) { animationStep(self); }
void __thiscall pieceUpdate(ObjectManager* self) { updatePiece(self); }
void __thiscall characterUpdateMove(CharacterManager* self) {
    if (fighterOf(self) != nullptr) {
        stepCharacter(self);
    }
}
// Slot 17: the character takes its place for the battle.
void __thiscall characterInit(CharacterManager* self) {
    self->action = 0;
    initObjectAnimation(&self->object());
}

void* __thiscall characterDestroy(CharacterManager* self, unsigned char flags) {
    releaseCharacter(self, (flags & 1) != 0);
    return self;
}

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
int __thiscall pauseNotify(void*) { return 0; }
int __thiscall pauseProcess(void*) {
    return pauseCounter == 1 || VornLib::menuInput.keys.b == 1 ? 0 : 1;
}

void fillRect(int x, int y, int width, int height, std::uint32_t argb) {
    IDirect3DDevice9* device = Display::device();
    if (device == nullptr || width <= 0 || height <= 0) {
        return;
    }
    D3DRECT rect{x, y, x + width, y + height};
    device->Clear(1, &rect, D3DCLEAR_TARGET, argb, 1.0f, 0);
}

int __thiscall pauseRender(void*) {
    fillRect(200, 140, 240, 200, 0xFF303040);
    for (int row = 0; row < 4; row++) {
        fillRect(230, 160 + 40 * row, 180, 20, 0xFFA0A0B0);
    }
    return 0;
}

void* __thiscall hostPauseMenuConstruct(void* block, VornLib::BattleManager* owner) {
    std::memset(block, 0, VornLib::Routine::battlePauseMenuSize);
    *static_cast<HostAddress*>(block) = A::pauseMenuVtable;
    field<VornLib::BattleManager*>(block, 4) = owner;
    return block;
}

// ---- host routines ----

void __cdecl applyWeather(int weather, int restart) {
    if (weather < 0 || weather > 21) {
        log().event("battle-error", {{"text", "weather id out of range"}, {"id", weather}});
        return;
    }
    VornLib::activeWeather = weather;
    VornLib::displayedWeather = weather;
    if (restart != 0 || weather == 21) {
        VornLib::weatherTimer = static_cast<std::int16_t>(weatherDuration(weather));
    }
}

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
    return c;
}

ObjectManager* __thiscall hostSpawnObject(CharacterManager* self, std::uint32_t action, float x, float y,
                                          VornLib::Direction direction, int layer, const float* data, int count) {
    (void)layer;
    (void)data;
    (void)count;
    return spawn(self, static_cast<std::uint16_t>(action), x, y, direction);
}

// Camera: centred between the characters, then the background follows at half the speed.
void __thiscall hostCameraTarget(VornLib::Camera* self) {
    if (manager == nullptr) {
        return;
    }
    const CharacterManager* l = manager->leftCharacterManager;
    const CharacterManager* r = manager->rightCharacterManager;
    float middle = (l->position.x + r->position.x) / 2.0f;
    float top = std::max(l->position.y, r->position.y);
    self->translate = {std::clamp(middle - 640.0f, -320.0f, 320.0f), std::max(0.0f, top - 200.0f)};
    self->scale = 1.0f;
}
void __thiscall hostCameraBackground(VornLib::Camera* self) {
    self->backgroundTranslate = {self->translate.x / 2.0f, self->translate.y / 2.0f};
}

// Screen place of a stage position (the whole 1280-unit stage on the 640-pixel screen).
int screenX(float x) { return static_cast<int>(x / 2.0f); }
int screenY(float y) { return 400 - static_cast<int>(y / 2.0f); }

void __thiscall hostObjectDraw(ObjectManager* self) {
    std::uint32_t colour = self->action == dollShotAction ? 0xFFFFE060 : self->action == dollAction ? 0xFFE0A0E0 : 0xFFFFFFFF;
    fillRect(screenX(self->position.x) - 5, screenY(self->position.y) - 10, 10, 10, colour);
}

void __thiscall hostListDraw(VornLib::ObjListManager* list, int layer) {
    (void)layer;
    for (ObjectManager* object : list->list.toVector()) {
        VornLib::Routine::objectDraw(object);
    }
}

void writeSetWeather() {
    // push ebp; mov ebp, esp; push [ebp+12]; push [ebp+8]; call applyWeather; add esp, 8; nop x 8;
    // 0x439789: call announceWeather; pop ebp; ret
    writeBytes(A::setWeather, {0x55, 0x8B, 0xEC, 0xFF, 0x75, 0x0C, 0xFF, 0x75, 0x08, 0xE8, 0, 0, 0, 0, 0x83, 0xC4,
                               0x08, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0xE8, 0, 0, 0, 0, 0x5D, 0xC3});
    auto relative = [](HostAddress call, const void* target) {
        auto displacement = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(target) - (call + 5));
        std::memcpy(reinterpret_cast<void*>(call + 1), &displacement, 4);
    };
    relative(A::setWeather + 9, reinterpret_cast<const void*>(&applyWeather));
    relative(BA::weatherAnnounceCall, reinterpret_cast<const void*>(&announceWeather));
}

void fillTable(HostAddress table, int slots) {
    for (int slot = 0; slot < slots; slot++) {
        setVtableEntry(table, slot, reinterpret_cast<const void*>(&unexpectedSlot));
    }
}

void registerCards(CharacterManager* c, const std::vector<std::uint16_t>& deck) {
    const VornLib::DeckInfo* deckInfo = &c->deckInfo;
    for (std::uint16_t id = 0; id <= 20; id++) {
        setCardInfo(deckInfo, id, 0, 1, 0);
    }
    for (std::uint16_t id = 100; id <= 119; id++) {
        setCardInfo(deckInfo, id, 1, 1, 0);
    }
    for (std::uint16_t id = 200; id <= 219; id++) {
        setCardInfo(deckInfo, id, 2, static_cast<std::uint16_t>(2 + id % 3), 0);
    }
    for (std::uint16_t id : deck) {
        if (id > 219) {
            setCardInfo(deckInfo, id, 2, 1, 0);
        }
    }
}

} // namespace

std::uint16_t weatherDuration(int weather) {
    switch (weather) {
    case 5: return 500;
    case 13:
    case 15:
    case 18: return 750;
    case 21: return 0;
    default: return weather >= 0 && weather < 21 ? 999 : 0;
    }
}

CharacterManager* createCharacter(bool right, const VornLib::PlayerInfo& info) {
    auto* c = static_cast<CharacterManager*>(gameNew(characterSize));
    std::memset(c, 0, characterSize);
    c->vtable = reinterpret_cast<void**>(BA::characterVtable);
    Fighter& f = fighters[c];
    f.side = right ? 1 : 0;
    if (info.inputSource != nullptr) {
        f.input = *static_cast<InputObject**>(info.inputSource);
    }
    c->keyManager = reinterpret_cast<VornLib::KeyManager*>(f.input);
    std::fill(std::begin(f.history), std::end(f.history), static_cast<std::uint8_t>(5));

    c->characterIndex = static_cast<std::uint8_t>(info.character);
    c->playerIndex = right ? 1 : 0;
    c->isRightPglayer = right;
    c->position = {right ? 800.0f : 480.0f, 0.0f};
    c->direction = right ? VornLib::LEFT : VornLib::RIGHT;
    c->gravity = {0.0f, fallSpeed};
    c->renderInfos.color.value = 0xFFFFFFFF;
    c->renderInfos.scale = {1.0f, 1.0f};
    c->hp = static_cast<std::int16_t>(fullHp);
    c->maxSpirit = fullSpirit;
    c->currentSpirit = fullSpirit;
    c->image = static_cast<VornLib::FrameData*>(gameNew(16));
    std::memset(c->image, 0, 16);

    auto* list = static_cast<VornLib::ObjListManager*>(gameNew(sizeof(VornLib::ObjListManager)));
    std::memset(list, 0, sizeof(VornLib::ObjListManager));
    auto* sentinel = static_cast<ObjectList::Node*>(gameNew(sizeof(ObjectList::Node)));
    sentinel->next = sentinel->previous = sentinel;
    sentinel->value = nullptr;
    list->list.sentinel = sentinel;
    c->objects = list;

    auto* skills = reinterpret_cast<std::uint8_t*>(c->skillMap);
    std::memset(skills, 0xFF, 16);
    std::size_t slots = motionsOf(c->characterIndex).size();
    for (std::size_t slot = 0; slot < slots; slot++) {
        skills[slot] = 0;
    }

    const DeckView& deck = DeckView::of(info.effectiveDeck);
    for (std::uint32_t i = 0; i < deck.size(); i++) {
        f.drawPile.push_back(deck[i]);
    }
    registerCards(c, f.drawPile);
    c->cardSlotCount = 5;
    for (int i = 0; i < initialHand; i++) {
        drawCard(c, f);
    }
    c->action = 0;
    initObjectAnimation(&c->object());
    return c;
}

void destroyCharacter(CharacterManager* c) { releaseCharacter(c, true); }

void releaseCharacter(CharacterManager* c, bool freeBlock) {
    if (fighterOf(c) == nullptr) {
        return;
    }
    if (c->objects != nullptr) {
        ObjectList& list = c->objects->list;
        ObjectList::Node* sentinel = list.sentinel;
        for (ObjectList::Node* node = sentinel->next; node != sentinel;) {
            ObjectList::Node* next = node->next;
            freeObject(node->value);
            gameDelete(node);
            node = next;
        }
        gameDelete(sentinel);
        gameDelete(c->objects);
    }
    handOf(c).clear();
    clearCardInfo(&c->deckInfo);
    gameDelete(c->image);
    c->image = nullptr;
    c->objects = nullptr;
    fighters.erase(c);
    if (freeBlock) {
        gameDelete(c);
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
    setVtableEntry(A::pauseMenuVtable, 0, reinterpret_cast<const void*>(&pauseDestroy));
    setVtableEntry(A::pauseMenuVtable, 1, reinterpret_cast<const void*>(&pauseNotify));
    setVtableEntry(A::pauseMenuVtable, 2, reinterpret_cast<const void*>(&pauseProcess));
    setVtableEntry(A::pauseMenuVtable, 3, reinterpret_cast<const void*>(&pauseRender));

    fade = static_cast<VornLib::BattleFade*>(gameNew(sizeof(VornLib::BattleFade)));
    std::memset(fade, 0, sizeof(VornLib::BattleFade));
    VornLib::battleFade = fade;
    VornLib::activeWeather = 21;
    VornLib::displayedWeather = 21;
}

void startBattle() {
    endBattle();
    manager = static_cast<VornLib::BattleManager*>(gameNew(sizeof(VornLib::BattleManager)));
    std::memset(manager, 0, sizeof(VornLib::BattleManager));
    manager->vtable = reinterpret_cast<void**>(BA::battleManagerVtable);
    // The battle starts with every key of both sides released.
    leftInput()->keys = {};
    rightInput()->keys = {};
    CharacterManager* left = createCharacter(false, VornLib::leftPlayerInfo);
    CharacterManager* right = createCharacter(true, VornLib::rightPlayerInfo);
    field<CharacterManager*>(left, opponentOffset) = right;
    field<CharacterManager*>(right, opponentOffset) = left;
    manager->leftCharacterManager = left;
    manager->rightCharacterManager = right;
    VornLib::hostRef<VornLib::BattleManager*>(A::battleManager) = manager;
    std::memset(fade, 0, sizeof(VornLib::BattleFade));
    VornLib::activeWeather = 21;
    VornLib::displayedWeather = 21;
    VornLib::weatherTimer = 0;
    VornLib::camera.translate = {0.0f, 0.0f};
    VornLib::camera.scale = 1.0f;
    menuBase = VornLib::menuManager.count;
    frames = 0;
    sceneFrames = 0;
    pauseCounter = 0;
    log().event("battle", {{"left", static_cast<int>(VornLib::leftPlayerInfo.character)},
                           {"right", static_cast<int>(VornLib::rightPlayerInfo.character)},
                           {"leftHand", left->cardCount}, {"rightHand", right->cardCount}});
}

void endBattle() {
    if (manager == nullptr) {
        return;
    }
    while (VornLib::menuManager.count > menuBase) {
        popMenu();
    }
    destroyCharacter(manager->leftCharacterManager);
    destroyCharacter(manager->rightCharacterManager);
    gameDelete(manager);
    manager = nullptr;
    VornLib::hostRef<VornLib::BattleManager*>(A::battleManager) = nullptr;
}

bool battleRunning() { return manager != nullptr; }
std::uint32_t battleMenuBase() { return menuBase; }
std::uint32_t battleFrames() { return frames; }
std::uint32_t battleSceneFrames() { return sceneFrames; }

int battleSceneUpdate() {
    if (manager == nullptr) {
        return VornLib::Scene::battle;
    }
    if (VornLib::menuManager.count > menuBase) {
        return VornLib::Scene::battle; // paused under a menu
    }
    if (pauseCounter == 1 && !menuRanThisFrame) {
        void* menu = gameNew(VornLib::Routine::battlePauseMenuSize);
        VornLib::Routine::pauseMenuConstructor(menu, manager);
        pushMenu(menu);
        return VornLib::Scene::battle;
    }
    sceneFrames++;
    updateSideInput(leftInput());
    updateSideInput(rightInput());
    reinterpret_cast<void(__thiscall*)(VornLib::BattleManager*)>(manager->vtable[15])(manager);
    if (VornLib::activeWeather != 21 && VornLib::weatherTimer > 0 && --VornLib::weatherTimer == 0) {
        log().event("weather", {{"id", 21}, {"ended", VornLib::activeWeather}});
        VornLib::activeWeather = 21;
        VornLib::displayedWeather = 21;
    }
    VornLib::Routine::cameraUpdateTarget(&VornLib::camera);
    VornLib::Routine::cameraUpdateBackground(&VornLib::camera);
    return VornLib::Scene::battle;
}

void battleSceneRender() {
    int level = fade == nullptr ? 0 : std::clamp<int>(fade->fadeLevel, 0, 22);
    auto shade = [level](std::uint32_t channel) { return channel * static_cast<std::uint32_t>(22 - level) / 22; };
    Display::clear(0xFF000000 | shade(0x20) << 16 | shade(0x30) << 8 | shade(0x20));
    if (manager == nullptr) {
        return;
    }
    fillRect(0, 400, 640, 4, 0xFF808060);
    CharacterManager* sides[2] = {manager->leftCharacterManager, manager->rightCharacterManager};
    for (int side = 0; side < 2; side++) {
        CharacterManager* c = sides[side];
        bool hitState = isHitState(c->action);
        std::uint32_t colour = hitState ? 0xFFFFFFFF : side == 0 ? 0xFF4060E0 : 0xFFE04040;
        int height = c->action == 1 || c->action == 2 ? 30 : 60;
        fillRect(screenX(c->position.x) - 15, screenY(c->position.y) - height, 30, height, colour);
        fillRect(screenX(c->position.x) + (c->direction > 0 ? 15 : -19), screenY(c->position.y) - height + 6, 4, 8,
                 0xFFFFFF00);
        int hpWidth = 250 * std::max<int>(c->hp, 0) / fullHp;
        fillRect(side == 0 ? 20 : 620 - hpWidth, 20, hpWidth, 10, 0xFFE0C020);
        int spiritWidth = 150 * c->currentSpirit / fullSpirit;
        fillRect(side == 0 ? 20 : 620 - spiritWidth, 440, spiritWidth, 6, 0xFF40A0E0);
        for (int card = 0; card < c->cardCount; card++) {
            fillRect(side == 0 ? 20 + card * 14 : 608 - card * 14, 450, 10, 16, 0xFFC0C0C0);
        }
        VornLib::Routine::objectListDraw(c->objects, 1);
    }
    CharacterManager* player = sides[0];
    for (int hit = 0; hit < std::min<int>(player->combo.nbHits, 30); hit++) {
        fillRect(20 + hit * 8, 40, 6, 6, 0xFFFFFFFF);
    }
}

void battleMenusUpdate() {
    pauseCounter = deviceKeys().pause ? pauseCounter + 1 : 0;
    menuRanThisFrame = false;
    if (manager == nullptr || VornLib::menuManager.count <= menuBase) {
        return;
    }
    menuRanThisFrame = true;
    void* top = VornLib::menuManager.sentinel->previous->value;
    int keep = reinterpret_cast<int(__thiscall*)(void*)>((*static_cast<void***>(top))[2])(top);
    if (keep == 0 && VornLib::menuManager.count > menuBase && VornLib::menuManager.sentinel->previous->value == top) {
        popMenu();
    }
}

void battleMenusRender() {
    if (manager == nullptr || VornLib::menuManager.count <= menuBase) {
        return;
    }
    std::vector<void*> menus = VornLib::menuManager.toVector();
    for (std::size_t i = menuBase; i < menus.size(); i++) {
        reinterpret_cast<int(__thiscall*)(void*)>((*static_cast<void***>(menus[i]))[3])(menus[i]);
    }
}

} // namespace Sim

#pragma once
// What the files of the sim's battle share: its constants, the records it keeps beside the host's,
// its state and the routines one file calls in another. Only the battle's own files include this.
#include <cstdint>
#include <map>
#include <vector>
#include "host/Battle.hpp"
#include "host/Host.hpp"
#include "host/SimLog.hpp"
#include "VornLib/BattleFacts.hpp"
#include "VornLib/GameAllocator.hpp"
#include "VornLib/Host.hpp" // host globals only
#include "VornLib/Routines.hpp"

namespace Sim::BattleModel {
namespace A = VornLib::Address;
namespace BA = BattleAddress;
using VornLib::CharacterManager;
using VornLib::InputObject;
using VornLib::KeyInput;
using VornLib::ObjectManager;

constexpr float stageLeft = VornLib::StageFacts::left;
constexpr float stageRight = VornLib::StageFacts::right;
constexpr float fallSpeed = 0.6f;
constexpr std::uint16_t fullHp = VornLib::CharacterFacts::fullHp;
constexpr std::uint16_t fullSpirit = VornLib::CharacterFacts::fullSpirit;
constexpr std::uint16_t skillSpirit = 200;
constexpr int historySize = 16;
constexpr int motionWindow = 12;
constexpr std::uint16_t cardGaugeStep = 50;
constexpr std::uint16_t cardGaugeFull = 500;
constexpr int initialHand = 4;

// Sub-object actions: a doll (805: block 0 flies out, block 7 vanishes, block 8 stands), a doll's
// shot (825, four blocks, back to standing) and the thread spark put out with each doll (806).
constexpr std::uint16_t dollAction = VornLib::DollFacts::dollAction;
constexpr std::uint16_t dollShotAction = VornLib::DollFacts::shotAction;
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

inline Hand& handOf(CharacterManager* c) {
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
    // A doll's thread: the doll it belongs to, which it leaves the list with.
    const ObjectManager* doll = nullptr;
};

extern std::map<const void*, Fighter> fighters;
extern std::map<const void*, Piece> pieces;

extern VornLib::BattleManager* manager;
extern VornLib::BattleFade* fade;
extern std::uint32_t menuBase;
extern std::uint32_t frames;
extern std::uint32_t sceneFrames;
extern int pauseCounter;
extern bool menuRanThisFrame;

inline Fighter* fighterOf(const void* object) {
    auto it = fighters.find(object);
    return it == fighters.end() ? nullptr : &it->second;
}

inline std::uint16_t& imageNumber(ObjectManager* object) {
    return object->image->imageNumber;
}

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

// Moves and animation (BattleMoves.cpp)
bool isBullet(std::uint16_t action);
bool isSkill(std::uint16_t action);
bool isSpell(std::uint16_t action);
bool isHitState(std::uint16_t action);
bool isAirHit(std::uint16_t action);
bool moveData(std::uint16_t action, VornLib::Character character, MoveData& out);
float facing(const CharacterManager* c);
void refreshImage(ObjectManager* object, bool character);
void initObjectAnimation(ObjectManager* object);
void animationStep(ObjectManager* object);
void setAction(CharacterManager* c, std::uint16_t action);

// Sub-objects (BattleObjects.cpp)
ObjectList& listOf(CharacterManager* c);
ObjectManager* spawn(CharacterManager* owner, std::uint16_t action, float x, float y, std::int8_t direction);
void freeObject(ObjectManager* object);
bool updatePiece(ObjectManager* object);
void __thiscall hostListUpdate(VornLib::ObjListManager* list);

// Inputs and decisions (BattleInputs.cpp)
int stickDigit(const KeyInput& keys, int direction);
// Special-move motions in skill-slot order, by character id.
const std::vector<const char*>& motionsOf(int character);
bool airborne(CharacterManager* c);
bool isFree(CharacterManager* c);
void drawCard(CharacterManager* c, Fighter& f);
void decide(CharacterManager* c, Fighter& f);

// Characters: timers, movement, hits (BattleCharacters.cpp)
void characterAnimationEvents(CharacterManager* c);
void stepCharacter(CharacterManager* c);
void __thiscall hostUpdateCharacters(VornLib::BattleManager* self);
void registerCards(CharacterManager* c, const std::vector<std::uint16_t>& deck);

// Rendering (BattleRender.cpp)
void fillRect(int x, int y, int width, int height, std::uint32_t argb);
int __thiscall pauseRender(void*);
void __thiscall hostObjectDraw(ObjectManager* self);
void __thiscall hostListDraw(VornLib::ObjListManager* list, int layer);

} // namespace Sim::BattleModel

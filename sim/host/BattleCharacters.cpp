// The battle's characters: built and released, their timers, movement and hits.
#include "host/BattleModel.hpp"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "host/HostObjects.hpp"

namespace Sim {
namespace BattleModel {

// Timers that run down on their own.
void tickTimers(CharacterManager* c) {
    // Stops at zero; an unsigned timer decremented there would wrap to 65535.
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
    // The else makes recovery wait for the frame after the delay reaches 0. With the 30 that
    // spendSpirit sets, 30 frames only count down and the 31st gives the first 5 points, capped at
    // maxSpirit.
    if (c->spiritRegenDelay != 0) {
        c->spiritRegenDelay--;
    } else if (c->currentSpirit < c->maxSpirit) {
        c->currentSpirit = static_cast<std::uint16_t>(std::min<int>(c->currentSpirit + 5, c->maxSpirit));
    }
}

// Fires an action's one-time effects when its frame count equals a fixed number. f.spawned is set
// together with the effect and blocks a second one while it stays set.
void characterAnimationEvents(CharacterManager* c) {
    Fighter& f = *fighterOf(c);
    auto character = static_cast<VornLib::Character>(c->characterIndex);
    std::uint16_t action = c->action;
    std::uint32_t frame = c->frameCount;
    if (character == VornLib::CHARACTER_ALICE && action == 410 && frame == 9 && !f.spawned) {
        f.spawned = true;
        float x = c->position.x + 60.0f * facing(c);
        ObjectManager* doll = spawn(c, dollAction, x, c->position.y + 40.0f, c->direction);
        ObjectManager* thread =
                spawn(c, sparkAction, c->position.x + 30.0f * facing(c), c->position.y + 40.0f, c->direction);
        // Ties the thread to its doll, so the doll has to be spawned first.
        pieces[thread].doll = doll;
        c->privateSquare++;
        log().event("spawn", {{"side", f.side}, {"action", dollAction}, {"objects", listOf(c).count}});
    }
    if (character == VornLib::CHARACTER_ALICE && action == 412 && frame == 6 && !f.spawned) {
        f.spawned = true;
        for (ObjectManager* object : listOf(c).toVector()) {
            // Dolls in another block than 8 keep their action; those that match switch to the shot
            // and restart their animation for it.
            if (object->action == dollAction && object->actionBlockId == 8) {
                object->action = dollShotAction;
                initObjectAnimation(object);
            }
        }
    }
    if (!isSpell(action) || f.spawned) {
        return;
    }
    // The spell effects below wait for this exact frame: 80 for Suika, 20 for the other
    // characters.
    std::uint32_t onFrame = character == VornLib::CHARACTER_SUIKA ? 80 : 20;
    if (frame != onFrame) {
        return;
    }
    f.spawned = true;
    switch (character) {
        case VornLib::CHARACTER_SUIKA:
            if (action == 605)
                c->missingPurplePowerTimeLeft = 480;
            break;
        case VornLib::CHARACTER_PATCHOULI:
            if (action == 605)
                c->philosophersStoneTime = 900;
            break;
        case VornLib::CHARACTER_MARISA:
            if (action == 615)
                c->orreriesTimeLeft = 600;
            break;
        case VornLib::CHARACTER_SAKUYA:
            if (action == 601)
                c->privateSquare = 300;
            break;
        case VornLib::CHARACTER_YOUMU:
            if (action == 605)
                c->youmuCloneTimeLeft = 600;
            break;
        case VornLib::CHARACTER_SANAE:
            if (action == 608)
                c->kanakoTimeLeft = 600;
            if (action == 609)
                c->suwakoTimeLeft = 600;
            break;
        default:
            break;
    }
}

// Puts a falling character on the ground. An air hit becomes action 97 with 40 frames of stun,
// another hit state keeps its action and sideways speed, and anything else goes to the landing
// action 10 and stops.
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
    // These three actions skip gravity, so they keep the vertical speed that decide gave them.
    bool floating = c->action == 214 || c->action == 202 || c->action == 203;
    // Taken before the move, so that the frame in which the character reaches the floor still goes
    // through the landing branch.
    bool wasAirborne = airborne(c);
    c->position.x += c->speed.x;
    c->position.y += c->speed.y;
    if (wasAirborne) {
        if (!floating) {
            // Gravity comes after the move and so acts from the next frame: a jump with speed 14
            // rises the full 14 in its first frame.
            c->speed.y -= c->gravity.y;
        }
        // The speed test keeps a character that is still rising from being landed.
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
    // A hit state ignores f.ended. It is left once the stun has run out and the character is on
    // the ground, so a stun of 1 ends in this very frame; a held down key leads to the crouch (2)
    // instead of standing (0).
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
        case 1:
            setAction(c, 2);
            return;
        case 3:
        case 10:
        case 200:
        case 201:
            setAction(c, 0);
            c->speed.x = 0.0f;
            return;
        default:
            break;
    }
    // Other finished actions fall back to 9 in the air, keeping their sideways speed, or to
    // standing still on the ground.
    if (airborne(c)) {
        setAction(c, 9);
    } else {
        setAction(c, 0);
        c->speed.x = 0.0f;
    }
}

// One frame of a character. Timers run before the time-stop test, so a timeStop of 1 reaches 0 and
// the character moves again in the same frame. decide comes last, so that keys can start a move in
// the frame in which afterAction has freed the character.
void stepCharacter(CharacterManager* c) {
    Fighter& f = *fighterOf(c);
    tickTimers(c);
    // A stopped character still records its stick, because decide, which otherwise writes the
    // frame's entry, is not reached. Motions can thus be entered during the stop.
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

// Applies one hit of a on d. Both need a Fighter entry, which hostUpdateCharacters checks before
// it calls checkHit.
void hit(CharacterManager* a, CharacterManager* d, const MoveData& move) {
    Fighter& fa = *fighterOf(a);
    Fighter& fd = *fighterOf(d);
    // A defender who is not in a hit state starts a new combo, so the old counters, limit and
    // damage rate are dropped first.
    if (!isHitState(d->action)) {
        a->combo = VornLib::Combo{1.0f, 0, 0, 0};
        a->realLimit = 0;
    }
    // The rate falls by a tenth with each hit, down to 0.3, and a hit does at least 1 damage. A
    // move of 400 damage repeated in one combo does 400, then 360, then 324.
    float rate = a->combo._rate > 0.0f ? a->combo._rate : 1.0f;
    auto damage = static_cast<std::uint16_t>(std::max(1.0f, std::round(move.damage * rate)));
    a->combo.nbHits++;
    a->combo.damage = static_cast<std::uint16_t>(a->combo.damage + damage);
    a->combo.limit = static_cast<std::uint16_t>(a->combo.limit + move.limit);
    a->realLimit = static_cast<std::uint16_t>(a->realLimit + move.limit);
    a->combo._rate = std::max(0.3f, rate * 0.9f);
    a->hitCount++;
    // Health stops at 1, so a hit made here does not bring it to zero.
    d->hp = static_cast<std::int16_t>(std::max(1, d->hp - damage));

    // The strength picks the reaction: a hitstun of 22 gives 0, 26 gives 1 and 27 gives 2. It is
    // added to 50 for a standing, 62 for a crouching and 70 for an airborne defender.
    int strength = move.hitstun <= 22 ? 0 : move.hitstun <= 26 ? 1 : 2;
    // The limit already includes this hit, so the hit that brings it to 100 also lifts a grounded
    // defender.
    bool air = d->position.y > 0.0f || move.launches || a->combo.limit >= 100;
    // Must be read before setAction replaces the action. 62 to 64 are the crouching reactions, so
    // a crouching defender stays low through a chain of hits.
    bool crouching = d->action == 1 || d->action == 2 || (d->action >= 62 && d->action <= 64);
    if (air) {
        setAction(d, static_cast<std::uint16_t>(70 + strength));
        d->speed = {4.0f * facing(a), 9.0f};
    } else {
        setAction(d, static_cast<std::uint16_t>((crouching ? 62 : 50) + strength));
        d->speed = {0.0f, 0.0f};
        // On the ground the push is a single step of 6 units without speed, kept inside the stage.
        d->position.x = std::clamp(d->position.x + 6.0f * facing(a), stageLeft, stageRight);
    }
    d->direction = static_cast<VornLib::Direction>(-a->direction);
    fd.stun = move.hitstun;

    a->cardGauge = static_cast<std::uint16_t>(a->cardGauge + cardGaugeStep);
    if (a->cardGauge >= cardGaugeFull) {
        // What goes beyond a full gauge is kept. The gauge is spent even if drawCard then adds
        // nothing, because the hand is full or the deck is used up.
        a->cardGauge = static_cast<std::uint16_t>(a->cardGauge - cardGaugeFull);
        drawCard(a, fa);
    }
    VornLib::Routine::playSfx(a, strength == 2 ? 2 : 1);
    log().event("hit", {{"side", fa.side},
                        {"action", a->action},
                        {"dummy", d->action},
                        {"hits", a->combo.nbHits},
                        {"damage", a->combo.damage},
                        {"limit", a->combo.limit}});
}

void checkHit(CharacterManager* a, CharacterManager* d) {
    MoveData move;
    // Only block 1 of a move hits, and a stopped attacker does not. The test for zero hits also
    // protects the division below.
    if (!moveData(a->action, static_cast<VornLib::Character>(a->characterIndex), move) || move.hits == 0 ||
        a->actionBlockId != 1 || a->timeStop != 0) {
        return;
    }
    // Spreads the hits evenly over the active frames: with 12 active frames and 3 hits they come
    // from counter 0, 4 and 8 on. hit raises hitCount, which moves the threshold on.
    if (a->hitCount >= move.hits || a->animationCounter < a->hitCount * move.active / move.hits) {
        return;
    }
    // Distance in the attacker's facing, positive in front; the reach also covers 20 units behind.
    float dx = (d->position.x - a->position.x) * facing(a);
    float dy = std::fabs(d->position.y - a->position.y);
    if (dx < -20.0f || dx > move.reach || dy > 160.0f) {
        return;
    }
    // At a limit of 100 the combo is closed: further hits pass through until the defender has left
    // the hit state.
    if (isHitState(d->action) && a->combo.limit >= 100) {
        return;
    }
    hit(a, d, move);
}

// Turns a character only when it is on the ground and free, so an attack keeps its direction. With
// equal positions the old direction stays.
void faceEachOther(CharacterManager* c, CharacterManager* other) {
    if (airborne(c) || !isFree(c) || c->position.x == other->position.x) {
        return;
    }
    c->direction = static_cast<VornLib::Direction>(other->position.x > c->position.x ? 1 : -1);
}

// Works in phases, each finished for both sides before the next: copy keys, step characters,
// update objects, test hits, turn. Characters without a Fighter entry are skipped.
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
        // The left side's hit is resolved first and may change the right side's action before its
        // own check reads it.
        checkHit(sides[0], sides[1]);
        checkHit(sides[1], sides[0]);
        faceEachOther(sides[0], sides[1]);
        faceEachOther(sides[1], sides[0]);
    }
    frames++;
}

// Must run before the first drawCard, which looks up the card information entered here.
void registerCards(CharacterManager* c, const std::vector<std::uint16_t>& deck) {
    const VornLib::DeckInfo* deckInfo = &c->deckInfo;
    for (std::uint16_t id = 0; id <= 20; id++) {
        setCardInfo(deckInfo, id, 0, 1, 0);
    }
    for (std::uint16_t id = 100; id <= 119; id++) {
        setCardInfo(deckInfo, id, 1, 1, 0);
    }
    for (std::uint16_t id = 200; id <= 219; id++) {
        // The term 2 + id % 3 runs through 2, 3 and 4: id 200 gives 4, 201 gives 2 and 202 gives
        // 3.
        setCardInfo(deckInfo, id, 2, static_cast<std::uint16_t>(2 + id % 3), 0);
    }
    for (std::uint16_t id : deck) {
        if (id > 219) {
            setCardInfo(deckInfo, id, 2, 1, 0);
        }
    }
}

} // namespace BattleModel

using namespace BattleModel;

CharacterManager* createCharacter(bool right, const VornLib::PlayerInfo& info) {
    auto* c = static_cast<CharacterManager*>(gameNew(sizeof(CharacterManager)));
    std::memset(c, 0, sizeof(CharacterManager));
    c->vtable = reinterpret_cast<void**>(BA::characterVtable);
    // Creates the entry that marks the block as a character of this battle; releaseCharacter and
    // the frame update look for it.
    Fighter& f = fighters[c];
    f.side = right ? 1 : 0;
    if (info.inputSource != nullptr) {
        f.input = *static_cast<InputObject**>(info.inputSource);
    }
    c->keyManager = reinterpret_cast<VornLib::KeyManager*>(f.input);
    // 5 is the neutral stick, so the empty past can't complete a motion.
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
    // An empty list is a sentinel linked to itself; the loop in releaseCharacter ends when it
    // comes back to it.
    sentinel->next = sentinel->previous = sentinel;
    sentinel->value = nullptr;
    list->list.sentinel = sentinel;
    c->objects = list;

    auto* skills = reinterpret_cast<std::uint8_t*>(c->skillMap);
    // 0xFF marks a skill entry that is not held. The first entries, one per motion, are variant 0
    // and start at level 0.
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
    // Set before the draws, since drawCard refuses a card when the hand has reached this count.
    c->cardSlotCount = 5;
    for (int i = 0; i < initialHand; i++) {
        drawCard(c, f);
    }
    c->action = 0;
    initObjectAnimation(&c->object());
    return c;
}

void destroyCharacter(CharacterManager* c) {
    releaseCharacter(c, true);
}

// The entry in fighters decides whether there is anything to release. It is erased below, so a
// second call for the same character returns at once.
void releaseCharacter(CharacterManager* c, bool freeBlock) {
    if (fighterOf(c) == nullptr) {
        return;
    }
    if (c->objects != nullptr) {
        ObjectList& list = c->objects->list;
        ObjectList::Node* sentinel = list.sentinel;
        for (ObjectList::Node* node = sentinel->next; node != sentinel;) {
            // Read before the node is deleted, as the loop goes on from it.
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
    // The block may outlive this call when freeBlock is false, so it must not keep pointers to
    // what was freed.
    c->image = nullptr;
    c->objects = nullptr;
    fighters.erase(c);
    if (freeBlock) {
        gameDelete(c);
    }
}

} // namespace Sim

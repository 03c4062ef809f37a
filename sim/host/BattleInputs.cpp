// The characters' inputs: motions, the moves and cards their keys start.
#include "host/BattleModel.hpp"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "host/HostObjects.hpp"

namespace Sim {
namespace BattleModel {

// ---- characters ----

// The character's stick as a numpad digit, relative to its facing.
int stickDigit(const KeyInput& keys, int direction) {
    int h = keys.horizontal > 0 ? 1 : keys.horizontal < 0 ? -1 : 0;
    int v = keys.vertical > 0 ? 1 : keys.vertical < 0 ? -1 : 0;
    // Forward is towards the facing and a positive vertical is down. Facing left (-1) with left
    // and down held gives 5 + 1 - 3 = 3, down-forward.
    return 5 + h * direction - 3 * v;
}

// Reads the ring backwards, age 0 being the newest entry. Adding twice the size keeps the index
// from going negative for ages up to that much.
int historyAt(const Fighter& f, int age) {
    return f.history[(f.historyPos - age + historySize * 2) % historySize];
}

// Whether the digits of a motion were entered in order, the last one on this frame.
bool motionEntered(const Fighter& f, const char* motion) {
    int length = static_cast<int>(std::strlen(motion));
    // The newest entry has to be this frame's stick, so decide records it before it asks for a
    // motion. The motion must not be empty.
    if (historyAt(f, 0) != motion[length - 1] - '0') {
        return false;
    }
    // Walks from the newest digit to the oldest and passes over other digits in between. For "236"
    // it finds 6 at age 0, then looks further back for a 3 and from there for a 2.
    int age = 1;
    for (int i = length - 2; i >= 0; i--) {
        int wanted = motion[i] - '0';
        // A repeated digit ("22") needs another direction in between.
        if (wanted == motion[i + 1] - '0') {
            // First passes the rest of the current hold, then the gap. Read backwards, 2 2 5 5 2
            // matches "22" at age 4, while one long hold does not.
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
        // The whole motion has to fit into motionWindow frames.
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
            {0, {"236", "214", "421", "623"}},       {1, {"214", "623", "22", "236"}},
            {2, {"623", "214", "236", "22"}},        {3, {"236", "623", "214", "22"}},
            {4, {"236", "22", "623", "214", "421"}}, {5, {"236", "623", "214", "22"}},
            {6, {"236", "214", "623", "22"}},        {7, {"214", "236", "421", "623"}},
            {8, {"236", "623", "214", "421"}},       {9, {"236", "623", "214", "22"}},
            {10, {"236", "214", "623", "22"}},       {11, {"236", "214", "22", "421"}},
            {12, {"236", "623", "22", "214"}},       {13, {"236", "623", "22", "214"}},
            {14, {"214", "22", "236", "623"}},       {15, {"236", "22", "623", "214"}},
            {16, {"236", "214", "22", "623"}},       {17, {"214", "623", "22", "236"}},
            {18, {"623", "236", "22", "214"}},       {19, {"214", "623", "236", "22"}},
    };
    // Used for character ids that the table lacks.
    static const std::vector<const char*> generic = {"236", "623", "214", "22"};
    auto it = motions.find(character);
    return it == motions.end() ? generic : it->second;
}

// Finds which variant of a skill slot is held. Entries lie variant by variant, so with 4 slots,
// slot 1 of variant 2 is entry 9. The first entry that is neither 0xFF nor has bit 0x80 wins;
// without one the answer is variant 0.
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

// The upward speed counts too, so a jump just started is airborne while its height is still 0.
bool airborne(CharacterManager* c) {
    return c->position.y > 0.0f || c->speed.y > 0.0f;
}

// Free means standing, crouching, walking, jumping or landing (0 to 10) or a high jump (208 to
// 212). Dashes and flight are not free and have their own branches in decide.
bool isFree(CharacterManager* c) {
    std::uint16_t a = c->action;
    return a <= 10 || (a >= 208 && a <= 212);
}

// Ranks an action for canCancelInto, with 0 for those that can't be cancelled from.
int tierOf(std::uint16_t action) {
    if (isSpell(action))
        return 4;
    if (isSkill(action))
        return 3;
    if (isBullet(action))
        return 2;
    if (action >= 300 && action < 400)
        return 1;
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
    // With a full hand nextDraw stays where it is, so the same card comes at the next draw.
    if (f.nextDraw >= f.drawPile.size() || hand.size() >= c->cardSlotCount) {
        return;
    }
    std::uint16_t id = f.drawPile[f.nextDraw++];
    VornLib::CardInfo* info = VornLib::Routine::findCardInfo(&c->deckInfo, id);
    // A card without information and a card of type 1 cost 1; the others use their entry's cost.
    std::uint16_t cost = info == nullptr ? 1 : info->type == 1 ? 1 : info->cost;
    RawCard raw{};
    // Id and cost are stored low byte first: id 300 becomes 0x2C, 0x01.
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
    // At least 1, so that the played card leaves the hand even if its cost is 0.
    std::uint16_t cost = std::max<std::uint16_t>(hand.front().cost(), 1);
    if (hand.size() < cost) {
        log().event("card", {{"side", fighterOf(c)->side}, {"id", id}, {"refused", "cost"}});
        return false;
    }
    // The played card is the first of those paid: a cost of 3 takes it and the next two. A refused
    // card has returned above with the hand untouched.
    for (std::uint16_t i = 0; i < cost; i++) {
        hand.pop_front();
    }
    c->cardCount = static_cast<std::uint8_t>(hand.size());
    log().event("card", {{"side", fighterOf(c)->side}, {"id", id}, {"cost", cost}});
    if (id >= 200) {
        // Card 205 starts 605 on the ground and 655 in the air; ids from 219 on share the last
        // action, 619 or 669.
        setAction(c, static_cast<std::uint16_t>((air ? 650 : 600) + std::min(id - 200, 19)));
    } else if (id >= 100) {
        // A skill card raises the level of its skill and chooses its variant.
        const auto& motions = motionsOf(c->characterIndex);
        int count = static_cast<int>(motions.size());
        // Skill cards run through the slots first and then the variants: with 4 motions, card 106
        // has k = 6 and so is slot 2, variant 1.
        int k = id - 100;
        int slot = k % count;
        int variant = std::min(k / count, 2);
        auto* map = reinterpret_cast<std::uint8_t*>(c->skillMap);
        int level = 0;
        // Clears the slot in each variant and remembers the highest level, so that one variant is
        // left for skillVariant to find. Card 106 over a level 0 skill empties entry 2 and writes
        // level 1 to entry 6; the level stops at 4.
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
        case 7:
            setAction(c, 8);
            c->speed = {-5.0f * dir, 14.0f};
            break;
        case 9:
            setAction(c, 7);
            c->speed = {5.0f * dir, 14.0f};
            break;
        default:
            setAction(c, 6);
            c->speed = {0.0f, 14.0f};
            break;
    }
}

// The digit must be new in this frame and have been seen 2 to 7 frames ago. A held stick fails,
// because age 1 still shows the digit; 6, 5, 6 passes.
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

// Takes the full cost or nothing. A cost of 0 does not set the recovery delay.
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
    // The move is looked up before spirit is spent, so an action without move data costs nothing.
    if (!moveData(action, static_cast<VornLib::Character>(c->characterIndex), data) || !spendSpirit(c, data.spirit)) {
        return false;
    }
    // Read before the speed changes below: a ground attack stops the character, an air attack
    // keeps its momentum.
    bool air = airborne(c);
    setAction(c, action);
    if (!air) {
        c->speed = {0.0f, 0.0f};
    }
    return true;
}

std::uint16_t groundA(int digit) {
    switch (digit) {
        case 6:
            return 302;
        case 3:
            return 304;
        case 1:
        case 2:
            return 303;
        case 4:
            return 330;
        default:
            return 300;
    }
}

std::uint16_t airA(int digit) {
    switch (digit) {
        case 6:
        case 9:
            return 307;
        case 1:
        case 2:
        case 3:
            return 308;
        case 7:
        case 8:
            return 309;
        default:
            return 306;
    }
}

// Here c is the C button, not a character. On the ground 3 differs from 1 and 2 for B alone; in
// the air 1 counts as backward with 4 and 7.
std::uint16_t bulletAction(bool c, bool air, int digit) {
    if (!air) {
        switch (digit) {
            case 6:
            case 9:
                return c ? 411 : 401;
            case 1:
            case 2:
                return c ? 412 : 402;
            case 3:
                return c ? 412 : 403;
            case 4:
            case 7:
                return c ? 413 : 407;
            default:
                return c ? 410 : 400;
        }
    }
    switch (digit) {
        case 6:
        case 9:
            return c ? 415 : 405;
        case 2:
        case 3:
            return c ? 416 : 406;
        case 1:
        case 4:
        case 7:
            return c ? 417 : 409;
        default:
            return c ? 414 : 404;
    }
}

// What the character's keys of this frame start.
void decide(CharacterManager* c, Fighter& f) {
    const KeyInput& k = c->keyMap;
    int digit = stickDigit(k, c->direction);
    // The stick is recorded before the return for hit states, so a motion entered while stunned
    // still counts afterwards.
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

    // Moves the front card to the back. There is no return, so the spell-card key can play the new
    // front card in the same frame.
    if (k.changeCard == 1) {
        Hand& hand = handOf(c);
        if (hand.size() > 1) {
            RawCard front = hand.front();
            hand.pop_front();
            hand.push_back(front);
        }
    }
    // 600 is passed for the rank of a spell, whatever card is in front. useCard stands last
    // because it takes cards from the hand.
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
            // Slot 2, variant 1, in the air with C gives 500 + 40 + 5 + 2 + 1 = 548. With B and C
            // together the C version is chosen.
            auto action =
                    static_cast<std::uint16_t>(500 + 20 * slot + 5 * variant + 2 * (air ? 1 : 0) + (k.c == 1 ? 1 : 0));
            if ((free || canCancelInto(c, action)) && startAttack(c, action)) {
                return;
            }
            // The first motion that matches is the only one tried. If it can't start, the keys go
            // on to the checks below and may still fire a plain bullet.
            break;
        }
    }
    // The forward dash 200 is neither free nor cancellable, so its attacks are started here
    // directly, A before B before C.
    if (current == 200 && (k.a == 1 || k.b == 1 || k.c == 1)) {
        std::uint16_t action = k.a == 1 ? 305 : k.b == 1 ? 408 : 418;
        if (startAttack(c, action)) {
            return;
        }
    }
    // Has to stand before the general D branch, which also accepts action 200 and would start 208
    // or 209 instead.
    if (k.d == 1 && current == 200 && (digit == 8 || digit == 9)) {
        setAction(c, digit == 8 ? 211 : 212);
        c->speed = {digit == 8 ? 0.0f : 7.0f * facing(c), 18.0f};
        return;
    }
    if (k.d == 1 && (free || current == 200)) {
        if (air) {
            // A neutral stick gives a direction of length 0, by which the speed below can't be
            // divided.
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
                case 7:
                    setAction(c, 210);
                    c->speed = {-7.0f * facing(c), 18.0f};
                    return;
                case 8:
                    setAction(c, 208);
                    c->speed = {0.0f, 18.0f};
                    return;
                case 9:
                    setAction(c, 209);
                    c->speed = {7.0f * facing(c), 18.0f};
                    return;
                case 6:
                    setAction(c, 200);
                    c->speed = {8.0f * facing(c), 0.0f};
                    return;
                case 4:
                    setAction(c, 201);
                    c->speed = {-7.0f * facing(c), 0.0f};
                    return;
                default:
                    break;
            }
        }
    }
    if (k.a == 1) {
        std::uint16_t chained = 0;
        // The A chain needs the active block but, unlike canCancelInto, no hit: 300, 320, 321,
        // 322, 323 on the ground, with 324 after 321 when down-forward is held. If no link starts,
        // the ordinary A move is tried.
        if (c->actionBlockId >= 1) {
            switch (current) {
                case 300:
                    chained = 320;
                    break;
                case 320:
                    chained = 321;
                    break;
                case 321:
                    chained = digit == 3 ? 324 : 322;
                    break;
                case 322:
                    chained = 323;
                    break;
                case 306:
                    chained = 325;
                    break;
                default:
                    break;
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
        // B wins when both are pressed, the other way round from the special moves above.
        bool cButton = k.c == 1 && k.b != 1;
        std::uint16_t action = bulletAction(cButton, air, digit);
        if ((free || canCancelInto(c, action)) && startAttack(c, action)) {
            return;
        }
    }
    // What follows is movement, which has to wait until the running action is over.
    if (!free) {
        return;
    }
    if (air) {
        // Vertical speed is set to 0 and physics leaves gravity out for 202 and 203, so the air
        // dash stays level.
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
        // Double taps are tested after this and before walking, since a tapped 6 or 4 would
        // otherwise match the walk.
        startJump(c, digit);
    } else if (doubleTap(f, 6)) {
        setAction(c, 200);
        c->speed = {8.0f * facing(c), 0.0f};
    } else if (doubleTap(f, 4)) {
        setAction(c, 201);
        c->speed = {-7.0f * facing(c), 0.0f};
    } else if (digit <= 3) {
        // 1 is going down and 2 is staying down, which afterAction enters when 1 ends; restarting
        // 1 would keep the character from getting there.
        if (current != 1 && current != 2) {
            setAction(c, 1);
        }
        c->speed.x = 0.0f;
    } else if (current == 1 || current == 2) {
        // Rising comes before walking, so a stick moved straight from down to forward starts the
        // walk a frame later.
        setAction(c, 3);
    } else if (digit == 6) {
        // The action is set only on a change, so the walk's animation isn't restarted, while the
        // speed is renewed each frame.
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
        // Letting go of the stick ends a walk here; other free actions run on until afterAction
        // ends them.
        setAction(c, 0);
        c->speed.x = 0.0f;
    }
}

} // namespace BattleModel

} // namespace Sim

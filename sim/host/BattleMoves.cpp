// The battle's moves: frame data, durations and each object's animation.
#include "host/BattleModel.hpp"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace Sim {
namespace BattleModel {

// ---- moves ----

const std::map<std::uint16_t, MoveData> normalMoves = {
        {300, {3, 3, 8, 1, 340, 300, 10, 22, 0, false}},  {301, {5, 3, 12, 1, 340, 400, 10, 22, 0, false}},
        {302, {8, 4, 16, 1, 340, 600, 20, 22, 0, false}}, {303, {4, 3, 10, 1, 340, 350, 10, 22, 0, false}},
        {304, {7, 4, 14, 1, 340, 500, 20, 24, 0, true}},  {305, {6, 4, 16, 1, 340, 700, 20, 22, 0, false}},
        {306, {4, 4, 10, 1, 340, 350, 10, 22, 0, false}}, {307, {6, 4, 12, 1, 340, 500, 20, 22, 0, false}},
        {308, {6, 4, 12, 1, 340, 500, 20, 22, 0, false}}, {309, {6, 4, 12, 1, 340, 500, 20, 24, 0, true}},
        {311, {5, 3, 12, 1, 340, 400, 10, 22, 0, false}}, {320, {3, 3, 10, 1, 340, 300, 10, 22, 0, false}},
        {321, {4, 3, 12, 1, 340, 350, 10, 22, 0, false}}, {322, {5, 4, 14, 1, 340, 400, 15, 22, 0, false}},
        {323, {6, 4, 20, 1, 340, 600, 20, 24, 0, false}}, {324, {6, 4, 18, 1, 340, 500, 20, 24, 0, true}},
        {325, {4, 4, 12, 1, 340, 400, 15, 22, 0, false}}, {330, {5, 3, 12, 1, 340, 400, 15, 22, 0, false}},
        {331, {7, 4, 14, 1, 340, 500, 20, 24, 0, true}},  {332, {8, 4, 16, 1, 340, 600, 20, 22, 0, false}},
};

// The range takes in the C bullets 410 to 418 as well, so moveData has to test isCBullet first.
// Otherwise 412 would get the figures of a plain bullet.
bool isBullet(std::uint16_t action) {
    return action >= 400 && action <= 418;
}
bool isCBullet(std::uint16_t action) {
    return action >= 410 && action <= 418;
}
bool isSkill(std::uint16_t action) {
    return action >= 500 && action <= 599;
}
bool isSpell(std::uint16_t action) {
    return action >= 600 && action <= 669;
}
// Ids 670 to 689 fall between the spells and these cards and belong to neither. moveData has no
// entry for them, so they run as one block that loops.
bool isSystemCard(std::uint16_t action) {
    return action >= 690 && action <= 699;
}

// Spell cards that start a special-move timer of their character (see characterAnimationEvents).
bool isTimerSpell(VornLib::Character character, std::uint16_t action) {
    // The same id means different things by character: 605 starts a timer for Suika, Patchouli and
    // Youmu, but for Marisa it is a spell with ordinary hits.
    switch (character) {
        case VornLib::CHARACTER_SUIKA:
        case VornLib::CHARACTER_PATCHOULI:
        case VornLib::CHARACTER_YOUMU:
            return action == 605;
        case VornLib::CHARACTER_MARISA:
            return action == 615;
        case VornLib::CHARACTER_SAKUYA:
            return action == 601;
        case VornLib::CHARACTER_SANAE:
            return action == 608 || action == 609;
        default:
            return false;
    }
}

// Fills out from the first rule that matches, so the order runs from narrow to wide: the table,
// one character's own actions, then the id ranges. When nothing matches it returns false and
// leaves out as it was, so callers must check the result before reading it.
bool moveData(std::uint16_t action, VornLib::Character character, MoveData& out) {
    if (auto it = normalMoves.find(action); it != normalMoves.end()) {
        out = it->second;
        return true;
    }
    // Must stand before the C bullet range, which also holds 410 and 412 and would give the dolls'
    // moves two hits of their own. With hits at 0 they keep the three blocks and the spirit cost.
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
        // Skill ids run in groups of five, and the second and fourth of each group launch. 501
        // gives 1 and 503 gives 3, both odd; 504 gives 4, which is even, and 505 starts the next
        // group at 0.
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

// Wider than moves that hit: system cards and timer spells have zero hits but still count here,
// because they too run through startup, active and recovery. blockCount relies on this.
bool isAttack(std::uint16_t action, VornLib::Character character) {
    MoveData data;
    return moveData(action, character, data);
}

float facing(const CharacterManager* c) {
    return static_cast<float>(c->direction);
}

bool isHitState(std::uint16_t action) {
    return action >= 50 && action < 200;
}
// A part of the isHitState range, so an action for which this holds is a hit state too.
bool isAirHit(std::uint16_t action) {
    return action >= 70 && action <= 89;
}

// Timed actions without hits: duration of their one block (0 = loops).
int plainDuration(std::uint16_t action) {
    switch (action) {
        case 1:
        case 3:
        case 10:
            return 3;
        case 200:
            return 16;
        case 201:
            return 14;
        case 202:
        case 203:
            return 14;
        case 214:
            return 20;
        default:
            return 0;
    }
}

// Duration of a block of an object's action; 0 when the block loops for ever.
int blockDuration(ObjectManager* object, bool character, int block) {
    // The character flag must match the object's real type, since the code below reads
    // characterIndex through a cast to CharacterManager. animationStep takes the flag from the
    // fighters map.
    std::uint16_t action = object->action;
    if (!character) {
        switch (action) {
            case dollAction:
                return block == 0 ? 6 : block == 7 ? 10 : 0;
            case dollShotAction:
                return 4;
            case sparkAction:
                return 20;
            default:
                return 0;
        }
    }
    MoveData data;
    if (moveData(action, static_cast<VornLib::Character>(reinterpret_cast<CharacterManager*>(object)->characterIndex),
                 data)) {
        // A move's three blocks are its startup, active and recovery frames. A block number past
        // them gets one frame, so that it runs out instead of looping.
        const int durations[3] = {data.startup, data.active, data.recovery};
        return block < 3 ? durations[block] : 1;
    }
    return plainDuration(action);
}

// Block numbers run from 0 up to this count less one. A doll needs 9 so that its standing block,
// 8, is still a valid one.
int blockCount(ObjectManager* object, bool character) {
    if (!character) {
        switch (object->action) {
            case dollAction:
                return 9;
            case dollShotAction:
                return 4;
            default:
                return 1;
        }
    }
    return isAttack(object->action,
                    static_cast<VornLib::Character>(reinterpret_cast<CharacterManager*>(object)->characterIndex))
                   ? 3
                   : 1;
}

// The next block of a doll: from flying out straight to standing.
int nextBlock(ObjectManager* object, bool character, int block) {
    // Block 0 jumps to 8, past the vanishing block 7. From 7 the result is the block count itself,
    // 9, which animationStep reads as the end of the action, so a vanishing doll does not go on to
    // stand.
    if (!character && object->action == dollAction) {
        return block == 0 ? 8 : block == 7 ? blockCount(object, character) : block + 1;
    }
    return block + 1;
}

// The image number follows from the action and block alone, so this has to run after either
// changes. A standing doll shows 304 + 8 = 312, and a character in block 2 of action 300 shows 300
// * 4 + 2 = 1202. The cap at 3 keeps a character's number within the four that belong to its
// action.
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

// Restarts the current action from block 0. The caller sets the action first, as the image is
// worked out from it, and the object should already be in fighters or pieces: that decides which
// ended flag is cleared and which image rule applies.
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
    // The counter has already been raised, so a block of 3 frames gives way on its third step.
    // Action 300, with 3, 3 and 8 frames, changes block on steps 3 and 6 and ends on step 14. In
    // the last block the counter is not reset, so ended is set again on later steps until the
    // action is restarted. A duration of 0 skips all this and the block loops.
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
    // Runs last, so the events see the block and counter as this step left them: on a change of
    // block that is the new block with its counter at 0.
    if (character) {
        characterAnimationEvents(reinterpret_cast<CharacterManager*>(object));
    }
}

// The action is stored before the animation restarts, because the image number is taken from it.
// The log entry reads the side through fighterOf without a check, so a character must be
// registered in fighters before it gets an action of 200 or more. Lower actions are not logged.
void setAction(CharacterManager* c, std::uint16_t action) {
    c->action = action;
    initObjectAnimation(&c->object());
    if (action >= 200) {
        log().event("action", {{"side", fighterOf(c)->side}, {"action", action}});
    }
}

} // namespace BattleModel

} // namespace Sim

#include "Trial/ComboTrial/ComboBattle.hpp"
#include "Common/Log.hpp"
#include "Trial/BoundedAnimation.hpp"
#include "VornLib/BattleFacts.hpp"

namespace ComboBattle {

namespace {

using BoundedAnimation::stepUntil;
using VornLib::CharacterManager;
namespace Dolls = VornLib::DollFacts;
namespace Special = VornLib::SpecialMoveFacts;

void restartAnimation(CharacterManager& character, std::uint16_t action) {
    character.action = action;
    character.object().initAnimation();
}

} // namespace

std::int32_t playerCharacter() {
    return static_cast<std::int32_t>(VornLib::leftPlayerCharacter);
}

std::int32_t dummyCharacter() {
    return static_cast<std::int32_t>(VornLib::rightPlayerCharacter);
}

MoveState moveStateOf(const CharacterManager& character) {
    MoveState state;
    state.action = character.action;
    state.actionBlockId = character.actionBlockId;
    state.animationCounter = character.animationCounter;
    state.frameCount = character.frameCount;
    state.horizontalSpeed = character.speed.x;
    state.direction = character.direction;
    state.orreriesTimeLeft = character.orreriesTimeLeft;
    return state;
}

bool isHit(const CharacterManager& character) {
    return VornLib::CharacterFacts::isHitStunAction(character.action);
}

std::vector<VornLib::ObjectManager*> subObjects(CharacterManager& character) {
    if (character.objects == nullptr) {
        return {};
    }
    return character.objects->list.toVector();
}

std::uint16_t imageId(const VornLib::ObjectManager& object) {
    return object.image == nullptr ? 0 : object.image->imageNumber;
}

void clearFadeFields() {
    if (VornLib::BattleFade* fade = VornLib::battleFade) {
        fade->first = 0.0f;
        fade->second = 0.0f;
    }
}

void resetPlayerGauges(CharacterManager& player, const std::vector<std::uint16_t>& hand,
                       std::uint32_t uniformCardCost) {
    player.combo.limit = 0;
    player.combo.damage = 0;
    player.combo.nbHits = 0;
    player.combo._rate = 0.0f;
    clearFadeFields();
    player.cardGauge = 0;
    player.hand._size = 0;
    player.cardCount = 0;
    for (std::uint16_t id : hand) {
        VornLib::Card* card = player.addCard(id);
        if (card != nullptr && uniformCardCost != 0) {
            card->cost = static_cast<std::uint16_t>(uniformCardCost);
        }
    }
    refill(player);
}

void refill(CharacterManager& character) {
    character.hp = VornLib::CharacterFacts::fullHp;
    character.currentSpirit = VornLib::CharacterFacts::fullSpirit;
    character.maxSpirit = VornLib::CharacterFacts::fullSpirit;
}

void clearLimits(CharacterManager& player, CharacterManager& dummy) {
    player.combo.limit = 0;
    player.realLimit = 0;
    dummy.combo.limit = 0;
    dummy.realLimit = 0;
}

void restartSpecials(CharacterManager& player, std::int32_t character, const KeptSpecials& kept) {
    // One host field holds Missing Purple Power's, the Orreries' and Private Square's timers.
    std::uint16_t& sharedTimer = player.missingPurplePowerTimeLeft;
    auto cutShort = [](std::uint16_t& timer) { timer = timer != 0 ? 1 : 0; };
    if (character == VornLib::CHARACTER_SUIKA && !kept.mpp) {
        cutShort(sharedTimer);
    } else if (character == VornLib::CHARACTER_PATCHOULI && !kept.stones) {
        cutShort(player.philosophersStoneTime);
    } else if (character == VornLib::CHARACTER_MARISA && !kept.orreries) {
        cutShort(sharedTimer);
    } else if (character == VornLib::CHARACTER_SAKUYA && !kept.privateSquare) {
        cutShort(sharedTimer);
    } else if (character == VornLib::CHARACTER_YOUMU && !kept.clones) {
        cutShort(player.youmuCloneTimeLeft);
    }

    // A kept state starts again once its timer is down to its last frame, or at every attempt when
    // the timer runs.
    auto startSpecial = [&](const char* line, std::uint16_t action, std::uint16_t timer) {
        logLine("%s", line);
        restartAnimation(player, timer < 2 || kept.tickTimer ? action : 0);
        player.object().updateAnimation();
    };
    if (kept.mpp && character == VornLib::CHARACTER_SUIKA) {
        logLine("Init MPP");
        restartAnimation(player, Special::missingPurplePower);
        if (!stepUntil([&] { player.object().updateAnimation(); },
                       [&] { return player.frameCount == Special::missingPurplePowerStartFrame; })) {
            logLine("MPP did not start");
        }
    } else if (kept.stones && character == VornLib::CHARACTER_PATCHOULI) {
        startSpecial("Init Philosophers' Stone", Special::philosophersStone, player.philosophersStoneTime);
    } else if (kept.orreries && character == VornLib::CHARACTER_MARISA) {
        startSpecial("Init Orreries", Special::orreries, sharedTimer);
    } else if (kept.privateSquare && character == VornLib::CHARACTER_SAKUYA) {
        startSpecial("Init Private Square", Special::privateSquare, sharedTimer);
    } else if (kept.clones && character == VornLib::CHARACTER_YOUMU) {
        startSpecial("Init Clones", Special::clones, player.youmuCloneTimeLeft);
    } else {
        restartAnimation(player, 0);
    }
}

void standStill(CharacterManager& player, std::int32_t character, VornLib::Vector2<float> position) {
    player.position = position;
    player.speed = {0.0f, 0.0f};
    player.renderInfos.scale = {1.0f, 1.0f};
    player.renderInfos.xRotation = 0;
    player.renderInfos.yRotation = 0;
    player.renderInfos.zRotation = 0;
    if (character == VornLib::CHARACTER_SANAE) {
        player.suwakoTimeLeft = 0;
        player.kanakoTimeLeft = 0;
    }
}

void hideLastAttemptDolls(CharacterManager& player) {
    for (VornLib::ObjectManager* object : subObjects(player)) {
        // One already vanishing keeps going: started again, it would never leave the list.
        if (object->action == Dolls::dollAction && object->actionBlockId == Dolls::vanishingBlock) {
            continue;
        }
        const std::uint16_t image = imageId(*object);
        if ((object->action == Dolls::dollAction && image >= Dolls::firstDollImage && image <= Dolls::lastDollImage) ||
            (object->action == Dolls::shotAction && image >= Dolls::firstShotImage && image <= Dolls::lastShotImage)) {
            object->action = Dolls::dollAction;
            object->initAnimation();
            object->actionBlockId = Dolls::vanishingBlock;
        }
    }
}

bool placeDoll(VornLib::ObjectManager& doll, const Doll& where, float offset, float sign) {
    doll.action = Dolls::dollAction;
    doll.initAnimation();
    const bool placed = stepUntil([&] { doll.animate(); }, [&] { return doll.actionBlockId == Dolls::standingBlock; });
    doll.position.x = offset + sign * where.x;
    doll.position.y = where.y;
    doll.direction = static_cast<VornLib::Direction>(where.dir * static_cast<int>(sign));
    return placed;
}

bool putOutDoll(CharacterManager& player) {
    restartAnimation(player, Dolls::settingAction);
    return stepUntil([&] { player.object().updateAnimation(); },
                     [&] { return player.frameCount == Dolls::spawnFrame; });
}

void stepComboRun(bool dummyHit, bool replaying, ComboAttempt& attempt) {
    if (attempt.comboRunning && !dummyHit) {
        if (!attempt.cleared || replaying) {
            attempt.needsReset = true;
        } else {
            attempt.comboRunning = false;
        }
    }
    if (dummyHit) {
        attempt.comboRunning = true;
    }
}

} // namespace ComboBattle

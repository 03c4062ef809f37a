/*
 * Runs the battle side of a combo trial: it puts both characters at an attempt's start, holds them
 * to the setup during play, and decides when the combo is cleared or dropped. A reset may span
 * several frames, as putOutNextDoll returns true for each doll it puts out; once it returns false,
 * startAttempt restores the rest. In play, stepComboRun and countIdleFrame request the next reset
 * through attempt.needsReset, while clearWhenMet records success. These methods share _setup,
 * attempt and dollsPlaced, and Layout turns setup positions into stage positions.
 */
#include "Trial/ComboTrial/ComboBattle.hpp"
#include <cstring>
#include "Common/Log.hpp"
#include "Common/MessageBoxes.hpp"
#include "Trial/BoundedAnimation.hpp"
#include "VornLib/BattleFacts.hpp"
#include "VornLib/SideDeck.hpp"
#include "VornLib/SoundIds.hpp"

namespace {

using BoundedAnimation::stepUntil;
using VornLib::CharacterManager;
namespace Dolls = VornLib::DollFacts;
namespace Special = VornLib::SpecialMoveFacts;

// The slow motion after a clear.
constexpr std::uint32_t clearedFrames = 120;

// The number of the picture an object shows; 0 without one.
std::uint16_t imageId(const VornLib::ObjectManager& object) {
    return object.image == nullptr ? 0 : object.image->imageNumber;
}

// The start of an attempt for the player: no combo, the trial's hand (each card at the uniform cost
// when there is one), full HP and spirit.
void resetPlayerGauges(CharacterManager& player, const std::vector<std::uint16_t>& hand,
                       std::uint32_t uniformCardCost) {
    player.combo.limit = 0;
    player.combo.damage = 0;
    player.combo.nbHits = 0;
    player.combo._rate = 0.0f;
    ComboBattle::clearFadeFields();
    player.cardGauge = 0;
    // The old hand is emptied before dealing, so the attempt begins with the setup's cards alone.
    player.hand._size = 0;
    player.cardCount = 0;
    for (std::uint16_t id : hand) {
        VornLib::Card* card = player.addCard(id);
        // A card that could not be added is passed over, and a uniform cost of 0 leaves each card
        // its own cost.
        if (card != nullptr && uniformCardCost != 0) {
            card->cost = static_cast<std::uint16_t>(uniformCardCost);
        }
    }
    ComboBattle::refill(player);
}

// A special state the trial does not keep ends (its running timer cut to the last frame); the one it
// keeps starts again where its timer ran out (Missing Purple Power always, grown to its start frame).
// The player's action is restarted either way.
void restartSpecials(CharacterManager& player, std::int32_t character, const ComboTrialSetup& kept) {
    // One host field holds Missing Purple Power's, the Orreries' and Private Square's timers.
    std::uint16_t& sharedTimer = player.missingPurplePowerTimeLeft;
    // A timer of 480 becomes 1 and ends on its next step; 0 stays 0, so a state that is not
    // running is not started.
    auto cutShort = [](std::uint16_t& timer) { timer = timer != 0 ? 1 : 0; };
    // The character is tested along with the flag because the shared field means something else
    // for others; for Alice it holds the doll count.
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
        // Below 2 the state has run out or is on its last frame, so its action is played again.
        // With 300 left and tickTimer off, action 0 is started instead and the state carries on.
        ComboBattle::restartAnimation(player, timer < 2 || kept.tickTimer ? action : 0);
        player.object().updateAnimation();
    };
    if (kept.mpp && character == VornLib::CHARACTER_SUIKA) {
        logLine("Init MPP");
        ComboBattle::restartAnimation(player, Special::missingPurplePower);
        // The growth is played through within this one call. If the start frame is not reached
        // within the bound, that is logged and the attempt goes on.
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
        // With no special to start, the player still leaves the last attempt's action for action
        // 0.
        ComboBattle::restartAnimation(player, 0);
    }
}

// Alice's dolls of the last attempt vanish; one already vanishing keeps going.
void hideLastAttemptDolls(CharacterManager& player) {
    for (VornLib::ObjectManager* object : ComboBattle::subObjects(player)) {
        // One already vanishing keeps going: started again, it would never leave the list.
        if (object->action == Dolls::dollAction && object->actionBlockId == Dolls::vanishingBlock) {
            continue;
        }
        // Action and picture number must both match, so other objects that share these actions are
        // left alone.
        const std::uint16_t image = imageId(*object);
        if ((object->action == Dolls::dollAction && image >= Dolls::firstDollImage && image <= Dolls::lastDollImage) ||
            (object->action == Dolls::shotAction && image >= Dolls::firstShotImage && image <= Dolls::lastShotImage)) {
            // A shot doll is moved to the doll action as well, since the vanishing block is set
            // under that action.
            object->action = Dolls::dollAction;
            object->initAnimation();
            object->actionBlockId = Dolls::vanishingBlock;
        }
    }
}

// The doll a 5C put out stands at where (x mirrored by the layout); false when it never stood.
bool placeDoll(VornLib::ObjectManager& doll, const Doll& where, ComboBattle::Layout layout) {
    doll.action = Dolls::dollAction;
    doll.initAnimation();
    const bool placed = stepUntil([&] { doll.animate(); }, [&] { return doll.actionBlockId == Dolls::standingBlock; });
    // Position and direction are written after the steps, so movement during them cannot shift the
    // doll. They are written even when it never stood; the result tells the caller.
    doll.position.x = layout.x(where.x);
    doll.position.y = where.y;
    // A mirrored layout flips the facing too: 1 becomes -1.
    doll.direction = static_cast<VornLib::Direction>(layout.mirrored ? -where.dir : where.dir);
    return placed;
}

// The player's 5C played to the frame on which it puts out a doll; false when it never got there.
bool putOutDoll(CharacterManager& player) {
    // The animation is left on the spawning frame. The doll itself is placed by the next call of
    // putOutNextDoll, once the host has run a frame.
    ComboBattle::restartAnimation(player, Dolls::settingAction);
    return stepUntil([&] { player.object().updateAnimation(); },
                     [&] { return player.frameCount == Dolls::spawnFrame; });
}

} // namespace

// Mirrors around the middle of the stage: were the width 1000, a setup x of 300 would become 700.
float ComboBattle::Layout::x(float setupX) const {
    return mirrored ? VornLib::StageFacts::width - setupX : setupX;
}

// Returns null until the battle and both characters exist, so a caller that gets a battle can use
// either side without another check.
VornLib::BattleManager* ComboBattle::fighting() {
    VornLib::BattleManager* battle = VornLib::getBattleManager();
    if (battle == nullptr || battle->leftCharacterManager == nullptr || battle->rightCharacterManager == nullptr) {
        return nullptr;
    }
    return battle;
}

std::int32_t ComboBattle::playerCharacter() {
    return static_cast<std::int32_t>(VornLib::leftPlayerCharacter);
}

ComboTrialReadContext ComboBattle::readContext(std::int32_t character) {
    ComboTrialReadContext context;
    context.character = character;
    // The deck is looked up when the reader asks, not when the context is built, so the answer
    // follows the left player's current deck.
    context.deckHasCard = [](std::uint16_t card) { return VornLib::deckHolds(VornLib::leftPlayerInfo, card); };
    context.warn = [](const std::string& text, const std::string& caption) {
        showMessageBox(text, caption, warningBox);
    };
    return context;
}

std::int32_t ComboBattle::dummyCharacter() {
    return static_cast<std::int32_t>(VornLib::rightPlayerCharacter);
}

// Copies the values, so the result stays as it was on this frame while the character moves on.
MoveState ComboBattle::moveStateOf(const CharacterManager& character) {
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

bool ComboBattle::isHit(const CharacterManager& character) {
    return VornLib::CharacterFacts::isHitStunAction(character.action);
}

bool ComboBattle::bothFree(const CharacterManager& player, bool dummyHit) {
    return !dummyHit && player.action <= VornLib::CharacterFacts::firstHitStunAction;
}

// The vector holds pointers to the host's own objects, so changes made through it act on the
// battle. A character without an object list gives an empty vector.
std::vector<VornLib::ObjectManager*> ComboBattle::subObjects(CharacterManager& character) {
    if (character.objects == nullptr) {
        return {};
    }
    return character.objects->list.toVector();
}

void ComboBattle::clearFadeFields() {
    if (VornLib::BattleFade* fade = VornLib::battleFade) {
        fade->first = 0.0f;
        fade->second = 0.0f;
    }
}

void ComboBattle::refill(CharacterManager& character) {
    character.hp = VornLib::CharacterFacts::fullHp;
    character.currentSpirit = VornLib::CharacterFacts::fullSpirit;
    character.maxSpirit = VornLib::CharacterFacts::fullSpirit;
}

// Raises the level by one per call and returns true while it did so; false means the frozen level
// is reached or there is no fade.
bool ComboBattle::raiseFadeTowardsFrozen() {
    VornLib::BattleFade* fade = VornLib::battleFade;
    if (fade == nullptr || fade->fadeLevel >= VornLib::FadeFacts::frozenLevel) {
        return false;
    }
    fade->fadeLevel++;
    return true;
}

void ComboBattle::lowerFade() {
    // The test for 0 keeps the level from being lowered past its bottom.
    if (VornLib::BattleFade* fade = VornLib::battleFade; fade != nullptr && fade->fadeLevel != 0) {
        fade->fadeLevel--;
    }
}

void ComboBattle::restartAnimation(CharacterManager& character, std::uint16_t action) {
    // The action must be set first, because initAnimation starts whichever action the character
    // holds.
    character.action = action;
    character.object().initAnimation();
}

void ComboBattle::standStill(CharacterManager& player, std::int32_t character, VornLib::Vector2<float> position) {
    player.position = position;
    player.speed = {0.0f, 0.0f};
    player.renderInfos.scale = {1.0f, 1.0f};
    player.renderInfos.xRotation = 0;
    player.renderInfos.yRotation = 0;
    player.renderInfos.zRotation = 0;
    // These two timers are cleared for Sanae alone; other characters' fields are left untouched.
    if (character == VornLib::CHARACTER_SANAE) {
        player.suwakoTimeLeft = 0;
        player.kanakoTimeLeft = 0;
    }
}

// Each call finishes the doll of the previous call and puts out the next. With two dolls, the
// first call puts out doll 1, the second places it and puts out doll 2, and the third places doll
// 2 and returns false. dollsPlaced carries the progress between calls, and startAttempt sets it
// back to 0.
bool ComboBattle::putOutNextDoll(CharacterManager& player, Layout layout) {
    const bool alice = playerCharacter() == VornLib::CHARACTER_ALICE;
    const std::uint32_t dolls = static_cast<std::uint32_t>(_setup.dolls.size());
    if (dollsPlaced != 0) {
        // The doll of the previous call is the second-to-last object (its spark follows it).
        std::vector<VornLib::ObjectManager*> objects = subObjects(player);
        bool placed = false;
        // Guards both indexes: the object list may be too short, and the setup may hold fewer
        // dolls than the count reached.
        if (objects.size() >= 2 && dollsPlaced <= dolls) {
            placed = placeDoll(*objects[objects.size() - 2], _setup.dolls[dollsPlaced - 1], layout);
        }
        // The doll count shares the special timers' slot; the 5C left its own count there.
        player.missingPurplePowerTimeLeft = 0;
        if (!placed) {
            logLine("Doll placement failed");
            // Counting the dolls as done makes the test below return false, so the reset goes on
            // without the remaining ones instead of trying again.
            dollsPlaced = dolls;
        }
    } else if (alice) {
        hideLastAttemptDolls(player);
    }
    if (!alice || dollsPlaced >= dolls) {
        return false;
    }
    if (layout.dollsFromTheGround) {
        player.position.y = 0;
    }
    if (!putOutDoll(player)) {
        logLine("Doll placement failed");
        dollsPlaced = dolls;
        return false;
    }
    dollsPlaced++;
    // One doll per frame: the reset goes on next frame, whoever asked for it.
    attempt.needsReset = true;
    return true;
}

// Call it after putOutNextDoll has returned false. It clears dollsPlaced and needsReset, so an
// earlier call would lose track of a doll that is still to be placed.
void ComboBattle::startAttempt(CharacterManager& player, CharacterManager& dummy, Layout layout) {
    attempt.needsReset = false;
    attempt.comboRunning = false;
    attempt.cleared = false;
    attempt.macroIndex = 0;
    attempt.macroFrame = 0;
    dollsPlaced = 0;
    currentMove = 0;
    demoDelay = 0;
    introWait = 0;

    const std::int32_t character = playerCharacter();
    resetPlayerGauges(player, _setup.hand, _setup.uniformCardCost);
    restartSpecials(player, character, _setup);
    // Comes after restartSpecials, whose animation steps may move the player or change the speed.
    standStill(player, character, {layout.x(_setup.playerX), 0.0f});
    // The element count is passed as a byte count, so skills must hold one-byte elements and be no
    // longer than skillMap.
    std::memcpy(player.skillMap, _setup.skills.data(), _setup.skills.size());
    if (character == VornLib::CHARACTER_ALICE) {
        // Restores the doll count that putOutNextDoll set to 0 in this shared slot.
        player.missingPurplePowerTimeLeft = static_cast<std::uint16_t>(_setup.dolls.size());
    }

    refill(dummy);
    dummy.renderInfos.xRotation = 0;
    dummy.renderInfos.yRotation = 0;
    dummy.renderInfos.zRotation = 0;
    // Height wins over crouching: a dummy at y 120 with dummyCrouch set gets action 9, and 2 is
    // used only on the ground.
    restartAnimation(dummy, _setup.dummyPos.y != 0 ? 9 : _setup.dummyCrouch ? 2 : 0);
    dummy.position = {layout.x(_setup.dummyPos.x), _setup.dummyPos.y};
    dummy.speed = {0.0f, 0.0f};
    // Worked out from the two positions, so both must be set by now. At equal x the dummy faces
    // right.
    dummy.direction = dummy.position.x > player.position.x ? VornLib::LEFT : VornLib::RIGHT;
}

// Succeeds at most once per attempt, since cleared blocks later frames and keeps the sound from
// repeating. The first score alone decides; without scores nothing can be cleared.
bool ComboBattle::clearWhenMet(const VornLib::Combo& combo, std::uint32_t attempts, bool replaying) {
    if (attempt.cleared || _setup.scores.empty() || !_setup.scores[0].isMet(attempts, combo)) {
        return false;
    }
    VornLib::playSE(VornLib::Sound::trialCleared);
    if (!replaying) {
        // A replay gets no slow motion. Otherwise the frame at 120 runs, and at 119 the divisor is
        // 5 - 119 / 30 = 2, so that frame is skipped.
        attempt.successCountdown = clearedFrames;
    }
    attempt.cleared = true;
    return true;
}

// Gives -1 when there is no battle or no left character. The right one is not needed, so it is not
// checked.
int ComboBattle::rankOfCombo(std::uint32_t attempts) const {
    VornLib::BattleManager* battle = VornLib::getBattleManager();
    if (battle == nullptr || battle->leftCharacterManager == nullptr) {
        return -1;
    }
    return getRank(_setup.scores, attempts, battle->leftCharacterManager->combo);
}

void ComboBattle::keepOutOfWeather(CharacterManager& player, CharacterManager& dummy) const {
    if (!_setup.playerAffectedByWeather) {
        // The timer is set to a short span, so the effect lasts only as long as this is called
        // again and again.
        player.swordOfRaptureDebuffTimeLeft = 3;
    }
    if (!_setup.dummyAffectedByWeather) {
        dummy.swordOfRaptureDebuffTimeLeft = 3;
    }
}

// Keeps a special state from ending by writing its timer back on each call; with runsDown the
// host's countdown is left alone.
void ComboBattle::refillSpecialTimer(CharacterManager& player, bool runsDown) const {
    if (runsDown) {
        return;
    }
    // Missing Purple Power, the Orreries and Private Square share one timer field.
    std::uint16_t& sharedTimer = player.missingPurplePowerTimeLeft;
    // The character picks the field, and the setup's flag decides whether it is refilled. For
    // Sakuya the lowest bit survives: a timer of 151 becomes 299, one of 150 becomes 300.
    const std::int32_t character = playerCharacter();
    if (_setup.mpp && character == VornLib::CHARACTER_SUIKA) {
        sharedTimer = 480;
    } else if (_setup.stones && character == VornLib::CHARACTER_PATCHOULI) {
        player.philosophersStoneTime = 900;
    } else if (_setup.orreries && character == VornLib::CHARACTER_MARISA) {
        sharedTimer = 600;
    } else if (_setup.privateSquare && character == VornLib::CHARACTER_SAKUYA) {
        // Its lowest bit is the host's own.
        sharedTimer = static_cast<std::uint16_t>(300 - (sharedTimer & 1));
    } else if (_setup.clones && character == VornLib::CHARACTER_YOUMU) {
        player.youmuCloneTimeLeft = 600;
    }
}

void ComboBattle::clearLimits(CharacterManager& player, CharacterManager& dummy) const {
    // Without disableLimit the host's own limit counting stands for both characters.
    if (!_setup.disableLimit) {
        return;
    }
    player.combo.limit = 0;
    player.realLimit = 0;
    dummy.combo.limit = 0;
    dummy.realLimit = 0;
}

// Idle frames count once the combo has begun and while no hit keeps it running; anything else
// starts the count again at 0.
void ComboBattle::countIdleFrame(bool begun) {
    if (begun && !attempt.comboRunning) {
        attempt.idleFrames++;
    } else {
        attempt.idleFrames = 0;
    }
    // With a failTimer of 60 the 60th idle frame in a row asks for the reset. The flag is
    // assigned, not merged, so a request made earlier in the same frame is overwritten; the order
    // of calls with stepComboRun matters.
    attempt.needsReset = attempt.idleFrames >= _setup.failTimer;
}

void ComboBattle::markTrialFrame(VornLib::BattleManager& battle, CharacterManager& player) {
    battle.trialStateByte = 3;
    player.trialClearedByte = 0;
}

void ComboBattle::stepComboRun(bool dummyHit, bool replaying) {
    // A running combo without a hit on this frame has dropped. Before a clear, or in a replay,
    // that asks for a reset, and comboRunning stays set until startAttempt. After a clear in play
    // the run just ends.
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

void ComboBattle::holdDummy(CharacterManager& dummy, Layout layout) const {
    dummy.position.x = layout.x(_setup.dummyPos.x);
    // The height is left free only for a jumping dummy that starts on the ground. One set at y 100
    // is held there even with dummyJump, and its vertical speed is zeroed so that it does not
    // fall.
    if (!_setup.dummyJump || _setup.dummyPos.y != 0) {
        dummy.position.y = _setup.dummyPos.y;
        dummy.speed.y = 0;
    }
}

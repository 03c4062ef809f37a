// The editor's reset and the loop it serves: the author plays a combo, it becomes the expected moves,
// and two previews prove that the trial replays it (the moves' own demo inputs, else the recorded
// inputs). Also the player's and the dummy's inputs of each frame: recording, previews, placements.
#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include "Common/BoxCaptions.hpp"
#include "Common/Log.hpp"
#include "Common/MessageBoxes.hpp"
#include "Trial/BoundedAnimation.hpp"
#include "Trial/ComboTrial/MoveTables.hpp"
#include "TrialEditor/ComboTrialEditor/ComboTrialEditor.hpp"
#include "TrialEditor/ComboTrialEditor/EditorLoopRules.hpp"
#include "Widgets/MenuTheme.hpp"
#include "Widgets/SpriteText.hpp"
#include "VornLib/GameAllocator.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/Routines.hpp"

namespace {

using BoundedAnimation::stepUntil;
using VornLib::CharacterManager;

constexpr std::uint16_t dollSettingAction = 410;
constexpr std::uint16_t dollAction = 805;
constexpr std::uint16_t dollShotAction = 825;
constexpr std::uint16_t dollStandingBlock = 8;
constexpr std::uint16_t dollVanishingBlock = 7;
constexpr std::uint32_t dollSpawnFrame = 9;
constexpr std::uint32_t mppStartFrame = 80;
constexpr std::uint32_t previewStartCountdown = 32;
constexpr std::int8_t fullFade = 22;
constexpr float stageLeft = 40.0f;
constexpr float stageRight = 1240.0f;
constexpr float highestDummy = 1200.0f;
constexpr int placementSpeed = 6;

// Hints of the placements: 4 the pause menu's, 8 placing the player, 9 placing the dummy.
constexpr std::size_t pauseHint = 4;
constexpr std::size_t placingPlayerHint = 8;
constexpr std::size_t placingDummyHint = 9;

std::int32_t playerCharacter() {
    return static_cast<std::int32_t>(VornLib::leftPlayerCharacter);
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

std::vector<VornLib::ObjectManager*> subObjects(CharacterManager& character) {
    if (character.objects == nullptr) {
        return {};
    }
    return character.objects->list.toVector();
}

std::uint16_t imageId(const VornLib::ObjectManager& object) {
    return object.image == nullptr ? 0 : object.image->imageNumber;
}

void restartAnimation(CharacterManager& character, std::uint16_t action) {
    character.action = action;
    character.object().initAnimation();
}

void setHint(std::vector<std::unique_ptr<ScrollingText>>& hints, std::size_t index, bool active) {
    if (index < hints.size() && hints[index]) {
        hints[index]->_active = active;
    }
}

} // namespace

void ComboTrialEditor::openPauseMenu() {
    logLine("Opening pause");
    VornLib::BattleManager* battle = VornLib::getBattleManager();
    void* block = VornLib::gameAlloc(VornLib::Routine::battlePauseMenuSize);
    if (block == nullptr) {
        logError("No memory for the pause menu");
        return;
    }
    VornLib::Routine::pauseMenuConstructor(block, battle);
    VornLib::pushMenu(block);
}

VornLib::ObjectManager* ComboTrialEditor::dollObject(CharacterManager& player, std::uint32_t doll) {
    std::uint32_t seen = 0;
    for (VornLib::ObjectManager* object : subObjects(player)) {
        const bool standing = (object->action == dollAction && object->actionBlockId != dollVanishingBlock) ||
                              object->action == dollShotAction;
        if (standing && seen++ == doll) {
            return object;
        }
    }
    return nullptr;
}

bool ComboTrialEditor::dollsVanishing(CharacterManager& player) {
    std::vector<VornLib::ObjectManager*> objects = subObjects(player);
    return std::any_of(objects.begin(), objects.end(), [](const VornLib::ObjectManager* object) {
        return object->action == dollAction && object->actionBlockId == dollVanishingBlock;
    });
}

bool ComboTrialEditor::spawnNextDoll(CharacterManager& player) {
    const bool alice = playerCharacter() == VornLib::CHARACTER_ALICE;
    std::vector<VornLib::ObjectManager*> objects = subObjects(player);
    if (_dollsSpawned > 0 && !objects.empty()) {
        // The doll of the previous call is the second-to-last object (the spark follows it). With a
        // single object the host never made that doll: no index below 0, the remaining dolls are
        // given up for this reset.
        bool placed = false;
        if (objects.size() >= 2 && _dollsSpawned <= _dolls.size()) {
            VornLib::ObjectManager& doll = *objects[objects.size() - 2];
            const Doll& where = _dolls[_dollsSpawned - 1];
            doll.action = dollAction;
            doll.initAnimation();
            placed = stepUntil([&] { doll.animate(); }, [&] { return doll.actionBlockId == dollStandingBlock; });
            doll.position.x = where.x;
            doll.position.y = where.y;
            doll.direction = static_cast<VornLib::Direction>(where.dir);
        }
        player.orreriesTimeLeft = 0;
        if (!placed) {
            logLine("Doll placement failed");
            _dollsSpawned = static_cast<std::uint32_t>(_dolls.size());
        }
    } else if (alice) {
        // The dolls of the last attempt vanish. One already vanishing keeps going: started again, it
        // would never leave the list.
        for (VornLib::ObjectManager* object : objects) {
            std::uint16_t image = imageId(*object);
            if (object->action == dollAction && object->actionBlockId == dollVanishingBlock) {
                continue;
            }
            if ((object->action == dollAction && image >= 304 && image <= 313) ||
                (object->action == dollShotAction && image >= 322 && image <= 325)) {
                object->action = dollAction;
                object->initAnimation();
                object->actionBlockId = dollVanishingBlock;
            }
        }
    }
    if (!alice || _dollsSpawned == _dolls.size()) {
        return false;
    }
    player.position.y = 0;
    restartAnimation(player, dollSettingAction);
    if (!stepUntil([&] { player.object().updateAnimation(); }, [&] { return player.frameCount == dollSpawnFrame; })) {
        logLine("Doll placement failed");
        _dollsSpawned = static_cast<std::uint32_t>(_dolls.size());
        return false;
    }
    _dollsSpawned++;
    // One doll per frame: the reset goes on next frame.
    _resetPending = true;
    return true;
}

void ComboTrialEditor::verifyRecording(const CharacterManager& player) {
    if (_recordState == 0) {
        return;
    }
    EditorLoop::VerificationStep next =
            EditorLoop::verificationStep(_recordState, _referenceScore.isMet(0, player.combo));
    if (next.useMacro) {
        _macro = _recordedInputs;
    }
    if (next.failed) {
        bool saved = saveTrial((_path + EditorLoop::erroredSuffix).c_str());
        showMessageBox(EditorLoop::macroFailedText(_path, saved), caption::macroRecordingFailed, warningBox);
        _macro.clear();
    }
    if (next.sound) {
        VornLib::playSE(*next.sound);
    }
    _recordState = next.next;
}

void ComboTrialEditor::checkSRank(const CharacterManager& player) {
    if (_sRankCheckCountdown > 1) {
        _sRankCheckCountdown--;
        return;
    }
    if (_sRankCheckCountdown != 1) {
        return;
    }
    bool missed = false;
    for (const ScoreElement& element : _scores) {
        missed = missed || !element.isMet(0, player.combo);
    }
    if (missed) {
        showMessageBox(EditorLoop::sRankText, caption::sRankRequirementError, warningBox);
    }
    _sRankCheckCountdown = 0;
}

void ComboTrialEditor::restartPreview() {
    if (_reloadRequested) {
        // Never touch characters that a battle reload is rebuilding: the frame loop comes back.
        _resetPending = true;
        return;
    }
    VornLib::BattleManager* battle = VornLib::getBattleManager();
    if (battle == nullptr || battle->leftCharacterManager == nullptr || battle->rightCharacterManager == nullptr) {
        _resetPending = true;
        return;
    }
    CharacterManager& player = *battle->leftCharacterManager;
    CharacterManager& dummy = *battle->rightCharacterManager;
    const std::int32_t character = playerCharacter();

    if (spawnNextDoll(player)) {
        return;
    }
    logLine("Init");
    verifyRecording(player);
    checkSRank(player);
    if (_recording) {
        endRecording();
    }

    _macroIndex = 0;
    _macroFrame = 0;
    _movingDoll = 0;
    _resetPending = false;
    _dollsSpawned = 0;
    _moveDelayCounter = 0;
    _needsReset = false;
    _comboRunning = false;
    _cleared = false;

    if (_previewRunning && _restartCountdown == previewStartCountdown - 1) {
        // The second reset of a starting preview.
        _restartCountdown = previewStartCountdown - 2;
    } else {
        _previewRunning = false;
        if (_copyingScore) {
            scoreElementText(_scoreIndex);
            openPauseMenu();
            VornLib::playSE(MenuSound::confirm);
        }
        // A copy run starts at the first reset after the score page asked, and ends with its preview.
        _copyingScore = _scorePageOpen && !_copyingScore;
        _previewRunning = _previewRequested || _copyingScore || _recordState != 0;
        if (_previewRunning) {
            _restartCountdown += previewStartCountdown;
            if (VornLib::battleFade != nullptr) {
                VornLib::battleFade->fadeLevel = fullFade;
            }
        }
    }
    _previewRequested = false;
    _currentMove = 0;
    if (_musicRestartRequested) {
        startMusic();
    }
    _musicRestartRequested = false;
    _introWait = 0;

    player.combo.nbHits = 0;
    player.combo.damage = 0;
    player.combo.limit = 0;
    player.combo._rate = 0.0f;
    if (VornLib::battleFade != nullptr) {
        VornLib::battleFade->first = 0.0f;
        VornLib::battleFade->second = 0.0f;
    }
    player.cardGauge = 0;
    player.hand._size = 0;
    player.cardCount = 0;
    for (std::uint16_t id : _hand) {
        VornLib::Card* card = player.addCard(id);
        if (card != nullptr && _uniformCardCost != 0) {
            card->cost = static_cast<std::uint16_t>(_uniformCardCost);
        }
    }
    player.hp = 10000;
    player.currentSpirit = 1000;
    player.maxSpirit = 1000;

    // A special state the trial does not keep ends: a running timer is cut to its last frame.
    auto cutShort = [](std::uint16_t& timer) { timer = timer != 0 ? 1 : 0; };
    if (character == VornLib::CHARACTER_SUIKA && !_mpp) {
        cutShort(player.missingPurplePowerTimeLeft);
    } else if (character == VornLib::CHARACTER_PATCHOULI && !_stones) {
        cutShort(player.philosophersStoneTime);
    } else if (character == VornLib::CHARACTER_MARISA && !_orreries) {
        cutShort(player.orreriesTimeLeft);
    } else if (character == VornLib::CHARACTER_SAKUYA && !_privateSquare) {
        cutShort(player.privateSquare);
    } else if (character == VornLib::CHARACTER_YOUMU && !_clones) {
        cutShort(player.youmuCloneTimeLeft);
    }

    auto startSpecial = [&](const char* line, std::uint16_t action, std::uint16_t timer) {
        logLine("%s", line);
        restartAnimation(player, timer <= 1 || _tickTimer ? action : 0);
        player.object().updateAnimation();
    };
    if (character == VornLib::CHARACTER_SUIKA && _mpp) {
        logLine("Init MPP");
        restartAnimation(player, 605);
        if (!stepUntil([&] { player.object().updateAnimation(); },
                       [&] { return player.frameCount == mppStartFrame; })) {
            logLine("MPP did not start");
        }
    } else if (character == VornLib::CHARACTER_PATCHOULI && _stones) {
        startSpecial("Init Philosophers' Stone", 605, player.philosophersStoneTime);
    } else if (character == VornLib::CHARACTER_MARISA && _orreries) {
        startSpecial("Init Orreries", 615, player.orreriesTimeLeft);
    } else if (character == VornLib::CHARACTER_SAKUYA && _privateSquare) {
        startSpecial("Init Private Square", 601, player.privateSquare);
    } else if (character == VornLib::CHARACTER_YOUMU && _clones) {
        startSpecial("Init Clones", 605, player.youmuCloneTimeLeft);
    } else {
        restartAnimation(player, 0);
    }

    player.position = {_playerX, 0.0f};
    player.speed = {0.0f, 0.0f};
    player.renderInfos.scale = {1.0f, 1.0f};
    player.renderInfos.xRotation = 0;
    player.renderInfos.yRotation = 0;
    player.renderInfos.zRotation = 0;
    if (character == VornLib::CHARACTER_SANAE) {
        player.kanakoTimeLeft = 0;
        player.suwakoTimeLeft = 0;
    }
    std::memcpy(player.skillMap, _skills.data(), _skills.size());
    if (character == VornLib::CHARACTER_ALICE) {
        player.orreriesTimeLeft = static_cast<std::uint16_t>(_dolls.size());
    }

    dummy.hp = 10000;
    dummy.currentSpirit = 1000;
    dummy.maxSpirit = 1000;
    dummy.renderInfos.xRotation = 0;
    dummy.renderInfos.yRotation = 0;
    dummy.renderInfos.zRotation = 0;
    restartAnimation(dummy, _dummyPos.y != 0 ? 9 : _dummyCrouch ? 2 : 0);
    dummy.position = {_dummyPos.x, _dummyPos.y};
    dummy.speed = {0.0f, 0.0f};
    dummy.direction = dummy.position.x > player.position.x ? VornLib::LEFT : VornLib::RIGHT;

    for (auto& move : _moves) {
        move->chargeCounter = 0;
        move->inputStep = 0;
    }
}

void ComboTrialEditor::endRecording() {
    VornLib::BattleManager* battle = VornLib::getBattleManager();
    const std::int32_t character = playerCharacter();
    EditorMoves built;
    bool failed = _recordedActions.empty();
    for (const auto& recorded : _recordedActions) {
        try {
            std::unique_ptr<EditorMove> move = moveFromRecordedAction(*recorded, character);
            if (!move) {
                failed = true;
                break;
            }
            built.push_back(std::move(move));
        } catch (const std::exception& error) {
            logLine("%s", error.what());
            failed = true;
            break;
        }
    }
    // Nothing recorded, or an action with no move: the author's moves stay as they were.
    if (failed) {
        _comboMode = true;
        _recording = false;
        VornLib::playSE(MenuSound::refuse);
        return;
    }
    if (battle != nullptr && battle->leftCharacterManager != nullptr) {
        const VornLib::Combo& combo = battle->leftCharacterManager->combo;
        _referenceScore.minHits = combo.nbHits;
        _referenceScore.minDamage = combo.damage;
        _referenceScore.minLimit = combo.limit;
    }
    _moves = std::move(built);
    try {
        renderComboText(comboToString());
    } catch (const std::exception& error) {
        logLine("%s", error.what());
    }
    _comboMode = true;
    _recording = false;
    _previewRequested = true;
    _recordState = 1;
    _macro.clear();
    EditorLoop::trimIdleStart(_recordedInputs, _dummyJump, _dummyJumpPeriodKnown, _dummyJumpPeriod);
    VornLib::playSE(MenuSound::confirm);
}

void ComboTrialEditor::recordAction() {
    VornLib::BattleManager* battle = VornLib::getBattleManager();
    if (battle == nullptr || battle->leftCharacterManager == nullptr) {
        return;
    }
    const CharacterManager& player = *battle->leftCharacterManager;
    const std::int32_t character = playerCharacter();
    MoveState state = moveStateOf(player);
    EditorLoop::RecordedFrame frame;
    frame.action = getMoveAction(state, character);
    frame.isMove = frame.action != 0 && isMoveAction(frame.action, state, character);
    std::optional<std::string> name = frame.isMove ? EditorLoop::recordedName(frame.action, character) : std::nullopt;
    frame.named = name.has_value();
    frame.horizontalSpeed = player.speed.x;
    frame.verticalSpeed = player.speed.y;

    RecordedAction* last = _recordedActions.empty() ? nullptr : _recordedActions.back().get();
    RecordedAction fresh;
    if (EditorLoop::recordFrame(last, frame, _framesSinceAction, fresh) != EditorLoop::RecordOutcome::added) {
        return;
    }
    VornLib::playSE(MenuSound::confirm);
    auto added = std::make_unique<EditorRecordedAction>();
    static_cast<RecordedAction&>(*added) = fresh;
    placeText(added->nameSprite, *name, largeMenuFont, {400, 20});
    _recordedActions.push_back(std::move(added));
}

void ComboTrialEditor::trackComboProgress() {
    VornLib::BattleManager* battle = VornLib::getBattleManager();
    if (battle == nullptr || battle->leftCharacterManager == nullptr) {
        return;
    }
    std::size_t current = _currentMove;
    EditorLoop::trackPreview(_moves, current, _moveDelayCounter, moveStateOf(*battle->leftCharacterManager),
                             playerCharacter());
    _currentMove = static_cast<std::uint32_t>(current);
}

void ComboTrialEditor::placePlayer(VornLib::KeyInput& input) {
    _placedPlayerX =
            std::clamp(_placedPlayerX + static_cast<float>(placementSpeed * input.horizontal), stageLeft, stageRight);
    input = VornLib::KeyInput{0, 0, input.a, 0, 0, 0, 0, 0};
    if (!_placingLastFrame) {
        input.a = 0;
        return;
    }
    if (input.a != 1) {
        return;
    }
    openPauseMenu();
    _playerX = _placedPlayerX;
    _placingPlayer = false;
    setHint(_hints, pauseHint, true);
    setHint(_hints, placingPlayerHint, false);
    VornLib::playSE(MenuSound::confirm);
    input.a = 0;
}

void ComboTrialEditor::placeDummy(VornLib::KeyInput& input) {
    const float oldY = _dummyPos.y;
    _dummyPos.x =
            std::clamp(_dummyPos.x + static_cast<float>(placementSpeed * input.horizontal), stageLeft, stageRight);
    // Up raises the dummy.
    _dummyPos.y = std::clamp(_dummyPos.y - static_cast<float>(placementSpeed * input.vertical), 0.0f, highestDummy);
    VornLib::BattleManager* battle = VornLib::getBattleManager();
    if (battle != nullptr && battle->rightCharacterManager != nullptr && (oldY == 0) != (_dummyPos.y == 0)) {
        // Standing on the ground, or falling from where it was put.
        restartAnimation(*battle->rightCharacterManager, _dummyPos.y == 0 ? 0 : 9);
    }
    input = VornLib::KeyInput{0, 0, input.a, 0, 0, 0, 0, 0};
    if (!_placingLastFrame) {
        input.a = 0;
        return;
    }
    if (input.a != 1) {
        return;
    }
    openPauseMenu();
    _placingDummy = false;
    setHint(_hints, pauseHint, true);
    setHint(_hints, placingDummyHint, false);
    if (_dummyPos.y != 0) {
        // A dummy held in the air neither jumps nor crouches.
        _dummyJump = false;
        _dummyCrouch = false;
    }
    VornLib::playSE(MenuSound::confirm);
    input.a = 0;
}

void ComboTrialEditor::editPlayerInputs(VornLib::KeyInput& input) {
    if (_recording && !_comboMode) {
        EditorLoop::recordInput(_recordedInputs, input);
    }
    if (_dollMode || (_comboMode && !_previewRunning)) {
        // The player stands still while editing.
        input = {};
    } else if (_placingPlayer) {
        placePlayer(input);
    } else if (_placingDummy) {
        placeDummy(input);
    } else if (_previewRunning) {
        if (_restartCountdown != 0) {
            input = {};
        } else if (!_macro.empty()) {
            EditorLoop::playMacro(_macro, _macroIndex, _macroFrame, input);
        } else {
            VornLib::BattleManager* battle = VornLib::getBattleManager();
            std::int32_t direction = battle != nullptr && battle->leftCharacterManager != nullptr
                                             ? battle->leftCharacterManager->direction
                                             : 1;
            input = EditorLoop::previewInput(_moves, _currentMove, _moveDelayCounter, direction);
        }
    } else if (_previewRequested || _cleared || _introWait != 0) {
        input = {};
    }
}

VornLib::KeyInput ComboTrialEditor::getDummyInputs() {
    return EditorLoop::dummyInput(_dummyCrouch, _dummyJump, static_cast<std::int32_t>(_restartCountdown));
}

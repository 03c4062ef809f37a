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
#include "Trial/ComboTrial/ComboBattle.hpp"
#include "Trial/ComboTrial/ComboProgress.hpp"
#include "Trial/ComboTrial/MoveTables.hpp"
#include "TrialEditor/ComboTrialEditor/ComboTrialEditor.hpp"
#include "TrialEditor/ComboTrialEditor/EditorLoopRules.hpp"
#include "Widgets/MenuTheme.hpp"
#include "Widgets/SpriteText.hpp"
#include "VornLib/BattleFacts.hpp"
#include "VornLib/GameAllocator.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/Routines.hpp"

namespace {

using VornLib::CharacterManager;

namespace Stage = VornLib::StageFacts;
namespace Dolls = VornLib::DollFacts;

// A preview begins by adding this to the restart countdown. restartPreview also recognises the
// value one below it, so the two must change together.
constexpr std::uint32_t previewStartCountdown = 32;
constexpr float highestDummy = 1200.0f;
// Distance moved per frame for each unit of the direction input.
constexpr int placementSpeed = 6;

// Hints of the placements: 4 the pause menu's, 8 placing the player, 9 placing the dummy.
constexpr std::size_t pauseHint = 4;
constexpr std::size_t placingPlayerHint = 8;
constexpr std::size_t placingDummyHint = 9;

// A missing or null hint is skipped, so the placements work with a shorter list of hints.
void setHint(std::vector<std::unique_ptr<ScrollingText>>& hints, std::size_t index, bool active) {
    if (index < hints.size() && hints[index]) {
        hints[index]->_active = active;
    }
}

} // namespace

// The menu is built the way the game builds its own: a block from the game's allocator, the game's
// constructor run on it, then the push. No pointer is kept here. Without memory nothing is pushed,
// and callers are not told.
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

// Counts standing dolls only, so the number is a rank among them and not a place in the object
// list. With a vanishing doll, a standing one and one that is shooting, doll 0 is the second
// object and doll 1 the third. Null when fewer are standing.
VornLib::ObjectManager* ComboTrialEditor::dollObject(CharacterManager& player, std::uint32_t doll) {
    std::uint32_t seen = 0;
    for (VornLib::ObjectManager* object : ComboBattle::subObjects(player)) {
        const bool standing = (object->action == Dolls::dollAction && object->actionBlockId != Dolls::vanishingBlock) ||
                              object->action == Dolls::shotAction;
        // The counter moves on only for a standing doll, since && skips the increment otherwise.
        if (standing && seen++ == doll) {
            return object;
        }
    }
    return nullptr;
}

bool ComboTrialEditor::dollsVanishing(CharacterManager& player) {
    std::vector<VornLib::ObjectManager*> objects = ComboBattle::subObjects(player);
    return std::any_of(objects.begin(), objects.end(), [](const VornLib::ObjectManager* object) {
        return object->action == Dolls::dollAction && object->actionBlockId == Dolls::vanishingBlock;
    });
}

// Judges the preview that has just ended against the score taken from the recording. State 0 means
// that no recording awaits proof; endRecording sets it to 1, and verificationStep decides each
// following state.
void ComboTrialEditor::verifyRecording(const CharacterManager& player) {
    if (_recordState == 0) {
        return;
    }
    EditorLoop::VerificationStep next =
            EditorLoop::verificationStep(_recordState, _referenceScore.isMet(0, player.combo));
    // A filled macro changes the next preview: editPlayerInputs then replays these recorded inputs
    // instead of the moves' demo inputs.
    if (next.useMacro) {
        _setup.macro = _recordedInputs;
    }
    if (next.failed) {
        // Saved under the errored name and before the macro is cleared, so the setup still holds
        // the failed inputs at that time. The message is told whether the save worked.
        bool saved = saveTrial((_path + EditorLoop::erroredSuffix).c_str());
        showMessageBox(EditorLoop::macroFailedText(_path, saved), caption::macroRecordingFailed, warningBox);
        _setup.macro.clear();
    }
    if (next.sound) {
        VornLib::playSE(*next.sound);
    }
    _recordState = next.next;
}

// Counts resets, not frames: from 3, two calls just count down, the third finds 1, checks every
// score element and sets 0. At 0 the check is idle.
void ComboTrialEditor::checkSRank(const CharacterManager& player) {
    if (_sRankCheckCountdown > 1) {
        _sRankCheckCountdown--;
        return;
    }
    if (_sRankCheckCountdown != 1) {
        return;
    }
    bool missed = false;
    for (const ScoreElement& element : _setup.scores) {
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
    // Outside a fight there are no characters to reset, so the request is kept in _resetPending
    // for a later call.
    VornLib::BattleManager* battle = ComboBattle::fighting();
    if (battle == nullptr) {
        _resetPending = true;
        return;
    }
    CharacterManager& player = *battle->leftCharacterManager;
    CharacterManager& dummy = *battle->rightCharacterManager;

    // While this answers true the reset is put off to another call, and nothing below has run yet.
    // It can therefore be repeated without judging a preview twice.
    if (_battle.putOutNextDoll(player, battleLayout)) {
        _resetPending = true;
        return;
    }
    logLine("Init");
    // The two checks read the combo of the run that just ended, so they come before startAttempt.
    // They must also precede endRecording: it sets _recordState to 1, and verifyRecording would
    // then judge a preview that has not been played.
    verifyRecording(player);
    checkSRank(player);
    if (_recording) {
        endRecording();
    }

    _movingDoll = 0;
    _resetPending = false;

    // Starting from 0, the first reset sets the countdown to 32 and a reset at 31 belongs to the
    // same start. Moving it to 30 keeps the preview running and makes the test fail for the next
    // reset, which ends the preview as usual.
    if (_previewRunning && _battle.restartCountdown == previewStartCountdown - 1) {
        // The second reset of a starting preview.
        _battle.restartCountdown = previewStartCountdown - 2;
    } else {
        _previewRunning = false;
        // The copy run is over: show the element's new texts and bring the menu back.
        if (_copyingScore) {
            scoreElementText(_scoreIndex);
            openPauseMenu();
            VornLib::playSE(MenuSound::confirm);
        }
        // A copy run starts at the first reset after the score page asked, and ends with its preview.
        _copyingScore = _scorePageOpen && !_copyingScore;
        // A recording that endRecording has just accepted starts its preview in this same call,
        // through both the request and the state.
        _previewRunning = _previewRequested || _copyingScore || _recordState != 0;
        if (_previewRunning) {
            _battle.restartCountdown += previewStartCountdown;
            if (VornLib::battleFade != nullptr) {
                VornLib::battleFade->fadeLevel = VornLib::FadeFacts::frozenLevel;
            }
        }
    }
    _previewRequested = false;
    if (_musicRestartRequested) {
        startMusic();
    }
    _musicRestartRequested = false;

    _battle.startAttempt(player, dummy, battleLayout);
    ComboProgress::rewindDemo(_moves);
}

// The moves are built in a local list and replace the author's only when each recorded action has
// become a move.
void ComboTrialEditor::endRecording() {
    VornLib::BattleManager* battle = VornLib::getBattleManager();
    const std::int32_t character = ComboBattle::playerCharacter();
    ComboMoves built;
    bool failed = _recordedActions.empty();
    for (const auto& recorded : _recordedActions) {
        try {
            std::unique_ptr<ComboMove> move = moveFromRecordedAction(*recorded, character);
            // An action can fail in two ways, a null move or an exception, and both give up the
            // whole recording.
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
        // The hits, damage and limit of the recorded combo become the minimum that the proving
        // previews must reach.
        _referenceScore.minHits = combo.nbHits;
        _referenceScore.minDamage = combo.damage;
        _referenceScore.minLimit = combo.limit;
    }
    _moves = std::move(built);
    // The moves are already accepted here, so a failure to draw their text is logged and does not
    // undo them.
    try {
        renderComboText(comboToString());
    } catch (const std::exception& error) {
        logLine("%s", error.what());
    }
    _comboMode = true;
    _recording = false;
    _previewRequested = true;
    _recordState = 1;
    // An old macro would take precedence in the first preview, which has to test the moves' own
    // demo inputs.
    _setup.macro.clear();
    EditorLoop::trimIdleStart(_recordedInputs, _setup.dummyJump, _dummyJumpPeriodKnown, _dummyJumpPeriod);
    VornLib::playSE(MenuSound::confirm);
}

void ComboTrialEditor::recordAction() {
    VornLib::BattleManager* battle = VornLib::getBattleManager();
    if (battle == nullptr || battle->leftCharacterManager == nullptr) {
        return;
    }
    const CharacterManager& player = *battle->leftCharacterManager;
    const std::int32_t character = ComboBattle::playerCharacter();
    MoveState state = ComboBattle::moveStateOf(player);
    EditorLoop::RecordedFrame frame;
    frame.action = getMoveAction(state, character);
    frame.isMove = frame.action != 0 && isMoveAction(frame.action, state, character);
    // The name is looked up for real moves only; anything else goes to recordFrame as unnamed.
    std::optional<std::string> name = frame.isMove ? EditorLoop::recordedName(frame.action, character) : std::nullopt;
    frame.named = name.has_value();
    frame.horizontalSpeed = player.speed.x;
    frame.verticalSpeed = player.speed.y;

    RecordedAction* last = _recordedActions.empty() ? nullptr : _recordedActions.back().get();
    RecordedAction fresh;
    // recordFrame compares the frame with the last action (null for the first one) and fills fresh
    // when it adds. The name is used below without a test, so it must answer added only for a
    // frame marked as named.
    if (EditorLoop::recordFrame(last, frame, _framesSinceAction, fresh) != EditorLoop::RecordOutcome::added) {
        return;
    }
    VornLib::playSE(MenuSound::confirm);
    auto added = std::make_unique<EditorRecordedAction>();
    // Copies just the base part, which leaves the new entry's own nameSprite for placeText to
    // fill.
    static_cast<RecordedAction&>(*added) = fresh;
    placeText(added->nameSprite, *name, largeMenuFont, {400, 20});
    _recordedActions.push_back(std::move(added));
}

void ComboTrialEditor::trackComboProgress() {
    VornLib::BattleManager* battle = VornLib::getBattleManager();
    if (battle == nullptr || battle->leftCharacterManager == nullptr) {
        return;
    }
    ComboProgress::stepDemo(_moves, _battle.currentMove, _battle.demoDelay,
                            ComboBattle::moveStateOf(*battle->leftCharacterManager), ComboBattle::playerCharacter());
}

bool ComboTrialEditor::placementEnds(VornLib::KeyInput& input, bool& placing, std::size_t placingHint) {
    // Clears everything but A, so the character does not also walk while it is being placed.
    // Callers must read the directions before this call.
    input = VornLib::KeyInput{0, 0, input.a, 0, 0, 0, 0, 0};
    // In the first frame the A that chose the menu row may still be down. It is swallowed here, or
    // the placement would end as soon as it began.
    if (!_placingLastFrame) {
        input.a = 0;
        return false;
    }
    if (input.a != 1) {
        return false;
    }
    openPauseMenu();
    placing = false;
    setHint(_hints, pauseHint, true);
    setHint(_hints, placingHint, false);
    VornLib::playSE(MenuSound::confirm);
    input.a = 0;
    return true;
}

void ComboTrialEditor::placePlayer(VornLib::KeyInput& input) {
    _placedPlayerX = std::clamp(_placedPlayerX + static_cast<float>(placementSpeed * input.horizontal), Stage::left,
                                Stage::right);
    if (placementEnds(input, _placingPlayer, placingPlayerHint)) {
        // The setup gets the position once the placement ends; until then it lives in
        // _placedPlayerX. The dummy's position is written to the setup directly, frame by frame.
        _setup.playerX = _placedPlayerX;
    }
}

void ComboTrialEditor::placeDummy(VornLib::KeyInput& input) {
    const float oldY = _setup.dummyPos.y;
    _setup.dummyPos.x = std::clamp(_setup.dummyPos.x + static_cast<float>(placementSpeed * input.horizontal),
                                   Stage::left, Stage::right);
    // Up raises the dummy.
    _setup.dummyPos.y =
            std::clamp(_setup.dummyPos.y - static_cast<float>(placementSpeed * input.vertical), 0.0f, highestDummy);
    VornLib::BattleManager* battle = VornLib::getBattleManager();
    // Acts only when the dummy leaves or reaches the ground. Restarting the animation in each
    // frame would hold it at its beginning.
    if (battle != nullptr && battle->rightCharacterManager != nullptr && (oldY == 0) != (_setup.dummyPos.y == 0)) {
        // Standing on the ground, or falling from where it was put.
        ComboBattle::restartAnimation(*battle->rightCharacterManager, _setup.dummyPos.y == 0 ? 0 : 9);
    }
    // placementEnds stands first because it must run every frame: it filters the input and closes
    // the placement, and && would skip it for a dummy on the ground if the order were turned
    // round.
    if (placementEnds(input, _placingDummy, placingDummyHint) && _setup.dummyPos.y != 0) {
        // A dummy held in the air neither jumps nor crouches.
        _setup.dummyJump = false;
        _setup.dummyCrouch = false;
    }
}

// Decides what the player character receives in this frame. The branches exclude each other and
// the first that applies wins: editing, placing, preview, waiting. If none applies, the author's
// input passes through unchanged, as it does while recording.
void ComboTrialEditor::editPlayerInputs(VornLib::KeyInput& input) {
    // Done first, before a branch below can blank the input.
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
        // No input until the countdown is over, so the macro or the demo starts from its first
        // frame with the preview itself.
        if (_battle.restartCountdown != 0) {
            input = {};
        } else if (!_setup.macro.empty()) {
            ComboProgress::playMacro(_setup.macro, _battle.attempt.macroIndex, _battle.attempt.macroFrame, input);
        } else {
            VornLib::BattleManager* battle = VornLib::getBattleManager();
            // Without a character the direction is taken as 1, so demoInput still gets a valid
            // facing.
            std::int32_t direction = battle != nullptr && battle->leftCharacterManager != nullptr
                                             ? battle->leftCharacterManager->direction
                                             : 1;
            input = ComboProgress::demoInput(_moves, _battle.currentMove, _battle.demoDelay, direction);
        }
    } else if (_previewRequested || _battle.attempt.cleared || _battle.introWait != 0) {
        input = {};
    }
}

VornLib::KeyInput ComboTrialEditor::getDummyInputs() {
    return EditorLoop::dummyInput(_setup.dummyCrouch, _setup.dummyJump,
                                  static_cast<std::int32_t>(_battle.restartCountdown));
}

// The editor's battle frame: the running battle turned into an editing stage. Frozen while a prompt is
// open, the intro and outro replayed on request, slow motion after a clear, combo mode and doll mode,
// attempts restarted, special timers refilled, the player's progress through the moves, the dummy
// pinned and the weather held.
#include <exception>
#include "Common/BoxCaptions.hpp"
#include "Common/Log.hpp"
#include "Common/MessageBoxes.hpp"
#include "Trial/ComboTrial/ComboBattle.hpp"
#include "Trial/ComboTrial/MoveTables.hpp"
#include "TrialEditor/ComboTrialEditor/ComboTrialEditor.hpp"
#include "TrialEditor/ComboTrialEditor/EditorLoopRules.hpp"
#include "Widgets/MenuTheme.hpp"
#include "Widgets/TextInputBox.hpp"
#include "VornLib/BattleFacts.hpp"
#include "VornLib/Host.hpp"

namespace {

using VornLib::CharacterManager;

constexpr std::uint16_t neutralJump = 6;
// Distance a held direction moves a doll each frame, in the battle's position units.
constexpr int moveSpeed = 6;

// Hints switched here: 0 the combo menu's, 2 its views, 9 moving a doll, 10 on a doll, 11 on the add
// slot, 12 the move list.
constexpr std::size_t comboMenuHint = 0;
constexpr std::size_t comboViewsHint = 2;
constexpr std::size_t movingDollHint = 9;
constexpr std::size_t dollHint = 10;
constexpr std::size_t addDollHint = 11;
constexpr std::size_t moveListHint = 12;

// The editing modes read the menu input's held-frame counters, not the players' battle input: 0 is
// released, 1 the frame of the press, and larger values a key still held.
const VornLib::KeyInput& menuKeys() {
    return VornLib::menuInput.keys;
}

// An index past the list or an empty slot is ignored, so callers can switch a hint without
// checking that it was built.
void setHint(std::vector<std::unique_ptr<ScrollingText>>& hints, std::size_t index, bool active) {
    if (index < hints.size() && hints[index]) {
        hints[index]->_active = active;
    }
}

// Turns a held-frame counter into a direction: 1 and 15 both give 1, -7 gives -1, and 0 stays 0.
int sign(std::int32_t value) {
    return value > 0 ? 1 : value < 0 ? -1 : 0;
}

} // namespace

// Applies the rule from EditorLoopRules to the game's weather globals. The timer is written on
// each call, so it cannot run down between frames, while the displayed weather changes only when
// the rule asks for it.
void ComboTrialEditor::holdWeather() {
    EditorLoop::WeatherHold hold =
            EditorLoop::holdWeather(_setup.weather, VornLib::activeWeather, VornLib::displayedWeather);
    VornLib::weatherTimer = hold.timer;
    if (hold.displayed) {
        VornLib::displayedWeather = *hold.displayed;
    }
}

// Puts both characters and the camera back to fixed starting values before an intro is replayed:
// player at x 480, dummy at 800, both on the ground, camera unscaled. Combo counters go to zero so
// nothing of the last attempt carries over. It does nothing without a running battle.
void ComboTrialEditor::resetToIntroLayout() {
    VornLib::BattleManager* battle = ComboBattle::fighting();
    if (battle == nullptr) {
        return;
    }
    CharacterManager& player = *battle->leftCharacterManager;
    CharacterManager& dummy = *battle->rightCharacterManager;
    player.combo.nbHits = 0;
    player.combo.damage = 0;
    player.combo.limit = 0;
    player.combo._rate = 0.0f;
    ComboBattle::refill(player);
    dummy.direction = VornLib::RIGHT;

    ComboBattle::restartAnimation(player, 0);
    ComboBattle::standStill(player, ComboBattle::playerCharacter(), {480.0f, 0.0f});

    ComboBattle::refill(dummy);
    dummy.renderInfos.xRotation = 0;
    dummy.renderInfos.yRotation = 0;
    dummy.renderInfos.zRotation = 0;
    ComboBattle::restartAnimation(dummy, 0);
    dummy.position = {800.0f, 0.0f};
    dummy.speed = {0.0f, 0.0f};
    dummy.direction = VornLib::LEFT;

    VornLib::camera.translate = {-320.0f, 420.0f};
    VornLib::camera.backgroundTranslate = {640.0f, 0.0f};
    VornLib::camera.scale = 1.0f;
}

// Doll mode: the dolls are placed, turned, added and removed with the arrows and buttons.
void ComboTrialEditor::dollModeFrame(CharacterManager& player) {
    const VornLib::KeyInput& keys = menuKeys();
    VornLib::camera.scale = 0.5f;
    VornLib::camera.backgroundTranslate = {640.0f, 0.0f};
    // Taken before A can add a doll. The tests further down read the size again, since it may have
    // grown or shrunk by then.
    const std::size_t dolls = _setup.dolls.size();

    if (EditorLoop::pressed(keys.a)) {
        // The cursor sits on the add slot. With 3 dolls that is index 3, and the new doll also
        // becomes index 3, so the cursor ends up on it without moving and only the hints have to
        // change.
        if (_dollCursor >= dolls) {
            VornLib::playSE(MenuSound::confirm);
            _setup.dolls.push_back({player.position.x, player.position.y, static_cast<std::int8_t>(player.direction)});
            // The number of expected objects has just changed, so the count check in update gets
            // its full number of resets again.
            _dollCountResets = 0;
            restartPreview();
            setHint(_hints, addDollHint, false);
            setHint(_hints, dollHint, true);
        } else {
            VornLib::playSE(MenuSound::confirm);
            // A picks the doll up or puts it down. When it picks one up, the block below already
            // moves it in this same frame.
            _movingDoll = _movingDoll != 0 ? 0 : 1;
            setHint(_hints, movingDollHint, _movingDoll != 0);
            setHint(_hints, dollHint, _movingDoll == 0);
        }
    }
    if (_movingDoll != 0 && _dollCursor < _setup.dolls.size()) {
        // The doll's object moves (up raises it) and the doll keeps where it went.
        Doll& doll = _setup.dolls[_dollCursor];
        VornLib::ObjectManager* object = dollObject(player, _dollCursor);
        // The direction is reduced to its sign, so a hold of any length moves the doll 6 per
        // frame. Up is negative on the vertical axis, so subtracting it raises y: 0 - 6 * -1 gives
        // 6.
        float x = (object != nullptr ? object->position.x : doll.x) +
                  static_cast<float>(moveSpeed * sign(keys.horizontal));
        float y =
                (object != nullptr ? object->position.y : doll.y) - static_cast<float>(moveSpeed * sign(keys.vertical));
        if (object != nullptr) {
            object->position.x = x;
            object->position.y = y;
        }
        doll.x = x;
        doll.y = y;
        if (EditorLoop::pressed(keys.b)) {
            VornLib::playSE(MenuSound::refuse);
            _movingDoll = 0;
            setHint(_hints, movingDollHint, false);
            setHint(_hints, dollHint, true);
        }
        // While a doll is being moved, the arrows and buttons must not also step the cursor,
        // delete, turn or open the pause menu.
        return;
    }
    if (std::optional<std::uint32_t> cursor =
                EditorLoop::moveDollCursor(_dollCursor, _setup.dolls.size(), keys.horizontal, keys.vertical)) {
        _dollCursor = *cursor;
        VornLib::playSE(MenuSound::move);
        setHint(_hints, dollHint, _dollCursor < _setup.dolls.size());
        setHint(_hints, addDollHint, _dollCursor >= _setup.dolls.size());
    }
    if (_dollCursor < _setup.dolls.size() && EditorLoop::pressed(keys.spellcard)) {
        // The cursor keeps its index, which now names the next doll. After the last of 3 dolls
        // (index 2) is erased, the size is 2 and the cursor stands on the add slot, hence the hint
        // tests below.
        _setup.dolls.erase(_setup.dolls.begin() + _dollCursor);
        _dollCountResets = 0;
        restartPreview();
        VornLib::playSE(MenuSound::refuse);
        setHint(_hints, dollHint, _dollCursor < _setup.dolls.size());
        setHint(_hints, addDollHint, _dollCursor >= _setup.dolls.size());
    } else if (_dollCursor < _setup.dolls.size() && EditorLoop::pressed(keys.c)) {
        Doll& doll = _setup.dolls[_dollCursor];
        // Turning needs no restart: the stored side and the live object, if there is one, are
        // flipped together.
        doll.dir = static_cast<std::int8_t>(-doll.dir);
        if (VornLib::ObjectManager* object = dollObject(player, _dollCursor)) {
            object->direction = static_cast<VornLib::Direction>(doll.dir);
        }
        VornLib::playSE(MenuSound::confirm);
    } else if (EditorLoop::pressed(keys.b)) {
        openPauseMenu();
        VornLib::playSE(MenuSound::refuse);
    }
}

// Combo mode: the three-item menu (record, type, play) and the move list. True when the frame ends.
bool ComboTrialEditor::comboModeFrame(bool& result) {
    const VornLib::KeyInput& keys = menuKeys();
    if (EditorLoop::pressed(keys.b)) {
        openPauseMenu();
        VornLib::playSE(MenuSound::refuse);
    }
    // A prompt can leave the list empty under the move-list view: back to the menu view.
    if (_moveListShown && _moves.empty()) {
        _moveListShown = false;
        setHint(_hints, comboMenuHint, true);
        setHint(_hints, moveListHint, false);
    }
    if (_moveListShown) {
        if (int step = EditorLoop::stepPast36(keys.vertical); step != 0) {
            _moveCursor = EditorLoop::wrapStep(_moveCursor, _moves.size(), step);
            VornLib::playSE(MenuSound::move);
        }
        // The list is not empty here, since the check above left this view otherwise, so size - 1
        // cannot wrap around. This pulls back a cursor that stands past the end of a shortened
        // list.
        if (_moveCursor >= _moves.size()) {
            _moveCursor = static_cast<std::uint32_t>(_moves.size() - 1);
        }
        if (EditorLoop::pressed(keys.changeCard)) {
            promptFileMoves();
            result = false;
            return true;
        }
        if (EditorLoop::pressed(keys.c)) {
            if (EditorLoop::canToggleOptional(_moves, _moveCursor)) {
                _moves[_moveCursor]->optional = !_moves[_moveCursor]->optional;
                VornLib::playSE(MenuSound::confirm);
            } else {
                VornLib::playSE(MenuSound::refuse);
            }
        }
        if (EditorLoop::pressed(keys.d)) {
            promptTiming();
            result = false;
            return true;
        }
        if (EditorLoop::pressed(keys.a)) {
            promptCorrectedMove();
        }
        if (EditorLoop::pressed(keys.spellcard) && _moveCursor < _moves.size()) {
            // The cursor then names the following move. Erasing the last of 4 moves (index 3)
            // leaves 3, so it is pulled back to 2; erasing the only move closes the view, which
            // cannot be shown empty.
            _moves.erase(_moves.begin() + _moveCursor);
            if (_moves.empty()) {
                _moveListShown = false;
                setHint(_hints, comboMenuHint, true);
                setHint(_hints, moveListHint, false);
            } else if (_moveCursor >= _moves.size()) {
                _moveCursor = static_cast<std::uint32_t>(_moves.size() - 1);
            }
            VornLib::playSE(MenuSound::confirm);
        }
    } else {
        if (int step = EditorLoop::stepPast36(keys.vertical); step != 0) {
            _comboMenuCursor = EditorLoop::wrapStep(_comboMenuCursor, 3, step);
            VornLib::playSE(MenuSound::move);
        }
        if (EditorLoop::pressed(keys.a)) {
            VornLib::playSE(MenuSound::confirm);
            switch (_comboMenuCursor) {
                case 0:
                    // The recording starts once this A is released.
                    _recording = true;
                    break;
                case 1:
                    promptNewCombo();
                    break;
                default:
                    // The request outlives this frame if the restart does not consume it: update
                    // tests it again near its end and restarts once both characters are free.
                    _previewRequested = true;
                    restartPreview();
                    result = true;
                    return true;
            }
        }
    }
    if (EditorLoop::stepPast36(keys.horizontal) != 0 && !_moves.empty()) {
        // Left and right both toggle: the views do not wrap.
        _moveListShown = !_moveListShown;
        // Both cursors go back to the top on each switch, so neither view opens on an old
        // position.
        _moveCursor = 0;
        _comboMenuCursor = 0;
        setHint(_hints, comboViewsHint, !_moveListShown);
        setHint(_hints, moveListHint, _moveListShown);
        VornLib::playSE(MenuSound::move);
    }
    return false;
}

// Serves at most one request per call, the outro first. Each request is dropped before its files
// are loaded, so a load that fails shows one message box and is not tried again every frame.
void ComboTrialEditor::replayAnimationsOnRequest() {
    if (_previewRunning) {
        return;
    }
    if (_outroReloadRequest == 1) {
        _outroReloadRequest = 0;
        try {
            loadAnimations(false, true);
        } catch (const std::exception& error) {
            showMessageBox(error.what(), caption::outroLoadingError, errorBox);
            return;
        }
        _outroPlayed = false;
        // Cleared with the outro not yet played is the state in which update's outro branch takes
        // over, so the replay follows the same path as a real clear.
        _battle.attempt.cleared = true;
        ComboBattle::clearFadeFields();
    } else if (_introReloadRequest == 1) {
        _introReloadRequest = 0;
        resetToIntroLayout();
        try {
            loadAnimations(true, false);
        } catch (const std::exception& error) {
            showMessageBox(error.what(), caption::introLoadingError, errorBox);
            // The characters and camera were already moved to the intro layout, so a failed load
            // has to restart the attempt. The outro's failure path moved nothing and simply
            // returns.
            restartPreview();
            return;
        }
        // Sends the next frames into update's intro branch, which holds back everything after it
        // until the intro is done.
        _introPlayed = false;
    }
}

// Runs one frame as a chain of stages, each able to end it: prompt, pending leave or reload,
// intro, outro, requested resets, editing mode, move progress, then the dummy and weather. The
// order matters, because later stages assume that no earlier one is under way. `gameUpdateEnabled`
// is changed only where the game must be stopped or slowed.
bool ComboTrialEditor::update(bool& gameUpdateEnabled) {
    // Whatever path the frame takes, the modes it ends with are the next frame's "last frame".
    struct ModesSeen {
        // Its destructor runs on every return below, so an early exit cannot leave the flags of an
        // older frame behind.
        ComboTrialEditor& e;
        ~ModesSeen() {
            e._comboModeLastFrame = e._comboMode;
            e._dollModeLastFrame = e._dollMode;
            e._placingLastFrame = e._placingPlayer || e._placingDummy;
        }
    } modesSeen{*this};
    VornLib::BattleManager* battle = ComboBattle::fighting();
    if (inputBoxOpen) {
        // Nothing else runs while a prompt is open; its callback runs in here.
        gameUpdateEnabled = false;
        updateInputBox();
        return true;
    }
    if (VornLib::hostStateByte == 2) {
        return true;
    }
    if (battle == nullptr) {
        return false;
    }
    CharacterManager& player = *battle->leftCharacterManager;
    CharacterManager& dummy = *battle->rightCharacterManager;

    if (_dollMode || _placingPlayer || _placingDummy || _comboMode) {
        for (auto& hint : _hints) {
            if (hint) {
                hint->update();
            }
        }
    }
    // Repeated every frame of the copy, so the score element ends up with the highest values the
    // combo reached.
    if (_copyingScore && _scoreIndex < _setup.scores.size()) {
        EditorLoop::raiseToCombo(_setup.scores[_scoreIndex], player.combo);
    }
    // Hit points of exactly 1 mark a leave or a battle reload under way.
    if ((_leaveRequested || _reloadRequested) && player.hp == 1) {
        gameUpdateEnabled = false;
        return true;
    }
    // The position is written again each frame, so the player cannot drift. While the dummy is
    // being placed, the player stands at the x already stored in the trial.
    if (_placingPlayer) {
        player.position.x = _placedPlayerX;
    } else if (_placingDummy) {
        player.position.x = _setup.playerX;
    }
    dummy.nameHidden = true;

    if (!_introPlayed) {
        VornLib::displayedWeather = _setup.weather;
        VornLib::activeWeather = _setup.weather;
        // The game advances on just one frame of the wait. With introWait at 3, the frames at 3
        // and 2 are frozen, the one at 1 updates the game, and the intro starts on the next.
        gameUpdateEnabled = _battle.introWait == 1;
        if (_battle.introWait != 0) {
            _battle.introWait--;
        } else {
            updateIntro();
        }
        if (_introPlayed) {
            // With no weather active, holdWeather starts the trial's weather afresh with a full
            // timer instead of taking over what the intro displayed.
            VornLib::activeWeather = noWeather;
        }
        return false;
    }
    if (_battle.attempt.successCountdown > 0) {
        gameUpdateEnabled = _battle.attempt.stepSlowMotion();
    }
    _battle.keepOutOfWeather(player, dummy);
    if (_battle.attempt.cleared && !_outroPlayed && !_previewRunning && !_battle.attempt.comboRunning) {
        // The outro waits until the fade has finished rising; until then each frame ends here.
        if (ComboBattle::raiseFadeTowardsFrozen()) {
            return false;
        }
        updateOutro();
        gameUpdateEnabled = false;
        if (_outroPlayed) {
            // Closes this branch once the outro is over, so that play and editing resume.
            _battle.attempt.cleared = false;
        }
        return false;
    }
    // Previews and recordings keep their fade; a recording sets its own level when it starts, and
    // lowering it here would undo that.
    if (!_previewRunning && !_recording) {
        ComboBattle::lowerFade();
    }
    if (_battle.attempt.needsReset || _leaveRequested || _reloadRequested) {
        // The reload has to be noted for the music before its flag is cleared two lines down.
        _musicRestartRequested = _musicRestartRequested || _reloadRequested;
        _leaveRequested = false;
        _reloadRequested = false;
        restartPreview();
        return false;
    }
    if (_resetPending) {
        restartPreview();
        return false;
    }

    bool result = false;
    const std::size_t objectCount = player.objects != nullptr ? player.objects->list.count : 0;
    // The reset count only covers resets in a row, so it starts over as soon as the objects match:
    // 3 dolls need 6.
    if (!_dollMode || 2 * _setup.dolls.size() == objectCount) {
        _dollCountResets = 0;
    }
    if (_dollMode &&
        EditorLoop::dollCountAsksReset(_setup.dolls.size(), objectCount, dollsVanishing(player), _dollCountResets)) {
        // Each doll owns two objects: the battle lost or gained one, put them back.
        _dollCountResets++;
        restartPreview();
    } else if (_dollMode) {
        // A mode that was off last frame gets no key handling yet, so a button press that switched
        // it on is not also taken as a command inside it.
        if (_dollModeLastFrame) {
            dollModeFrame(player);
        }
    } else if (_recording) {
        // Choosing record only sets the flag. Combo mode stays on until A is released, which keeps
        // that press out of the recorded inputs; switching the mode off below makes this setup run
        // once.
        if (_comboMode && menuKeys().a == 0) {
            // The flag is down during the call, so restartPreview runs as it does outside a
            // recording.
            _recording = false;
            restartPreview();
            _recording = true;
            _recordedActions.clear();
            _recordedInputs.clear();
            _framesSinceAction = 0;
            _comboMode = false;
            // The dummy's jump rhythm is measured anew for each recording.
            _dummyJumpPeriod = 0;
            _dummyJumpPeriodKnown = false;
            if (VornLib::battleFade != nullptr) {
                VornLib::battleFade->fadeLevel = VornLib::FadeFacts::frozenLevel;
            }
        }
    } else if (_comboMode && !_previewRunning && _comboModeLastFrame) {
        if (comboModeFrame(result)) {
            return result;
        }
    }

    // A running timer is still refilled while a preview's start waits.
    _battle.refillSpecialTimer(player, _setup.tickTimer && _battle.restartCountdown < 30);
    if (_previewRunning && _battle.restartCountdown == 31) {
        // The second reset of a starting preview.
        restartPreview();
        return false;
    }
    // The countdown stays at 30 until the frame A is pressed, then runs 29, 28 and so on to 0
    // before the preview is tracked. Previews started in combo mode and score copies do not wait.
    const bool heldForA =
            _previewRunning && menuKeys().a != 1 && _battle.restartCountdown == 30 && !_comboMode && !_copyingScore;
    if (heldForA) {
        // A preview from the scene page waits for A with the dummy in place.
        dummy.position.x = _setup.dummyPos.x;
        dummy.position.y = _setup.dummyPos.y;
        dummy.speed.y = 0;
    } else {
        // Nothing is tracked or recorded until the countdown reaches 0. A preview that replays a
        // macro skips trackComboProgress, and its moves are matched like a player's own attempt.
        if (_battle.restartCountdown != 0) {
            _battle.restartCountdown--;
        } else if (_previewRunning && _setup.macro.empty()) {
            trackComboProgress();
        } else if (_recording) {
            recordAction();
        } else {
            _battle.currentMove = ComboProgress::advance(_moves, _battle.currentMove, ComboBattle::moveStateOf(player),
                                                         ComboBattle::playerCharacter());
        }
        // A score copy, a recording and its verification clear nothing.
        if (!_copyingScore && !_recording && _recordState == 0 &&
            ComboProgress::restOptional(_moves, _battle.currentMove) &&
            _battle.clearWhenMet(player.combo, 0, _previewRunning)) {
            // The score is tested only once all moves still to come are optional. When it is met,
            // the frame ends before the dummy is pinned again.
            return false;
        }
    }

    _battle.clearLimits(player, dummy);
    const bool dummyHit = ComboBattle::isHit(dummy);
    if (_previewRequested && ComboBattle::bothFree(player, dummyHit)) {
        // A requested preview starts only when both characters are free.
        restartPreview();
        return false;
    }
    // A recording begins with its first recorded action.
    _battle.countIdleFrame(_battle.currentMove != 0 || (!_recordedActions.empty() && _recording));

    ComboBattle::markTrialFrame(*battle, player);
    holdWeather();

    _battle.stepComboRun(dummyHit, _previewRunning);

    // The dummy is pinned only between combos, since holding it in place during one would undo the
    // movement its hits cause.
    if (!_battle.attempt.comboRunning && !_battle.attempt.cleared) {
        _battle.holdDummy(dummy, battleLayout);
        if (_setup.dummyJump && _recording && _recordedActions.empty()) {
            MoveState state = ComboBattle::moveStateOf(dummy);
            if (dummy.action == neutralJump && isMoveAction(neutralJump, state, ComboBattle::dummyCharacter())) {
                // Until the player acts, the count restarts at each jump of the dummy, which times
                // the first action from the latest jump and not from the start of the recording.
                _framesSinceAction = 1;
                // A jump on the first counted frame has measured nothing yet, so the period stays
                // open until the next one. Once known, it stops growing.
                if (_dummyJumpPeriod != 0) {
                    _dummyJumpPeriodKnown = true;
                }
            } else {
                _framesSinceAction++;
            }
            if (!_dummyJumpPeriodKnown) {
                _dummyJumpPeriod++;
            }
        }
        replayAnimationsOnRequest();
    }
    return result;
}

// The running side of a combo trial: one battle frame at a time, the dummy held, the player followed
// through the expected moves, attempts counted, demos played and a clear scored.
#include <string>
#include <vector>
#include "Common/Log.hpp"
#include "Widgets/MenuTheme.hpp"
#include "Widgets/SpriteText.hpp"
#include "Trial/ComboTrial/ComboBattle.hpp"
#include "Trial/ComboTrial/ComboProgress.hpp"
#include "Trial/ComboTrial/ComboTrial.hpp"
#include "Trial/ComboTrial/ComboTrialResult.hpp"
#include "Trial/ComboTrial/MoveTables.hpp"
#include "Trial/ResultMenu.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/Patch.hpp"

namespace {

using VornLib::CharacterManager;

// Takes and returns nothing, to match the signature of the call it replaces.
void __cdecl emptyCallStub() {}

// The game's weather, without the announcement call inside setWeather.
void setWeatherQuietly(int weather) {
    // Has to be in place before setWeather runs, or the announcement would be made.
    VornLib::CallRedirect<void(__cdecl*)()> quiet("quiet weather", VornLib::Address::weatherAnnounceCall,
                                                  &emptyCallStub);
    VornLib::setWeather(weather, 1);
}

} // namespace

void ComboTrial::openResultMenu() {
    VornLib::pushMenu(new ComboTrialResult(*this));
}

// The stages return early, so their order is their priority: quitting, an open menu, the intro,
// the slow motion after a success, the outro, a pending reset and last the live frame.
// gameUpdateEnabled is written only where a stage decides it; elsewhere the caller's value stands.
bool ComboTrial::update(bool& gameUpdateEnabled) {
    if (_quitRequested) {
        gameUpdateEnabled = false;
        return true;
    }
    if ((VornLib::menuManager.count & 0xFF) == 2) {
        return true;
    }
    VornLib::BattleManager* battle = ComboBattle::fighting();
    // Must stay ahead of the references below, which dereference the battle.
    if (battle == nullptr) {
        return false;
    }
    CharacterManager& player = *battle->leftCharacterManager;
    CharacterManager& dummy = *battle->rightCharacterManager;
    dummy.nameHidden = true;

    if (!_introPlayed) {
        gameUpdateEnabled = false;
        // The battle stands still during the intro. The weather is set again on each waiting
        // frame, and updateIntro gets its turn only when the wait has run out.
        if (_battle.introWait != 0) {
            setWeatherQuietly(_setup.weather);
            _battle.introWait--;
        } else {
            updateIntro();
        }
        if (_introPlayed) {
            // Done once, on the frame the intro ends. As long as 21 stays active, the weather
            // check further down fails for a trial with another weather, and setWeather brings in
            // the trial's own, this time with its announcement.
            VornLib::activeWeather = 21;
        }
        return false;
    }

    _gearAngle += 0.025f;
    // Wraps from 31 to 0, which gives render four doll pictures of eight ticks each.
    _animationTick = (_animationTick + 1) & 31;

    if (_battle.attempt.successCountdown != 0) {
        gameUpdateEnabled = _battle.attempt.stepSlowMotion();
        // Tested again because the step above can bring the countdown to zero. With the outro
        // already played, the result menu is all that is left to open.
        if (_battle.attempt.successCountdown == 0 && _outroPlayed) {
            openResultMenu();
            return true;
        }
        return false;
    }

    _battle.keepOutOfWeather(player, dummy);

    if (!_outroPlayed && _battle.attempt.cleared && !_demoPlaying) {
        ComboBattle::clearFadeFields();
        // While the combo still runs, a cleared trial falls through to the live frame below. Once
        // it ends, the fade is raised first, and the outro advances only after
        // raiseFadeTowardsFrozen returns false.
        if (!_battle.attempt.comboRunning) {
            if (ComboBattle::raiseFadeTowardsFrozen()) {
                return false;
            }
            updateOutro();
            gameUpdateEnabled = false;
            // This frame still returns false; from the next one on, the branch below keeps the
            // battle stopped.
            if (_outroPlayed) {
                openResultMenu();
            }
            return false;
        }
    } else if (_battle.attempt.cleared && !_demoPlaying && _outroPlayed) {
        gameUpdateEnabled = false;
        return true;
    }

    ComboBattle::lowerFade();

    // resetAttempt raises this flag itself when it finds no battle. Here one exists, so the
    // restart can be tried again.
    if (_battle.attempt.needsReset) {
        resetAttempt();
        return false;
    }

    _battle.refillSpecialTimer(player, _setup.tickTimer);

    const std::int32_t character = ComboBattle::playerCharacter();
    // No move is recognised during the countdown. A demo without a macro goes through stepDemo; a
    // macro demo is followed by advance, just like a player's own moves.
    if (_battle.restartCountdown != 0) {
        _battle.restartCountdown--;
    } else if (_demoPlaying && _setup.macro.empty()) {
        ComboProgress::stepDemo(_moves, _battle.currentMove, _battle.demoDelay, ComboBattle::moveStateOf(player),
                                character);
    } else if (_battle.currentMove < _moves.size()) {
        _battle.currentMove =
                ComboProgress::advance(_moves, _battle.currentMove, ComboBattle::moveStateOf(player), character);
    }

    // The requirements are tested only once the moves that remain are optional.
    if (ComboProgress::restOptional(_moves, _battle.currentMove) &&
        _battle.clearWhenMet(player.combo, static_cast<std::uint32_t>(_attempts), _demoPlaying)) {
        if (!_demoPlaying) {
            // Stored at the moment of clearing, since getScore reports this value from then on
            // instead of ranking the current combo.
            _clearRank = _battle.rankOfCombo(static_cast<std::uint32_t>(_attempts));
        }
        return false;
    }

    _battle.clearLimits(player, dummy);

    bool dummyHit = ComboBattle::isHit(dummy);
    // A requested demo waits here until neither character is busy, so it doesn't cut into a move.
    if (_demoRequested && ComboBattle::bothFree(player, dummyHit)) {
        _attempts--;
        resetAttempt();
        return false;
    }

    // A time stop holds the idle count.
    _battle.countIdleFrame(_battle.currentMove != 0 && player.timeStop == 0 && dummy.timeStop == 0);

    ComboBattle::markTrialFrame(*battle, player);

    // Weather 19 may be displayed while another one is active, so it counts as holding unless the
    // active one is 21. Other weathers must be the active one.
    bool weatherHolds = _setup.weather == 19 ? VornLib::displayedWeather == 19 && VornLib::activeWeather != 21
                                             : VornLib::activeWeather == _setup.weather;
    if (weatherHolds) {
        // Guards the index into the durations table. Refilling the timer on each frame keeps the
        // weather from running out.
        if (_setup.weather >= 0 && _setup.weather < 22) {
            VornLib::weatherTimer = static_cast<std::int16_t>(gameWeatherDurations[_setup.weather]);
        }
    } else {
        VornLib::setWeather(_setup.weather, 1);
    }

    _battle.stepComboRun(dummyHit, _demoPlaying);

    // The dummy is held only between combos; once one runs, it has to be free to react to the
    // hits.
    if (!_battle.attempt.comboRunning && !_battle.attempt.cleared) {
        _battle.holdDummy(dummy, layout());
        if ((player.keyCombination[0] & 0x10) != 0 && !_demoPlaying) {
            _demoRequested = true;
        }
    }
    return false;
}

ComboBattle::Layout ComboTrial::layout() const {
    return {.mirrored = _mirrored};
}

// Starts the next attempt or the requested demo. It may be called without a battle: it then only
// raises needsReset, and update calls it again later.
void ComboTrial::resetAttempt() {
    VornLib::BattleManager* battle = ComboBattle::fighting();
    if (battle == nullptr) {
        _battle.attempt.needsReset = true;
        return;
    }
    CharacterManager& player = *battle->leftCharacterManager;
    CharacterManager& dummy = *battle->rightCharacterManager;
    // Leaves before the attempt count and the demo flags are touched.
    if (_battle.putOutNextDoll(player, layout())) {
        return;
    }

    // The first start waits 180 frames and isn't counted as an attempt. Later restarts begin at
    // once, and a demo adds 30 frames to either.
    _battle.restartCountdown = _firstStart ? 180 : 0;
    // Has to come before _demoPlaying is reassigned: it asks whether the run now ending was a
    // demo, which doesn't count.
    if (!_firstStart && !_demoPlaying) {
        _attempts++;
    }
    // _attempts counts finished attempts, so a value of 0 reads "Attempt #1".
    placeText(_attemptSprite, "214a -> Review demo<br>Attempt #" + std::to_string(_attempts + 1), smallMenuFont,
              {116, 30});

    // The request is used up here, so the next reset without a new one gives control back to the
    // player.
    _demoPlaying = _demoRequested;
    _demoRequested = false;
    _firstStart = false;
    if (_demoPlaying) {
        _battle.restartCountdown += 30;
    }

    _battle.startAttempt(player, dummy, layout());
    ComboProgress::rewindDemo(_moves);
    // The trial also turns its player towards the dummy.
    player.direction = dummy.direction == VornLib::LEFT ? VornLib::RIGHT : VornLib::LEFT;
}

void ComboTrial::editPlayerInputs(VornLib::KeyInput& input) {
    if (!_demoPlaying) {
        // With the input blanked, the player starts no new move, and the wait for both characters
        // to be free can end.
        if (_demoRequested || _battle.attempt.cleared || _battle.introWait != 0) {
            input = {};
        }
        return;
    }
    if (_battle.restartCountdown != 0) {
        input = {};
        return;
    }
    // A recorded macro takes precedence over the inputs from the move tables.
    if (!_setup.macro.empty()) {
        ComboProgress::playMacro(_setup.macro, _battle.attempt.macroIndex, _battle.attempt.macroFrame, input);
        return;
    }
    VornLib::BattleManager* battle = VornLib::getBattleManager();
    // Table inputs are relative to the facing direction, so demoInput needs it; 1 stands in when
    // there is no character to ask.
    const std::int32_t direction =
            battle != nullptr && battle->leftCharacterManager != nullptr ? battle->leftCharacterManager->direction : 1;
    input = ComboProgress::demoInput(_moves, _battle.currentMove, _battle.demoDelay, direction);
}

VornLib::KeyInput ComboTrial::getDummyInputs() {
    VornLib::KeyInput input{};
    // Crouch is 1 and jump is -1, so both together cancel to 0. The jump is held back until the
    // countdown is below 30, which on a first start of 180 comes after 151 frames.
    input.vertical = (_setup.dummyCrouch ? 1 : 0) - (_setup.dummyJump && _battle.restartCountdown < 30 ? 1 : 0);
    return input;
}

void ComboTrial::render() const {
    if (!_introPlayed) {
        renderIntro();
        return;
    }
    // The outro never draws over a demo.
    if (_battle.attempt.cleared && !_outroPlayed && !_battle.attempt.comboRunning && !_demoPlaying) {
        renderOutro();
        return;
    }
    // Covers both a finished outro and a combo still running after the clear: the move list stays
    // hidden in either case.
    if (_battle.attempt.cleared && !_demoPlaying) {
        return;
    }
    if (_demoPlaying) {
        // render is const but turns and re-cuts its sprites, hence the casts.
        const_cast<VornLib::DrawUtils::Sprite&>(_demoGearShadowSprite).setRotation(_gearAngle);
        const_cast<VornLib::DrawUtils::Sprite&>(_demoGearSprite).setRotation(_gearAngle);
        _demoGearShadowSprite.draw();
        _demoGearSprite.draw();
        auto& doll = const_cast<VornLib::DrawUtils::Sprite&>(_demoDollSprite);
        int quarter = static_cast<int>(doll.texture.getSize().x / 4);
        // The sheet holds four pictures side by side. At a width of 256 a quarter is 64, and tick
        // 17 gives 17 >> 3 = 2, so the cut starts at 128.
        doll.rect.left = ((_animationTick >> 3) % 4) * quarter;
        doll.draw();
    } else {
        _attemptSprite.draw();
    }

    const std::vector<ComboProgress::ListColour> colours =
            ComboProgress::moveColours(_moves, _battle.currentMove, false);
    int y = 60;
    // The bound on _moves also covers colours, which is built from it. Each row moves y by its own
    // height, so a taller one pushes the rest down, and no row starts at 480 or below.
    for (std::size_t i = 0; i < _moveSprites.size() && i < _moves.size() && y < 480; i++) {
        auto& sprite = *_moveSprites[i];
        sprite.tint = ComboProgress::tintOf(colours[i]);
        sprite.setPosition({120, y});
        sprite.draw();
        y += static_cast<int>(sprite.getSize().y);
    }
}

int ComboTrial::getAttempts() {
    return _attempts;
}

int ComboTrial::getScore() {
    if (_battle.attempt.cleared) {
        return _clearRank;
    }
    return _battle.rankOfCombo(static_cast<std::uint32_t>(_attempts));
}

void ComboTrial::onMenuAction(int action) {
    if (std::optional<int> scene = sceneAfterResult(action)) {
        _exitCode = *scene;
    } else if (action == retryOption) {
        // The demo plays under the menu's next choice.
        _attempts = 0;
        // The attempt still counts as cleared, but with this flag set update and render pass over
        // their cleared branches.
        _demoPlaying = true;
        _battle.currentMove = _moves.size();
        // The same value getRank gives when no requirement is met.
        _clearRank = -1;
    }
}

int ComboTrial::getNextScene() {
    return _exitCode;
}

// The running side of a combo trial: one battle frame at a time, the dummy held, the player followed
// through the expected moves, attempts counted, demos played and a clear scored.
#include <cstring>
#include <string>
#include "Common/Log.hpp"
#include "Widgets/MenuTheme.hpp"
#include "Widgets/SpriteText.hpp"
#include "Trial/ComboTrial/ComboBattle.hpp"
#include "Trial/ComboTrial/ComboTrial.hpp"
#include "Trial/ComboTrial/ComboTrialResult.hpp"
#include "Trial/ComboTrial/MoveTables.hpp"
#include "VornLib/BattleFacts.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/Patch.hpp"

namespace {

using VornLib::CharacterManager;
namespace Character = VornLib::CharacterFacts;
namespace Stage = VornLib::StageFacts;

// Special-move timer slot shared by suika, marisa and sakuya (and the doll count).
std::uint16_t& specialSlot(CharacterManager& character) {
    return character.missingPurplePowerTimeLeft;
}

std::int8_t* fadeLevel() {
    VornLib::BattleFade* fade = VornLib::battleFade;
    return fade == nullptr ? nullptr : &fade->fadeLevel;
}

void __cdecl emptyCallStub() {}

// The game's weather, without the announcement call inside setWeather.
void setWeatherQuietly(int weather) {
    VornLib::CallRedirect<void(__cdecl*)()> quiet("quiet weather", VornLib::Address::weatherAnnounceCall,
                                                  &emptyCallStub);
    VornLib::setWeather(weather, 1);
}

using ComboBattle::isHit;
using ComboBattle::moveStateOf;

} // namespace

void ComboTrial::openResultMenu() {
    VornLib::pushMenu(new ComboTrialResult(*this));
}

bool ComboTrial::update(bool& gameUpdateEnabled) {
    if (_quitRequested) {
        gameUpdateEnabled = false;
        return true;
    }
    if ((VornLib::menuManager.count & 0xFF) == 2) {
        return true;
    }
    VornLib::BattleManager* battle = VornLib::getBattleManager();
    if (battle == nullptr || battle->leftCharacterManager == nullptr || battle->rightCharacterManager == nullptr) {
        return false;
    }
    CharacterManager& player = *battle->leftCharacterManager;
    CharacterManager& dummy = *battle->rightCharacterManager;
    dummy.nameHidden = true;

    if (!_introPlayed) {
        gameUpdateEnabled = false;
        if (_introWeatherFrames != 0) {
            setWeatherQuietly(_setup.weather);
            _introWeatherFrames--;
        } else {
            updateIntro();
        }
        if (_introPlayed) {
            VornLib::activeWeather = 21;
        }
        return false;
    }

    _gearAngle += 0.025f;
    _animationTick = (_animationTick + 1) & 31;

    if (_attemptState.successCountdown != 0) {
        int countdown = static_cast<int>(_attemptState.successCountdown);
        int step = 5 - countdown / 30;
        int divisor = step <= 1 ? 1 : step;
        gameUpdateEnabled = countdown % divisor == 0;
        _attemptState.successCountdown--;
        if (_attemptState.successCountdown == 0 && _outroPlayed) {
            openResultMenu();
            return true;
        }
        return false;
    }

    if (!_setup.playerAffectedByWeather) {
        player.swordOfRaptureDebuffTimeLeft = 3;
    }
    if (!_setup.dummyAffectedByWeather) {
        dummy.swordOfRaptureDebuffTimeLeft = 3;
    }

    if (!_outroPlayed && _attemptState.cleared && !_demoPlaying) {
        ComboBattle::clearFadeFields();
        if (!_attemptState.comboRunning) {
            std::int8_t* fade = fadeLevel();
            if (fade != nullptr && *fade < VornLib::FadeFacts::frozenLevel) {
                (*fade)++;
                return false;
            }
            updateOutro();
            gameUpdateEnabled = false;
            if (_outroPlayed) {
                openResultMenu();
            }
            return false;
        }
    } else if (_attemptState.cleared && !_demoPlaying && _outroPlayed) {
        gameUpdateEnabled = false;
        return true;
    }

    if (std::int8_t* fade = fadeLevel(); fade != nullptr && *fade != 0) {
        (*fade)--;
    }

    if (_attemptState.needsReset) {
        resetAttempt();
        return false;
    }

    if (!_setup.tickTimer) {
        if (_setup.mpp) {
            specialSlot(player) = 480;
        } else if (_setup.stones) {
            player.philosophersStoneTime = 900;
        } else if (_setup.orreries) {
            specialSlot(player) = 600;
        } else if (_setup.privateSquare) {
            specialSlot(player) = 300 - (specialSlot(player) & 1);
        } else if (_setup.clones) {
            player.youmuCloneTimeLeft = 600;
        }
    }

    const int moveCount = static_cast<int>(_moves.size());
    const auto character = static_cast<std::int32_t>(VornLib::leftPlayerCharacter);
    if (_restartCountdown != 0) {
        _restartCountdown--;
    } else if (_demoPlaying && _setup.macro.empty()) {
        playDemoStep();
    } else if (_currentMove < moveCount) {
        MoveState state = moveStateOf(player);
        std::uint16_t performed = getMoveAction(state, character);
        bool found = false;
        for (int i = _currentMove; i < moveCount && !found; i++) {
            if (i > _currentMove && !_moves[i - 1]->optional) {
                break;
            }
            for (std::uint16_t alternative : _moves[i]->actions) {
                if (performed == alternative && isMoveAction(alternative, state, character)) {
                    _currentMove = i + 1;
                    found = true;
                    break;
                }
            }
        }
    }

    bool restOptional = true;
    for (int i = _currentMove; i < moveCount; i++) {
        restOptional = restOptional && _moves[i]->optional;
    }
    if (!_attemptState.cleared && !_setup.scores.empty() &&
        _setup.scores[0].isMet(static_cast<std::uint32_t>(_attempts), player.combo) && restOptional) {
        VornLib::playSE(MenuSound::trialCleared);
        if (!_demoPlaying) {
            _attemptState.successCountdown = 120;
            _clearRank = getRank(_setup.scores, static_cast<std::uint32_t>(_attempts), player.combo);
        }
        _attemptState.cleared = true;
        return false;
    }

    if (_setup.disableLimit) {
        ComboBattle::clearLimits(player, dummy);
    }

    bool dummyHit = isHit(dummy);
    if (_demoRequested && !dummyHit && player.action <= Character::firstHitStunAction) {
        _attempts--;
        resetAttempt();
        return false;
    }

    if (_currentMove == 0 || _attemptState.comboRunning || player.timeStop != 0 || dummy.timeStop != 0) {
        _attemptState.idleFrames = 0;
    } else {
        _attemptState.idleFrames++;
    }
    _attemptState.needsReset = _attemptState.idleFrames >= _setup.failTimer;

    battle->trialStateByte = 3;
    player.score = 0;

    bool weatherHolds = _setup.weather == 19 ? VornLib::displayedWeather == 19 && VornLib::activeWeather != 21
                                             : VornLib::activeWeather == _setup.weather;
    if (weatherHolds) {
        if (_setup.weather >= 0 && _setup.weather < 22) {
            VornLib::weatherTimer = static_cast<std::int16_t>(gameWeatherDurations[_setup.weather]);
        }
    } else {
        VornLib::setWeather(_setup.weather, 1);
    }

    ComboBattle::stepComboRun(dummyHit, _demoPlaying, _attemptState);

    if (!_attemptState.comboRunning && !_attemptState.cleared) {
        dummy.position.x = _mirrored ? Stage::width - _setup.dummyPos.x : _setup.dummyPos.x;
        if (!_setup.dummyJump) {
            dummy.position.y = _setup.dummyPos.y;
            dummy.speed.y = 0;
        }
        if ((player.keyCombination[0] & 0x10) != 0 && !_demoPlaying) {
            _demoRequested = true;
        }
    }
    return false;
}

void ComboTrial::resetAttempt() {
    VornLib::BattleManager* battle = VornLib::getBattleManager();
    if (battle == nullptr || battle->leftCharacterManager == nullptr || battle->rightCharacterManager == nullptr) {
        _attemptState.needsReset = true;
        return;
    }
    CharacterManager& player = *battle->leftCharacterManager;
    CharacterManager& dummy = *battle->rightCharacterManager;
    const float sign = _mirrored ? -1.0f : 1.0f;
    const float offset = _mirrored ? Stage::width : 0.0f;
    const std::int32_t playerCharacter = ComboBattle::playerCharacter();

    // Dolls: finish the one the previous call put out, or clear those of the last try.
    if (_dollIndex != 0) {
        std::uint32_t count = player.objects != nullptr ? player.objects->list.count : 0;
        std::vector<VornLib::ObjectManager*> objects = ComboBattle::subObjects(player);
        VornLib::ObjectManager* doll = count >= 2 && count - 2 < objects.size() ? objects[count - 2] : nullptr;
        bool placed = false;
        if (doll != nullptr) {
            placed = ComboBattle::placeDoll(*doll, _setup.dolls[_dollIndex - 1], offset, sign);
        }
        specialSlot(player) = 0;
        if (!placed) {
            // The host never produced the doll: give up the remaining dolls and reset without them.
            logLine("Doll placement failed");
            _dollIndex = static_cast<std::int32_t>(_setup.dolls.size());
        }
    } else if (playerCharacter == VornLib::CHARACTER_ALICE) {
        ComboBattle::hideLastAttemptDolls(player);
    }

    if (static_cast<std::size_t>(_dollIndex) < _setup.dolls.size()) {
        if (!ComboBattle::putOutDoll(player)) {
            logLine("Doll placement failed");
            _dollIndex = static_cast<std::int32_t>(_setup.dolls.size());
        } else {
            _dollIndex++;
            // The reset goes on next frame, whoever asked for it.
            _attemptState.needsReset = true;
            return;
        }
    }

    _restartCountdown = _firstStart ? 180 : 0;
    if (!_firstStart && !_demoPlaying) {
        _attempts++;
    }
    _dollIndex = 0;
    placeText(_attemptSprite, "214a -> Review demo<br>Attempt #" + std::to_string(_attempts + 1), smallMenuFont,
              {116, 30});

    _attemptState.needsReset = false;
    _attemptState.comboRunning = false;
    _attemptState.cleared = false;
    _demoPlaying = _demoRequested;
    _demoRequested = false;
    _currentMove = 0;
    _firstStart = false;
    if (_demoPlaying) {
        _restartCountdown += 30;
    }
    _introWeatherFrames = 0;

    ComboBattle::resetPlayerGauges(player, _setup.hand, _setup.uniformCardCost);

    ComboBattle::restartSpecials(
            player, playerCharacter,
            {_setup.mpp, _setup.stones, _setup.orreries, _setup.privateSquare, _setup.clones, _setup.tickTimer});
    ComboBattle::standStill(player, playerCharacter, {offset + sign * _setup.playerX, 0});
    std::memcpy(player.skillMap, _setup.skills.data(), _setup.skills.size());
    specialSlot(player) = static_cast<std::uint16_t>(_setup.dolls.size());

    ComboBattle::refill(dummy);
    dummy.renderInfos.xRotation = 0;
    dummy.renderInfos.yRotation = 0;
    dummy.renderInfos.zRotation = 0;
    dummy.action = _setup.dummyPos.y != 0 ? 9 : _setup.dummyCrouch ? 2 : 0;
    dummy.object().initAnimation();
    dummy.position = {offset + sign * _setup.dummyPos.x, _setup.dummyPos.y};
    dummy.speed = {0, 0};
    dummy.object().initAnimation();

    if (dummy.position.x > player.position.x) {
        player.direction = VornLib::RIGHT;
        dummy.direction = VornLib::LEFT;
    } else {
        player.direction = VornLib::LEFT;
        dummy.direction = VornLib::RIGHT;
    }
}

void ComboTrial::playDemoStep() {
    if (_currentMove >= static_cast<std::int32_t>(_moves.size())) {
        return;
    }
    ComboMove& move = *_moves[_currentMove];
    if (_demoDelayTimer < move.delay) {
        _demoDelayTimer++;
        return;
    }
    if (!move.demoInputs.empty()) {
        move.inputStep = static_cast<std::uint32_t>((move.inputStep + 1) % move.demoInputs.size());
    }
    VornLib::BattleManager* battle = VornLib::getBattleManager();
    if (battle == nullptr || battle->leftCharacterManager == nullptr || move.actions.empty()) {
        return;
    }
    MoveState state = moveStateOf(*battle->leftCharacterManager);
    const auto character = static_cast<std::int32_t>(VornLib::leftPlayerCharacter);
    std::uint16_t first = move.actions.front();
    if (getMoveAction(state, character) == first && isMoveAction(first, state, character)) {
        if (move.chargeTime == 0) {
            move.inputStep = 0;
            _demoDelayTimer = 0;
            _currentMove++;
            return;
        }
        move.chargeCounter++;
    }
    if (move.chargeCounter != 0) {
        if (move.chargeCounter == move.chargeTime) {
            move.inputStep = 0;
            move.chargeCounter = 0;
            _demoDelayTimer = 0;
            _currentMove++;
        } else {
            move.chargeCounter++;
        }
    }
}

void ComboTrial::editPlayerInputs(VornLib::KeyInput& input) {
    if (!_demoPlaying) {
        if (_demoRequested || _attemptState.cleared || _introWeatherFrames != 0) {
            input = {};
        }
        return;
    }
    if (_restartCountdown != 0) {
        input = {};
        return;
    }
    if (!_setup.macro.empty()) {
        if (_attemptState.macroIndex < _setup.macro.size()) {
            const MacroItem& item = _setup.macro[_attemptState.macroIndex];
            input = item.input;
            _attemptState.macroFrame++;
            if (item.frames < _attemptState.macroFrame) {
                _attemptState.macroIndex++;
                _attemptState.macroFrame = 0;
            }
        }
        return;
    }
    if (_currentMove >= static_cast<std::int32_t>(_moves.size())) {
        input = {};
        return;
    }
    const ComboMove& move = *_moves[_currentMove];
    if (_demoDelayTimer < move.delay || move.demoInputs.empty()) {
        input = {};
        return;
    }
    if (move.chargeCounter != 0) {
        VornLib::KeyInput held = move.demoInputs.back();
        for (std::int32_t* counter : {&held.horizontal, &held.vertical, &held.a, &held.b, &held.c, &held.d,
                                      &held.changeCard, &held.spellcard}) {
            *counter *= 2;
        }
        input = held;
    } else {
        std::size_t step = static_cast<std::size_t>(move.inputStep) % move.demoInputs.size();
        input = move.demoInputs[step];
    }
    VornLib::BattleManager* battle = VornLib::getBattleManager();
    if (battle != nullptr && battle->leftCharacterManager != nullptr) {
        input.horizontal *= battle->leftCharacterManager->direction;
    }
}

VornLib::KeyInput ComboTrial::getDummyInputs() {
    VornLib::KeyInput input{};
    input.vertical = (_setup.dummyCrouch ? 1 : 0) - (_setup.dummyJump && _restartCountdown < 30 ? 1 : 0);
    return input;
}

void ComboTrial::render() const {
    if (!_introPlayed) {
        renderIntro();
        return;
    }
    // The outro never draws over a demo.
    if (_attemptState.cleared && !_outroPlayed && !_attemptState.comboRunning && !_demoPlaying) {
        renderOutro();
        return;
    }
    if (_attemptState.cleared && !_demoPlaying) {
        return;
    }
    if (_demoPlaying) {
        const_cast<VornLib::DrawUtils::Sprite&>(_demoGearShadowSprite).setRotation(_gearAngle);
        const_cast<VornLib::DrawUtils::Sprite&>(_demoGearSprite).setRotation(_gearAngle);
        _demoGearShadowSprite.draw();
        _demoGearSprite.draw();
        auto& doll = const_cast<VornLib::DrawUtils::Sprite&>(_demoDollSprite);
        int quarter = static_cast<int>(doll.texture.getSize().x / 4);
        doll.rect.left = ((_animationTick >> 3) % 4) * quarter;
        doll.draw();
    } else {
        _attemptSprite.draw();
    }

    const VornLib::DrawUtils::DxVornColor done{96, 96, 96, 255};
    const VornLib::DrawUtils::DxVornColor current{96, 255, 96, 255};
    const VornLib::DrawUtils::DxVornColor optional{255, 255, 96, 255};
    int y = 60;
    bool reachable = true; // every move from the current one to this one is optional
    for (std::size_t i = 0; i < _moveSprites.size() && i < _moves.size() && y < 480; i++) {
        auto& sprite = *_moveSprites[i];
        const int index = static_cast<int>(i);
        if (index < _currentMove) {
            sprite.tint = done;
        } else if (index == _currentMove) {
            sprite.tint = current;
        } else if (_moves[i]->optional) {
            sprite.tint = optional;
        } else {
            sprite.tint = reachable ? current : VornLib::DrawUtils::DxVornColor::White;
        }
        if (index >= _currentMove) {
            reachable = reachable && _moves[i]->optional;
        }
        sprite.setPosition({120, y});
        sprite.draw();
        y += static_cast<int>(sprite.getSize().y);
    }
}

int ComboTrial::getAttempts() {
    return _attempts;
}

int ComboTrial::getScore() {
    if (_attemptState.cleared) {
        return _clearRank;
    }
    VornLib::BattleManager* battle = VornLib::getBattleManager();
    if (battle == nullptr || battle->leftCharacterManager == nullptr) {
        return -1;
    }
    return getRank(_setup.scores, static_cast<std::uint32_t>(_attempts), battle->leftCharacterManager->combo);
}

void ComboTrial::onMenuAction(int action) {
    switch (action) {
        case 0:
        case 2:
            _exitCode = 3;
            break;
        case 3:
            _exitCode = 2;
            break;
        case 1:
            _attempts = 0;
            _demoPlaying = true;
            _currentMove = static_cast<std::int32_t>(_moves.size());
            _clearRank = -1;
            break;
        default:
            break;
    }
}

int ComboTrial::getNextScene() {
    return _exitCode;
}

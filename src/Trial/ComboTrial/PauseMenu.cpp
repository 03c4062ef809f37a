// The combo trial's pause menu, drawn over the frozen battle in place of the game's: resume, watch the
// demonstration, mirror mode, the score requirements and two ways to leave, beside the trial's preview.
#include "Widgets/MenuTheme.hpp"
#include "Widgets/ScreenEffects.hpp"
#include "Widgets/SpriteText.hpp"
#include "Common/ModSettings.hpp"
#include "Trial/ComboTrial/ComboTrial.hpp"
#include "Trial/MenuSide.hpp"
#include "VornLib/Address.hpp"
#include "VornLib/Host.hpp"
#include "Widgets/KeyRepeat.hpp"

namespace {

constexpr std::uintptr_t pauseLabelsResource = 480;
constexpr std::uintptr_t checkMarkResource = 68;
// Has to equal the number of PauseItem values, since the cursor wraps on it.
constexpr std::uint32_t pauseItemCount = 6;

// The values are the menu rows from top to bottom. _pauseCursor is switched on as one of them and
// also sets the cursor's height, so changing the order means changing the labels picture and the
// check mark's position too.
enum PauseItem : std::uint32_t {
    returnToGame,
    watchDemo,
    mirrorMode,
    showScoreRequirements,
    returnToTrialSelect,
    returnToTitleScreen,
};

} // namespace

void ComboTrial::loadPauseMenu() {
    _pauseBackground.texture.loadFromGame("data/menu/battle/100_Pause.bmp");
    fitToTexture(_pauseBackground);
    _pauseLabels.texture.loadFromResource(dllModule, pauseLabelsResource);
    fitToTexture(_pauseLabels);
    _pauseCheckMark.texture.loadFromResource(dllModule, checkMarkResource);
    fitToTexture(_pauseCheckMark);
    // Every line is built even when the trial has fewer scores; the surplus ones get a default
    // ScoreElement.
    for (std::size_t i = 0; i < _hudScoreLines.size(); i++) {
        _hudScoreLines[i].build(i < _setup.scores.size() ? _setup.scores[i] : ScoreElement{}, static_cast<int>(i));
    }
}

// Returns 0 on the paths that leave the menu and 1 to stay in it. A cleared trial never stays
// paused, and pausing during a demo ends the demo through resetAttempt instead of showing the
// menu.
int ComboTrial::onPauseMenuUpdate() {
    if (_battle.attempt.cleared) {
        return 0;
    }
    if (_demoPlaying) {
        resetAttempt();
        return 0;
    }
    const bool escape = menuEscapePressed();

    if (PlayedEntry* entry = playedEntry()) {
        entry->updatePreview();
    }
    updateNoiseTexture();
    updateScanlineTexture();

    const VornLib::KeyInput& keys = VornLib::menuInput.keys;
    // Cancelling also puts the cursor back on the first row and hides the score panel, so the next
    // pause starts afresh.
    if (escape || keys.b == 1) {
        VornLib::playSE(MenuSound::refuse);
        _pauseCursor = 0;
        _scorePanelShown = false;
        return 0;
    }
    if (const int step = KeyRepeat::stepPast36(keys.vertical); step != 0) {
        // Adding the item count before the modulo keeps the sum from going negative: from row 0 a
        // step of -1 gives 0 + 5 = 5, the last row, and from row 5 a step of 1 gives 12 % 6 = 0.
        _pauseCursor =
                (_pauseCursor + static_cast<std::uint32_t>(step + static_cast<int>(pauseItemCount))) % pauseItemCount;
        VornLib::playSE(MenuSound::move);
    }
    if (keys.a == 1) {
        return selectPauseMenuItem() ? 1 : 0;
    }
    return 1;
}

// Runs the row under the cursor; true keeps the menu open, false closes it.
bool ComboTrial::selectPauseMenuItem() {
    switch (_pauseCursor) {
        case returnToGame:
            VornLib::playSE(MenuSound::confirm);
            _scorePanelShown = false;
            return false;
        case watchDemo:
            // During the restart countdown the choice is refused, and the menu closes all the
            // same.
            if (_battle.restartCountdown != 0) {
                VornLib::playSE(MenuSound::refuse);
                return false;
            }
            VornLib::playSE(MenuSound::confirm);
            // Only a request: update starts the demo later, once both characters are free.
            _demoRequested = true;
            return false;
        case mirrorMode:
            if (_battle.restartCountdown != 0) {
                VornLib::playSE(MenuSound::refuse);
                return false;
            }
            VornLib::playSE(MenuSound::confirm);
            // Flipped before the restart, because resetAttempt places the characters by layout(),
            // which reads this flag.
            _mirrored = !_mirrored;
            // The restart adds the attempt back.
            _attempts--;
            resetAttempt();
            return true;
        case showScoreRequirements:
            VornLib::playSE(MenuSound::confirm);
            _scorePanelShown = !_scorePanelShown;
            return true;
        case returnToTrialSelect:
            VornLib::playSE(MenuSound::confirm);
            // The next update sees this flag and stops the battle; getNextScene then hands out the
            // exit code.
            _quitRequested = true;
            _exitCode = 3;
            return false;
        case returnToTitleScreen:
            VornLib::playSE(MenuSound::confirm);
            _quitRequested = true;
            _exitCode = 2;
            return false;
        default:
            return true;
    }
}

int ComboTrial::onPauseMenuRender() {
    if (_battle.attempt.cleared || _demoPlaying) {
        return 1;
    }
    // Rows are 32 pixels apart, so mirrorMode, row 2, lies at 129 + 64 = 193, beside the check
    // mark drawn at 191.
    drawGameCursor(61, 129 + 32 * static_cast<int>(_pauseCursor), 256, 16);
    _pauseBackground.draw();
    _pauseLabels.draw();
    if (_mirrored) {
        _pauseCheckMark.setPosition({42, 191});
        _pauseCheckMark.draw();
    }

    PlayedEntry* entry = playedEntry();
    if (entry != nullptr) {
        entry->prepareSprites();
    }
    // Drawing order is layering: noise at the bottom, then the trial's preview, then scanlines and
    // frame over it. Without an entry the noise shows through alone.
    PreviewPanelSprites::noiseSprite.draw();
    if (entry != nullptr) {
        entry->drawPreview();
    }
    PreviewPanelSprites::scanlineSprite.draw();
    PreviewPanelSprites::previewFrameSprite.draw();

    // The score lines take the place of the description, so the two never overlap.
    if (_scorePanelShown) {
        for (const auto& line : _hudScoreLines) {
            line.draw();
        }
    } else if (entry != nullptr) {
        entry->drawDescription();
    }
    _nameSprite.draw();
    return 1;
}

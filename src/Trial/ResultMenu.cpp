/*
 * Saves the rank of a cleared trial, then lets the player choose what comes next. The constructor
 * asks the menu side for its facts after the save and settles from them whether the first option
 * is the next trial, the pack's outro or greyed out. onProcess moves the cursor and, on a confirm,
 * carries out the first option's extra work before it tells the running trial. The cursor is at
 * once the row on screen, the index of the text and the ResultOption handed to the trial, so these
 * must keep the same order.
 */
#include "Trial/ResultMenu.hpp"
#include "Common/BoxCaptions.hpp"
#include "Common/Log.hpp"
#include "Common/MessageBoxes.hpp"
#include "Trial/MenuSide.hpp"
#include "Trial/TrialBase.hpp"
#include "VornLib/Address.hpp"
#include "VornLib/BattleFacts.hpp"
#include "VornLib/Enums.hpp"
#include "VornLib/Host.hpp"
#include "Widgets/KeyRepeat.hpp"
#include "Widgets/MenuTheme.hpp"
#include "Widgets/SpriteText.hpp"

const std::array<std::string, 4> resultMenuOptions = {
        "Go to next trial",
        "Retry",
        "Return to trial select",
        "Return to title screen",
};
// Takes the place of the first text when the outro is offered; the option number stays 0.
const char* const watchPackOutroText = "Watch pack outro";

namespace {

// What the menu side says of the entry just played; nothing without a menu.
ResultFacts resultFacts() {
    // The default facts are all false, so without a menu the first option is disabled and the
    // others still work.
    return menuSide.resultFacts != nullptr ? menuSide.resultFacts() : ResultFacts{};
}

// The menu plays the outro once the battle has ended. A refusal keeps the result menu open.
bool startPackOutro() {
    // This text is shown when there is no callback; an exception replaces it with its own reason.
    std::string error = "no menu to play it";
    try {
        if (menuSide.startPackOutro != nullptr) {
            menuSide.startPackOutro();
            return true;
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    VornLib::playSE(MenuSound::refuse);
    showMessageBox("Error when loading pack outro: " + error, caption::packOutroLoadingError, errorBox);
    return false;
}

} // namespace

std::optional<int> sceneAfterResult(int option) {
    // A retry falls to the default, as it stays in the same scene.
    switch (option) {
        case nextTrialOption:
        case trialSelectOption:
            return VornLib::Scene::characterSelect;
        case titleScreenOption:
            return VornLib::Scene::titleScreen;
        default:
            return std::nullopt;
    }
}

ResultMenu::ResultMenu(int rank) {
    // The rank is handed over as it is, negative ones included; the range check in placeRankLetter
    // concerns only the letter.
    if (menuSide.saveBestRank != nullptr) {
        menuSide.saveBestRank(rank);
    }
    _titleSprite.texture.loadFromGame("data/infoeffect/result/resultTitle.bmp");
    fitToTexture(_titleSprite);
    _titleSprite.setPosition({128, 94});
    _backgroundSprite.texture.loadFromGame("data/menu/result/result.bmp");
    fitToTexture(_backgroundSprite);
    _backgroundSprite.setPosition({0, 0});
    placeRankLetter(rank);

    // After the save: the next entry's lock depends on the rank just recorded.
    const ResultFacts facts = resultFacts();
    // True only for a regular entry with no regular entry after it. On the last regular trial of a
    // pack that has an outro, option 0 then reads "Watch pack outro".
    _outroOffered = facts.hasEntry && facts.onlyExtrasFollow && !facts.entryIsExtra;
    const bool outroShown = _outroOffered && facts.packHasOutro;

    for (int j = 0; j < 4; j++) {
        _optionTexts[j] = j == 0 && outroShown ? watchPackOutroText : resultMenuOptions[j];
        auto& sprite = _optionSprites[j];
        placeText(sprite, _optionTexts[j], largeMenuFont, {230, 24});
        sprite.setPosition({128, 182 + 24 * j});
    }

    // An outro keeps the first option usable even when no next trial is open.
    if (!outroShown && !facts.nextTrialOpen) {
        _optionSprites[0].tint = VornLib::DrawUtils::DxVornColor(64, 64, 64, 255);
        _nextTrialDisabled = true;
    }
    // Starts on "Retry" when the first option is greyed. The cursor can still be moved onto it, so
    // onProcess has to refuse it there.
    _cursor = _nextTrialDisabled ? 1 : 0;
}

// The letter of the rank earned, one of four cells of the strip; none for a rank outside 0 to 3.
void ResultMenu::placeRankLetter(int rank) {
    if (rank < 0 || rank > 3) {
        return;
    }
    _rankSprite.texture.loadFromGame("data/infoeffect/result/rankFont.bmp");
    const VornLib::Vector2<unsigned> strip = _rankSprite.texture.getSize();
    const int cell = static_cast<int>(strip.x / 4);
    _rankSprite.setPosition({378, 164});
    _rankSprite.setSize({128, 128});
    _rankSprite.rect = {rank * cell, 0, cell, static_cast<int>(strip.y)};
}

// Asks the menu side again instead of keeping the facts; only the answer about the entries that
// follow is remembered, inside _outroOffered.
bool ResultMenu::outroChosen() const {
    const ResultFacts facts = resultFacts();
    return facts.hasEntry && facts.packHasOutro && !facts.entryIsExtra && _outroOffered;
}

void ResultMenu::_() {
    logLine("_ !");
    VornLib::hostRef<int>(VornLib::Address::menuNotificationValue) = VornLib::MenuFacts::notified;
}

int ResultMenu::onProcess() {
    const VornLib::KeyInput& keys = VornLib::menuInput.keys;
    // Cancel only moves the cursor to the title screen option; leaving still takes a confirm.
    if (keys.b == 1 || menuEscapePressed()) {
        VornLib::playSE(MenuSound::refuse);
        _cursor = titleScreenOption;
    }
    if (keys.a != 1) {
        const int v = keys.vertical;
        if (KeyRepeat::stepsBack(v)) {
            VornLib::playSE(MenuSound::move);
            // Adding 4 keeps the remainder from going negative: from 0, (0 - 1 + 4) % 4 gives 3,
            // the last option.
            _cursor = (_cursor - 1 + 4) % 4;
        } else if (KeyRepeat::stepsForward(v)) {
            VornLib::playSE(MenuSound::move);
            _cursor = (_cursor + 1) % 4;
        }
        return 1;
    }
    // Only the first option needs work from the menu side; the other three go straight to the
    // trial.
    if (_cursor == 0) {
        if (_nextTrialDisabled) {
            VornLib::playSE(MenuSound::refuse);
            return 1;
        }
        if (outroChosen()) {
            // Returning here keeps the menu open and the trial untold, so the player can pick
            // something else after the error box.
            if (!startPackOutro()) {
                return 1;
            }
        } else if (menuSide.requestNextTrial != nullptr) {
            menuSide.requestNextTrial();
        }
    }
    VornLib::playSE(MenuSound::confirm);
    // The trial hears of the choice before the 0 below reports this menu as finished.
    if (currentTrial) {
        currentTrial->onMenuAction(_cursor);
    }
    return 0;
}

int ResultMenu::onRender() {
    _backgroundSprite.draw();
    _titleSprite.draw();
    // The letter has no texture when the rank was outside 0 to 3.
    if (_rankSprite.texture.hasTexture()) {
        _rankSprite.draw();
    }
    // Uses the same 24-pixel step as the option texts: option 2 has its text at y 230 and the
    // cursor at 231.
    drawGameCursor(128, 183 + 24 * _cursor, 300, 16);
    for (const auto& sprite : _optionSprites) {
        sprite.draw();
    }
    return 0;
}

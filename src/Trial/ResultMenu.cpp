#include "Trial/ResultMenu.hpp"
#include <algorithm>
#include <cstdio>
#include <vector>
#include "Menu/Packs/CardLists.hpp"
#include "Common/MessageBoxes.hpp"
#include "Menu/Packs/Pack.hpp"
#include "Menu/Packs/ScoreFile.hpp"
#include "Menu/Packs/TrialEntry.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Trial/TrialBase.hpp"
#include "VornLib/Address.hpp"
#include "VornLib/Host.hpp"

const std::array<std::string, 4> resultMenuOptions = {
    "Go to next trial",
    "Retry",
    "Return to trial select",
    "Return to title screen",
};
const char* const watchPackOutroText = "Watch pack outro";

namespace {

constexpr VornLib::HostAddress menuNotificationValue = 0x882A94;
constexpr int moveSound = 39;
constexpr int confirmSound = 40;
constexpr int refuseSound = 41;
constexpr int titleScreenOption = 3;

Pack* currentPack() {
    if (currentPackIndex < 0 || static_cast<std::size_t>(currentPackIndex) >= loadedPacks.size()) {
        return nullptr;
    }
    return loadedPacks[static_cast<std::size_t>(currentPackIndex)].get();
}

TrialEntry* currentEntry() {
    Pack* pack = currentPack();
    if (pack == nullptr || currentEntryIndex < 0 || static_cast<std::size_t>(currentEntryIndex) >= pack->_entries.size()) {
        return nullptr;
    }
    return pack->_entries[static_cast<std::size_t>(currentEntryIndex)].get();
}

bool isLastEntry(const Pack& pack) {
    return static_cast<std::size_t>(currentEntryIndex) + 1 >= pack._entries.size();
}

// The ranks as the score file stores them: a byte that is no rank reads back as none.
std::vector<std::int8_t> storedRanks(const Pack& pack) {
    std::vector<std::int8_t> ranks;
    for (const auto& entry : pack._entries) {
        ranks.push_back(entry->_score >= 0 && entry->_score <= 3 ? entry->_score : std::int8_t(-1));
    }
    return ranks;
}

bool checkMenuEscape() {
    return VornLib::hostFunction<bool(__cdecl*)(int, int, int, int)>(VornLib::Address::checkMenuInput)(1, 0, 0, 0);
}

void fitToTexture(VornLib::DrawUtils::Sprite& sprite) {
    const VornLib::Vector2<unsigned> size = sprite.texture.getSize();
    sprite.setSize(size);
    sprite.rect = {0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
}

// The ranks stay in memory; the next result writes them all again.
void reportScoreSaveFailure(const std::string& path) {
    std::fprintf(stderr, "Cannot write %s\n", path.c_str());
    showMessageBox("Your ranks could not be saved to " + path +
                       ".\nThe ranks earned stay in memory; the next result tries to save them again.",
                   "Saving error", errorBox);
}

} // namespace

ResultMenu::ResultMenu(int rank) {
    saveBestRank(rank);
    _titleSprite.texture.loadFromGame("data/infoeffect/result/resultTitle.bmp");
    fitToTexture(_titleSprite);
    _titleSprite.setPosition({128, 94});
    _backgroundSprite.texture.loadFromGame("data/menu/result/result.bmp");
    fitToTexture(_backgroundSprite);
    _backgroundSprite.setPosition({0, 0});
    placeRankLetter(rank);

    const Pack* pack = currentPack();
    const TrialEntry* entry = currentEntry();
    if (pack == nullptr || entry == nullptr) {
        _outroOffered = false;
    } else {
        for (std::size_t k = static_cast<std::size_t>(currentEntryIndex) + 1; k < pack->_entries.size(); k++) {
            if (!pack->_entries[k]->_extra) {
                _outroOffered = false;
                break;
            }
        }
        if (entry->_extra) {
            _outroOffered = false;
        }
    }
    const bool outroShown = _outroOffered && pack != nullptr && !pack->_outroPath.empty();

    for (int j = 0; j < 4; j++) {
        _optionTexts[j] = j == 0 && outroShown ? watchPackOutroText : resultMenuOptions[j];
        auto& sprite = _optionSprites[j];
        VornLib::Vector2<int> size{0, 0};
        if (sprite.texture.createFromText(_optionTexts[j].c_str(), largeMenuFont, {230, 24}, &size)) {
            sprite.setSize({static_cast<unsigned>(size.x), static_cast<unsigned>(size.y)});
            sprite.rect = {0, 0, size.x, size.y};
        }
        sprite.setPosition({128, 182 + 24 * j});
    }

    const bool noNextTrial = pack == nullptr || entry == nullptr || isLastEntry(*pack) ||
                             isEntryLocked(currentEntryIndex + 1);
    if (!outroShown && noNextTrial) {
        _optionSprites[0].tint = VornLib::DrawUtils::DxVornColor(64, 64, 64, 255);
        _nextTrialDisabled = true;
    }
    _cursor = _nextTrialDisabled ? 1 : 0;
}

// A worse result never lowers the best rank; the file is rewritten from the ranks in memory, through
// the writer's backup, and a failed write is shown.
void ResultMenu::saveBestRank(int rank) {
    Pack* pack = currentPack();
    TrialEntry* entry = currentEntry();
    if (pack == nullptr || entry == nullptr) {
        return;
    }
    const int best = std::max(std::clamp(rank, -1, 3), static_cast<int>(entry->_score));
    entry->setScore(static_cast<std::int8_t>(best));
    savePackScores();
    const std::vector<std::int8_t> expected = storedRanks(*pack);
    if (readScoreFile(pack->_scorePath, expected.size()) != expected) {
        reportScoreSaveFailure(pack->_scorePath);
    }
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

bool ResultMenu::outroChosen() const {
    const Pack* pack = currentPack();
    const TrialEntry* entry = currentEntry();
    return pack != nullptr && entry != nullptr && !pack->_outroPath.empty() && !entry->_extra && _outroOffered;
}

void ResultMenu::_() {
    std::puts("_ !");
    VornLib::hostRef<int>(menuNotificationValue) = 22;
}

int ResultMenu::onProcess() {
    const VornLib::KeyInput& keys = VornLib::menuInput.keys;
    if (keys.b == 1 || checkMenuEscape()) {
        VornLib::playSE(refuseSound);
        _cursor = titleScreenOption;
    }
    if (keys.a != 1) {
        const int v = keys.vertical;
        if (v == -1 || (v <= -36 && v % 6 == 0)) {
            VornLib::playSE(moveSound);
            _cursor = (_cursor - 1 + 4) % 4;
        } else if (v == 1 || (v >= 36 && v % 6 == 0)) {
            VornLib::playSE(moveSound);
            _cursor = (_cursor + 1) % 4;
        }
        return 1;
    }
    if (_cursor == 0) {
        if (_nextTrialDisabled) {
            VornLib::playSE(refuseSound);
            return 1;
        }
        if (outroChosen()) {
            // No pack outro player in this build: the choice is refused and the menu stays.
            VornLib::playSE(refuseSound);
            return 1;
        }
        goNextTrial = true;
    }
    VornLib::playSE(confirmSound);
    if (currentTrial) {
        currentTrial->onMenuAction(_cursor);
    }
    return 0;
}

int ResultMenu::onRender() {
    _backgroundSprite.draw();
    _titleSprite.draw();
    if (_rankSprite.texture.hasTexture()) {
        _rankSprite.draw();
    }
    drawGameCursor(128, 183 + 24 * _cursor, 300, 16);
    for (const auto& sprite : _optionSprites) {
        sprite.draw();
    }
    return 0;
}

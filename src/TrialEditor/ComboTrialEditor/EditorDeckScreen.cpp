// The host deck screen in the editor: opened on a side's cards or the player's skill cards, and judged
// through the patched closing site when the author leaves it.
#include <exception>
#include <map>
#include "Common/Log.hpp"
#include "Common/MessageBoxes.hpp"
#include "Menu/TrialMenu/TrialMenu.hpp"
#include "Trial/ComboTrial/MoveTables.hpp"
#include "TrialEditor/ComboTrialEditor/ComboTrialEditor.hpp"
#include "VornLib/GameAllocator.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/SideDeck.hpp"
#include "VornLib/TextureManager.hpp"
#include "Widgets/MenuTheme.hpp"

namespace {

constexpr std::uint8_t maxCopies = 4;
constexpr std::uint8_t trialDeckSize = 20;
constexpr std::uint16_t firstSkillCard = 100;

VornLib::CharacterManager* playerCharacter() {
    VornLib::BattleManager* manager = VornLib::getBattleManager();
    return manager ? manager->leftCharacterManager : nullptr;
}

// The screen stays open on a refused deck.
bool refuseDeck(VornLib::DeckEditMenu& menu, const char* text) {
    showMessageBox(text, "Invalid deck", errorBox);
    VornLib::playSE(MenuSound::refuse);
    menu.leaving = 0;
    return true;
}

} // namespace

bool ComboTrialEditor::openDeckScreen(DeckScreen screen) {
    // A screen left open (refused, then the battle ended) keeps its textures until the next one opens.
    freeDeckScreenTextures();
    const bool player = screen != DeckScreen::dummyDeck;
    VornLib::PlayerInfo& side = player ? VornLib::leftPlayerInfo : VornLib::rightPlayerInfo;
    const std::int32_t character = side.character;

    std::uint32_t handle = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    auto name = availableCharacterNames.find(character);
    if (name != availableCharacterNames.end() &&
        VornLib::textureMgr.loadTexture(&handle, ("data/stand/" + name->second + ".bmp").c_str(), &width, &height)) {
        _deckScreenPortrait.init(handle, 0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
        _deckScreenTextures.push_back(handle);
    }

    _tempProfile = VornLib::profileInfo;
    std::int32_t textWidth = 0;
    std::int32_t textHeight = 0;
    if (VornLib::textureMgr.createTextTexture(&handle, "Temporary Profile", VornLib::profileFont, 300, 50, &textWidth,
                                              &textHeight)) {
        _tempProfile.nameSprite.init(handle, 0, 0, textWidth, textHeight);
        _deckScreenTextures.push_back(handle);
    }

    // The screen reads its card bar at opening; this one is given back when the screen closes.
    if (VornLib::textureMgr.loadTexture(&VornLib::cardBarTexture, "data/battle/cardbar.bmp", &width, &height)) {
        _deckScreenTextures.push_back(VornLib::cardBarTexture);
    }
    VornLib::cardBarTexture = 0;

    void* block = VornLib::gameAlloc(sizeof(VornLib::DeckEditMenu));
    if (block == nullptr) {
        // No screen: the pause menu stays, and the textures loaded for the screen go back.
        logError("No memory for the deck screen");
        freeDeckScreenTextures();
        VornLib::playSE(MenuSound::refuse);
        return true;
    }
    _deckEditMenu = VornLib::deckEditMenuConstructor()(block, &_tempProfile, character, &_deckScreenPortrait);

    std::map<std::uint16_t, std::uint8_t> counts;
    unsigned shown = 0;
    if (screen == DeckScreen::playerSkills) {
        const std::vector<std::pair<int, int>> skills = getSkillList();
        const std::size_t n = skills.size();
        for (std::size_t i = 0; i < n; ++i) {
            counts[static_cast<std::uint16_t>(firstSkillCard + i + n * skills[i].first)] =
                    static_cast<std::uint8_t>(skills[i].second);
            shown += static_cast<unsigned>(skills[i].second);
        }
    } else {
        const std::vector<std::uint16_t> deck = VornLib::deckCards(side);
        for (std::uint16_t card : deck) {
            counts[card]++;
        }
        shown = static_cast<std::uint32_t>(deck.size());
    }
    _deckEditMenu->editedCards.assign({counts.begin(), counts.end()});
    _deckEditMenu->displayedNumberOfCards = static_cast<std::uint8_t>(shown > 255 ? 255 : shown);

    _onDeckScreenClosed = screen == DeckScreen::playerDeck  ? &ComboTrialEditor::checkPlayerDeck
                          : screen == DeckScreen::dummyDeck ? &ComboTrialEditor::checkDummyDeck
                                                            : &ComboTrialEditor::applySkillCards;
    VornLib::playSE(MenuSound::confirm);
    VornLib::pushMenu(_deckEditMenu);
    return true;
}

void ComboTrialEditor::freeDeckScreenTextures() {
    for (std::uint32_t handle : _deckScreenTextures) {
        if (handle != 0) {
            VornLib::textureMgr.remove(handle);
        }
    }
    if (!_deckScreenTextures.empty()) {
        // The portrait's texture is gone: the sprite must not keep showing it.
        _deckScreenPortrait.init(0, 0, 0, 0, 0);
    }
    _deckScreenTextures.clear();
}

bool ComboTrialEditor::checkDeck(VornLib::PlayerInfo& side, bool emptyHand) {
    VornLib::DeckEditMenu& menu = *_deckEditMenu;
    const std::uint8_t shown = menu.displayedNumberOfCards;
    if (shown != 0 && shown != trialDeckSize) {
        return refuseDeck(menu, "A trial deck must either contain no card or 20 cards.");
    }
    // The whole deck is checked before the side's deck changes, so a refusal leaves it as it was.
    std::vector<std::uint16_t> cards;
    for (const auto& [card, copies] : menu.editedCards.entries()) {
        if (copies > maxCopies) {
            return refuseDeck(menu, "Cannot have more than 4 copies of the same card in a deck.");
        }
        cards.insert(cards.end(), copies, card);
    }
    if (cards.size() != shown) {
        logError("Deck screen shows %u cards but holds %u; the cards it holds are kept", unsigned(shown),
                 unsigned(cards.size()));
    }
    VornLib::setDeckCards(side, cards);
    _reloadRequested = true;
    if (emptyHand) {
        _setup.hand.clear();
    }
    // The frame loop rebuilds the battle once it sees this mark.
    if (VornLib::CharacterManager* character = playerCharacter()) {
        character->hp = 1;
    }
    return false;
}

bool ComboTrialEditor::checkPlayerDeck() {
    // The hand may only hold cards of the player's deck.
    return checkDeck(VornLib::leftPlayerInfo, true);
}

bool ComboTrialEditor::checkDummyDeck() {
    return checkDeck(VornLib::rightPlayerInfo, false);
}

bool ComboTrialEditor::applySkillCards() {
    const std::size_t count = skillCountOf(VornLib::leftPlayerCharacter);
    std::map<std::uint16_t, std::uint8_t> copies;
    for (const auto& [card, number] : _deckEditMenu->editedCards.entries()) {
        copies[card] = number;
    }
    _setup.skills.fill(0xFF);
    for (std::size_t i = 0; i < count && i < trialSkillCount; ++i) {
        bool chosen = false;
        for (std::size_t j = 0; j < 3 && j * count + i < trialSkillCount; ++j) {
            auto found = copies.find(static_cast<std::uint16_t>(firstSkillCard + i + j * count));
            if (found != copies.end() && found->second >= 1) {
                _setup.skills[j * count + i] = found->second & 0x7F;
                chosen = true;
            }
        }
        if (!chosen) {
            _setup.skills[i] = 0;
        }
    }
    if (VornLib::CharacterManager* character = playerCharacter()) {
        for (std::size_t k = 0; k < trialSkillCount; ++k) {
            reinterpret_cast<std::uint8_t&>(character->skillMap[k]) = _setup.skills[k];
        }
    }
    return false;
}

std::vector<std::pair<int, int>> ComboTrialEditor::getSkillList() const {
    return skillList(_setup.skills, skillCountOf(VornLib::leftPlayerCharacter));
}

bool deckScreenClosedHook() {
    // Host code called this: nothing may be thrown back into it.
    try {
        auto* editor = dynamic_cast<ComboTrialEditor*>(currentTrial.get());
        if (editor == nullptr) {
            return false;
        }
        bool refused =
                editor->_onDeckScreenClosed && editor->_deckEditMenu && (editor->*(editor->_onDeckScreenClosed))();
        if (!refused) {
            editor->freeDeckScreenTextures();
        }
        return refused;
    } catch (const std::exception& error) {
        logError("Deck screen check failed: %s", error.what());
        return false;
    }
}

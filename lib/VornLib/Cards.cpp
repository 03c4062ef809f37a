// Cards of a character: built from the host's card table and appended to the host's hand.
#include "VornLib/GameObjects.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/Routines.hpp"

namespace VornLib {

bool CharacterManager::generateCard(std::uint16_t id, Card& card) {
    CardInfo* info = findCardInfo(deckInfo, id);
    card.id = id;
    if (info == nullptr) {
        return false;
    }
    card.cost = info->type == 1 ? 1 : info->cost;
    if (info->textureHandle != 0) {
        card.sprite.init(info->textureHandle, 0, 0, cardPictureWidth, cardPictureHeight);
    }
    return true;
}

Card* CharacterManager::addCard(std::uint16_t id) {
    Card card;
    if (!generateCard(id, card)) {
        return nullptr;
    }
    std::uint8_t* inElement = Routine::handAppend(&hand, &card);
    cardCount = static_cast<std::uint8_t>(hand._size);
    return reinterpret_cast<Card*>(inElement - 4);
}

} // namespace VornLib

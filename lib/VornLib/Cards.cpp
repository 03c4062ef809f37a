// Cards of a character: built from the host's card table and appended to the host's hand.
#include "VornLib/GameObjects.hpp"
#include "VornLib/Address.hpp"

namespace VornLib {

// Host routines, thiscall: card lookup on the deck info (card id) -> entry or null; hand append
// (card to copy) -> the address 4 bytes into the new element.
using FindCardInfo = CardInfo*(__thiscall*)(DeckInfo*, std::uint32_t);
using AppendToHand = std::uint8_t*(__thiscall*)(HandContainer*, const Card*);

bool CharacterManager::generateCard(std::uint16_t id, Card& card) {
    CardInfo* info = hostFunction<FindCardInfo>(Address::findCardInfo)(&deckInfo, id);
    card.id = id;
    if (info == nullptr) {
        return false;
    }
    card.cost = info->type == 1 ? 1 : info->cost;
    if (info->textureHandle != 0) {
        card.sprite.init(info->textureHandle, 0, 0, hostRef<std::int32_t>(Address::cardPictureWidth),
                         hostRef<std::int32_t>(Address::cardPictureHeight));
    }
    return true;
}

Card* CharacterManager::addCard(std::uint16_t id) {
    Card card;
    if (!generateCard(id, card)) {
        return nullptr;
    }
    std::uint8_t* inElement = hostFunction<AppendToHand>(Address::handAppend)(&hand, &card);
    cardCount = static_cast<std::uint8_t>(hand._size);
    return reinterpret_cast<Card*>(inElement - 4);
}

} // namespace VornLib

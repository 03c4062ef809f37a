/*
 * Holds the menu side's callbacks, and treats an unset playedEntry callback as no entry.
 */
#include "Trial/MenuSide.hpp"

MenuSide menuSide;

PlayedEntry* playedEntry() {
    return menuSide.playedEntry != nullptr ? menuSide.playedEntry() : nullptr;
}

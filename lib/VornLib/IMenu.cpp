/*
 * Allocates menus on the game heap and frees them there, turning a null from gameAlloc into
 * std::bad_alloc so that no menu is constructed on a null block.
 */
#include "VornLib/IMenu.hpp"
#include <new>
#include "VornLib/GameAllocator.hpp"

namespace VornLib {

IMenu* IMenu::destroy(unsigned int flags) {
    this->~IMenu();
    if (flags & 1) {
        gameFree(this);
    }
    return this;
}

void* IMenu::operator new(std::size_t size) {
    void* block = gameAlloc(size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void IMenu::operator delete(void* block) {
    gameFree(block);
}

} // namespace VornLib

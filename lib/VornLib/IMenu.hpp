#pragma once
// The host's menu interface. A menu is made on the game heap, pushed with pushMenu, and from then on
// the game runs slots 2 and 3 every frame and drops it through slot 0.
#include <cstddef>

namespace VornLib {

class IMenu {
public:
    IMenu() = default;
    IMenu(const IMenu&) = delete;
    IMenu& operator=(const IMenu&) = delete;

    // Slot 0: the host's deleting destructor. Runs the menu's own destructor and, when bit 0 of
    // flags is set, frees the object on the game heap. (This compiler gives a virtual destructor two
    // slots, so the C++ destructor comes after the host's slots and slot 0 reaches it virtually.)
    virtual IMenu* destroy(unsigned int flags);
    // Slot 1: a notification without arguments.
    virtual void _() = 0;
    // Slot 2: per-frame logic; 0 closes the menu.
    virtual int onProcess() = 0;
    // Slot 3: drawing.
    virtual int onRender() = 0;
    virtual ~IMenu() = default;

    // Menus live on the game heap, which the game frees them from.
    static void* operator new(std::size_t size);
    static void operator delete(void* block);
};

} // namespace VornLib

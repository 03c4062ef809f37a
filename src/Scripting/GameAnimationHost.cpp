#include "Scripting/GameAnimationHost.hpp"
#include "Common/MessageBoxes.hpp"
#include "VornLib/GameAllocator.hpp"
#include "VornLib/Host.hpp"

namespace {

int sceneId() {
    return VornLib::sceneId;
}

void showError(const char* text, const char* caption) {
    showMessageBox(text, caption, errorBox);
}

// The object's own virtual destructor without freeing, then the game heap frees it.
void destroyCharacter(void* character) {
    using Destructor = void(__thiscall*)(void*, int);
    void** vtable = *static_cast<void***>(character);
    reinterpret_cast<Destructor>(vtable[0])(character, 0);
    VornLib::gameFree(character);
}

// battleMgr and the script interface come with the game-object bindings.
const AnimationHost host{sceneId, nullptr, showError, destroyCharacter, nullptr};

} // namespace

const AnimationHost& gameAnimationHost() {
    return host;
}

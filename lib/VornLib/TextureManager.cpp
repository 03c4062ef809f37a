/*
 * Forwards texture work to the host's routines, with the manager's own address as the table they
 * act on. Calls that reserve, fill or free a handle keep a DeviceLock until they return. Two
 * routines take the manager in a register and go through assembly thunks; the others go through
 * hostFunction.
 */
#include "VornLib/TextureManager.hpp"
#include "VornLib/DeviceLock.hpp"
#include "VornLib/HostRoutines.hpp"
#include "VornLib/SWRFont.hpp"

// Entry thunks of the two register-argument routines (cdecl on the program's side).
extern "C" IDirect3DTexture9** vornlibTextureAllocate(void* manager, std::uint32_t* handle);
extern "C" void vornlibTextureDeallocate(void* manager, std::uint32_t handle);

// Offsets from ESP count what has been pushed so far. In the first thunk, saving EDI, which cdecl
// requires a callee to preserve, moves the manager from 4 to 8 and the handle address to 12. In
// the second, pushing the handle moves the manager to 8, and ECX holds the target since EAX
// carries the manager. Each routine pops its own stack argument, so the thunks must not.
asm(R"(
    .text
    .globl _vornlibTextureAllocate
_vornlibTextureAllocate:
    pushl %edi
    movl 8(%esp), %edi
    pushl 12(%esp)
    movl $0x4026A0, %eax
    call *%eax
    popl %edi
    ret

    .globl _vornlibTextureDeallocate
_vornlibTextureDeallocate:
    pushl 8(%esp)
    movl 8(%esp), %eax
    movl $0x402810, %ecx
    call *%ecx
    ret
)");

namespace VornLib {

std::string escapeEmptyTags(const std::string& text) {
    std::string copy = text;
    // Searching again from the start ends because the inserted backslash leaves no empty tag
    // behind: "a<>b" becomes "a<\>b".
    for (std::size_t at = copy.find("<>"); at != std::string::npos; at = copy.find("<>")) {
        copy.replace(at, 2, "<\\>");
    }
    return copy;
}

IDirect3DTexture9** TextureManager::allocate(std::uint32_t* handle) {
    DeviceLock lock;
    return vornlibTextureAllocate(this, handle);
}

void TextureManager::deallocate(std::uint32_t handle) {
    DeviceLock lock;
    vornlibTextureDeallocate(this, handle);
}

bool TextureManager::loadTexture(std::uint32_t* handle, const char* path, std::uint32_t* width, std::uint32_t* height) {
    DeviceLock lock;
    using Load = int(__thiscall*)(TextureManager*, std::uint32_t*, const char*, std::uint32_t*, std::uint32_t*);
    return hostFunction<Load>(Address::textureLoad)(this, handle, path, width, height) != 0;
}

bool TextureManager::createTextTexture(std::uint32_t* handle, const char* text, SWRFont& font, std::uint32_t boxWidth,
                                       std::uint32_t boxHeight, std::int32_t* textWidth, std::int32_t* textHeight) {
    using Create = int(__thiscall*)(TextureManager*, std::uint32_t*, const char*, SWRFont*, std::uint32_t,
                                    std::uint32_t, std::int32_t*, std::int32_t*);
    // Declared outside the if because text may point into it until the host call returns.
    std::string escaped;
    if (std::string_view(text).find("<>") != std::string_view::npos) {
        escaped = escapeEmptyTags(text);
        text = escaped.c_str();
    }
    // Taken after the escaping, so other threads don't wait on the string work.
    DeviceLock lock;
    return hostFunction<Create>(Address::textureCreateText)(this, handle, text, &font, boxWidth, boxHeight, textWidth,
                                                            textHeight) != 0;
}

void TextureManager::remove(std::uint32_t handle) {
    DeviceLock lock;
    hostFunction<void(__thiscall*)(TextureManager*, std::uint32_t)>(Address::textureRemove)(this, handle);
}

void TextureManager::setTexture(std::uint32_t handle, std::uint32_t stage) {
    hostFunction<void(__thiscall*)(TextureManager*, std::uint32_t, std::uint32_t)>(Address::textureSet)(this, handle,
                                                                                                        stage);
}

} // namespace VornLib

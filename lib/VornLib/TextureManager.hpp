#pragma once
// The game's table of Direct3D textures, indexed by 32-bit handles (0 = none). Shared by the game
// thread and the program's worker threads: every call that reserves, fills or frees a handle holds
// the game's device lock.
//
// Host routines:
//   allocate 0x4026A0: manager in EDI, handle address on the stack, popped by the routine (ret 4);
//     writes a new handle and returns the address of the slot for its IDirect3DTexture9 pointer.
//   deallocate 0x402810: manager in EAX, handle on the stack, popped by the routine (ret 4); frees the
//     handle without releasing a texture.
//   the others are thiscall on the manager:
//   loadTexture 0x405030 (handle*, path, width*, height*) -> int
//   createTextTexture 0x4050A0 (handle*, text, font*, box width, box height, text width*, text height*) -> int
//   remove 0x405110 (handle): releases the texture and frees the handle
//   setTexture 0x405190 (handle, stage): binds the texture, or none for handle 0
#include <cstdint>
#include <string>
#include "VornLib/Address.hpp"

struct IDirect3DTexture9;

namespace VornLib {

class SWRFont;

class TextureManager {
public:
    TextureManager() = delete;

    IDirect3DTexture9** allocate(std::uint32_t* handle);
    void deallocate(std::uint32_t handle);
    bool loadTexture(std::uint32_t* handle, const char* path, std::uint32_t* width, std::uint32_t* height);
    // Text in the game's markup; "<>" is passed as "<\>" so that it is not taken for a tag.
    bool createTextTexture(std::uint32_t* handle, const char* text, SWRFont& font, std::uint32_t boxWidth,
                           std::uint32_t boxHeight, std::int32_t* textWidth, std::int32_t* textHeight);
    void remove(std::uint32_t handle);
    void setTexture(std::uint32_t handle, std::uint32_t stage);
};

inline TextureManager& textureMgr = hostRef<TextureManager>(Address::textureMgr);

// What createTextTexture hands the game for a text.
std::string escapeEmptyTags(const std::string& text);

} // namespace VornLib

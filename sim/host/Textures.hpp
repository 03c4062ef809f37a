#pragma once
// The host's texture manager: Direct3D textures behind 32-bit handles, counted so that tests can see
// every handle freed. Not locked of its own: callers off the game thread must hold the device lock,
// and a call that does not is counted (and logged as "texture-unlocked").
#include <cstdint>
#include <string>

struct IDirect3DTexture9;

namespace Sim {

void installTextures();

struct TextureStats {
    std::size_t liveHandles;
    std::size_t allocations;
    std::size_t frees;
    std::size_t liveTextures;   // handles holding a texture
    std::size_t unlockedCalls;  // calls from another thread without the device lock
    std::size_t leakedTextures; // textures dropped by deallocate without being released
};
TextureStats textureStats();

// The texture behind a handle, null for none or an unknown handle.
IDirect3DTexture9* textureOf(std::uint32_t handle);
bool isHandleLive(std::uint32_t handle);
// The handle last bound to a texture stage by the manager's setTexture.
std::uint32_t boundHandle(std::uint32_t stage);
// The text the last createTextTexture call was handed.
std::string lastTextureText();

} // namespace Sim

#pragma once
// A record of what is drawn with DrawPrimitiveUP on the game's device: each call's primitive type,
// count, stage-0 texture handle and vertices (as the game's 28-byte pre-transformed vertices). Each
// call is also written to the log as a "draw" event.
#include <cstdint>
#include <vector>

struct IDirect3DDevice9;

namespace Sim::DrawRecord {

struct DrawVertex {
    float x, y, z, rhw;
    std::uint32_t color;
    float u, v;
};

struct DrawCall {
    int primitive; // D3DPRIMITIVETYPE
    unsigned count;
    unsigned stride;
    std::uint32_t texture;
    std::vector<DrawVertex> vertices;
};

// Hooks the device's DrawPrimitiveUP (the device gets a table of its own) and puts the device in the
// game's render state.
void attach(IDirect3DDevice9* device);
void setGameRenderState(IDirect3DDevice9* device);
std::vector<DrawCall> calls();
void clear();
// Whether calls also go to the log (default on).
void setLogging(bool on);

// The back buffer's pixels, 0xAARRGGBB, rows top to bottom (empty without a device).
std::vector<std::uint32_t> backBuffer(int& width, int& height);

} // namespace Sim::DrawRecord

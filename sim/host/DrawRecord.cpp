/*
 * Records the DrawPrimitiveUP calls made on the device by giving it a method table of its own with
 * one slot replaced. The replacement copies the call's vertices, logs them if logging is on, adds
 * the call to a list and then passes it on to the real method. A mutex guards the list and the
 * logging switch, so they can be read or changed from another thread. The list grows until it is
 * cleared. The back buffer can also be read out as pixels, to compare what was asked for with what
 * was drawn.
 */
#include "host/DrawRecord.hpp"
#include <windows.h>
#include <d3d9.h>
#include <cstring>
#include <mutex>
#include "host/SimLog.hpp"
#include "VornLib/Host.hpp"
#include "host/Textures.hpp"

namespace Sim::DrawRecord {
namespace {

// Slot of DrawPrimitiveUP in IDirect3DDevice9's table, and the table's length.
constexpr int drawPrimitiveUpSlot = 83;
constexpr int deviceMethods = 119;

using DrawPrimitiveUp = HRESULT(WINAPI*)(IDirect3DDevice9*, D3DPRIMITIVETYPE, UINT, const void*, UINT);

std::mutex recordMutex;
std::vector<DrawCall> recorded;
bool logging = true;
// The device's real method, taken from its table in attach; recordDraw forwards to it.
DrawPrimitiveUp original = nullptr;
void* table[deviceMethods];

// Turns a primitive count into the number of vertices read: 2 triangles are 6 vertices as a list
// but 4 as a strip or fan. An unknown type gives 0, so its call is recorded without vertices.
unsigned vertexCount(D3DPRIMITIVETYPE type, UINT count) {
    switch (type) {
        case D3DPT_POINTLIST:
            return count;
        case D3DPT_LINELIST:
            return count * 2;
        case D3DPT_LINESTRIP:
            return count + 1;
        case D3DPT_TRIANGLELIST:
            return count * 3;
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN:
            return count + 2;
        default:
            return 0;
    }
}

// Must match the COM method's signature and calling convention, as the device calls it through its
// table.
HRESULT WINAPI recordDraw(IDirect3DDevice9* device, D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride) {
    DrawCall call{static_cast<int>(type), count, stride, boundHandle(0), {}};
    // A vertex is 28 bytes; with a smaller stride, reading one would run past it, so the call is
    // kept without vertices. A larger stride is fine, since the extra bytes are skipped.
    if (data != nullptr && stride >= sizeof(DrawVertex)) {
        for (unsigned i = 0; i < vertexCount(type, count); i++) {
            DrawVertex vertex;
            std::memcpy(&vertex, static_cast<const std::uint8_t*>(data) + i * stride, sizeof(vertex));
            call.vertices.push_back(vertex);
        }
    }
    bool toLog;
    {
        // The lock is held just long enough to read the switch, not while the log is written.
        std::lock_guard lock(recordMutex);
        toLog = logging;
    }
    if (toLog) {
        nlohmann::json vertices = nlohmann::json::array();
        for (const DrawVertex& v : call.vertices) {
            vertices.push_back({v.x, v.y, v.color, v.u, v.v});
        }
        log().event(
                "draw",
                {{"primitive", call.primitive}, {"count", count}, {"texture", call.texture}, {"vertices", vertices}});
    }
    {
        std::lock_guard lock(recordMutex);
        // Moves the vertices into the list, so it has to stay after the logging that reads them.
        recorded.push_back(std::move(call));
    }
    return original(device, type, count, data, stride);
}

} // namespace

// The state the game keeps its device in while it renders: pre-transformed coloured vertices with one
// texture, alpha blending, texture times vertex colour.
void setGameRenderState(IDirect3DDevice9* device) {
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    // Point sampling takes single texels without blending neighbours, which keeps the sprites'
    // pixels exact.
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
}

void attach(IDirect3DDevice9* device) {
    if (device == nullptr) {
        return;
    }
    setGameRenderState(device);
    void** current = *reinterpret_cast<void***>(device);
    // Already hooked: going on would store recordDraw itself as the original, and the next draw
    // would call itself without end.
    if (current == table) {
        return;
    }
    // The table is filled and the original saved before the device is pointed at it, so a draw
    // can't land in a half-prepared table. Other devices keep theirs, because the shared one isn't
    // written to.
    std::memcpy(table, current, sizeof(table));
    original = reinterpret_cast<DrawPrimitiveUp>(table[drawPrimitiveUpSlot]);
    table[drawPrimitiveUpSlot] = reinterpret_cast<void*>(&recordDraw);
    *reinterpret_cast<void***>(device) = table;
}

// Returns a copy, so the caller can go through it while further draws are recorded.
std::vector<DrawCall> calls() {
    std::lock_guard lock(recordMutex);
    return recorded;
}

void clear() {
    std::lock_guard lock(recordMutex);
    recorded.clear();
}

void setLogging(bool on) {
    std::lock_guard lock(recordMutex);
    logging = on;
}

// Sets both sizes to 0 up front; they stay so, with an empty result, when any step fails.
std::vector<std::uint32_t> backBuffer(int& width, int& height) {
    std::vector<std::uint32_t> pixels;
    width = height = 0;
    IDirect3DDevice9* device = VornLib::pd3dDev;
    if (device == nullptr) {
        return pixels;
    }
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* copy = nullptr;
    D3DSURFACE_DESC description;
    if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) &&
        SUCCEEDED(back->GetDesc(&description)) &&
        SUCCEEDED(device->CreateOffscreenPlainSurface(description.Width, description.Height, description.Format,
                                                      D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
        SUCCEEDED(device->GetRenderTargetData(back, copy))) {
        D3DLOCKED_RECT locked;
        if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            width = static_cast<int>(description.Width);
            height = static_cast<int>(description.Height);
            pixels.resize(static_cast<std::size_t>(width) * height);
            for (int y = 0; y < height; y++) {
                std::memcpy(&pixels[static_cast<std::size_t>(y) * width],
                            static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                            static_cast<std::size_t>(width) * 4);
            }
            copy->UnlockRect();
        }
    }
    if (copy != nullptr)
        copy->Release();
    if (back != nullptr)
        back->Release();
    return pixels;
}

} // namespace Sim::DrawRecord

/*
 * Owns the simulated game's window and Direct3D 9 device and draws the title screen on it.
 * Creation publishes both to the host's globals and hooks the device for draw recording, so it
 * comes before any drawing. A frame runs from beginFrame, which handles window messages and opens
 * the scene, to endFrame, which closes it, takes a requested screenshot and presents. The drawing
 * and screenshot functions do nothing useful without a device and return early. Screenshots go
 * from the back buffer through a system memory copy into a small PNG writer built on zlib.
 */
#include "host/Display.hpp"
#include <windows.h>
#include <d3d9.h>
#include <d3dx9.h>
#include <zlib.h>
#include <cstdio>
#include <cstring>
#include <vector>
#include "host/DrawRecord.hpp"
#include "host/SimLog.hpp"
#include "host/Textures.hpp"
#include "VornLib/Host.hpp"

namespace Sim::Display {
namespace {

constexpr int width = 640;
constexpr int height = 480;
HWND window = nullptr;
IDirect3D9* direct3d = nullptr;
IDirect3DDevice9* dev = nullptr;
// True between a successful BeginScene and the end of that frame; endFrame relies on it to skip
// frames that could not be started.
bool inScene = false;
// Path of the screenshot to take at the end of the frame; empty means none is wanted.
std::string pendingScreenshot;

LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// PNG stores its integers with the high byte first: 640 (0x280) is appended as 00 00 02 80.
void putBigEndian(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<unsigned char>(value >> shift));
    }
}

// The length field counts the data alone, while the checksum covers the four type letters and the
// data. That is why start is taken after the length has been written.
void putChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    putBigEndian(out, static_cast<std::uint32_t>(crc));
}

// Writes an 8-bit RGB image and drops the alpha byte. False if compressing, opening, writing or
// closing fails.
bool writePng(const std::string& path, const std::vector<std::uint32_t>& argb, int w, int h) {
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<std::size_t>(h) * (w * 3 + 1));
    for (int y = 0; y < h; y++) {
        // Each PNG row begins with its filter type, here 0 for unfiltered. A 640 x 480 image thus
        // takes 480 * (640 * 3 + 1) = 922080 bytes before compression.
        raw.push_back(0);
        for (int x = 0; x < w; x++) {
            std::uint32_t p = argb[static_cast<std::size_t>(y) * w + x];
            raw.push_back(static_cast<unsigned char>(p >> 16));
            raw.push_back(static_cast<unsigned char>(p >> 8));
            raw.push_back(static_cast<unsigned char>(p));
        }
    }
    // compressBound gives the worst case size; compress2 then replaces packedSize with the real
    // one, to which the buffer is cut before it becomes a chunk.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
        return false;
    }
    packed.resize(packedSize);
    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    putBigEndian(header, static_cast<std::uint32_t>(w));
    putBigEndian(header, static_cast<std::uint32_t>(h));
    // Bit depth 8, colour type 2 (RGB), then the standard compression and filter methods and no
    // interlacing; with the two sizes this makes the 13 bytes IHDR must have.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    putChunk(file, "IHDR", header);
    putChunk(file, "IDAT", packed);
    putChunk(file, "IEND", {});
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    bool ok = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // fclose stands first so that the file is closed even after a short write, and so that an
    // error on flushing the last bytes counts as a failure.
    return std::fclose(out) == 0 && ok;
}

} // namespace

// Does nothing and reports success when a device already exists.
bool create() {
    if (dev != nullptr) {
        return true;
    }
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "VantrelSimGame";
    RegisterClassA(&windowClass);
    RECT frame = {0, 0, width, height};
    // Grows the rectangle by borders and caption so that the client area, not the whole window, is
    // 640 x 480.
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    window =
            CreateWindowExA(0, "VantrelSimGame", "Host simulation", WS_OVERLAPPEDWINDOW, 0, 0, frame.right - frame.left,
                            frame.bottom - frame.top, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr) {
        return false;
    }
    // Shows the window without taking the focus from whatever the user is working in.
    ShowWindow(window, SW_SHOWNOACTIVATE);
    VornLib::window = window;

    direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (direct3d == nullptr) {
        log().event("sim-error", {{"text", "Direct3DCreate9 failed"}});
        return false;
    }
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.Windowed = TRUE;
    // The copy swap effect leaves the back buffer's contents intact after Present, and the
    // immediate interval below keeps Present from waiting for the monitor's refresh.
    parameters.SwapEffect = D3DSWAPEFFECT_COPY;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferWidth = width;
    parameters.BackBufferHeight = height;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    parameters.hDeviceWindow = window;
    HRESULT result =
            direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                   D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &parameters, &dev);
    if (FAILED(result)) {
        log().event("sim-error", {{"text", "CreateDevice failed"}, {"code", static_cast<long>(result)}});
        dev = nullptr;
        return false;
    }
    VornLib::pd3dDev = dev;
    DrawRecord::attach(dev);
    return true;
}

void destroy() {
    if (dev != nullptr) {
        dev->Release();
        dev = nullptr;
    }
    if (direct3d != nullptr) {
        direct3d->Release();
        direct3d = nullptr;
    }
    if (window != nullptr) {
        DestroyWindow(window);
        window = nullptr;
    }
}

IDirect3DDevice9* device() {
    return dev;
}

// Holds one path: a second request before the frame ends replaces the first.
void requestScreenshot(const std::string& path) {
    pendingScreenshot = path;
}

// Empties the message queue first, so that the window keeps responding although the program runs
// its own frame loop.
void beginFrame() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (dev != nullptr && SUCCEEDED(dev->BeginScene())) {
        inScene = true;
    }
}

void endFrame() {
    if (dev != nullptr && inScene) {
        dev->EndScene();
        if (!pendingScreenshot.empty()) {
            // The request is cleared before the attempt, so a failing screenshot is logged once
            // and not tried again each frame.
            std::string path = pendingScreenshot;
            pendingScreenshot.clear();
            // Has to come after EndScene, when the frame's drawing is complete, and before
            // Present.
            bool ok = screenshot(path);
            log().event("screenshot", {{"path", path}, {"ok", ok}});
        }
        dev->Present(nullptr, nullptr, nullptr, nullptr);
        inScene = false;
    }
}

void clear(std::uint32_t argb) {
    if (dev != nullptr) {
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, argb, 1.0f, 0);
    }
}

void drawTitle(int cursor, std::uint32_t stripHandle, std::uint32_t highlightHandle) {
    if (dev == nullptr) {
        return;
    }
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF101830, 1.0f, 0);
    if (cursor < 0) {
        return; // a menu covers the title's entries
    }
    constexpr int left = 512;
    constexpr int top = 160;
    constexpr int rowHeight = 24;
    IDirect3DTexture9* strip = textureOf(stripHandle);
    IDirect3DTexture9* highlight = textureOf(highlightHandle);
    if (strip == nullptr) {
        // The host's own entries: a bar per row, the cursor's brighter.
        for (int row = 0; row < 12; row++) {
            // Clear with a rectangle serves as a solid fill. The bars are 16 pixels high in rows
            // of 24: row 0 spans y 164 to 180, row 11 spans 428 to 444.
            D3DRECT bar = {left, top + row * rowHeight + 4, left + 108, top + row * rowHeight + 20};
            dev->Clear(1, &bar, D3DCLEAR_TARGET, row == cursor ? 0xFF60C060 : 0xFF606878, 1.0f, 0);
        }
        return;
    }
    // The label strips: the plain column, and the cursor's row from the highlighted one.
    static ID3DXSprite* sprite = nullptr;
    // Created on first use and kept for later frames; on failure the pointer stays null, so the
    // next call tries again.
    if (sprite == nullptr && FAILED(D3DXCreateSprite(dev, &sprite))) {
        sprite = nullptr;
        return;
    }
    // Without the flag that turns it off, the sprite saves the device state here and restores it
    // in End, so the game's render state survives.
    sprite->Begin(D3DXSPRITE_ALPHABLEND);
    D3DXVECTOR3 position(left, top, 0);
    sprite->Draw(strip, nullptr, nullptr, &position, 0xFFFFFFFF);
    if (highlight != nullptr) {
        // Cuts the cursor's row out of the highlighted strip and lays it over the same row of the
        // plain one: cursor 3 takes rows 72 to 96 and draws them at y = 232.
        RECT row = {0, cursor * rowHeight, 108, (cursor + 1) * rowHeight};
        D3DXVECTOR3 rowPosition(left, top + cursor * rowHeight, 0);
        sprite->Draw(highlight, &row, nullptr, &rowPosition, 0xFFFFFFFF);
    }
    sprite->End();
}

bool screenshot(const std::string& path) {
    if (dev == nullptr) {
        return false;
    }
    // Both start as null because the chain of calls below stops at the first failure, and the
    // releases at the end must know which surfaces exist.
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* copy = nullptr;
    bool ok = false;
    // GetRenderTargetData needs a system memory surface of the same size and format as the back
    // buffer, so these arguments must follow the ones used in create.
    if (SUCCEEDED(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) &&
        SUCCEEDED(
                dev->CreateOffscreenPlainSurface(width, height, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
        SUCCEEDED(dev->GetRenderTargetData(backBuffer, copy))) {
        D3DLOCKED_RECT locked;
        if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
            for (int y = 0; y < height; y++) {
                // Copied row by row because the locked surface's pitch may be larger than the 2560
                // bytes of pixels in a row.
                std::memcpy(&pixels[static_cast<std::size_t>(y) * width],
                            static_cast<unsigned char*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                            width * 4);
            }
            copy->UnlockRect();
            ok = writePng(path, pixels, width, height);
        }
    }
    if (copy != nullptr)
        copy->Release();
    if (backBuffer != nullptr)
        backBuffer->Release();
    return ok;
}

} // namespace Sim::Display

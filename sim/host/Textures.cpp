/*
 * Keeps a table from 32-bit handles to Direct3D textures and puts its own routines at the host's
 * texture addresses. Loading an image or drawing text creates a managed texture and stores it
 * under a new handle; remove and deallocate take the handle out again, and set binds the texture
 * behind it to a device stage. Calls that allocate, load, draw text or free first go through
 * checkLocked, which notes callers that do not hold the device lock but lets them continue. The
 * table, the counters and the last text share tableMutex.
 */
#include "host/Textures.hpp"
#include <windows.h>
#include <d3d9.h>
#include <d3dx9.h>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>
#include "host/Archive.hpp"
#include "host/Host.hpp"
#include "host/HostObjects.hpp"
#include "host/SimLog.hpp"
#include "VornLib/DeviceLock.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/HostRoutines.hpp"

// Entry thunks of the two register-argument routines: allocate (manager in EDI, handle address on the
// stack) and deallocate (manager in EAX, handle on the stack); both pop their stack argument.
extern "C" IDirect3DTexture9** __cdecl simTextureAllocate(void* manager, std::uint32_t* handle);
extern "C" void __cdecl simTextureDeallocate(void* manager, std::uint32_t handle);
extern "C" void simTextureAllocateEntry();
extern "C" void simTextureDeallocateEntry();

// Each thunk pushes the stack argument and then the register, which gives the __cdecl call its
// order (manager, handle). addl drops those two copies and ret $4 pops the caller's own argument.
// The slot address that allocate returns passes through in EAX untouched.
asm(R"(
    .text
    .globl _simTextureAllocateEntry
_simTextureAllocateEntry:
    pushl 4(%esp)
    pushl %edi
    call _simTextureAllocate
    addl $8, %esp
    ret $4

    .globl _simTextureDeallocateEntry
_simTextureDeallocateEntry:
    pushl 4(%esp)
    pushl %eax
    call _simTextureDeallocate
    addl $8, %esp
    ret $4
)");

namespace Sim {
namespace {
namespace A = VornLib::Address;

struct Slot {
    IDirect3DTexture9* texture = nullptr;
};

std::mutex tableMutex; // keeps the table whole even when a caller forgets the device lock
std::map<std::uint32_t, std::unique_ptr<Slot>> slots;
// Starts at 1, so that 0 can mean no texture, as hostSetTexture takes it.
std::uint32_t nextHandle = 1;
TextureStats stats{};
DWORD gameThread = 0;
std::uint32_t bound[8] = {};
std::string lastText;

IDirect3DDevice9* device() {
    return VornLib::pd3dDev;
}

// The thread that ran installTextures may call without the lock. Any other thread must be the
// critical section's owner, whose thread id Windows keeps in OwningThread. A breach is counted and
// logged, and the call still goes on.
void checkLocked(const char* routine) {
    if (GetCurrentThreadId() == gameThread) {
        return;
    }
    CRITICAL_SECTION& lock = VornLib::deviceCriticalSection;
    if (static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(lock.OwningThread)) != GetCurrentThreadId()) {
        {
            std::lock_guard guard(tableMutex);
            stats.unlockedCalls++;
        }
        log().event("texture-unlocked", {{"routine", routine}});
    }
}

// Hands out the address of the texture pointer inside a heap-allocated Slot, so it stays valid
// while other handles come and go, until this handle is freed. The slot starts with a null
// texture, which the caller fills in.
IDirect3DTexture9** allocateSlot(std::uint32_t* handle) {
    std::lock_guard guard(tableMutex);
    std::uint32_t id = nextHandle++;
    auto& slot = slots[id];
    slot = std::make_unique<Slot>();
    stats.allocations++;
    *handle = id;
    return &slot->texture;
}

// With release set (remove) the table's reference is released. Without it (deallocate) the caller
// is expected to have released the texture and cleared the slot; a pointer still there is counted
// as leaked. An unknown or already freed handle is logged and leaves the counters alone.
void freeSlot(std::uint32_t handle, bool release) {
    std::lock_guard guard(tableMutex);
    auto it = slots.find(handle);
    if (it == slots.end()) {
        log().event("sim-error", {{"text", "free of an unknown texture handle"}, {"handle", handle}});
        return;
    }
    if (it->second->texture != nullptr) {
        if (release) {
            it->second->texture->Release();
        } else {
            stats.leakedTextures++;
        }
    }
    slots.erase(it);
    stats.frees++;
}

// Stores a texture under a new handle.
std::uint32_t keep(IDirect3DTexture9* texture) {
    std::uint32_t handle = 0;
    *allocateSlot(&handle) = texture;
    return handle;
}

int __thiscall hostLoadTexture(void*, std::uint32_t* handle, const char* path, std::uint32_t* width,
                               std::uint32_t* height) {
    checkLocked("loadTexture");
    std::vector<std::uint8_t> data;
    if (device() == nullptr || path == nullptr || !readGameFile(path, data)) {
        return 0;
    }
    D3DXIMAGE_INFO info;
    IDirect3DTexture9* texture = nullptr;
    // The NONPOW2 defaults keep the image's own size instead of rounding it up to a power of two,
    // and the single level means no mipmaps. On failure the outputs stay unwritten, since the
    // handle is made only after this succeeds.
    HRESULT result = D3DXCreateTextureFromFileInMemoryEx(
            device(), data.data(), static_cast<UINT>(data.size()), D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 1, 0,
            D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, 0, &info, nullptr, &texture);
    if (FAILED(result)) {
        return 0;
    }
    *handle = keep(texture);
    if (width != nullptr)
        *width = info.Width;
    if (height != nullptr)
        *height = info.Height;
    return 1;
}

// The game's markup: "<br>" breaks the line, "<\>" stands for "<>", other tags are not drawn.
std::vector<std::string> textLines(const std::string& text) {
    // Starts with one line, so empty text still gives one empty line. "a<br>b<i>c" gives "a" and
    // "bc".
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 4, "<br>") == 0) {
            lines.emplace_back();
            i += 4;
        } else if (text.compare(i, 3, "<\\>") == 0) {
            lines.back() += "<>";
            // The order of the tests matters: these two forms would otherwise be swallowed as
            // ordinary tags. A '<' with no '>' after it reaches the last branch and is drawn as it
            // stands.
            i += 3;
        } else if (text[i] == '<' && text.find('>', i) != std::string::npos) {
            i = text.find('>', i) + 1;
        } else {
            lines.back() += text[i++];
        }
    }
    return lines;
}

// Renders the text into a GDI bitmap of the box's size, then copies it into a texture with the
// font's colours. Returns 0 without touching the outputs when the box is empty, the font has no
// description or a bitmap or texture step fails.
int createTextTexture(std::uint32_t* handle, const std::string& original, void* font, int boxWidth, int boxHeight,
                      int* textWidth, int* textHeight) {
    const FontState* state = fontState(font);
    if (device() == nullptr || boxWidth <= 0 || boxHeight <= 0 || state == nullptr || !state->hasDescription) {
        return 0;
    }
    // Draw white on black with GDI; the red channel gives the coverage.
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bitmapInfo = {};
    bitmapInfo.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bitmapInfo.bmiHeader.biWidth = boxWidth;
    // A negative height makes the bitmap top-down, so row 0 in memory is the top row, as in the
    // locked texture.
    bitmapInfo.bmiHeader.biHeight = -boxHeight;
    bitmapInfo.bmiHeader.biPlanes = 1;
    bitmapInfo.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &bitmapInfo, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) {
        DeleteDC(dc);
        return 0;
    }
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont =
            SelectObject(dc, state->font ? static_cast<HGDIOBJ>(state->font) : GetStockObject(DEFAULT_GUI_FONT));
    std::memset(bits, 0, static_cast<std::size_t>(boxWidth) * boxHeight * 4);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    int width = 0;
    int y = state->description.offsetY;
    for (const std::string& line : textLines(original)) {
        SIZE extent = {0, 0};
        GetTextExtentPoint32A(dc, line.c_str(), static_cast<int>(line.size()), &extent);
        TextOutA(dc, state->description.offsetX, y, line.c_str(), static_cast<int>(line.size()));
        width = std::max(width, static_cast<int>(extent.cx));
        // A line is at least as tall as the font's description says, even when empty. With offsetY
        // 2, height 16, charSpaceY 1 and a measured height of 14, two lines end at 2 + 17 + 17 =
        // 36, and that becomes the reported height if the box is tall enough.
        y += std::max(static_cast<int>(extent.cy), state->description.height) + state->description.charSpaceY;
    }
    // GDI may batch its drawing; the bits can be read directly only once the batch is flushed.
    GdiFlush();
    int height = y;

    IDirect3DTexture9* texture = nullptr;
    bool ok = SUCCEEDED(
            device()->CreateTexture(boxWidth, boxHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr));
    if (ok) {
        D3DLOCKED_RECT locked;
        ok = SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0));
        if (ok) {
            const VornLib::FontDescription& d = state->description;
            // The colour depends on the row alone. With r1 = 0, r2 = 100 and 11 rows, row 5 gets
            // 100 * 5 / 10 = 50. The max keeps a box of one row from dividing by zero.
            for (int row = 0; row < boxHeight; row++) {
                auto* out =
                        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + row * locked.Pitch);
                const auto* in = static_cast<const std::uint32_t*>(bits) + static_cast<std::size_t>(row) * boxWidth;
                // Top colour to bottom colour.
                int r = d.r1 + (d.r2 - d.r1) * row / std::max(1, boxHeight - 1);
                int g = d.g1 + (d.g2 - d.g1) * row / std::max(1, boxHeight - 1);
                int b = d.b1 + (d.b2 - d.b1) * row / std::max(1, boxHeight - 1);
                for (int x = 0; x < boxWidth; x++) {
                    // Coverage goes into alpha while the colour stays at full strength, so the
                    // edges of the glyphs fade by transparency and not towards black.
                    std::uint32_t coverage = (in[x] >> 16) & 0xFF;
                    out[x] = coverage << 24 | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
                             static_cast<std::uint32_t>(b);
                }
            }
            texture->UnlockRect(0);
        } else {
            texture->Release();
        }
    }
    // The old objects go back first, because a bitmap must not be deleted while it is selected
    // into a device context.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    if (!ok) {
        return 0;
    }
    *handle = keep(texture);
    if (textWidth != nullptr)
        *textWidth = std::min(width, boxWidth);
    if (textHeight != nullptr)
        *textHeight = std::min(height, boxHeight);
    return 1;
}

// Logs each text texture with its handle (0 when it failed), so that a log reader can tell what a drawn
// texture says even when other threads print in between.
int __thiscall hostCreateTextTexture(void*, std::uint32_t* handle, const char* text, void* font, int boxWidth,
                                     int boxHeight, int* textWidth, int* textHeight) {
    checkLocked("createTextTexture");
    std::string original = text ? text : "";
    {
        std::lock_guard guard(tableMutex);
        // Stored before the texture is made, so a failed call also changes what lastTextureText
        // returns.
        lastText = original;
    }
    int made = createTextTexture(handle, original, font, boxWidth, boxHeight, textWidth, textHeight);
    log().event("text-texture", {{"text", original}, {"box", {boxWidth, boxHeight}}, {"handle", made ? *handle : 0u}});
    return made;
}

void __thiscall hostRemoveTexture(void*, std::uint32_t handle) {
    checkLocked("remove");
    freeSlot(handle, true);
}

void __thiscall hostSetTexture(void*, std::uint32_t handle, std::uint32_t stage) {
    // An unknown handle acts like 0: it unbinds the stage and is recorded as 0. The record in
    // bound covers stages 0 to 7 and is kept even without a device; a higher stage is still passed
    // on to the device.
    IDirect3DTexture9* texture = handle == 0 ? nullptr : textureOf(handle);
    if (stage < 8) {
        bound[stage] = texture == nullptr ? 0 : handle;
    }
    if (device() != nullptr) {
        device()->SetTexture(stage, texture);
    }
}

} // namespace

extern "C" IDirect3DTexture9** __cdecl simTextureAllocate(void*, std::uint32_t* handle) {
    checkLocked("allocate");
    return allocateSlot(handle);
}

extern "C" void __cdecl simTextureDeallocate(void*, std::uint32_t handle) {
    checkLocked("deallocate");
    freeSlot(handle, false);
}

// The two live figures are worked out from the table at the time of the call; the others are
// running totals. A handle that was allocated but not yet filled counts as live without a live
// texture.
TextureStats textureStats() {
    std::lock_guard guard(tableMutex);
    TextureStats current = stats;
    current.liveHandles = slots.size();
    current.liveTextures = static_cast<std::size_t>(std::count_if(
            slots.begin(), slots.end(), [](const auto& entry) { return entry.second->texture != nullptr; }));
    return current;
}

// Adds no reference, so the pointer is good only as long as the table or someone else keeps the
// texture alive.
IDirect3DTexture9* textureOf(std::uint32_t handle) {
    std::lock_guard guard(tableMutex);
    auto it = slots.find(handle);
    return it == slots.end() ? nullptr : it->second->texture;
}

bool isHandleLive(std::uint32_t handle) {
    std::lock_guard guard(tableMutex);
    return slots.count(handle) != 0;
}

std::uint32_t boundHandle(std::uint32_t stage) {
    return stage < 8 ? bound[stage] : 0;
}

std::string lastTextureText() {
    std::lock_guard guard(tableMutex);
    return lastText;
}

void installTextures() {
    // Has to run on the game thread, since checkLocked exempts whichever thread is recorded here.
    gameThread = GetCurrentThreadId();
    writeJump(A::textureAllocate, reinterpret_cast<const void*>(&simTextureAllocateEntry));
    writeJump(A::textureDeallocate, reinterpret_cast<const void*>(&simTextureDeallocateEntry));
    writeJump(A::textureLoad, reinterpret_cast<const void*>(&hostLoadTexture));
    writeJump(A::textureCreateText, reinterpret_cast<const void*>(&hostCreateTextTexture));
    writeJump(A::textureRemove, reinterpret_cast<const void*>(&hostRemoveTexture));
    writeJump(A::textureSet, reinterpret_cast<const void*>(&hostSetTexture));
}

} // namespace Sim

/*
 * Owns one handle of the game's texture manager and fills it from a file, a resource, the game's
 * data or drawn text. Each loader obtains a new handle first and passes it to setHandle only on
 * success, so a failed load leaves the previous texture in place. _isCreated marks ownership:
 * while it is false, activate and destroy ignore the stored handle.
 */
#include "VornLib/DrawUtils/Texture.hpp"
#include <d3d9.h>
#include <d3dx9.h>
#include <utility>
#include "VornLib/DeviceLock.hpp"
#include "VornLib/LogSink.hpp"
#include "VornLib/SWRFont.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/TextureManager.hpp"

namespace VornLib::DrawUtils {

Texture::~Texture() {
    destroy();
}

// The ownership flag travels with the handle, so only one of the two objects removes the texture.
Texture::Texture(Texture&& other) noexcept {
    swap(other);
}

Texture& Texture::operator=(Texture&& other) noexcept {
    // Without this check, assigning a texture to itself would destroy it. After destroy() the flag
    // is false, so the swap leaves the other object owning nothing.
    if (this != &other) {
        destroy();
        swap(other);
    }
    return *this;
}

void Texture::activate(std::uint32_t stage) const {
    textureMgr.setTexture(_isCreated ? _handle : 0, stage);
}

// Takes ownership of the handle. It must not be the one already held, since destroy() would remove
// that before it is stored again.
void Texture::setHandle(std::uint32_t handle, Vector2<unsigned int> size) {
    destroy();
    _handle = handle;
    _size = size;
    _isCreated = true;
}

void Texture::swap(Texture& other) {
    std::swap(_handle, other._handle);
    std::swap(_isCreated, other._isCreated);
    std::swap(_size, other._size);
}

void Texture::destroy() {
    std::lock_guard lock(_mutex);
    // Once the device is gone, the handle is dropped without a call to the manager. The flag is
    // cleared either way, so a second call does nothing.
    if (_isCreated && pd3dDev != nullptr) {
        textureMgr.remove(_handle);
    }
    _isCreated = false;
}

// Ownership passes to the caller, who must now remove the texture; the destructor no longer will.
std::uint32_t Texture::releaseHandle() {
    _isCreated = false;
    return _handle;
}

bool Texture::loadFromFile(const char* path) {
    logLine("Loading texture %s", path);
    D3DXIMAGE_INFO info;
    // The image's own width and height are read first because D3DX's default sizes would be
    // rounded up to powers of two.
    HRESULT result = D3DXGetImageInfoFromFileA(path, &info);
    if (FAILED(result)) {
        logError("D3DXGetImageInfoFromFile(\"%s\", %p) failed with code %li.", path, static_cast<void*>(&info),
                 static_cast<long>(result));
        return false;
    }
    std::uint32_t handle = 0;
    IDirect3DTexture9** slot = textureMgr.allocate(&handle);
    *slot = nullptr;
    {
        // The inner braces release the lock right after creation, before any logging or handle
        // bookkeeping.
        DeviceLock lock;
        result = D3DXCreateTextureFromFileExA(pd3dDev, path, info.Width, info.Height, info.MipLevels, 0, info.Format,
                                              D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, slot);
    }
    if (FAILED(result)) {
        logError("D3DXCreateTextureFromFile(%p, \"%s\", %p) failed with code %li.", static_cast<void*>(pd3dDev), path,
                 static_cast<void*>(slot), static_cast<long>(result));
        // The handle was reserved before the texture existed, so a failure has to give it back.
        textureMgr.deallocate(handle);
        return false;
    }
    logLine("Texture handle: %x, Size: %ux%u", handle, info.Width, info.Height);
    setHandle(handle, Vector2<unsigned int>{info.Width, info.Height});
    return true;
}

bool Texture::loadFromResource(HMODULE module, std::uintptr_t id) {
    logLine("Loading resource %p from module %p", reinterpret_cast<void*>(id), static_cast<void*>(module));
    D3DXIMAGE_INFO info;
    // The id is a number carried in a pointer, not text, which is why the log prints it with %p.
    const char* resource = MAKEINTRESOURCEA(id);
    HRESULT result = D3DXGetImageInfoFromResourceA(module, resource, &info);
    if (FAILED(result)) {
        logError("D3DXGetImageInfoFromResource(%p, %p, %p) failed with code %lx.", static_cast<void*>(module),
                 reinterpret_cast<void*>(id), static_cast<void*>(&info), static_cast<long>(result));
        return false;
    }
    std::uint32_t handle = 0;
    IDirect3DTexture9** slot = textureMgr.allocate(&handle);
    *slot = nullptr;
    {
        DeviceLock lock;
        result = D3DXCreateTextureFromResourceExA(pd3dDev, module, resource, info.Width, info.Height, info.MipLevels, 0,
                                                  info.Format, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info,
                                                  nullptr, slot);
    }
    if (FAILED(result)) {
        textureMgr.deallocate(handle);
        return false;
    }
    setHandle(handle, Vector2<unsigned int>{info.Width, info.Height});
    return true;
}

bool Texture::loadFromGame(const char* path) {
    logLine("Loading texture %s", path);
    std::uint32_t handle = 0;
    Vector2<unsigned int> size{0, 0};
    // A handle of 0 counts as failure even if the call succeeds, since activate() uses 0 for no
    // texture.
    if (textureMgr.loadTexture(&handle, path, &size.x, &size.y) && handle != 0) {
        setHandle(handle, size);
        return true;
    }
    logLine("Couldn't load texture...");
    return false;
}

bool Texture::createFromText(const char* text, SWRFont& font, Vector2<unsigned int> box, Vector2<int>* textSize) {
    logLine("Creating texture for text %s (size %u,%u)", text, box.x, box.y);
    std::uint32_t handle = 0;
    if (textureMgr.createTextTexture(&handle, text, font, box.x, box.y, textSize ? &textSize->x : nullptr,
                                     textSize ? &textSize->y : nullptr) &&
        handle != 0) {
        logLine("Texture handle: %x, Size: %ux%u", handle, box.x, box.y);
        // The recorded size is the whole box, not the extent of the text; a caller who needs the
        // latter passes textSize.
        setHandle(handle, box);
        return true;
    }
    logLine("Failed");
    return false;
}

} // namespace VornLib::DrawUtils

/*
 * Downloads a picture into memory and has D3DX build a texture from the bytes. The texture manager
 * supplies the slot and handle, and the caller's texture receives that handle only after creation
 * has succeeded.
 */
#include "Images/UrlTexture.hpp"
#include <d3d9.h>
#include <d3dx9.h>
#include <exception>
#include "Common/Log.hpp"
#include "Network/Http.hpp"
#include "VornLib/DeviceLock.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/TextureManager.hpp"

namespace {

void createTexture(VornLib::DrawUtils::Texture& texture, const std::string& url, const std::string& body) {
    logLine("Loading texture %s", url.c_str());
    const void* data = body.data();
    const UINT length = static_cast<UINT>(body.size());
    D3DXIMAGE_INFO info;
    // Read first because the creation call below needs the picture's own size, mip count and
    // format.
    HRESULT result = D3DXGetImageInfoFromFileInMemory(data, length, &info);
    if (FAILED(result)) {
        logError("D3DXGetImageInfoFromFileInMemory(%p, %u, %p) failed with code %li.", data, length,
                 static_cast<void*>(&info), static_cast<long>(result));
        return;
    }
    std::uint32_t handle = 0;
    IDirect3DTexture9** slot = VornLib::textureMgr.allocate(&handle);
    *slot = nullptr;
    {
        // The lock covers just the device call; the failure path and the logging run after it is
        // released.
        VornLib::DeviceLock lock;
        // A render target has to live in the default pool, and resources of that pool must be
        // released before the device is reset.
        result = D3DXCreateTextureFromFileInMemoryEx(
                VornLib::pd3dDev, data, length, info.Width, info.Height, info.MipLevels, D3DUSAGE_RENDERTARGET,
                info.Format, D3DPOOL_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, slot);
    }
    if (FAILED(result)) {
        logError("D3DXCreateTextureFromFileInMemoryEx(%p, %p, %u, %p) failed with code %li.",
                 static_cast<void*>(VornLib::pd3dDev), data, length, static_cast<void*>(slot),
                 static_cast<long>(result));
        // Gives the slot back, as no texture will own the handle.
        VornLib::textureMgr.deallocate(handle);
        return;
    }
    logLine("Texture handle: %x, Size: %ux%u", handle, info.Width, info.Height);
    texture.setHandle(handle, VornLib::Vector2<unsigned int>{info.Width, info.Height});
}

} // namespace

void loadTextureFromUrl(VornLib::DrawUtils::Texture& texture, const std::string& url) {
    try {
        std::string body;
        // A failed download is logged here and leaves the body empty; createTexture() still runs
        // and has to cope with zero bytes.
        try {
            body = std::move(httpGetImage(url).body);
        } catch (const std::exception& error) {
            logLine("%s", shownErrorText(error.what()).c_str());
        }
        createTexture(texture, url, body);
    } catch (const std::exception& error) {
        logError("Loading %s failed: %s", url.c_str(), error.what());
    } catch (...) {
        logError("Loading %s failed", url.c_str());
    }
}

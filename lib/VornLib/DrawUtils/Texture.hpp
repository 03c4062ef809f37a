#pragma once
// Owner of one handle of the game's texture manager.
#include <windows.h>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include "VornLib/Vector2.hpp"

namespace VornLib {
class SWRFont;
}

namespace VornLib::DrawUtils {

class Texture {
public:
    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    // Takes the other's handle and leaves it owning nothing.
    Texture(Texture&& other) noexcept;
    // Frees the handle this one owned before taking the other's.
    Texture& operator=(Texture&& other) noexcept;

    bool hasTexture() const { return _isCreated; }
    std::uint32_t getHandle() const { return _handle; }
    Vector2<unsigned int> getSize() const { return _size; }
    // What its pixels take in memory (four bytes each); 0 when it owns none.
    std::size_t pixelBytes() const { return _isCreated ? std::size_t{4} * _size.x * _size.y : 0; }
    // Binds the texture (none when not owned) to a texture stage.
    void activate(std::uint32_t stage) const;

    // Frees the current handle, then owns this one.
    void setHandle(std::uint32_t handle, Vector2<unsigned int> size);
    void swap(Texture& other);
    // Frees the handle when owned (and the game still has its device); owns nothing after.
    void destroy();
    // Owns nothing any more; the handle is returned, not freed.
    std::uint32_t releaseHandle();

    bool loadFromFile(const char* path);
    bool loadFromGame(const char* path);
    bool loadFromResource(HMODULE module, std::uintptr_t id);
    bool createFromText(const char* text, SWRFont& font, Vector2<unsigned int> box, Vector2<int>* textSize = nullptr);

private:
    std::uint32_t _handle = 0;
    bool _isCreated = false;
    Vector2<unsigned int> _size{0, 0};
    std::mutex _mutex;
};

} // namespace VornLib::DrawUtils

#pragma once
// The game's sprite classes, laid out as the game lays them out. Their virtual operations forward to
// the game's own implementations, read from the game's virtual tables at call time. Slot 0 of each is
// the host's deleting destructor (flags bit 0: free the object on the game heap).
#include <cstdint>
#include "VornLib/Layout.hpp"

namespace VornLib {

class IColor {
public:
    IColor() = default;
    virtual IColor* destroy(unsigned int flags);
    virtual void slot1(std::uint32_t value) = 0;
    virtual void slot2(std::uint32_t value) = 0;
    virtual void slot3(std::uint32_t value) = 0;
};

class SpriteBase : public IColor {
public:
    SpriteBase() : _word4(0) {}

protected:
    std::uint32_t _word4;
    std::uint8_t _base[120];
};

class Sprite : public SpriteBase {
public:
    Sprite() = default;
    void slot1(std::uint32_t value) override;
    void slot2(std::uint32_t value) override;
    void slot3(std::uint32_t value) override;
    virtual int slot4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t e,
                      std::uint32_t f, std::uint32_t g);
    virtual int setTexture(std::uint32_t handle, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height);
    virtual int slot6(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
    virtual int slot7(std::uint32_t a, std::uint32_t b);

    // The game's setTexture, called without dispatch.
    int init(std::uint32_t handle, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

private:
    std::uint8_t _sprite[20];
};

class SpriteEx : public SpriteBase {
public:
    SpriteEx() = default;
    void slot1(std::uint32_t value) override;
    void slot2(std::uint32_t value) override;
    void slot3(std::uint32_t value) override;

private:
    std::uint8_t _extended[104];
};

class BitmapData {
public:
    BitmapData() = default;
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;
    // Frees the pixel buffer (game heap) when there is one.
    ~BitmapData();
    virtual BitmapData* destroy(unsigned int flags);
    virtual int slot1(std::uint32_t value);
    virtual int slot2(std::uint32_t value);
    virtual int slot3(std::uint32_t value);
    virtual int slot4(std::uint32_t value);

    std::uint8_t _header[24] = {};
    void* _pixels = nullptr;
};

// The texture part of a sprite: its handle and the rectangle of the texture it shows.
struct SpriteTexture {
    std::uint32_t handle;
    std::int32_t x, y, width, height;
};
VORNLIB_CHECK_SIZE(SpriteTexture, 20);

// Fields of a host sprite (Sprite or SpriteEx) the program reads and writes: (offset, type, name).
#define VORNLIB_SPRITE_FIELDS(F)    \
    F(0x08, SpriteTexture, texture) \
    F(0x88, float, scaleX)          \
    F(0x8C, float, scaleY)          \
    F(0x90, float, rotation)

// A view of those fields on a sprite of the game's.
struct SpriteFields {
    union {
#define VORNLIB_SPRITE_FIELD(offset, type, name) VORNLIB_FIELD(offset, type, name)
        VORNLIB_SPRITE_FIELDS(VORNLIB_SPRITE_FIELD)
#undef VORNLIB_SPRITE_FIELD
        std::uint8_t _size[148];
    };

    static SpriteFields& of(void* sprite) {
        return *static_cast<SpriteFields*>(sprite);
    }
};
#define VORNLIB_CHECK_SPRITE_FIELD(offset, type, name) VORNLIB_CHECK_OFFSET(SpriteFields, name, offset);
VORNLIB_SPRITE_FIELDS(VORNLIB_CHECK_SPRITE_FIELD)
#undef VORNLIB_CHECK_SPRITE_FIELD
VORNLIB_CHECK_SIZE(SpriteFields, 148);

VORNLIB_CHECK_SIZE(IColor, 4);
VORNLIB_CHECK_SIZE(SpriteBase, 128);
VORNLIB_CHECK_SIZE(Sprite, 148);
VORNLIB_CHECK_SIZE(SpriteEx, 232);
VORNLIB_CHECK_SIZE(BitmapData, 32);

} // namespace VornLib

#pragma once
// Plain host records, laid out exactly as the host lays them out.
#include <cstdint>
#include "VornLib/DrawUtils/DxVornColor.hpp"
#include "VornLib/Enums.hpp"
#include "VornLib/Layout.hpp"
#include "VornLib/Vector2.hpp"

namespace VornLib {

// Eight held-frame counters. Buttons count frames held (0 = released); the axes carry the
// direction in their sign (negative = left or up).
struct KeyInput {
    std::int32_t horizontal;
    std::int32_t vertical;
    std::int32_t a;
    std::int32_t b;
    std::int32_t c;
    std::int32_t d;
    std::int32_t changeCard;
    std::int32_t spellcard;
};
static_assert(sizeof(KeyInput) == 32);

// What the input sources lead to, and the menu input record.
struct InputObject {
    union {
        VORNLIB_FIELD(0x38, KeyInput, keys)
        VORNLIB_FIELD(0x58, std::int32_t, extraCounter)
        std::uint8_t _size[0x5C];
    };
};
VORNLIB_CHECK_OFFSET(InputObject, keys, 0x38);
VORNLIB_CHECK_OFFSET(InputObject, keys.a, 0x40);
VORNLIB_CHECK_OFFSET(InputObject, keys.b, 0x44);
VORNLIB_CHECK_OFFSET(InputObject, extraCounter, 0x58);

// The host's double-ended queue (20 bytes): proxy, block map, map size, first index, count.
template <typename T>
struct HostDequeLayout {
    void* _proxy;
    T** _map;
    std::uint32_t _mapSize;
    std::uint32_t _offset;
    std::uint32_t _size;
};
VORNLIB_CHECK_SIZE(HostDequeLayout<std::uint16_t>, 20);

struct PlayerInfo {
    Character character;
    std::uint8_t isRight;
    std::uint8_t palette;
    std::uint8_t _unknown6;
    std::uint8_t deck;
    HostDequeLayout<std::uint16_t> effectiveDeck;
    void* inputSource;
};
VORNLIB_CHECK_OFFSET(PlayerInfo, isRight, 4);
VORNLIB_CHECK_OFFSET(PlayerInfo, palette, 5);
VORNLIB_CHECK_OFFSET(PlayerInfo, deck, 7);
VORNLIB_CHECK_OFFSET(PlayerInfo, effectiveDeck, 8);
VORNLIB_CHECK_OFFSET(PlayerInfo, inputSource, 0x1C);
VORNLIB_CHECK_SIZE(PlayerInfo, 32);

#pragma pack(push, 2)
struct Combo {
    float _rate;
    std::uint16_t nbHits;
    std::uint16_t damage;
    std::uint16_t limit;
};
#pragma pack(pop)
VORNLIB_CHECK_OFFSET(Combo, nbHits, 4);
VORNLIB_CHECK_OFFSET(Combo, damage, 6);
VORNLIB_CHECK_OFFSET(Combo, limit, 8);
VORNLIB_CHECK_SIZE(Combo, 10);

// Level in bits 0-6, a flag in bit 7; 0xFF when unassigned.
struct Skill {
    std::uint8_t level : 7;
    std::uint8_t notUsed : 1;
};
VORNLIB_CHECK_SIZE(Skill, 1);

// The battle camera. Scripts copy it out and back whole, so it has the host record's full size.
struct Camera {
    union {
        VORNLIB_FIELD(0x0C, Vector2<float>, translate)
        VORNLIB_FIELD(0x14, float, scale)
        VORNLIB_FIELD(0x18, Vector2<float>, backgroundTranslate)
        std::uint8_t _size[0x5C];
    };

    // Recomputes the camera through the game: its target, then the background that follows it.
    void update();
};
VORNLIB_CHECK_OFFSET(Camera, translate, 0x0C);
VORNLIB_CHECK_OFFSET(Camera, scale, 0x14);
VORNLIB_CHECK_OFFSET(Camera, backgroundTranslate, 0x18);
VORNLIB_CHECK_SIZE(Camera, 92);

// The battle's fade record (the host keeps its address in a pointer cell). A trial freezes the fade
// level and clears the two floats beside it.
struct BattleFade {
    union {
        VORNLIB_FIELD(0x184, float, first)
        VORNLIB_FIELD(0x1A8, float, second)
        VORNLIB_FIELD(0x494, std::int8_t, fadeLevel)
        std::uint8_t _size[0x4A0];
    };
};
VORNLIB_CHECK_OFFSET(BattleFade, first, 388);
VORNLIB_CHECK_OFFSET(BattleFade, second, 424);
VORNLIB_CHECK_OFFSET(BattleFade, fadeLevel, 1172);

// A colour field of a host record (ARGB). Records sit in anonymous unions, which take no member with
// constructors, so they hold this plain form of DrawUtils::DxVornColor and convert to and from it.
struct HostColor {
    std::uint32_t value;

    operator DrawUtils::DxVornColor() const { return DrawUtils::DxVornColor(value); }
    HostColor& operator=(DrawUtils::DxVornColor color) {
        value = color;
        return *this;
    }
};
VORNLIB_CHECK_SIZE(HostColor, 4);

struct RenderInfo {
    HostColor color;
    std::int32_t shaderType;
    HostColor shaderColor;
    Vector2<float> scale;
    float xRotation;
    float yRotation;
    float zRotation;
};
VORNLIB_CHECK_OFFSET(RenderInfo, scale, 0x0C);
VORNLIB_CHECK_OFFSET(RenderInfo, zRotation, 0x1C);
VORNLIB_CHECK_SIZE(RenderInfo, 32);

struct Box {
    std::int32_t left, top, right, bottom;
};
VORNLIB_CHECK_SIZE(Box, 16);

// An object's current image: the number of the picture it shows.
struct FrameData {
    union {
        VORNLIB_FIELD(0x0A, std::uint16_t, imageNumber)
        std::uint8_t _size[16];
    };
};
VORNLIB_CHECK_OFFSET(FrameData, imageNumber, 0x0A);

// The game's scenario player: only its own routines read or write it.
struct ScenarioPlayer {
    alignas(4) std::uint8_t _opaque[152];
};
VORNLIB_CHECK_SIZE(ScenarioPlayer, 152);

// The game's music object: the loop points (seconds) the music loader reads for a track.
struct MusicObject {
    union {
        VORNLIB_FIELD(0x12E8, double, loopStart)
        VORNLIB_FIELD(0x12F0, double, loopEnd)
        std::uint8_t _size[0x1300];
    };
};
VORNLIB_CHECK_OFFSET(MusicObject, loopStart, 0x12E8);
VORNLIB_CHECK_OFFSET(MusicObject, loopEnd, 0x12F0);

// Opaque host records.
struct FrameDataReader;
struct KeyManager;
struct DeckInfo {
    std::uint8_t _data[104];
};

// Card-info entry returned by the host's card lookup.
struct CardInfo {
    union {
        VORNLIB_FIELD(0x1C, std::uint8_t, type)
        VORNLIB_FIELD(0x1E, std::uint16_t, cost)
        VORNLIB_FIELD(0x58, std::uint32_t, textureHandle)
        std::uint8_t _size[0x5C];
    };
};
VORNLIB_CHECK_OFFSET(CardInfo, type, 0x1C);
VORNLIB_CHECK_OFFSET(CardInfo, cost, 0x1E);
VORNLIB_CHECK_OFFSET(CardInfo, textureHandle, 0x58);

// The title scene: the texture handles of its menu's label strips, plain and highlighted, and the
// title menu's cursor, the entry it is on and the entry it moves to.
struct TitleScene {
    union {
        VORNLIB_FIELD(0x4C8, std::uint32_t, stripHandle)
        VORNLIB_FIELD(0x56C, std::uint32_t, stripHighlightHandle)
        VORNLIB_FIELD(0x61C, std::int32_t, cursorEntry)
        VORNLIB_FIELD(0x620, std::int32_t, cursorTargetEntry)
        std::uint8_t _size[0x624];
    };
};
VORNLIB_CHECK_OFFSET(TitleScene, stripHandle, 0x4C8);
VORNLIB_CHECK_OFFSET(TitleScene, stripHighlightHandle, 0x56C);
VORNLIB_CHECK_OFFSET(TitleScene, cursorEntry, 0x61C);
VORNLIB_CHECK_OFFSET(TitleScene, cursorTargetEntry, 0x620);

// The host's active profile; its name is a game string at 0xB4.
struct ProfileInfo;
// The object the game's palette loader fills.
struct PaletteHolder;

} // namespace VornLib

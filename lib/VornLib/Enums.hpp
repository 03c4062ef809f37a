/*
 * Names the numbers that host memory holds for characters, facing and scenes, so values and widths
 * here must match the host's data.
 */
#pragma once
// Host enumerations.
#include <cstdint>
#include <string>
#include <vector>

#if __has_include("VornLib/Action.hpp")
#include "VornLib/Action.hpp"
#endif

namespace VornLib {

// Values count up from 0 in the order written, so CHARACTER_RANDOM is 20 and CHARACTER_SHINKI is
// 34. They also index characterFullNames: inserting or moving an entry shifts the later ids away
// from their names.
enum Character : std::uint32_t {
    CHARACTER_REIMU,
    CHARACTER_MARISA,
    CHARACTER_SAKUYA,
    CHARACTER_ALICE,
    CHARACTER_PATCHOULI,
    CHARACTER_YOUMU,
    CHARACTER_REMILIA,
    CHARACTER_YUYUKO,
    CHARACTER_YUKARI,
    CHARACTER_SUIKA,
    CHARACTER_REISEN,
    CHARACTER_AYA,
    CHARACTER_KOMACHI,
    CHARACTER_IKU,
    CHARACTER_TENSHI,
    CHARACTER_SANAE,
    CHARACTER_CIRNO,
    CHARACTER_MEILING,
    CHARACTER_UTSUHO,
    CHARACTER_SUWAKO,
    CHARACTER_RANDOM,
    CHARACTER_NAMAZU,
    CHARACTER_MOMIJI,
    CHARACTER_CLOWNPIECE,
    CHARACTER_FLANDRE,
    CHARACTER_ORIN,
    CHARACTER_YUUKA,
    CHARACTER_KAGUYA,
    CHARACTER_MOKOU,
    CHARACTER_MIMA,
    CHARACTER_SHOU,
    CHARACTER_MURASA,
    CHARACTER_SEKIBANKI,
    CHARACTER_SATORI,
    CHARACTER_SHINKI,
};

// One signed byte, because the object records overlay it at 0x104; a wider type would take in the
// bytes after it.
enum Direction : std::int8_t {
    LEFT = -1,
    RIGHT = 1,
};

// Host scene ids used by the mod.
namespace Scene {
inline constexpr int titleScreen = 2;
inline constexpr int characterSelect = 3;
inline constexpr int battle = 5;
inline constexpr int loadingBattle = 6;
} // namespace Scene

// Display names indexed by id: 35 characters, 21 scenes.
extern const std::vector<std::string> characterFullNames;
extern const std::vector<std::string> sceneNames;

} // namespace VornLib

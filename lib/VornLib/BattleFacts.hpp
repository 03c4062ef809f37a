#pragma once
// What the host's battle is, beside where it keeps it: action ids the mod drives, full gauges, the
// stage's bounds, fade levels and menu values, grouped by the host class they belong to. No host
// types here, so portable rules may name them too.
#include <cstdint>
#include "VornLib/Action.hpp"

namespace VornLib {

// A character (CharacterManager).
namespace CharacterFacts {
inline constexpr std::int16_t fullHp = 10000;
inline constexpr std::uint16_t fullSpirit = 1000;
// The actions a trial reads as "being hit": the small stand hit's through 200, both included.
inline constexpr std::uint16_t firstHitStunAction = ACTION_STAND_GROUND_HIT_SMALL_HITSTUN;
inline constexpr std::uint16_t lastHitStunAction = 200;
constexpr bool isHitStunAction(std::uint16_t action) {
    return action >= firstHitStunAction && action <= lastHitStunAction;
}
} // namespace CharacterFacts

// Alice's dolls: her 5C puts one out (on frame 9 of the move), a sub-object whose action stands for
// the doll and, once it shoots, for its shot; image ranges tell a doll of the last attempt.
namespace DollFacts {
inline constexpr std::uint16_t settingAction = ACTION_5C;
inline constexpr std::uint32_t spawnFrame = 9;
inline constexpr std::uint16_t dollAction = 805;
inline constexpr std::uint16_t shotAction = 825;
inline constexpr std::uint16_t vanishingBlock = 7;
inline constexpr std::uint16_t standingBlock = 8;
inline constexpr std::uint16_t firstDollImage = 304;
inline constexpr std::uint16_t lastDollImage = 313;
inline constexpr std::uint16_t firstShotImage = 322;
inline constexpr std::uint16_t lastShotImage = 325;
} // namespace DollFacts

// The spell cards whose timers a trial keeps or cuts, by the action that starts each.
namespace SpecialMoveFacts {
inline constexpr std::uint16_t missingPurplePower = ACTION_USING_SC_ID_205; // Suika
// Missing Purple Power has grown from this frame of its action on.
inline constexpr std::uint32_t missingPurplePowerStartFrame = 80;
inline constexpr std::uint16_t philosophersStone = ACTION_USING_SC_ID_205; // Patchouli
inline constexpr std::uint16_t orreries = ACTION_USING_SC_ID_215;          // Marisa
inline constexpr std::uint16_t privateSquare = ACTION_USING_SC_ID_201;     // Sakuya
inline constexpr std::uint16_t clones = ACTION_USING_SC_ID_205;            // Youmu
} // namespace SpecialMoveFacts

// The battle stage: its width (a mirrored position is width - x) and where a character may stand.
namespace StageFacts {
inline constexpr float width = 1280.0f;
inline constexpr float left = 40.0f;
inline constexpr float right = 1240.0f;
} // namespace StageFacts

// The battle's fade (BattleFade): at this level the battle stands still under a black screen.
namespace FadeFacts {
inline constexpr std::int8_t frozenLevel = 22;
} // namespace FadeFacts

// A menu's notify method leaves this in the host's menu notification value.
namespace MenuFacts {
inline constexpr int notified = 22;
} // namespace MenuFacts

} // namespace VornLib

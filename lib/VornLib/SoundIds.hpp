#pragma once
// The host's sound effects the mod plays, as playSE takes them. No host types here: portable rule
// files include it to name the sound an outcome plays.

namespace VornLib::Sound {
inline constexpr int cardAdded = 36;
inline constexpr int move = 39;
inline constexpr int confirm = 40;
inline constexpr int refuse = 41;
// A combo trial met its first score.
inline constexpr int trialCleared = 44;
// Editor mode switched on (off sounds as a refusal).
inline constexpr int editorOn = 48;
inline constexpr int cardRemoved = 58;
// A skipped intro or outro.
inline constexpr int skip = refuse;
} // namespace VornLib::Sound

/*
 * Gives each key of a trial file a constant that pairs its spelling with the object it sits in.
 * Code that needs one key uses its constant in TrialKeys, while code that must go through the
 * whole set uses allTrialKeys. The two are kept in step by hand, so a new key needs a constant, an
 * entry in the array and a larger array size.
 */
#pragma once
// Every key of a combo trial file, where it sits, in one table. The trial's readers and the editor's
// writer name keys only through this table, so a key cannot be spelt one way when read and another
// when written.
#include <array>

// The place tells apart keys that share a spelling: "pos" is found in both sides, and "x" in both
// the dummy's position and a doll. A name alone therefore does not identify a key.
enum class TrialKeyPlace {
    file,          // the top-level object
    playerSide,    // "player"
    dummySide,     // "dummy"
    dummyPosition, // "dummy"."pos"
    scoreItem,     // each item of "score"
    dollItem,      // each item of "dolls"
};

// An aggregate filled in order, so a key given only a place and a name counts as written.
struct TrialKey {
    TrialKeyPlace place;
    // Points to a string literal, so it needs no owner. Compare its text, not the pointer: equal
    // literals need not share an address.
    const char* name;
    // False for keys the editor reads but drops on saving ("hint": the editor keeps no hints).
    bool written = true;
};

namespace TrialKeys {

using enum TrialKeyPlace;

inline constexpr TrialKey counterHit{file, "counter_hit"};
inline constexpr TrialKey disableLimit{file, "disable_limit"};
inline constexpr TrialKey dolls{file, "dolls"};
// Names the object itself; the keys inside it have the place dummySide.
inline constexpr TrialKey dummy{file, "dummy"};
inline constexpr TrialKey expected{file, "expected"};
inline constexpr TrialKey failTimer{file, "fail_timer"};
inline constexpr TrialKey hand{file, "hand"};
// The one key with `written` false.
inline constexpr TrialKey hint{file, "hint", false};
inline constexpr TrialKey inputs{file, "inputs"};
// The Trial constructor passes this key and `outro` along with their paths, so that its error text
// can quote the field at fault.
inline constexpr TrialKey intro{file, "intro"};
// Either a number, for one of the game's tracks, or a string holding a path; trialMusicPath turns
// any other kind into an empty path.
inline constexpr TrialKey music{file, "music"};
inline constexpr TrialKey musicLoopEnd{file, "music_loop_end"};
inline constexpr TrialKey musicLoopStart{file, "music_loop_start"};
inline constexpr TrialKey outro{file, "outro"};
// Like `dummy`, names the object whose own keys follow under playerSide.
inline constexpr TrialKey player{file, "player"};
// Names the array; the keys of its items have the place scoreItem.
inline constexpr TrialKey score{file, "score"};
inline constexpr TrialKey skills{file, "skills"};
inline constexpr TrialKey stage{file, "stage"};
inline constexpr TrialKey type{file, "type"};
inline constexpr TrialKey uniformCardCost{file, "uniform_card_cost"};
inline constexpr TrialKey weather{file, "weather"};

inline constexpr TrialKey playerAffectedByWeather{playerSide, "affected_by_weather"};
inline constexpr TrialKey playerCharacter{playerSide, "character"};
inline constexpr TrialKey clones{playerSide, "clones"};
inline constexpr TrialKey playerDeck{playerSide, "deck"};
inline constexpr TrialKey mpp{playerSide, "mpp"};
inline constexpr TrialKey orreries{playerSide, "orreries"};
inline constexpr TrialKey playerPalette{playerSide, "palette"};
inline constexpr TrialKey playerPos{playerSide, "pos"};
inline constexpr TrialKey privateSquare{playerSide, "private_square"};
inline constexpr TrialKey stones{playerSide, "stones"};
inline constexpr TrialKey tickTimer{playerSide, "tick_timer"};

// Has its own constant although the player's key is spelt the same, since the two sit in different
// objects.
inline constexpr TrialKey dummyAffectedByWeather{dummySide, "affected_by_weather"};
inline constexpr TrialKey dummyCharacter{dummySide, "character"};
inline constexpr TrialKey crouch{dummySide, "crouch"};
inline constexpr TrialKey dummyDeck{dummySide, "deck"};
inline constexpr TrialKey jump{dummySide, "jump"};
inline constexpr TrialKey dummyPalette{dummySide, "palette"};
// Names the "pos" object inside "dummy"; its coordinates are the two dummyPosition keys below.
inline constexpr TrialKey dummyPos{dummySide, "pos"};

inline constexpr TrialKey dummyX{dummyPosition, "x"};
inline constexpr TrialKey dummyY{dummyPosition, "y"};

// An item may leave out any of these four keys where it inherits the value from the item before
// it.
inline constexpr TrialKey maxAttempts{scoreItem, "max_attempts"};
inline constexpr TrialKey minDamage{scoreItem, "min_damage"};
inline constexpr TrialKey minHits{scoreItem, "min_hits"};
inline constexpr TrialKey minLimit{scoreItem, "min_limit"};

inline constexpr TrialKey dollDir{dollItem, "dir"};
inline constexpr TrialKey dollX{dollItem, "x"};
inline constexpr TrialKey dollY{dollItem, "y"};

} // namespace TrialKeys

// The size is fixed by hand. One entry too many does not compile, but one too few does: the last
// element is then filled in with a null name and the place `file`, which would break code that
// reads every name. The entries follow the order of the constants above, which makes a missing one
// easier to spot.
inline constexpr std::array<TrialKey, 48> allTrialKeys{
        TrialKeys::counterHit,
        TrialKeys::disableLimit,
        TrialKeys::dolls,
        TrialKeys::dummy,
        TrialKeys::expected,
        TrialKeys::failTimer,
        TrialKeys::hand,
        TrialKeys::hint,
        TrialKeys::inputs,
        TrialKeys::intro,
        TrialKeys::music,
        TrialKeys::musicLoopEnd,
        TrialKeys::musicLoopStart,
        TrialKeys::outro,
        TrialKeys::player,
        TrialKeys::score,
        TrialKeys::skills,
        TrialKeys::stage,
        TrialKeys::type,
        TrialKeys::uniformCardCost,
        TrialKeys::weather,
        TrialKeys::playerAffectedByWeather,
        TrialKeys::playerCharacter,
        TrialKeys::clones,
        TrialKeys::playerDeck,
        TrialKeys::mpp,
        TrialKeys::orreries,
        TrialKeys::playerPalette,
        TrialKeys::playerPos,
        TrialKeys::privateSquare,
        TrialKeys::stones,
        TrialKeys::tickTimer,
        TrialKeys::dummyAffectedByWeather,
        TrialKeys::dummyCharacter,
        TrialKeys::crouch,
        TrialKeys::dummyDeck,
        TrialKeys::jump,
        TrialKeys::dummyPalette,
        TrialKeys::dummyPos,
        TrialKeys::dummyX,
        TrialKeys::dummyY,
        TrialKeys::maxAttempts,
        TrialKeys::minDamage,
        TrialKeys::minHits,
        TrialKeys::minLimit,
        TrialKeys::dollDir,
        TrialKeys::dollX,
        TrialKeys::dollY,
};
